#include "discovery/sending_round.h"

namespace ombrix::discovery {

void runSendingRound(platform::UdpEndpoint& endpoint, platform::Pause& pause, const LocalAddressTable& addresses,
                     int answerWaitMs, const std::function<void()>& send,
                     const std::function<void(const std::string& address)>& closed) {
    for (int i = 0; i < addresses.count; ++i) {
        if (!addresses.usable(i)) continue;
        endpoint.close();
        endpoint.setBinding(addresses.entry(i));
        endpoint.open();
        send();
        pause.sleepMs(answerWaitMs);
        endpoint.close();
        if (closed) closed(addresses.entry(i));
    }
}

} // namespace ombrix::discovery
