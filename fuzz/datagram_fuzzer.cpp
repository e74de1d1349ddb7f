// Any bytes from the network: recognition, the receive handler, record decoding and the table's
// cell texts must take them without reading past what arrived.
#include "discovery/device_table.h"
#include "discovery/discovery_cycle.h"
#include "discovery/receive_handler.h"
#include "protocol/classify.h"
#include "tests/support/discovery_doubles.h"

#include <cstdlib>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    using namespace ombrix;
    static discovery::ReplyBuffer replies;
    static testing::IgnoredAcknowledgements acknowledgements;
    const protocol::ByteView datagram(data, size);

    const auto classified = protocol::classifyDatagram(datagram);
    if (classified.kind == protocol::DatagramKind::Records && classified.records.size() % 512 != 0) std::abort();

    // Several copies, so the store also reaches its end and must stop there.
    replies.reset();
    for (int copy = 0; copy < 3; ++copy) discovery::receiveDatagram(datagram, replies, acknowledgements);
    discovery::DeviceTable table;
    table.writeHeaders();
    discovery::WriteIP(replies, table);
    for (int row = 1; row < table.rowCount(); ++row) {
        if (table.cell(discovery::ModelNameColumn, row).size() > 32) std::abort();
        if (table.cell(discovery::SoftwareIpColumn, row).size() > 64) std::abort();
        if (table.cell(discovery::MacAddressColumn, row).size() != 17 && row < table.rowCount() - 1) std::abort();
    }
    return 0;
}
