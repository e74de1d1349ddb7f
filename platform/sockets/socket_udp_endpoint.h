#pragma once
// The real endpoint on BSD sockets (Winsock on Windows) with a poll-based listener thread.
#include "platform/sockets/datagram_reader.h"
#include "platform/sockets/socket_compat.h"
#include "platform/udp_endpoint.h"

#include <atomic>
#include <memory>
#include <thread>

namespace ombrix::platform {

class SocketUdpEndpoint final : public UdpEndpoint {
public:
    // The system's receive buffer asked for: room for a burst of 2,000 answers to one broadcast
    // in Linux's accounting (about 1.3 KiB a datagram), more than the 1,024,000 bytes the design
    // reads a datagram into. Winsock grants it to any user; on Linux root may pass the system's
    // ceiling, an ordinary user gets at most net.core.rmem_max, which the package raises to 4 MiB.
    static constexpr int KernelReceiveBuffer = 16 * 1024 * 1024;

    explicit SocketUdpEndpoint(int receiveBufferRequest = KernelReceiveBuffer);
    ~SocketUdpEndpoint() override;
    SocketUdpEndpoint(const SocketUdpEndpoint&) = delete;
    SocketUdpEndpoint& operator=(const SocketUdpEndpoint&) = delete;

    void setReceiveHandler(ReceiveHandler handler) override;
    void setBinding(const protocol::Ipv4& address) override;
    void open() override;
    void close() override;
    bool isOpen() const override;
    void broadcast(protocol::ByteView datagram, std::uint16_t port) override;
    void send(const protocol::Ipv4& host, protocol::ByteView datagram, std::uint16_t port) override;

    std::optional<std::uint64_t> lostDatagrams() const override { return m_lost; }

    // The port the system chose at the last open; 0 while closed.
    std::uint16_t boundPort() const;
    // The receive buffer the system granted at the last open, in its own accounting.
    int grantedReceiveBuffer() const { return m_granted; }

private:
    void listen();
    void sendTo(const sockaddr_in& target, protocol::ByteView datagram);

    protocol::Ipv4 m_bindingAddress = protocol::AnyAddress;
    ReceiveHandler m_handler;
    compat::Socket m_socket = compat::InvalidSocket;
    std::unique_ptr<compat::Waker> m_waker;
    DatagramReader m_reader;
    int m_receiveBufferRequest;
    int m_granted = 0;
    std::optional<std::uint64_t> m_lost;
    std::atomic<bool> m_stopping{false};
    std::thread m_listener;
};

} // namespace ombrix::platform
