// What the field does to the record and the lists: a host spraying answers, journals of the
// wrong shape, depth or kind, writers racing around the rotation, a user folder with non-ASCII
// letters.
#include "cli/handover_page.h"
#include "journal/file_journal.h"
#include "lists/inventory_report.h"
#include "testkit/answers.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <random>
#include <sstream>

namespace ombrix {
namespace {

// 2,000 answers from one host on one IP, each with its own MAC (1 MB of UDP).
session::Inventory sprayedInventory() {
    std::mt19937 random(7);
    std::vector<discovery::ListedDevice> devices;
    for (int i = 0; i < 2000; ++i) {
        auto record = testing::deviceRecord(0, {10, 51, 1, 66});
        for (auto& byte : record.mac) byte = static_cast<std::uint8_t>(random());
        devices.push_back({record, {"10.51.1.1", record.ipAddress}, {}});
    }
    return session::makeInventory(devices, nullptr, {{"eth0", {{"10.51.1.1", "255.255.255.0"}}, {}}}, 0,
                                  std::nullopt);
}

TEST(SharedAddressSpray, FindingsGrowWithTheTerminalsNotTheirSquare) {
    const auto report = lists::inventoryReport(sprayedInventory());
    std::ostringstream csv, json, page;
    lists::writeReport(csv, report, lists::Format::Csv);
    lists::writeReport(json, report, lists::Format::Json);
    cli::Handover handover;
    handover.terminals = report;
    cli::writeHandoverPage(page, handover);
    // Each row names the count and the first few others, so 2,000 rows stay well under 1 MB each.
    EXPECT_LT(csv.str().size(), 1'000'000u);
    EXPECT_LT(json.str().size(), 1'500'000u);
    EXPECT_LT(page.str().size(), 1'500'000u);
    const std::string first = report.warnings.front().front();
    EXPECT_NE(first.find("IP address 10.51.1.66 is also used by "), std::string::npos) << first;
    EXPECT_NE(first.find(" and 1996 more"), std::string::npos) << first;
}

} // namespace
} // namespace ombrix
