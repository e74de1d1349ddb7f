#pragma once
// Makes endpoints for a search that sends from several local addresses at once.
#include "platform/udp_endpoint.h"

#include <memory>

namespace ombrix::platform {

class EndpointMaker {
public:
    virtual ~EndpointMaker() = default;
    virtual std::unique_ptr<UdpEndpoint> make() = 0;
};

} // namespace ombrix::platform
