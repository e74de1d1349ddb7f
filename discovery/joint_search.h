#pragma once
// A search sent from every usable local address at once: an endpoint per address, all open
// together, the request sent from each, one wait for the answers, then all closed. A PC with four
// adapters waits once, not four times. The command line searches so; the windows keep one address
// after the other (DiscoveryCycle).
//
// Threads: each endpoint's listener appends only to its own address's reply store. Closing the
// endpoints joins their listeners, and that join hands the stores to the thread that runs the
// search; nothing else is shared.
#include "discovery/discovery_cycle.h"
#include "discovery/lost_answers.h"
#include "platform/endpoint_maker.h"

#include <functional>
#include <memory>

namespace ombrix::discovery {

struct JointSearchControls {
    // A sweep has sent to host h (1 to 255) from every address.
    std::function<void(int host)> hostSent;
    // Asked before each host of a sweep: once it says yes, nothing more is sent.
    std::function<bool()> abandoned;
};

class JointSearch {
public:
    JointSearch(platform::EndpointMaker& endpoints, platform::Pause& pause, CyclePacing pacing = {});
    ~JointSearch();
    JointSearch(const JointSearch&) = delete;
    JointSearch& operator=(const JointSearch&) = delete;

    // Broadcasts when `target` is empty, sweeps A.B.C.1 to A.B.C.255 for a checked A.B.C.0, else
    // asks that one host. An endpoint error of one address (gone with its cable, say) closes that
    // endpoint, drops that address's answers and is kept in failures(); the other addresses go on.
    // When every address fails, the first error passes on with the table empty. An unchecked
    // target is refused before anything is sent.
    void run(const LocalAddressTable& addresses, const std::string& target, const JointSearchControls& controls = {});

    struct Failure {
        std::string address;
        std::string error; // the endpoint's words
    };
    // The addresses whose endpoint failed in the last run, in the order of the local addresses.
    const std::vector<Failure>& failures() const { return m_failures; }

    // The answers in the order of the local addresses, each in order of arrival, each row with the
    // local address it came to.
    const DeviceTable& table() const { return m_table; }
    // Answers the system dropped for want of buffer room, over every address; nullopt when some
    // address's system did not tell.
    std::optional<std::uint64_t> lostAnswers() const { return m_lost.total(); }

private:
    struct Listener;
    void openAll(const LocalAddressTable& addresses);
    void send(const std::string& target, const JointSearchControls& controls);
    void closeAll();
    void list();
    // Runs one endpoint step of a listener; on an error the listener is failed and closed.
    template <typename Step>
    void guarded(Listener& listener, Step step);
    void dropFailed();

    platform::EndpointMaker& m_maker;
    platform::Pause& m_pause;
    CyclePacing m_pacing;
    protocol::Bytes m_request;
    std::vector<std::unique_ptr<Listener>> m_listeners;
    DeviceTable m_table;
    LostAnswers m_lost;
    std::vector<Failure> m_failures;
};

} // namespace ombrix::discovery
