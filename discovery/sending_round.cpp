/*
 * Visits the usable local addresses one after another, with a full wait on each, so the round's
 * length grows with their number.
 */
#include "discovery/sending_round.h"

namespace ombrix::discovery {

void runSendingRound(platform::UdpEndpoint& endpoint, platform::Pause& pause, const LocalAddressTable& addresses,
                     int answerWaitMs, const std::function<void(const std::string& address)>& send,
                     const std::function<void(const std::string& address)>& closed,
                     const std::function<bool()>& abandoned) {
    for (int i = 0; i < addresses.count; ++i) {
        if (!addresses.usable(i)) continue;
        if (abandoned && abandoned()) return;
        // A round that ended in an error may have left the endpoint open, and the binding must
        // change while it is closed.
        endpoint.close();
        endpoint.setBinding(*addresses.entry(i));
        endpoint.open();
        send(addresses.text(i));
        pause.sleepMs(answerWaitMs);
        endpoint.close();
        if (closed) closed(addresses.text(i));
    }
}

} // namespace ombrix::discovery
