#pragma once
// What every program entry runs on, made in one place: the system's endpoint, adapter listing,
// pause and web-page opener. The Linux window hands web pages to Qt's desktop services instead
// of the system opener, so it names its own.
#include "platform/sockets/socket_udp_endpoint.h"
#include "platform/system.h"
#include "session/session.h"

#include <memory>

namespace ombrix::app {

struct SystemServices {
    platform::SocketUdpEndpoint endpoint;
    std::unique_ptr<platform::AdapterListing> adapters = platform::makeSystemAdapterListing();
    platform::SleepingPause pause;
    std::unique_ptr<platform::UrlOpener> urlOpener = platform::makeSystemUrlOpener();

    session::SessionServices session(platform::UrlOpener& opener) { return {endpoint, *adapters, pause, opener}; }
    session::SessionServices session() { return session(*urlOpener); }
};

} // namespace ombrix::app
