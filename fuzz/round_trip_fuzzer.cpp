// Write, then read: the input is split into terminals' texts and numbers, listed as a search,
// written as the CSV scan writes (and the windows save), and read back as a site file. Every value
// must come back as it was, and the file applied back must plan nothing.
#include "files/batch_file.h"
#include "files/formats.h"
#include "testkit/answers.h"
#include "words/inventory_report.h"
#include "words/site_marks.h"

#include <algorithm>
#include <cstdlib>
#include <sstream>

namespace {

using namespace ombrix;

// Up to 64 bytes of the input, to the first zero (a terminal's text ends there).
std::string takeText(std::string_view& input) {
    const std::size_t length = std::min({input.find('\0'), input.size(), protocol::SoftwareIpFieldSize});
    std::string text(input.substr(0, length));
    input.remove_prefix(std::min(input.size(), length + 1));
    return text;
}

std::uint16_t takeNumber(std::string_view& input) {
    std::uint16_t value = 0;
    for (int i = 0; i < 2 && !input.empty(); ++i) {
        value = static_cast<std::uint16_t>(value << 8 | static_cast<unsigned char>(input.front()));
        input.remove_prefix(1);
    }
    return value;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    std::string_view input(reinterpret_cast<const char*>(data), size);
    session::Inventory inventory;
    for (std::uint8_t i = 0; i < 16 && !input.empty(); ++i) {
        auto record = testing::deviceRecord(i, {10, 51, 1, static_cast<std::uint8_t>(10 + i)});
        record.softwareIp = takeText(input);
        record.modelName = takeText(input);
        record.softwarePort = takeNumber(input);
        record.terminalId = takeNumber(input);
        inventory.terminals.push_back({{record, {"10.51.1.1", {}}, {}}, {}});
    }
    if (inventory.terminals.empty()) return 0; // a header alone has nothing to apply
    std::ostringstream csv;
    files::writeCsv(csv, words::inventoryReport(inventory));
    const files::BatchFile file = files::readBatchFile(csv.str());
    if (!file.problems.empty() || file.entries.size() != inventory.terminals.size()) std::abort();
    for (std::size_t i = 0; i < file.entries.size(); ++i) {
        const auto& record = inventory.terminals[i].record();
        const auto read = session::settingsForChange(record.mac, &record, file.entries[i].given);
        if (!read || *read != protocol::settingsReported(record)) std::abort();
    }
    const session::BatchPlan plan = session::planBatch(file.entries, inventory, {});
    if (!plan.changes.empty() || !plan.problems.empty()) std::abort();
    return 0;
}
