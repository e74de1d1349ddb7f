/*
 * Checks, over pairs of message and shown text, when exceptionBoxText adds a closing full stop.
 */
#include "platform/message_boxes.h"

#include <gtest/gtest.h>

namespace ombrix::platform {
namespace {

TEST(ExceptionBoxText, AppendsAFullStopOnlyAfterCharactersThatSortAfterIt) {
    // Blank (0x20) and comma (0x2C) sort before the full stop (0x2E) and get none, while slash
    // (0x2F) sorts just after it. 0xE9 has to compare as unsigned 233: as a negative char it would
    // sort below.
    const std::vector<std::pair<std::string, std::string>> cases = {
        {"'7a' is not a valid integer value", "'7a' is not a valid integer value."},
        {"Not all bytes sent.", "Not all bytes sent."},
        {"Socket Error # 99\nCannot assign requested address", "Socket Error # 99\nCannot assign requested address."},
        {"ends with a blank ", "ends with a blank "},
        {"ends with a comma,", "ends with a comma,"},
        {"ends with a slash/", "ends with a slash/."},
        {"8-bit \xE9", "8-bit \xE9."},
        {"", ""},
    };
    for (const auto& [message, shown] : cases) EXPECT_EQ(exceptionBoxText(message), shown);
}

} // namespace
} // namespace ombrix::platform
