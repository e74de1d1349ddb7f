// A replaced door's row in the site file: the new MAC (and model) in the old cell's form, every
// other byte of the file as it was, whatever the spreadsheet or editor that wrote it.
#include "files/site_file_edit.h"
#include "protocol/mac_address.h"

#include <gtest/gtest.h>

namespace ombrix::files {
namespace {

const protocol::MacAddress Old{0x00, 0x0E, 0xC6, 0x00, 0x00, 0x0A};
// The byte AB contains letters, so the results show whether the old cell's upper or lower case was
// kept; digits alone could not.
const protocol::MacAddress New{0x02, 0x00, 0x00, 0xAB, 0x01, 0x01};

TEST(SiteFileEdit, OnlyTheDoorsCellsChangeInTheFormTheyWereWritten) {
    struct Case {
        const char* name;
        std::string file;
        // With no value the model cell is left alone, as it is when the value equals the cell. A
        // given model arrives as single-byte text and is written in the file's own encoding: E8
        // stays E8 in the Latin-1 file but becomes C3 A8 in the UTF-8 one. It is quoted if it
        // contains the separator.
        std::optional<std::string> model;
        std::string edited;
        int line;
    };
    const std::vector<Case> cases = {
        {"comma, LF, the table's MAC form",
         "mac,ip,name\n00 0E C6 00 00 0B,10.0.0.11,Back gate\n00 0E C6 00 00 0A,10.0.0.10,Main entrance\n",
         std::nullopt,
         "mac,ip,name\n00 0E C6 00 00 0B,10.0.0.11,Back gate\n02 00 00 AB 01 01,10.0.0.10,Main entrance\n", 3},
        {"semicolon, CRLF, byte-order mark, quoted lower-case colons, a model that differs",
         "\xEF\xBB\xBFname;mac;model;note\r\n\"Main; entrance\";\"00:0e:c6:00:00:0a\";OT-100;\"two\r\nlines\"\r\n"
         "Back;00:0e:c6:00:00:0b;OT-100;\r\n",
         "OT-200",
         "\xEF\xBB\xBFname;mac;model;note\r\n\"Main; entrance\";\"02:00:00:ab:01:01\";OT-200;\"two\r\nlines\"\r\n"
         "Back;00:0e:c6:00:00:0b;OT-100;\r\n",
         2},
        {"dashes, the last row without a line end, the model the same", "mac,model\n00-0E-C6-00-00-0A,OT-100", "OT-100",
         "mac,model\n02-00-00-AB-01-01,OT-100", 2},
        {"no separators, a model that needs quotes", "mac;model\n000EC600000A;OT-100\n", "OT;200",
         "mac;model\n020000AB0101;\"OT;200\"\n", 2},
        {"Latin-1 file: the model's bytes as the terminal gave them, the other texts untouched",
         "name,mac,model\nCaf\xE9,00 0E C6 00 00 0A,OT\n", "Mod\xE8le",
         "name,mac,model\nCaf\xE9,02 00 00 AB 01 01,Mod\xE8le\n", 2},
        {"UTF-8 file: the model in UTF-8", "name,mac,model\nCaf\xC3\xA9,00 0E C6 00 00 0A,OT\n", "Mod\xE8le",
         "name,mac,model\nCaf\xC3\xA9,02 00 00 AB 01 01,Mod\xC3\xA8le\n", 2},
        {"a model that starts like a formula is guarded as the CSV output guards it",
         "mac,model\n00 0E C6 00 00 0A,OT\n", "=1+1", "mac,model\n02 00 00 AB 01 01,'=1+1\n", 2},
    };
    for (const auto& c : cases) {
        std::string why;
        const auto edit = replaceDoorMac(c.file, Old, New, c.model, why);
        ASSERT_TRUE(edit) << c.name << ": " << why;
        EXPECT_EQ(edit->bytes, c.edited) << c.name;
        EXPECT_EQ(edit->line, c.line) << c.name;
        // The file may grow or shrink only by as much as the edited piece does. Replacing OT-100
        // by the quoted "OT;200" adds two bytes to the piece and must add exactly two to the file.
        EXPECT_EQ(edit->bytes.size() - edit->after.size(), c.file.size() - edit->before.size()) << c.name;
        EXPECT_NE(edit->bytes.find(edit->after), std::string::npos) << c.name;
        EXPECT_NE(c.file.find(edit->before), std::string::npos) << c.name;
    }
}

TEST(SiteFileEdit, AFileThatDoesNotNameTheDoorOnceIsLeftAlone) {
    struct Case {
        const char* name;
        std::string file;
        const char* why;
    };
    // MACs are compared by value, not by spelling, so the colon form and the bare lower-case form
    // in the second case count as the same door. Two matches are refused rather than the first
    // being taken.
    const std::vector<Case> cases = {
        {"no row", "mac\n00 0E C6 00 00 0B\n", "no row names 00 0E C6 00 00 0A"},
        {"two rows", "mac\n00:0E:C6:00:00:0A\n000ec600000a\n", "lines 2 and 3 both name 00 0E C6 00 00 0A"},
        {"no mac column", "name\nMain\n", "the file has no mac column"},
        {"a quote not closed", "mac\n\"00 0E C6 00 00 0A\n", "line 2: a quoted field is not closed"},
        {"empty", "", "the file has no header"},
    };
    for (const auto& c : cases) {
        std::string why;
        EXPECT_FALSE(replaceDoorMac(c.file, Old, New, std::nullopt, why)) << c.name;
        // The reason is compared word for word, so changing a message in the code means changing
        // it here too.
        EXPECT_EQ(why, c.why) << c.name;
    }
}

} // namespace
} // namespace ombrix::files
