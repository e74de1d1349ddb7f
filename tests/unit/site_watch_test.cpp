// A site watched search after search: appeared, changed, gone after three missed searches, shared
// addresses begun and ended, lost answers; and memory bounded by the site under churn. Then the
// same searches as the metrics a monitoring system reads.
#include "pages/metrics_text.h"
#include "protocol/latin1.h"
#include "session/site_watch.h"
#include "session/watch_status.h"
#include "testkit/answers.h"

#include <gtest/gtest.h>

namespace ombrix::session {
namespace {

using testing::deviceRecord;

Inventory searched(std::vector<protocol::DeviceRecord> records, std::uint64_t lost = 0) {
    std::vector<discovery::ListedDevice> devices;
    for (auto& record : records) {
        discovery::ListedDevice device;
        device.record = std::move(record);
        devices.push_back(std::move(device));
    }
    return makeInventory(devices, nullptr, {}, lost, std::nullopt);
}

std::vector<std::string> kinds(const std::vector<WatchEvent>& events) {
    static const char* const Names[] = {"appeared", "changed", "gone", "shared", "unshared", "lost"};
    std::vector<std::string> names;
    for (const auto& event : events) {
        std::string name = Names[static_cast<int>(event.kind)];
        if (event.mac != protocol::MacAddress{}) name.append(1, ' ').append(std::to_string(event.mac[5]));
        names.push_back(name);
    }
    return names;
}

using Names = std::vector<std::string>;

TEST(SiteWatch, TerminalsAppearChangeAndGoAfterThreeMissedSearches) {
    SiteWatch watch;
    EXPECT_EQ(kinds(watch.update(searched({deviceRecord(1, {10, 0, 0, 1}), deviceRecord(2, {10, 0, 0, 2})}))),
              (Names{"appeared 1", "appeared 2"}));
    auto moved = deviceRecord(2, {10, 0, 0, 20});
    const auto changed = watch.update(searched({deviceRecord(1, {10, 0, 0, 1}), moved}));
    EXPECT_EQ(kinds(changed), Names{"changed 2"});
    EXPECT_EQ(changed[0].changedSettings, Names{"ip"});
    EXPECT_TRUE(watch.update(searched({moved})).empty()); // 1 missed once
    EXPECT_TRUE(watch.update(searched({moved})).empty()); // twice
    EXPECT_EQ(kinds(watch.update(searched({moved}))), Names{"gone 1"});
    EXPECT_EQ(kinds(watch.update(searched({deviceRecord(1, {10, 0, 0, 1}), moved}))), Names{"appeared 1"});
    // A terminal that misses fewer searches than that was never gone.
    EXPECT_TRUE(watch.update(searched({deviceRecord(1, {10, 0, 0, 1})})).empty());
    EXPECT_TRUE(watch.update(searched({deviceRecord(1, {10, 0, 0, 1}), moved})).empty());
}

TEST(SiteWatch, SharedAddressesBeginAndEndAndLostAnswersAreSaid) {
    SiteWatch watch;
    watch.update(searched({deviceRecord(1, {10, 0, 0, 1}), deviceRecord(2, {10, 0, 0, 2})}));
    const auto shared = watch.update(searched({deviceRecord(1, {10, 0, 0, 1}), deviceRecord(2, {10, 0, 0, 1})}, 5));
    EXPECT_EQ(kinds(shared), (Names{"lost", "changed 2", "shared"}));
    EXPECT_EQ(shared[0].lost, 5u);
    EXPECT_EQ(shared[2].ip, (protocol::Ipv4{10, 0, 0, 1}));
    EXPECT_EQ(shared[2].sharing.size(), 2u);
    EXPECT_TRUE(watch.update(searched({deviceRecord(1, {10, 0, 0, 1}), deviceRecord(2, {10, 0, 0, 1})})).empty());
    EXPECT_EQ(kinds(watch.update(searched({deviceRecord(1, {10, 0, 0, 1}), deviceRecord(2, {10, 0, 0, 2})}))),
              (Names{"changed 2", "unshared"}));
}

TEST(SiteWatch, ChurnOverThousandsOfSearchesKeepsOnlyTheSite) {
    SiteWatch watch;
    std::size_t appeared = 0, gone = 0;
    for (int search = 0; search < 5000; ++search) {
        // Twenty terminals at a time, a new one every search, each staying twenty searches.
        std::vector<protocol::DeviceRecord> now;
        for (int k = 0; k < 20; ++k) {
            const int id = search + k;
            auto record = deviceRecord(static_cast<std::uint8_t>(id), {10, 0, 0, 1});
            record.mac[3] = static_cast<std::uint8_t>(id >> 16);
            record.mac[4] = static_cast<std::uint8_t>(id >> 8);
            record.ipAddress = {10, static_cast<std::uint8_t>(id >> 16), static_cast<std::uint8_t>(id >> 8),
                                static_cast<std::uint8_t>(id)};
            now.push_back(record);
        }
        for (const auto& event : watch.update(searched(now))) {
            appeared += event.kind == WatchEventKind::Appeared;
            gone += event.kind == WatchEventKind::Gone;
        }
        EXPECT_LE(watch.terminalsKept(), 23u);
    }
    EXPECT_EQ(appeared, 5019u);
    EXPECT_EQ(gone, 4997u); // all but the twenty still listed and the two missed fewer than three times
}

// The status after each search, as `watch --metrics` serves it.
class WatchMetricsTest : public ::testing::Test {
protected:
    void search(std::vector<protocol::DeviceRecord> records, std::int64_t nowMs, std::uint64_t lost = 0) {
        const Inventory inventory = searched(std::move(records), lost);
        status.searched(inventory, watch.update(inventory), 500, nowMs);
    }
    // The value of the one sample whose line starts with `series`, or "" when there is none.
    std::string value(const std::string& series) const {
        const std::string text = pages::metricsText(status, labels);
        std::string found;
        std::size_t at = 0;
        int matches = 0;
        while ((at = text.find("\n" + series, at)) != std::string::npos) {
            const std::size_t start = text.find(' ', at + 1 + series.size());
            const std::size_t end = text.find('\n', at + 1);
            found = text.substr(start + 1, end - start - 1);
            ++matches;
            at = end;
        }
        return matches == 1 ? found : std::string();
    }
    SiteWatch watch;
    WatchStatus status;
    pages::MetricsLabels labels{"Depot", {}, 0, "", ""};
};

TEST_F(WatchMetricsTest, EveryTerminalSeenKeepsItsSeriesAndSaysWhetherItAnswered) {
    labels.doors[deviceRecord(1, {}).mac] = {"Main door", "Hall A", "left of the lift"};
    search({deviceRecord(1, {10, 0, 0, 1}), deviceRecord(2, {10, 0, 0, 1})}, 1'797'000'000'123);
    // The state series carry the site and the MAC only; the door and settings are on the info series.
    const std::string one = R"({site="Depot",mac="00 0E C6 00 00 01"})";
    const std::string two = R"({site="Depot",mac="00 0E C6 00 00 02"})";
    EXPECT_EQ(value("ombrix_terminal_up" + one), "1");
    EXPECT_EQ(value("ombrix_terminal_up" + two), "1");
    EXPECT_EQ(value(R"(ombrix_shared_address_terminals{site="Depot",ip="10.0.0.1"})"), "2");
    EXPECT_EQ(value(R"(ombrix_watch_shared_addresses{site="Depot"})"), "1");
    EXPECT_EQ(value(R"(ombrix_terminal_info{site="Depot",mac="00 0E C6 00 00 01",name="Main door",location="Hall A",)"
                    R"(note="left of the lift",model="OT-100",ip="10.0.0.1",mask="255.255.255.0",gateway="10.0.0.1",)"
                    R"(software_ip="sw",software_port="5051",terminal_id="1",web_port="80"})"),
              "1");

    // Terminal 1 moves, terminal 2 stops answering, and the system drops three answers.
    search({deviceRecord(1, {10, 0, 0, 5})}, 1'797'000'005'000, 3);
    EXPECT_EQ(value("ombrix_terminal_changes_total" + one), "1");
    EXPECT_EQ(value("ombrix_terminal_changes_total" + two), "0");
    EXPECT_EQ(value("ombrix_terminal_up" + one), "1") << "a change of settings keeps the series";
    EXPECT_EQ(value("ombrix_terminal_up" + two), "0");
    EXPECT_EQ(value("ombrix_terminal_last_answer_timestamp_seconds" + two), "1797000000.123");
    EXPECT_EQ(value("ombrix_terminal_last_answer_timestamp_seconds" + one), "1797000005.000");
    EXPECT_EQ(value(R"(ombrix_watch_shared_addresses{site="Depot"})"), "0");
    EXPECT_EQ(value(R"(ombrix_shared_address_terminals{)"), "") << "no address is shared any more";
    EXPECT_EQ(value(R"(ombrix_watch_answers_lost_total{site="Depot"})"), "3");

    // Long gone from the watch's lines, terminal 2 still reads 0, so an alert on it holds.
    for (int i = 0; i < 5; ++i) search({deviceRecord(1, {10, 0, 0, 5})}, 1'797'000'010'000 + i);
    EXPECT_EQ(value("ombrix_terminal_up" + two), "0");
    status.failed(250, 1'797'000'020'000);
    EXPECT_EQ(value(R"(ombrix_watch_searches_total{site="Depot"})"), "8");
    EXPECT_EQ(value(R"(ombrix_watch_search_failures_total{site="Depot"})"), "1");
    EXPECT_EQ(value(R"(ombrix_watch_search_duration_seconds_sum{site="Depot"})"), "3.750");
    EXPECT_EQ(value("ombrix_terminal_up" + one), "1") << "a failed search says nothing of the terminals";
}

TEST_F(WatchMetricsTest, AnExpectedTerminalIsASeriesFromTheFirstSearchWhetherItAnswersOrNot) {
    const auto quiet = deviceRecord(7, {10, 0, 0, 7}).mac;
    labels.doors[quiet] = {"Back gate", "Yard", ""};
    status = WatchStatus({quiet, deviceRecord(1, {}).mac});
    EXPECT_EQ(value("ombrix_terminal_up"), "") << "nothing is said of the terminals before the first search";
    search({deviceRecord(1, {10, 0, 0, 1})}, 1'797'000'000'000);
    EXPECT_EQ(value(R"(ombrix_terminal_up{site="Depot",mac="00 0E C6 00 00 07"})"), "0");
    EXPECT_EQ(value(R"(ombrix_terminal_up{site="Depot",mac="00 0E C6 00 00 01"})"), "1");
    EXPECT_EQ(value(R"(ombrix_terminal_info{site="Depot",mac="00 0E C6 00 00 07",name="Back gate",location="Yard"})"),
              "1")
        << "its door names it, and it has no settings to show";
    EXPECT_EQ(value(R"(ombrix_terminal_last_answer_timestamp_seconds{site="Depot",mac="00 0E C6 00 00 07"})"), "")
        << "it never answered";
    EXPECT_EQ(value(R"(ombrix_watch_terminals{site="Depot"})"), "2");
}

// The site file changed under a running watch (a door's terminal replaced): the door's name goes
// with the new MAC; the old terminal, which never answered, is let go; one that answered and the
// file no longer lists stays a series of its own.
TEST_F(WatchMetricsTest, ASiteFileThatChangedMovesTheDoorToItsNewTerminal) {
    const auto gone = deviceRecord(7, {}).mac, fresh = deviceRecord(0x51, {}).mac, kept = deviceRecord(1, {}).mac;
    labels.doors[gone] = {"Back gate", "Yard", ""};
    labels.doors[kept] = {"Main door", "", ""};
    status = WatchStatus({gone, kept});
    search({deviceRecord(1, {10, 0, 0, 1}), deviceRecord(0x51, {192, 168, 1, 100})}, 1'797'000'000'000);
    EXPECT_EQ(value(R"(ombrix_terminal_up{site="Depot",mac="00 0E C6 00 00 07"})"), "0");

    status.expect({fresh});
    labels.doors = {{fresh, {"Back gate", "Yard", ""}}};
    search({deviceRecord(1, {10, 0, 0, 1}), deviceRecord(0x51, {10, 0, 0, 30})}, 1'797'000'005'000);
    EXPECT_EQ(value(R"(ombrix_terminal_up{site="Depot",mac="00 0E C6 00 00 07"})"), "") << "never answered: let go";
    EXPECT_EQ(value(R"(ombrix_terminal_up{site="Depot",mac="00 0E C6 00 00 51"})"), "1");
    EXPECT_NE(
        pages::metricsText(status, labels)
            .find(R"(ombrix_terminal_info{site="Depot",mac="00 0E C6 00 00 51",name="Back gate",location="Yard",)"),
        std::string::npos);
    EXPECT_EQ(value(R"(ombrix_terminal_up{site="Depot",mac="00 0E C6 00 00 01"})"), "1") << "answered: kept";
    EXPECT_EQ(value(R"(ombrix_watch_terminals{site="Depot"})"), "2");
}

TEST_F(WatchMetricsTest, LabelValuesAreTheTextsAsTheyAreEscapedOnlyAsTheFormatAsks) {
    auto odd = deviceRecord(1, {10, 0, 0, 1});
    odd.modelName = "a\"b\\c\nd\xE9\x07";
    labels.site = "Nord \"1\" \xFF";
    labels.doors[odd.mac] = {"Haupteingang \"S\xC3\xBC"
                             "d\"\\1",
                             "Tor\n2", ""};
    search({odd}, 1'797'000'000'000);
    const std::string text = pages::metricsText(status, labels);
    EXPECT_TRUE(protocol::isValidUtf8(text));
    // The door's quotes and backslash, the model's Latin-1 é and line feed: each escaped once, as
    // the format asks, and nothing else; a byte that is no UTF-8 (in the site's name) as U+FFFD.
    EXPECT_NE(text.find(R"(ombrix_terminal_info{site="Nord \"1\" )"
                        "\xEF\xBF\xBD"
                        R"(",mac="00 0E C6 00 00 01",name="Haupteingang \"Süd\"\\1",location="Tor\n2",)"
                        R"(model="a\"b\\c\ndé)"
                        "\x07"
                        R"(",)"),
              std::string::npos)
        << text;
}

// A door's name that would reverse the labels after it on a dashboard: its direction control is
// written as text, its backslash escaped as the format asks.
TEST_F(WatchMetricsTest, ADirectionControlInADoorsNameIsWrittenNotObeyed) {
    const auto door = deviceRecord(1, {10, 0, 0, 1});
    labels.doors[door.mac] = {"Door \xE2\x80\xAE"
                              "ecnartne",
                              "", ""};
    search({door}, 1'797'000'000'000);
    const std::string text = pages::metricsText(status, labels);
    EXPECT_NE(text.find(R"(name="Door \\u202Eecnartne")"), std::string::npos) << text;
    EXPECT_EQ(text.find("\xE2\x80\xAE"), std::string::npos) << text;
}

TEST_F(WatchMetricsTest, TheBuildTheIntervalAndTheProcessAreSaid) {
    labels.version = "1.4";
    labels.revision = "0123456789ab";
    labels.intervalSeconds = 30;
    search({deviceRecord(1, {10, 0, 0, 1})}, 1'797'000'000'000);
    platform::ProcessFigures process{1'796'999'000'500, 5'000'000, 9, std::nullopt};
    const std::string text = pages::metricsText(status, labels, process);
    for (const char* line : {"ombrix_build_info{version=\"1.4\",revision=\"0123456789ab\"} 1\n",
                             "ombrix_watch_interval_seconds{site=\"Depot\"} 30\n",
                             "ombrix_watch_last_search_timestamp_seconds{site=\"Depot\"} 1797000000.000\n",
                             "process_start_time_seconds 1796999000.500\n", "process_resident_memory_bytes 5000000\n",
                             "process_open_fds 9\n"}) {
        EXPECT_NE(text.find(line), std::string::npos) << line;
    }
    EXPECT_EQ(text.find("process_max_fds"), std::string::npos) << "a figure the system does not give is left out";
}

TEST(WatchStatus, KeepsAtMostItsBoundDroppingTheLongestSilentFirst) {
    WatchStatus status;
    std::vector<Terminal> many(MaxTerminalsWatched);
    for (std::size_t i = 0; i < many.size(); ++i) {
        many[i].device.record.mac = {0x02,
                                     0,
                                     0,
                                     static_cast<std::uint8_t>(i >> 16),
                                     static_cast<std::uint8_t>(i >> 8),
                                     static_cast<std::uint8_t>(i)};
    }
    Inventory first;
    first.terminals = many;
    status.searched(first, {}, 0, 1000);
    Inventory newcomer;
    newcomer.terminals.push_back({});
    newcomer.terminals[0].device.record.mac = {0x02, 0xFF, 0, 0, 0, 0};
    status.searched(newcomer, {}, 0, 2000);
    EXPECT_EQ(status.terminals().size(), MaxTerminalsWatched);
    EXPECT_TRUE(status.terminals().count(newcomer.terminals[0].device.record.mac));
    // When every kept terminal answered this very search, a newcomer waits for room.
    first.terminals.push_back(newcomer.terminals[0]);
    first.terminals.back().device.record.mac[1] = 0xFE;
    status.searched(first, {}, 0, 3000);
    EXPECT_EQ(status.terminals().size(), MaxTerminalsWatched);
}

} // namespace
} // namespace ombrix::session

