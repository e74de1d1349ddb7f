#pragma once
// The real endpoint on BSD sockets (Winsock on Windows) with a poll-based listener thread.
#include "platform/no_address.h"
#include "platform/sockets/socket_compat.h"
#include "platform/udp_endpoint.h"

#include <atomic>
#include <memory>
#include <thread>

namespace ombrix::platform {

class SocketUdpEndpoint final : public UdpEndpoint {
public:
    // The largest datagram taken in; every datagram is read whole into one buffer of this size.
    static constexpr std::size_t BufferSize = 1'024'000;
    // Kernel receive buffer asked for: room for a burst of 2,000 answers to one broadcast.
    static constexpr int KernelReceiveBuffer = 16 * 1024 * 1024;

    SocketUdpEndpoint();
    ~SocketUdpEndpoint() override;
    SocketUdpEndpoint(const SocketUdpEndpoint&) = delete;
    SocketUdpEndpoint& operator=(const SocketUdpEndpoint&) = delete;

    void setReceiveHandler(ReceiveHandler handler) override;
    void setBinding(const std::string& address) override;
    void open() override;
    void close() override;
    bool isOpen() const override;
    void broadcast(protocol::ByteView datagram, std::uint16_t port) override;
    void send(const std::string& host, protocol::ByteView datagram, std::uint16_t port) override;

    // The port the system chose at the last open; 0 while closed.
    std::uint16_t boundPort() const;

private:
    void listen();
    void drainSocket();
    void sendTo(const sockaddr_in& target, protocol::ByteView datagram);

    std::string m_bindingAddress = NoAddress;
    ReceiveHandler m_handler;
    compat::Socket m_socket = compat::InvalidSocket;
    std::unique_ptr<compat::Waker> m_waker;
    std::unique_ptr<std::uint8_t[]> m_buffer;
    std::atomic<bool> m_stopping{false};
    std::thread m_listener;
};

} // namespace ombrix::platform
