#pragma once
// The listener's reading: every datagram waiting on the socket, each handed whole to the receive
// handler, until nothing waits. On Linux a batch of datagrams comes in one system call
// (recvmmsg), into slots allocated once; elsewhere one recv each.
#include "platform/sockets/socket_compat.h"
#include "platform/udp_endpoint.h"

#include <atomic>
#include <memory>

namespace ombrix::platform {

class DatagramReader {
public:
    DatagramReader();
    ~DatagramReader();
    DatagramReader(const DatagramReader&) = delete;
    DatagramReader& operator=(const DatagramReader&) = delete;

    // Returns when the socket would block or `stopping` is set. Receive errors (an ICMP
    // port-unreachable report, say) and a handler's fault affect one datagram only.
    void drain(compat::Socket socket, const std::atomic<bool>& stopping, const UdpEndpoint::ReceiveHandler& handler);

private:
    struct Slots;
    std::unique_ptr<Slots> m_slots;
};

} // namespace ombrix::platform
