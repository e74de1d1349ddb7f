#pragma once
// The one UDP endpoint through which every request leaves and every answer arrives.
//
// Threads: while open, one listener thread hands each datagram to the receive handler on that
// thread. close() stops the listener and joins it; that join is the only point at which what the
// handler wrote becomes visible to the thread that closed the endpoint.
#include "protocol/bytes.h"
#include "protocol/ipv4.h"

#include <cstdint>
#include <functional>
#include <optional>
#include <string>

namespace ombrix::platform {

class UdpEndpoint {
public:
    using ReceiveHandler = std::function<void(protocol::ByteView datagram)>;

    virtual ~UdpEndpoint() = default;

    // Called on the listener thread; set it while the endpoint is closed.
    virtual void setReceiveHandler(ReceiveHandler handler) = 0;
    // The binding's address (protocol::AnyAddress listens on every local address); its port is
    // always 0, chosen by the system.
    virtual void setBinding(const protocol::Ipv4& address) = 0;
    virtual void open() = 0;
    virtual void close() = 0;
    virtual bool isOpen() const = 0;
    virtual void broadcast(protocol::ByteView datagram, std::uint16_t port) = 0;
    virtual void send(const protocol::Ipv4& host, protocol::ByteView datagram, std::uint16_t port) = 0;
    // Datagrams the system dropped for want of room in the receive buffer while the endpoint was
    // last open; read it once closed. nullopt where the system does not tell.
    virtual std::optional<std::uint64_t> lostDatagrams() const = 0;
};

} // namespace ombrix::platform
