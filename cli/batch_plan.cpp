/*
 * Turns a CSV file of terminal settings into a plan of changes, without sending anything.
 * readBatchFile checks the header, then reads each row into an entry that holds a MAC, the
 * settings given and the door's texts. planBatch sets the entries against the terminals found by a
 * scan and sorts them into changes, unchanged terminals and problems; it looks for shared
 * addresses last, once all the changes are known. A bad row or entry is noted and the work goes
 * on, so one pass reports many mistakes, whereas a bad header ends the reading.
 */
#include "cli/batch_plan.h"

#include "cli/words.h"
#include "discovery/cell_text.h"
#include "lists/shown_text.h"
#include "session/command_session.h"

#include <algorithm>
#include <cctype>
#include <map>
#include <set>

namespace ombrix::cli {

using namespace ombrix::lists;
namespace {

using config::Setting;

// What `scan --format csv` (with --expect, and the report's CSV) writes beside the settings: read
// past, so its output can be applied.
constexpr std::string_view IgnoredColumns[] = {"expected", "model", "web_port", "seen_from", "warnings"};

// The first problems of a file, and how many more there were: a broken file of a mebibyte must not
// cost its size many times over in messages.
class Problems {
public:
    // Writes straight into the file's own list and keeps a reference to it, so the file must
    // outlive this object.
    explicit Problems(BatchFile& file) : m_file(file) {}
    void add(std::string problem) {
        if (m_file.problems.size() < ProblemsKept) {
            m_file.problems.push_back(std::move(problem));
        } else {
            // Only the count grows from here on; the text is dropped.
            ++m_file.moreProblems;
        }
    }
    bool any() const { return !m_file.problems.empty(); }

private:
    BatchFile& m_file;
};

// Where a problem is: a file's line; nothing for a change given on the command line (line 0).
std::string at(int line) { return line > 0 ? "line " + std::to_string(line) + ": " : std::string(); }

// Trims spaces and tabs at both ends and lowers the letters, so " Mac " is read as "mac". A blank
// heading gives an empty name, which readHeader reports.
std::string headerName(const std::string& field) {
    const auto first = field.find_first_not_of(" \t");
    if (first == std::string::npos) return {};
    const auto last = field.find_last_not_of(" \t");
    std::string name = field.substr(first, last - first + 1);
    // tolower is undefined for negative values, and a byte of UTF-8 text may be negative as a
    // plain char, hence the cast.
    for (char& c : name) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return name;
}

// Columns that name the door a terminal serves: kept with its MAC and shown beside it, never sent.
constexpr std::pair<std::string_view, std::string session::Door::*> DoorColumns[] = {
    {"name", &session::Door::name}, {"location", &session::Door::location}, {"note", &session::Door::note}};

// The settings come from SettingRows, so a new one appears by itself. The door's columns and the
// ignored ones are spelled out here and must be kept in step with DoorColumns and IgnoredColumns.
std::string allowedColumns() {
    std::string names = "the columns are mac";
    for (const auto& row : config::SettingRows) names += std::string(", ") + row.key;
    return names + "; name, location and note for the door (expected, model, web_port, seen_from and warnings are "
                   "ignored)";
}

// A column of the file: the MAC, a setting, a door's text, or one to read past.
struct Column {
    // Says which other field counts: setting for Changeable, door for Door. Otherwise they hold
    // fillers, so the Ip in a Mac column means nothing.
    enum Kind { Mac, Changeable, Door, Ignored } kind;
    Setting setting = Setting::Ip;
    std::string session::Door::*door = nullptr;
};

// Expects a name already trimmed and lowered by headerName, as the comparison is exact.
std::optional<Column> columnNamed(const std::string& name) {
    if (name == "mac") return Column{Column::Mac};
    if (const auto setting = config::settingKeyed(name)) return Column{Column::Changeable, *setting};
    for (const auto& [key, field] : DoorColumns) {
        if (name == key) return Column{Column::Door, Setting::Ip, field};
    }
    for (auto ignored : IgnoredColumns) {
        if (name == ignored) return Column{Column::Ignored};
    }
    return std::nullopt;
}

// Column c of the result matches field c of a row only when no problem was added, because a
// refused heading leaves no entry. The caller therefore stops on any problem before it reads rows.
std::vector<Column> readHeader(const CsvRecord& header, Problems& problems) {
    const std::string where = at(header.line);
    std::vector<Column> columns;
    std::map<std::string, std::size_t> seen;
    bool hasMac = false;
    for (std::size_t c = 0; c < header.fields.size(); ++c) {
        const std::string name = headerName(header.fields[c]);
        const std::string number = std::to_string(c + 1);
        const auto column = columnNamed(name);
        // Tested before the duplicates, so two blank headings are each reported as nameless and
        // not as a repeated name.
        if (name.empty()) {
            problems.add(where + "column " + number + " has no name; " + allowedColumns());
        } else if (const auto [earlier, isNew] = seen.emplace(name, c); !isNew) {
            // Positions are kept from 0 and shown from 1: a name at indexes 0 and 3 is reported
            // for columns 1 and 4.
            problems.add(where + "column \"" + visible(name) + "\" is named twice (columns " +
                         std::to_string(earlier->second + 1) + " and " + number + ")");
        } else if (!column) {
            problems.add(where + "unknown column \"" + visible(name) + "\"; " + allowedColumns());
        } else {
            hasMac = hasMac || column->kind == Column::Mac;
            columns.push_back(*column);
        }
    }
    // Said only when the header has no other problem, since a misspelled heading reported above
    // may be the missing MAC column.
    if (!hasMac && !problems.any()) problems.add(where + "the header has no \"mac\" column; " + allowedColumns());
    return columns;
}

// One row's MAC and values, or its problems.
std::optional<BatchEntry> readRow(const std::vector<Column>& columns, const CsvRecord& row, Problems& problems) {
    const std::string where = at(row.line);
    // With a field too many or too few there is no telling which value belongs to which column, so
    // none of them is read.
    if (row.fields.size() != columns.size()) {
        problems.add(where + "expected " + std::to_string(columns.size()) + " fields, found " +
                     std::to_string(row.fields.size()));
        return std::nullopt;
    }
    // A bad cell clears this flag but the loop goes on, so that all the bad cells of a row are
    // reported together.
    bool readable = true;
    BatchEntry entry;
    entry.line = row.line;
    for (std::size_t c = 0; c < columns.size(); ++c) {
        const std::string cell = withoutFormulaGuard(row.fields[c]);
        if (columns[c].kind == Column::Mac) {
            const auto mac = discovery::parseMac(cell);
            if (!mac) problems.add(where + "\"" + visible(cell) + "\" is not a MAC address");
            readable = readable && mac;
            // The all-zero MAC is only a filler for an unreadable one; the row is then refused
            // below and the filler goes nowhere.
            entry.mac = mac.value_or(protocol::MacAddress{});
        } else if (columns[c].kind == Column::Door) {
            entry.door.*columns[c].door = cell;
        } else if (columns[c].kind == Column::Changeable && !cell.empty()) {
            // An empty cell is skipped and leaves its setting not given, which is different from
            // giving an empty value. readSetting puts a good value into entry.given and returns
            // the reason for a bad one.
            if (const auto why = readSetting(columns[c].setting, cell, entry.given)) {
                problems.add(where + config::settingName(columns[c].setting) + " " + *why);
                readable = false;
            }
        }
    }
    if (!readable) return std::nullopt;
    return entry;
}

void checkAddressClashes(BatchPlan& plan, const session::Inventory& inventory) {
    std::map<protocol::MacAddress, protocol::Ipv4> ipOfMac;
    for (const auto& terminal : inventory.terminals) ipOfMac[terminal.record().mac] = terminal.record().ipAddress;
    // Must follow the loop over the inventory: the planned address replaces the reported one, and
    // a terminal that did not answer is added.
    for (const auto& change : plan.changes) ipOfMac[change.settings.mac] = change.settings.ipAddress;
    std::map<protocol::Ipv4, std::vector<protocol::MacAddress>> macsOfIp;
    for (const auto& [mac, ip] : ipOfMac) macsOfIp[ip].push_back(mac);
    for (const auto& change : plan.changes) {
        // A terminal that keeps its address keeps what it shares: the scan warns of it already.
        if (change.current && change.current->ipAddress == change.settings.ipAddress) continue;
        const auto& sharing = macsOfIp[change.settings.ipAddress];
        // The list includes the changed terminal itself, so one MAC means that it has the address
        // alone.
        if (sharing.size() < 2) continue;
        std::string others;
        for (const auto& mac : sharing) {
            if (mac != change.settings.mac) others += (others.empty() ? "" : ", ") + macWords(mac);
        }
        // When two changes take the same address, each gets its own message naming the other.
        plan.problems.push_back(at(change.line) + macWords(change.settings.mac) + " would share " +
                                discovery::addressText(change.settings.ipAddress) + " with " + others);
    }
}

// The given values a spreadsheet likely damaged, taken out of `given` so that the terminal keeps
// its own.
std::vector<config::SettingProblem> takeDamaged(SettingsGiven& given, const protocol::DeviceRecord* current) {
    std::vector<config::SettingProblem> damaged;
    // Damage is judged against the terminal's reported value, so without an answer nothing can be
    // compared and the values stay as given.
    if (!current) return damaged;
    const auto reported = protocol::settingsReported(*current);
    for (const auto& row : config::SettingRows) {
        auto& value = given[row.setting];
        if (!value) continue;
        if (const auto why = config::spreadsheetDamage(*value, config::valueIn(row.setting, reported))) {
            // Appended piece by piece: GCC 12 for Windows misreads a chain of + as overlapping copies.
            std::string words = "\"";
            words += visible(config::valueText(*value));
            words += '"';
            words += *why;
            damaged.push_back({row.setting, std::move(words)});
            // Comes after the message is built, because the message quotes the value.
            value.reset();
        }
    }
    return damaged;
}

// One terminal's change, or why not.
std::variant<PlannedChange, std::string> planChange(const BatchEntry& entry, const session::Inventory& inventory,
                                                    const PlanRules& rules) {
    // The checks run from identity to advice: who answered, whether the settings are complete,
    // whether they are valid, whether the request can carry them, and last what is merely unwise.
    // The first refusal is the one returned.
    const session::Pick pick = session::pickTerminal(inventory, entry.mac);
    if (pick.kind == session::PickKind::AnsweredDifferently) {
        const auto& device = pick.terminal->device;
        // The answer shown for the device comes first, then those that differ from it, so the
        // message names all the hosts involved.
        std::vector<discovery::AnswerSource> answers{device.source};
        answers.insert(answers.end(), device.differingAnswers.begin(), device.differingAnswers.end());
        return macWords(entry.mac) + " answered with conflicting settings (" + answersWords(answers) +
               "): which host would take the change is unknown";
    }
    // Null when the terminal did not answer; otherwise it points into the inventory, which must
    // stay alive during this call.
    const protocol::DeviceRecord* current = pick.terminal ? &pick.terminal->record() : nullptr;
    SettingsGiven given = entry.given;
    // Has to run before the settings are put together, so that a value taken out here is filled
    // from the terminal's own. A terminal whose only given value was damaged then ends with its
    // present settings.
    const auto damaged = takeDamaged(given, current);
    const auto settings = settingsForChange(entry.mac, current, given);
    if (!settings) return macWords(entry.mac) + " did not answer; give all six settings to change it anyway";
    if (const auto refused = config::checkSettings(*settings)) {
        return std::string(config::settingName(refused->setting)) + " " + refused->why;
    }
    if (const auto dropped = settingsAShortRequestDrops(current, *settings)) {
        return "gateway 0.0.0.0 sends only the address and mask, so " + *dropped + " cannot change with it";
    }
    // Holds a copy of the reported record, not the pointer, so the plan does not depend on the
    // inventory afterwards. The damaged values travel along to be reported.
    PlannedChange change{entry.line, *settings, current ? std::optional(*current) : std::nullopt,
                         config::adviseSettings(*settings), damaged};
    // Without strict the advice stays attached to the change and does not stop it; with strict the
    // first piece of advice is enough to refuse.
    if (rules.strict && !change.advice.empty()) {
        const auto& first = change.advice.front();
        return std::string(config::settingName(first.setting)) + " " + first.why + " (refused: --strict)";
    }
    return change;
}

} // namespace

// False for a terminal that did not answer, since its present settings are unknown.
bool PlannedChange::changesNothing() const { return current && protocol::settingsReported(*current) == settings; }

BatchFile readBatchFile(std::string_view bytes) {
    BatchFile file;
    CsvText csv = readCsv(config::asUtf8(bytes));
    file.problems = std::move(csv.problems);
    // Rows that were not split properly would only cause misleading messages about columns, so the
    // header is not looked at.
    if (!file.problems.empty()) return file;
    if (csv.records.empty()) {
        file.problems.push_back("line 1: the file is empty; it needs a header naming its columns; " + allowedColumns());
        return file;
    }
    Problems problems(file);
    const std::vector<Column> columns = readHeader(csv.records.front(), problems);
    if (problems.any()) return file;
    if (csv.records.size() == 1) {
        file.problems.push_back("nothing to apply: the file has a header and no terminal");
        // Lets a caller tell this case from a broken file, although it is listed as a problem too.
        file.nothingToApply = true;
        return file;
    }
    // Holds parsed MACs, so a terminal is recognised however its MAC was written. The first row is
    // kept and later ones are refused. A row that could not be read never enters the set.
    std::set<protocol::MacAddress> listed;
    for (auto row = csv.records.begin() + 1; row != csv.records.end(); ++row) {
        auto entry = readRow(columns, *row, problems);
        if (!entry) continue;
        if (!listed.insert(entry->mac).second) {
            problems.add(at(row->line) + macWords(entry->mac) + " is listed twice");
            continue;
        }
        file.entries.push_back(std::move(*entry));
    }
    return file;
}

BatchPlan planBatch(const std::vector<BatchEntry>& entries, const session::Inventory& inventory,
                    const PlanRules& rules) {
    BatchPlan plan;
    for (const BatchEntry& entry : entries) {
        auto planned = planChange(entry, inventory, rules);
        if (const auto* why = std::get_if<std::string>(&planned)) {
            plan.problems.push_back(at(entry.line) + *why);
            continue;
        }
        auto& change = std::get<PlannedChange>(planned);
        // force sends even settings the terminal already has. Without it such an entry goes to
        // unchanged, still carrying its damaged values and advice.
        if (change.changesNothing() && !rules.force) {
            plan.unchanged.push_back(std::move(change));
        } else {
            plan.changes.push_back(std::move(change));
        }
    }
    // Waits for the last entry, since a later row may free an address that an earlier one takes.
    checkAddressClashes(plan, inventory);
    return plan;
}

} // namespace ombrix::cli
