// Decoding 2,000 records into rows, and showing 2,000 rows in the grid (offscreen platform).
#include "discovery/device_search.h"
#include "testkit/doubles.h"
#include "testkit/local_addresses.h"
#include "testkit/scripted_controls.h"
#include "ui/qt/device_table_model.h"

#include <QApplication>
#include <QHeaderView>
#include <QTableView>
#include <benchmark/benchmark.h>

namespace {

using namespace ombrix;

// Builds 2,000 encoded answers whose IP addresses all differ. With distinct set the MACs differ
// too; otherwise every record carries the same MAC and only the address changes.
std::vector<protocol::Bytes> records(bool distinct) {
    std::vector<protocol::Bytes> all;
    for (int i = 0; i < 2000; ++i) {
        protocol::DeviceRecord r;
        r.modelName = "OT-100";
        r.softwareIp = "192.168.1.10";
        // The index is spread over two bytes, since one would repeat after 256 records: i = 1999
        // gives 7 and 207, so 10.51.7.207.
        r.ipAddress = {10, 51, static_cast<std::uint8_t>(i >> 8), static_cast<std::uint8_t>(i)};
        r.mac = {
            2, 0, 0, 0, static_cast<std::uint8_t>(distinct ? i >> 8 : 0), static_cast<std::uint8_t>(distinct ? i : 0)};
        all.push_back(protocol::encodeDeviceRecord(r));
    }
    return all;
}

// A search whose one broadcast is answered, on this thread, by the given datagrams.
struct AnsweredSearch {
    // The search is built on endpoint and pause, so they come first. The answers are put into the
    // endpoint in the constructor's body, before run can be called.
    testing::RecordingEndpoint endpoint;
    testing::RecordingPause pause;
    testing::ScriptedControls controls;
    discovery::LocalAddressTable addresses = testing::localAddresses({"10.51.1.1"});
    discovery::DeviceSearch search{endpoint, pause};

    explicit AnsweredSearch(std::vector<protocol::Bytes> answers) { endpoint.answers = std::move(answers); }
    void run() { search.run(addresses, controls); }
};

void receiveAndWrite(benchmark::State& state, bool distinct) {
    // The records are made and encoded before the loop, so that work is not timed.
    AnsweredSearch answered(records(distinct));
    for (auto _ : state) {
        answered.run();
        benchmark::DoNotOptimize(answered.search.table().rowCount());
    }
}

void BM_ClassifyDecodeWriteIP_2000Distinct(benchmark::State& state) { receiveAndWrite(state, true); }
void BM_ClassifyDecodeWriteIP_2000OneMac(benchmark::State& state) { receiveAndWrite(state, false); }

void BM_FillGrid_2000Rows(benchmark::State& state) {
    AnsweredSearch answered(records(true));
    answered.run();
    auto& search = answered.search;
    ui::DeviceTableModel model(search.table());
    QTableView grid;
    grid.setModel(&model);
    grid.setGeometry(0, 0, 777, 249);
    // Fixed rows of 20 pixels keep the grid from measuring each row's contents.
    grid.verticalHeader()->setSectionResizeMode(QHeaderView::Fixed);
    grid.verticalHeader()->setDefaultSectionSize(20);
    grid.show();
    // No search runs in here; the one before the loop supplied the devices. The model is reloaded
    // after the clearing and again after the listing, so each round passes through an empty grid.
    // repaint draws at once, where update would leave the drawing to an event loop that never
    // runs.
    for (auto _ : state) {
        search.clearDevices();
        model.reload();
        search.listDevices();
        model.reload();
        grid.viewport()->repaint();
        grid.verticalHeader()->viewport()->repaint();
    }
}

BENCHMARK(BM_ClassifyDecodeWriteIP_2000Distinct)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ClassifyDecodeWriteIP_2000OneMac)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_FillGrid_2000Rows)->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char** argv) {
    // Qt picks its platform while QApplication is constructed, so this has to come first.
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication application(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
