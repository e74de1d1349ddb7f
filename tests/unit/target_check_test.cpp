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

} // namespace
} // namespace ombrix::discovery
