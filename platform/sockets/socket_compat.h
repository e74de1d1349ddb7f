#pragma once
// Everything that differs between BSD sockets and Winsock lives here, so the endpoint builds on both.
#include <cstdint>
#include <optional>
#include <string>

#ifdef _WIN32
#include <winsock2.h>
#include <ws2tcpip.h>

#include <windows.h>
#else
#include <arpa/inet.h>
#include <cerrno>
#include <cstring>
#include <fcntl.h>
#ifdef __linux__
#include <linux/sock_diag.h>
#endif
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>
#endif

namespace ombrix::platform::compat {

#ifdef _WIN32
using Socket = SOCKET;
inline constexpr Socket InvalidSocket = INVALID_SOCKET;
inline constexpr int InvalidArgument = WSAEINVAL;
inline constexpr int AddressNotAvailable = WSAEADDRNOTAVAIL;
// Winsock is started once for the program's life; a failure shows in the first socket() call.
inline void startSockets() {
    static const bool started = [] {
        WSADATA data;
        return WSAStartup(MAKEWORD(2, 2), &data) == 0;
    }();
    (void)started;
}
inline int lastError() { return WSAGetLastError(); }
inline bool setNonBlocking(Socket s) {
    u_long on = 1;
    return ioctlsocket(s, FIONBIO, &on) == 0;
}
inline bool wouldBlock(int error) { return error == WSAEWOULDBLOCK; }
// Winsock keeps no count of the datagrams it dropped.
inline std::optional<std::uint64_t> droppedDatagrams(Socket) { return std::nullopt; }
inline bool isAddressInUse(int error) { return error == WSAEADDRINUSE; }
inline void closeSocket(Socket s) { closesocket(s); }
inline int pollSockets(WSAPOLLFD* fds, unsigned count, int timeoutMs) { return WSAPoll(fds, count, timeoutMs); }
using PollEntry = WSAPOLLFD;
inline std::string errorDescription(int error) {
    char* text = nullptr;
    FormatMessageA(FORMAT_MESSAGE_ALLOCATE_BUFFER | FORMAT_MESSAGE_FROM_SYSTEM | FORMAT_MESSAGE_IGNORE_INSERTS, nullptr,
                   static_cast<DWORD>(error), 0, reinterpret_cast<char*>(&text), 0, nullptr);
    std::string description = text ? text : "";
    LocalFree(text);
    while (!description.empty() && (description.back() == '\n' || description.back() == '\r')) description.pop_back();
    return description;
}
#else
using Socket = int;
inline constexpr Socket InvalidSocket = -1;
inline constexpr int InvalidArgument = EINVAL;
inline constexpr int AddressNotAvailable = EADDRNOTAVAIL;
inline void startSockets() {}
inline bool setNonBlocking(Socket s) {
    const int flags = fcntl(s, F_GETFL, 0);
    return flags >= 0 && fcntl(s, F_SETFL, flags | O_NONBLOCK) == 0;
}
inline bool wouldBlock(int error) { return error == EAGAIN || error == EWOULDBLOCK; }
// The socket's own count of datagrams dropped for want of room in its receive buffer, which any
// user may read. Read at close it counts every drop, also those after the last datagram read.
inline std::optional<std::uint64_t> droppedDatagrams(Socket s) {
#if defined(__linux__) && defined(SO_MEMINFO)
    std::uint32_t info[SK_MEMINFO_VARS] = {};
    socklen_t length = sizeof info;
    if (getsockopt(s, SOL_SOCKET, SO_MEMINFO, info, &length) == 0 && length > SK_MEMINFO_DROPS * sizeof info[0]) {
        return info[SK_MEMINFO_DROPS];
    }
#endif
    (void)s;
    return std::nullopt;
}
inline int lastError() { return errno; }
inline bool isAddressInUse(int error) { return error == EADDRINUSE; }
inline void closeSocket(Socket s) { ::close(s); }
inline int pollSockets(pollfd* fds, unsigned count, int timeoutMs) { return ::poll(fds, count, timeoutMs); }
using PollEntry = pollfd;
inline std::string errorDescription(int error) { return std::strerror(error); }
#endif

// The receive buffer the system granted, in its own accounting (Linux reports twice the bytes
// asked for, to cover its bookkeeping).
inline int grantedReceiveBuffer(Socket s) {
    int bytes = 0;
    socklen_t length = sizeof bytes;
    getsockopt(s, SOL_SOCKET, SO_RCVBUF, reinterpret_cast<char*>(&bytes), &length);
    return bytes;
}

// What close() uses to wake the listener out of its poll: a socketpair on POSIX; Winsock has no
// pipe that poll accepts, so on Windows a UDP socket on 127.0.0.1 that writes to itself.
class Waker {
public:
#ifdef _WIN32
    Waker() {
        startSockets();
        Socket s = ::socket(AF_INET, SOCK_DGRAM, IPPROTO_UDP);
        if (s == InvalidSocket) return;
        sockaddr_in self{};
        self.sin_family = AF_INET;
        self.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        int length = sizeof self;
        if (bind(s, reinterpret_cast<sockaddr*>(&self), sizeof self) != 0 ||
            getsockname(s, reinterpret_cast<sockaddr*>(&self), &length) != 0 ||
            connect(s, reinterpret_cast<sockaddr*>(&self), sizeof self) != 0) {
            closesocket(s);
            return;
        }
        m_read = s;
        m_write = s;
    }
    ~Waker() {
        if (m_read != InvalidSocket) closesocket(m_read);
    }
    void wake() { ::send(m_write, "w", 1, 0); }
#else
    Waker() {
        int pair[2];
        if (socketpair(AF_UNIX, SOCK_DGRAM | SOCK_CLOEXEC, 0, pair) != 0) return;
        m_read = pair[0];
        m_write = pair[1];
    }
    ~Waker() {
        if (m_read != InvalidSocket) ::close(m_read);
        if (m_write != InvalidSocket) ::close(m_write);
    }
    void wake() {
        const char byte = 'w';
        [[maybe_unused]] auto written = ::send(m_write, &byte, 1, MSG_DONTWAIT);
    }
#endif
    Waker(const Waker&) = delete;
    Waker& operator=(const Waker&) = delete;

    bool valid() const { return m_read != InvalidSocket; }
    Socket readSide() const { return m_read; }

private:
    Socket m_read = InvalidSocket;
    Socket m_write = InvalidSocket;
};

} // namespace ombrix::platform::compat
