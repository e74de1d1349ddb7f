// A site watched search after search: appeared, changed, gone after three missed searches, shared
// addresses begun and ended, lost answers; and memory bounded by the site under churn.
#include "session/site_watch.h"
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

} // namespace
} // namespace ombrix::session
