// Any bytes from the network: recognition, the receive handler, record decoding and the table's
// cell texts must take them without reading past what arrived. The datagram answers a search
// three times, so the reply store also reaches its end and must stop there.
#include "discovery/device_search.h"
#include "protocol/classify.h"
#include "testkit/doubles.h"
#include "testkit/local_addresses.h"
#include "testkit/scripted_controls.h"

#include <cstdlib>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    using namespace ombrix;
    static testing::RecordingEndpoint endpoint;
    static testing::RecordingPause pause;
    static testing::ScriptedControls controls;
    static discovery::DeviceSearch search(endpoint, pause);
    static const auto addresses = testing::localAddresses({"10.51.1.1"});
    const protocol::ByteView datagram(data, size);

    const auto classified = protocol::classifyDatagram(datagram);
    if (classified.kind == protocol::DatagramKind::Records && classified.records.size() % 512 != 0) std::abort();

    endpoint.calls.clear();
    endpoint.sent.clear();
    pause.pauses.clear();
    endpoint.answers.assign(3, protocol::Bytes(datagram.begin(), datagram.end()));
    search.run(addresses, controls);
    while (search.acknowledgements().take()) {
    }
    const auto& table = search.table();
    for (int row = 1; row < table.rowCount(); ++row) {
        if (table.cell(discovery::ModelNameColumn, row).size() > 32) std::abort();
        if (table.cell(discovery::SoftwareIpColumn, row).size() > 64) std::abort();
        if (table.cell(discovery::MacAddressColumn, row).size() != 17 && row < table.rowCount() - 1) std::abort();
    }
    return 0;
}
