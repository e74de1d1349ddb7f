#pragma once
// Endpoints on the system's sockets, each with the receive buffer the single endpoint asks for.
#include "platform/endpoint_maker.h"
#include "platform/sockets/socket_udp_endpoint.h"

namespace ombrix::platform {

class SocketEndpointMaker final : public EndpointMaker {
public:
    std::unique_ptr<UdpEndpoint> make() override { return std::make_unique<SocketUdpEndpoint>(); }
};

} // namespace ombrix::platform
