#pragma once
// What the listener does with each datagram: store device records, pass acknowledgements on.
#include "discovery/acknowledgement_queue.h"
#include "discovery/reply_buffer.h"

namespace ombrix::discovery {

// Runs on the listener thread.
void receiveDatagram(protocol::ByteView datagram, ReplyBuffer& replies, AcknowledgementSink& acknowledgements);

} // namespace ombrix::discovery
