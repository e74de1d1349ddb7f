/*
 * Words a change through its whole course: settings before and after, the plan, the progress of
 * sending and settling, and the results. planLines repeats changeLines for each change and indents
 * it under the terminal's MAC, while the progress and result texts stand alone. Nothing here sends
 * or waits; the caller passes in the counts and seconds.
 */
#include "words/change_lines.h"

#include "config/setting_table.h"
#include "files/report_writer.h"
#include "protocol/mac_address.h"
#include "session/change_words.h"

namespace ombrix::words {

using files::textCell;

namespace {

// A full request carries every setting; a short one carries just the rows flagged inShortRequest.
bool carried(const config::SettingRow& row, const protocol::ConfigSettings& next) {
    return !config::isShortRequest(next) || row.inShortRequest;
}

} // namespace

std::vector<std::string> changeLines(const protocol::DeviceRecord* current, const protocol::ConfigSettings& next) {
    // Empty when the terminal did not answer; the before column then reads (not reported) in every
    // row.
    const auto before = current ? std::optional(protocol::settingsReported(*current)) : std::nullopt;
    files::Report table;
    for (const auto& row : config::SettingRows) {
        const config::Setting setting = row.setting;
        const std::string was = before ? session::settingText(setting, *before) : "(not reported)";
        const std::string will = session::settingText(setting, next);
        std::string note;
        // Tested before equality, because a setting the request leaves out stays as it is whatever
        // `next` holds. If the terminal has id 7 and `next` says 16, a short request that omits
        // the id still shows 7 -> 16, and this note tells the reader that 7 remains.
        if (!carried(row, next)) {
            note = "(stays: with gateway 0.0.0.0 only the address and mask are sent)";
        } else if (was == will) {
            note = "(same)";
        }
        table.rows.push_back(
            {textCell(config::settingName(setting)), textCell(was), textCell("->"), textCell(will), textCell(note)});
    }
    return files::alignedLines(table);
}

std::vector<std::string> planLines(const session::BatchPlan& plan) {
    std::vector<std::string> lines;
    for (const auto& change : plan.changes) {
        const std::string mac = protocol::macText(change.settings.mac);
        // A line number of 0 marks a change that came from no file line, so the MAC stands alone.
        lines.push_back(change.line > 0 ? "line " + std::to_string(change.line) + ": " + mac : mac);
        const auto* before = change.current ? &*change.current : nullptr;
        for (const auto& line : changeLines(before, change.settings)) lines.push_back("  " + line);
    }
    return lines;
}

std::string sendingText(const session::PlannedChange& change, std::size_t index, std::size_t count) {
    // `index` counts from zero: index 1 with count 6 reads "sending 2 of 6".
    return "sending " + std::to_string(index + 1) + " of " + std::to_string(count) + ": " +
           protocol::macText(change.settings.mac);
}

std::string settlingText(int secondsLeft) {
    return "verifying in " + std::to_string(secondsLeft) + " s: the terminal restarts with its new settings";
}

std::vector<std::string> resultLines(const session::JobResult& result, bool verify) {
    std::vector<std::string> lines;
    for (const auto& row : result.rows) {
        // A row without a planned change has no MAC to name here and is skipped.
        if (row.change) lines.push_back(protocol::macText(row.change->settings.mac) + ": " + row.words);
    }
    if (result.interrupted) {
        lines.push_back(std::string("interrupted: nothing more was sent") + (verify ? " or verified" : ""));
    }
    return lines;
}

} // namespace ombrix::words
