/*
 * Empties a socket into buffers that live as long as the reader and passes each datagram to the
 * handler on the calling thread. The next receive overwrites those buffers, so a handler must copy
 * whatever it keeps. The stop flag is looked at between receives, so on Linux a batch already
 * received is still handed on in full.
 */
#include "platform/sockets/datagram_reader.h"

namespace ombrix::platform {
namespace {

void hand(const UdpEndpoint::ReceiveHandler& handler, const std::uint8_t* data, std::size_t size) {
    if (!handler) return;
    try {
        handler(protocol::ByteView(data, size));
    } catch (...) {
        // A fault in handling one datagram affects that datagram only.
    }
}

} // namespace

#ifdef __linux__

// A batch of slots, each large enough for any UDP datagram over IPv4.
struct DatagramReader::Slots {
    static constexpr unsigned Count = 16;
    static constexpr std::size_t Size = 65536;
    std::unique_ptr<std::uint8_t[]> bytes{new std::uint8_t[Count * Size]};
    iovec vectors[Count]{};
    mmsghdr messages[Count]{};

    Slots() {
        for (unsigned i = 0; i < Count; ++i) {
            // Slot i starts at i * 65536, so slot 2 begins at byte 131072 and no datagram runs
            // into its neighbour.
            vectors[i] = {bytes.get() + i * Size, Size};
            messages[i].msg_hdr.msg_iov = &vectors[i];
            messages[i].msg_hdr.msg_iovlen = 1;
        }
    }
};

void DatagramReader::drain(compat::Socket socket, const std::atomic<bool>& stopping,
                           const UdpEndpoint::ReceiveHandler& handler) {
    Slots& slots = *m_slots;
    while (!stopping) {
        // Takes what is waiting, up to 16, without blocking; the kernel writes each size to
        // msg_len and leaves the vectors as they were, ready for the next round.
        const int received = recvmmsg(socket, slots.messages, Slots::Count, MSG_DONTWAIT, nullptr);
        if (received < 0) {
            if (compat::wouldBlock(compat::lastError())) return;
            continue;
        }
        for (int i = 0; i < received; ++i) {
            hand(handler, static_cast<const std::uint8_t*>(slots.vectors[i].iov_base), slots.messages[i].msg_len);
        }
    }
}

#else

// One buffer that takes the largest datagram the endpoint takes in.
struct DatagramReader::Slots {
    static constexpr std::size_t Size = 1'024'000;
    std::unique_ptr<std::uint8_t[]> bytes{new std::uint8_t[Size]};
};

void DatagramReader::drain(compat::Socket socket, const std::atomic<bool>& stopping,
                           const UdpEndpoint::ReceiveHandler& handler) {
    std::uint8_t* buffer = m_slots->bytes.get();
    while (!stopping) {
        // No flag here prevents waiting, so the socket must already be non-blocking for the loop
        // to end once it is empty.
        const auto received = recv(socket, reinterpret_cast<char*>(buffer), static_cast<int>(Slots::Size), 0);
        if (received < 0) {
            if (compat::wouldBlock(compat::lastError())) return;
            continue;
        }
        // A result of 0 is an empty datagram, not an end, and is handed on too.
        hand(handler, buffer, static_cast<std::size_t>(received));
    }
}

#endif

DatagramReader::DatagramReader() : m_slots(std::make_unique<Slots>()) {}

// Defined here because unique_ptr needs the complete Slots to delete it.
DatagramReader::~DatagramReader() = default;

} // namespace ombrix::platform
