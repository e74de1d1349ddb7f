#pragma once
// The sending half of one search: from each usable local address, open the endpoint there, send
// the search request in the chosen mode, give the terminals 500 ms to answer, close. Then the
// collected records become table rows (WriteIP).
#include "discovery/device_table.h"
#include "discovery/local_addresses.h"
#include "discovery/reply_buffer.h"
#include "platform/pause.h"
#include "platform/udp_endpoint.h"

#include <vector>

namespace ombrix::discovery {

// What the cycle reads from and shows in the window. Mode and target are read again for every
// local address.
class CycleControls {
public:
    virtual ~CycleControls() = default;
    virtual bool specificMode() = 0;
    virtual std::string targetText() = 0;
    virtual int progress() = 0;
    virtual void setProgress(int position) = 0;
    // Lets the window handle its pending events: the only moment STOP can be pressed.
    virtual void processPendingEvents() = 0;
    virtual bool scanRunning() = 0;
    // The window is closing: the cycle sends nothing more, not even a sweep's first host.
    virtual bool abandoned() { return false; }
};

// How long a search waits for answers after sending, in milliseconds: the window's fixed wait,
// which is also the least the command line takes, and the most it takes.
inline constexpr int AnswerWaitMs = 500;
inline constexpr int LongestAnswerWaitMs = 60000;

struct CyclePacing {
    int answerWaitMs = AnswerWaitMs; // after each local address
    int perHostMs = 100;             // between the hosts of a subnet sweep
};

// The local address a round was sent from, and the number of records stored once it had closed:
// the records from the previous round's count up to this one answered this address.
// The answers the system dropped in that round for want of buffer room; nullopt where it does not tell.
struct RoundEnd {
    std::string address;
    std::size_t recordCount = 0;
    std::optional<std::uint64_t> lost;
};

class DiscoveryCycle {
public:
    DiscoveryCycle(platform::UdpEndpoint& endpoint, platform::Pause& pause, ReplyBuffer& replies,
                   CyclePacing pacing = {});

    // Closes the endpoint, empties the replies and sends from every usable address. An endpoint
    // error ends it at once and passes to the caller; the endpoint may then stay open.
    void run(const LocalAddressTable& addresses, CycleControls& controls);
    // The rounds of the last run, in order.
    const std::vector<RoundEnd>& rounds() const { return m_rounds; }
    // Answers lost to a full receive buffer in the last run, over all its rounds; nullopt when
    // the system did not tell for some round.
    std::optional<std::uint64_t> lostAnswers() const;

private:
    void sendFromCurrentAddress(CycleControls& controls);
    void sweep(const std::vector<protocol::Ipv4>& hosts, CycleControls& controls);

    platform::UdpEndpoint& m_endpoint;
    platform::Pause& m_pause;
    ReplyBuffer& m_replies;
    CyclePacing m_pacing;
    protocol::Bytes m_request;
    std::vector<RoundEnd> m_rounds;
};

// Appends one row per device not yet listed, in order of arrival, each record decoded once; the
// rounds tell which local address each record answered. Read only with the endpoint closed.
void WriteIP(const ReplyBuffer& replies, DeviceTable& table, const std::vector<RoundEnd>& rounds = {});

} // namespace ombrix::discovery
