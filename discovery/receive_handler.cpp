/*
 * Copies a datagram into a local buffer, has it classified, and sends device records to the reply
 * buffer and acknowledgements to the sink, dropping what is neither.
 */
#include "discovery/receive_handler.h"

#include "protocol/classify.h"

#include <algorithm>
#include <array>

namespace ombrix::discovery {

void receiveDatagram(protocol::ByteView datagram, ReplyBuffer& replies, AcknowledgementSink& acknowledgements) {
    // A fixed buffer: storing a record allocates nothing.
    std::array<std::uint8_t, protocol::MaxDatagramTaken> taken;
    // Bytes beyond MaxDatagramTaken are cut off, so a longer datagram is judged by its first part;
    // an empty one gives n = 0.
    const std::size_t n = std::min(datagram.size(), taken.size());
    std::copy_n(datagram.begin(), n, taken.begin());

    const auto classified = protocol::classifyDatagram(protocol::ByteView(taken.data(), n));
    switch (classified.kind) {
    case protocol::DatagramKind::AckSuccess: acknowledgements.post({AckKind::Success}); return;
    case protocol::DatagramKind::AckFailure: acknowledgements.post({AckKind::Failure}); return;
    case protocol::DatagramKind::Records: replies.append(classified.records); return;
    case protocol::DatagramKind::Ignored: return;
    }
}

} // namespace ombrix::discovery
