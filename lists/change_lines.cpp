/*
 * Builds the preview of a settings change: it walks the settings' table once, sets the current
 * text of each setting beside the planned one with a note, and aligns the rows at the end.
 */
#include "lists/change_lines.h"

#include "config/setting_table.h"
#include "lists/report_writer.h"
#include "session/change_words.h"

namespace ombrix::lists {
namespace {

// A full request carries every setting; a short one carries only the rows flagged for it.
bool carried(const config::SettingRow& row, const protocol::ConfigSettings& next) {
    return !config::isShortRequest(next) || row.inShortRequest;
}

} // namespace

std::vector<std::string> changeLines(const protocol::DeviceRecord* current, const protocol::ConfigSettings& next) {
    const auto before = current ? std::optional(protocol::settingsReported(*current)) : std::nullopt;
    Report table;
    for (const auto& row : config::SettingRows) {
        const config::Setting setting = row.setting;
        const std::string was = before ? session::settingText(setting, *before) : "(not reported)";
        const std::string will = session::settingText(setting, next);
        std::string note;
        // Tested before equality, so a setting that is not sent is marked as staying even when
        // both texts match.
        if (!carried(row, next)) {
            note = "(stays: with gateway 0.0.0.0 only the address and mask are sent)";
        } else if (was == will) {
            note = "(same)";
        }
        table.rows.push_back(
            {textCell(config::settingName(setting)), textCell(was), textCell("->"), textCell(will), textCell(note)});
    }
    return alignedLines(table);
}

} // namespace ombrix::lists
