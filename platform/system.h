#pragma once
// The real platform, for the programs: the system's adapter listing and a pause that sleeps.
// The endpoint is platform/sockets/socket_udp_endpoint.h. Libraries never include this file;
// they take the interfaces and leave the choice to the program that builds them.
#include "platform/adapter_listing.h"
#include "platform/pause.h"

#include <memory>

namespace ombrix::platform {

std::unique_ptr<AdapterListing> makeSystemAdapterListing();

class SleepingPause final : public Pause {
public:
    void sleepMs(int milliseconds) override;
};

} // namespace ombrix::platform
