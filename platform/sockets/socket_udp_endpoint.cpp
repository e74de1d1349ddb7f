/*
 * Opens an IPv4 UDP socket on a port the system picks, sends datagrams from the caller's thread
 * and receives them on a listener thread of its own. open() builds and binds the socket, and
 * starts the thread once all else has succeeded; the thread then waits on the socket and a waker
 * together and passes readable data to the reader with the handler. close() sets the stop flag,
 * wakes the thread and joins it before releasing the socket they share. Handler and binding are
 * plain members without a lock, so they are to be set while the endpoint is closed.
 */
#include "platform/sockets/socket_udp_endpoint.h"

#include "platform/socket_error.h"

#include <cstdio>
#include <cstring>

namespace ombrix::platform {
namespace {

[[noreturn]] void throwSocketError(int error) {
    throw SocketError("Socket Error # " + std::to_string(error) + "\n" + compat::errorDescription(error));
}

sockaddr_in ipv4Address(const protocol::Ipv4& ip, std::uint16_t port) {
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_port = htons(port);
    std::memcpy(&address.sin_addr, ip.data(), sizeof address.sin_addr); // already in network order
    return address;
}

void setReceiveBuffer(compat::Socket socket, int bytes) {
#ifdef SO_RCVBUFFORCE
    // Past the system's ceiling where we may; the plain request is the fallback.
    if (setsockopt(socket, SOL_SOCKET, SO_RCVBUFFORCE, &bytes, sizeof bytes) == 0) return;
#endif
    // The result is not checked: a refused size leaves the socket usable, and open() reads back
    // what was granted.
    setsockopt(socket, SOL_SOCKET, SO_RCVBUF, reinterpret_cast<const char*>(&bytes), sizeof bytes);
}

} // namespace

SocketUdpEndpoint::SocketUdpEndpoint(int receiveBufferRequest) : m_receiveBufferRequest(receiveBufferRequest) {
    compat::startSockets();
}

SocketUdpEndpoint::~SocketUdpEndpoint() { close(); }

void SocketUdpEndpoint::setReceiveHandler(ReceiveHandler handler) { m_handler = std::move(handler); }

void SocketUdpEndpoint::setBinding(const protocol::Ipv4& address) { m_bindingAddress = address; }

bool SocketUdpEndpoint::isOpen() const { return m_socket != compat::InvalidSocket; }

void SocketUdpEndpoint::open() {
    // A second open() changes nothing, so a new binding takes effect only after close().
    if (isOpen()) return;
    const sockaddr_in local = ipv4Address(m_bindingAddress, 0);

    compat::Socket socket = ::socket(AF_INET, SOCK_DGRAM, IPPROTO_UDP);
    if (socket == compat::InvalidSocket) throw SocketError("Cannot allocate socket.");

    const int on = 1;
    if (setsockopt(socket, SOL_SOCKET, SO_BROADCAST, reinterpret_cast<const char*>(&on), sizeof on) != 0) {
        // Read before closeSocket(), whose own calls could overwrite the last error.
        const int error = compat::lastError();
        compat::closeSocket(socket);
        throwSocketError(error);
    }
    setReceiveBuffer(socket, m_receiveBufferRequest);
    if (!compat::setNonBlocking(socket)) {
        const int error = compat::lastError();
        compat::closeSocket(socket);
        throwSocketError(error);
    }
    if (bind(socket, reinterpret_cast<const sockaddr*>(&local), sizeof local) != 0) {
        const int error = compat::lastError();
        compat::closeSocket(socket);
        if (compat::isAddressInUse(error)) {
            throw SocketError("Could not bind socket. Address and port are already in use.");
        }
        throwSocketError(error);
    }

    auto waker = std::make_unique<compat::Waker>();
    if (!waker->valid()) {
        compat::closeSocket(socket);
        throw SocketError("Cannot allocate socket.");
    }
    // Members change only from here on, so a failure above leaves isOpen() false and open() can be
    // tried again.
    m_socket = socket;
    m_granted = compat::grantedReceiveBuffer(socket);
    m_lost.reset();
    m_waker = std::move(waker);
    // Cleared before the thread starts: left true by an earlier close(), it would end listen() at
    // once.
    m_stopping = false;
    m_listener = std::thread([this] { listen(); });
}

void SocketUdpEndpoint::close() {
    if (!isOpen()) return;
    // Set before the wake, so that the listener finds it true when its poll returns.
    m_stopping = true;
    m_waker->wake();
    if (m_listener.joinable()) m_listener.join();
    // Read after the join, when reception has ended, and before the socket that holds the count is
    // closed.
    m_lost = compat::droppedDatagrams(m_socket);
    compat::closeSocket(m_socket);
    m_socket = compat::InvalidSocket;
    m_waker.reset();
}

std::uint16_t SocketUdpEndpoint::boundPort() const {
    if (!isOpen()) return 0;
    sockaddr_in local{};
    socklen_t length = sizeof local;
    if (getsockname(m_socket, reinterpret_cast<sockaddr*>(&local), &length) != 0) return 0;
    return ntohs(local.sin_port);
}

void SocketUdpEndpoint::broadcast(protocol::ByteView datagram, std::uint16_t port) {
    sendTo(ipv4Address({255, 255, 255, 255}, port), datagram);
}

void SocketUdpEndpoint::send(const protocol::Ipv4& host, protocol::ByteView datagram, std::uint16_t port) {
    sendTo(ipv4Address(host, port), datagram);
}

void SocketUdpEndpoint::sendTo(const sockaddr_in& target, protocol::ByteView datagram) {
    if (!isOpen()) throw SocketError("Cannot allocate socket.");
    const auto sent = sendto(m_socket, reinterpret_cast<const char*>(datagram.data()), datagram.size(), 0,
                             reinterpret_cast<const sockaddr*>(&target), sizeof target);
    // Tested before the cast below, which would turn -1 into a huge unsigned size.
    if (sent < 0) throwSocketError(compat::lastError());
    if (static_cast<std::size_t>(sent) != datagram.size()) throw SocketError("Not all bytes sent.");
}

void SocketUdpEndpoint::listen() {
    compat::PollEntry entries[2]{};
    entries[0].fd = m_socket;
    entries[0].events = POLLIN;
    entries[1].fd = m_waker->readSide();
    entries[1].events = POLLIN;
    while (!m_stopping) {
        // No timeout: an idle listener sleeps until a datagram or close() rouses it. A failed poll
        // goes back to the flag check.
        if (compat::pollSockets(entries, 2, -1) < 0) continue;
        if (m_stopping) break;
        if (entries[0].revents != 0) m_reader.drain(m_socket, m_stopping, m_handler);
    }
}

} // namespace ombrix::platform
