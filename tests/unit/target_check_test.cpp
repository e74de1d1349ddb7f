// The target field's key filter and the target check.
#include "discovery/target_check.h"

#include <gtest/gtest.h>

namespace ombrix::discovery {
namespace {

TEST(TargetKeyFilter, DigitsDotAndBackspacePassEverythingElseIsDropped) {
    for (int code = 0; code < 256; ++code) {
        const char key = static_cast<char>(code);
        const bool passes = (code >= '0' && code <= '9') || code == '.' || code == 8;
        EXPECT_EQ(filterTargetKey(key), passes ? key : '\0') << "code " << code;
    }
}

TEST(TargetCheck, AcceptedTargetsGiveTheirDecimalValues) {
    const std::vector<std::pair<std::string, protocol::Ipv4>> cases = {
        {"192.168.0.66", {192, 168, 0, 66}},
        {"192.168.0.0", {192, 168, 0, 0}},
        {"0.0.0.0", {0, 0, 0, 0}},
        {"255.255.255.255", {255, 255, 255, 255}},
        {"192.168.000.010", {192, 168, 0, 10}},
        {"$C0.x10. 1.0X0A", {192, 16, 1, 10}},
        {"+1.2.3.4", {1, 2, 3, 4}},
    };
    for (const auto& [text, value] : cases) EXPECT_EQ(checkTarget(text), value) << text;
}

TEST(TargetCheck, RejectedTargets) {
    for (const char* text : {"192.168.0.256", "192.168.0", "192.168.0.", "1.2.3.4.", "192..0.1", ".1.2.3", "1.2.3.4.5",
                             "", "-1.2.3.4", "1.2.3.4 ", "a.b.c.d", "1.2.3.$100"}) {
        EXPECT_FALSE(checkTarget(text)) << '"' << text << '"';
    }
}

// Both searches (the window's, one address after another, and the command line's, every address at
// once) send to what this gives: the written ".0" sweeps, the value 0 written otherwise does not.
TEST(TargetHosts, ASweepIsHostsOneTo255OfTheSegmentAndOnlyWhenWrittenSo) {
    EXPECT_EQ(targetHosts("10.51.1.7"), (std::vector<protocol::Ipv4>{{10, 51, 1, 7}}));
    EXPECT_EQ(targetHosts("10.51.1.00"), (std::vector<protocol::Ipv4>{{10, 51, 1, 0}}));
    EXPECT_FALSE(isSweep("10.51.1.00"));
    const auto sweep = targetHosts("10.051.1.0");
    ASSERT_TRUE(isSweep("10.051.1.0"));
    ASSERT_EQ(sweep.size(), 255u);
    EXPECT_EQ(sweep.front(), (protocol::Ipv4{10, 51, 1, 1}));
    EXPECT_EQ(sweep[99], (protocol::Ipv4{10, 51, 1, 100}));
    EXPECT_EQ(sweep.back(), (protocol::Ipv4{10, 51, 1, 255}));
    EXPECT_TRUE(targetHosts("10.51.1.256").empty());
    EXPECT_TRUE(targetHosts("10.51.1").empty());
}

} // namespace
} // namespace ombrix::discovery
