#pragma once
// The round that a search and a configuration change both make: for each usable local address
// in table order, bind the endpoint there, open it, send, give the terminals time to answer
// while the listener collects, and close.
#include "discovery/local_addresses.h"
#include "platform/pause.h"
#include "platform/udp_endpoint.h"

#include <functional>

namespace ombrix::discovery {

// `send` runs with the endpoint open on one address, and is told which; `closed`, if given, once the endpoint has
// closed again (what the listener stored for that address is then visible). An endpoint error
// ends the round at once and passes to the caller; the endpoint may then stay open, and the next
// round closes it first. `abandoned`, if given, is asked before each address: once it says yes,
// nothing more is sent.
void runSendingRound(platform::UdpEndpoint& endpoint, platform::Pause& pause, const LocalAddressTable& addresses,
                     int answerWaitMs, const std::function<void(const std::string& address)>& send,
                     const std::function<void(const std::string& address)>& closed = {},
                     const std::function<bool()>& abandoned = {});

} // namespace ombrix::discovery
