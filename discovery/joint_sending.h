#pragma once
// A configuration request sent from every usable local address at once, as the joint search
// sends its request: an endpoint per address, all open together, the request broadcast from each,
// one wait for the acknowledgements, then all closed. The command line's change jobs send so;
// the windows' Alter keeps its round, one address after the other.
//
// An acknowledgement names no terminal, so a job still sends its changes one after the other and
// waits for each. The wait ends early once acknowledgements came and then none for QuietMs: a
// terminal on the segment answers within milliseconds from every address it heard, so a change
// of fifty terminals takes seconds, not half a minute.
//
// Threads: each listener appends to the collector under its lock; closing the endpoints joins the
// listeners before the acknowledgements are read.
#include "discovery/acknowledgement.h"
#include "discovery/local_addresses.h"
#include "platform/endpoint_maker.h"
#include "platform/pause.h"
#include "protocol/bytes.h"

#include <optional>
#include <string>
#include <vector>

namespace ombrix::discovery {

struct JointSendingResult {
    std::vector<std::string> sentFrom;             // each address the request left, in table order
    std::vector<Acknowledgement> acknowledgements; // in order of arrival, over every address
    std::optional<std::string> error;              // the first address's error, when one failed
};

class JointSending {
public:
    static constexpr int SliceMs = 20;
    static constexpr int QuietMs = 100;

    JointSending(platform::EndpointMaker& endpoints, platform::Pause& pause) : m_maker(endpoints), m_pause(pause) {}

    // Never throws for an address's endpoint error: that address is left out, named in `error`,
    // and the others go on.
    JointSendingResult send(const LocalAddressTable& addresses, const protocol::Bytes& request, int answerWaitMs);

private:
    platform::EndpointMaker& m_maker;
    platform::Pause& m_pause;
};

} // namespace ombrix::discovery