namespace ombrix::session {
namespace {

protocol::MacAddress macNumbered(std::uint32_t n) {
    return {0x02,
            0x5A,
            static_cast<std::uint8_t>(n >> 24),
            static_cast<std::uint8_t>(n >> 16),
            static_cast<std::uint8_t>(n >> 8),
            static_cast<std::uint8_t>(n)};
}

Inventory answeredBy(const std::vector<protocol::MacAddress>& macs) {
    Inventory inventory;
    for (const auto& mac : macs) {
        inventory.terminals.push_back({});
        inventory.terminals.back().device.record.mac = mac;
    }
    return inventory;
}

// A host answering every search with hundreds of made-up MACs fills the bound: the expected doors
// stay whatever they do, the made-up ones seen once go first, a real terminal that answered many
// searches stays while there are such, and every one let go is counted.
TEST(WatchStatus, MadeUpAnswersNeverPushOutAnExpectedDoor) {
    const auto door = macNumbered(0xFFFF0001);
    const auto quietDoor = macNumbered(0xFFFF0002); // expected, never answers
    const auto visitor = macNumbered(0xFFFF0003);   // not expected, answered ten searches, then left
    WatchStatus status({door, quietDoor});
    std::uint32_t next = 0;
    for (int search = 0; search < 40; ++search) {
        std::vector<protocol::MacAddress> macs;
        if (search < 3) macs.push_back(door);
        if (search < 10) macs.push_back(visitor);
        for (int i = 0; i < 400; ++i) macs.push_back(macNumbered(next++));
        status.searched(answeredBy(macs), {}, 0, 1000 + search);
    }
    EXPECT_EQ(status.terminals().size(), MaxTerminalsWatched);
    ASSERT_TRUE(status.terminals().count(door));
    EXPECT_FALSE(status.terminals().at(door).answeredLast);
    ASSERT_TRUE(status.terminals().count(quietDoor));
    EXPECT_TRUE(status.terminals().count(visitor)) << "made-up MACs seen once went before it";
    EXPECT_EQ(status.evicted(), 40u * 400u + 2 - MaxTerminalsWatched + 1)
        << "all made-up and the visitor, the door and the quiet door kept, less the bound";
    EXPECT_TRUE(status.terminals().count(macNumbered(next - 1))) << "the last search's are kept";
}

} // namespace
} // namespace ombrix::session
