#pragma once
// Every device record received in one cycle, back to back in order of arrival.
//
// Threads: only the endpoint's listener appends, and only while the endpoint is open; the
// user-interface thread resets and reads it only while the endpoint is closed. Closing the
// endpoint joins the listener, and that join is the hand-over: no lock is needed.
#include "protocol/records.h"

#include <memory>

namespace ombrix::discovery {

class ReplyBuffer {
public:
    static constexpr std::size_t Capacity = 1'024'000; // 2,000 records
    static constexpr std::size_t RecordCapacity = Capacity / protocol::RecordSize;

    ReplyBuffer();

    void reset() { m_fillCount = 0; }
    // Appends whole records (a multiple of 512 bytes); those that no longer fit are dropped.
    void append(protocol::ByteView records);
    std::size_t fillCount() const { return m_fillCount; }
    std::size_t recordCount() const { return m_fillCount / protocol::RecordSize; }
    // Record k, counting from 0.
    protocol::RecordView record(std::size_t k) const;

private:
    std::unique_ptr<std::uint8_t[]> m_bytes;
    std::size_t m_fillCount = 0;
};

} // namespace ombrix::discovery
