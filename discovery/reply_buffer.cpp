/*
 * Packs records into one fixed allocation, where the fill count alone marks what is valid.
 */
#include "discovery/reply_buffer.h"

#include <algorithm>
#include <cstring>

namespace ombrix::discovery {

ReplyBuffer::ReplyBuffer() : m_bytes(new std::uint8_t[Capacity]) {}

void ReplyBuffer::append(protocol::ByteView records) {
    const std::size_t whole = records.size() - records.size() % protocol::RecordSize;
    const std::size_t taken = std::min(whole, Capacity - m_fillCount);
    if (taken == 0) return;
    std::memcpy(m_bytes.get() + m_fillCount, records.data(), taken);
    m_fillCount += taken;
}

// k must be below recordCount(): past it lie bytes never written or left from an earlier cycle.
protocol::RecordView ReplyBuffer::record(std::size_t k) const {
    return protocol::RecordView(m_bytes.get() + k * protocol::RecordSize, protocol::RecordSize);
}

} // namespace ombrix::discovery
