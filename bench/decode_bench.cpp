// Decoding 2,000 records into rows, and showing 2,000 rows in the grid (offscreen platform).
#include "discovery/discovery_cycle.h"
#include "discovery/receive_handler.h"
#include "tests/support/discovery_doubles.h"
#include "ui/device_table_model.h"

#include <QApplication>
#include <QHeaderView>
#include <QTableView>
#include <benchmark/benchmark.h>

namespace {

using namespace ombrix;

std::vector<protocol::Bytes> records(bool distinct) {
    std::vector<protocol::Bytes> all;
    for (int i = 0; i < 2000; ++i) {
        protocol::DeviceRecord r;
        r.modelName = "OT-100";
        r.softwareIp = "192.168.1.10";
        r.ipAddress = {10, 51, static_cast<std::uint8_t>(i >> 8), static_cast<std::uint8_t>(i)};
        r.mac = {2, 0, 0, 0, static_cast<std::uint8_t>(distinct ? i >> 8 : 0), static_cast<std::uint8_t>(distinct ? i : 0)};
        all.push_back(protocol::encodeDeviceRecord(r));
    }
    return all;
}

void receiveAndWrite(benchmark::State& state, bool distinct) {
    const auto datagrams = records(distinct);
    discovery::ReplyBuffer replies;
    testing::IgnoredAcknowledgements acknowledgements;
    for (auto _ : state) {
        replies.reset();
        for (const auto& d : datagrams) discovery::receiveDatagram(d, replies, acknowledgements);
        discovery::DeviceTable table;
        table.writeHeaders();
        discovery::WriteIP(replies, table);
        benchmark::DoNotOptimize(table.rowCount());
    }
}

void BM_ClassifyDecodeWriteIP_2000Distinct(benchmark::State& state) { receiveAndWrite(state, true); }
void BM_ClassifyDecodeWriteIP_2000OneMac(benchmark::State& state) { receiveAndWrite(state, false); }

void BM_FillGrid_2000Rows(benchmark::State& state) {
    discovery::ReplyBuffer replies;
    testing::IgnoredAcknowledgements acknowledgements;
    for (const auto& d : records(true)) discovery::receiveDatagram(d, replies, acknowledgements);
    discovery::DeviceTable table;
    table.writeHeaders();
    ui::DeviceTableModel model(table);
    QTableView grid;
    grid.setModel(&model);
    grid.setGeometry(0, 0, 777, 249);
    grid.verticalHeader()->setSectionResizeMode(QHeaderView::Fixed);
    grid.verticalHeader()->setDefaultSectionSize(20);
    grid.show();
    for (auto _ : state) {
        table.clearDevices();
        model.reload();
        discovery::WriteIP(replies, table);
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
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication application(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
