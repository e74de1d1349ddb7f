#pragma once
// Changes planned from what the user gave, one terminal (`set`) or one per line of a file
// (`apply`), checked against a search before anything is sent. The plan and its problems are
// typed; the front words them.
#include "config/settings_check.h"
#include "journal/change_journal.h"
#include "session/door.h"
#include "session/inventory.h"
#include "session/settings_given.h"

#include <optional>
#include <vector>

namespace ombrix::session {

struct BatchEntry {
    int line = 0; // the file's line; 0 for a change given on the command line
    protocol::MacAddress mac{};
    SettingsGiven given;
    Door door;                                   // name, location and note columns, when the file has them
    std::vector<std::string> undoes{};           // an undo: the times of the journal's entries it puts back
    std::optional<journal::Replaced> replaces{}; // a replacement: the door's terminal before
};

struct PlanRules {
    bool force = false;  // send even when nothing would change
    bool strict = false; // refuse what is only advised against (see config::adviseSettings)
    // The entries put back the changes of one job, whose settings from before were all listed by
    // one search: those that shared an address then may share it again.
    bool putsBackOneJob = false;
};

// A given value a spreadsheet likely damaged (config::spreadsheetDamage): not sent, the terminal
// keeps its own.
struct DamagedValue {
    config::Setting setting;
    config::SettingValue given;
    std::string why; // config::spreadsheetDamage's words, after the value
};

struct PlannedChange {
    int line = 0;
    protocol::ConfigSettings settings;
    std::optional<protocol::DeviceRecord> current; // nullopt: the terminal did not answer
    std::vector<config::SettingProblem> advice;    // warnings, when not strict
    std::vector<DamagedValue> damaged;
    std::vector<std::string> undoes{}; // as the entry's
    std::optional<journal::Replaced> replaces{};
    bool changesNothing() const;
};

enum class PlanProblemKind {
    AnsweredDifferently, // its MAC answered with conflicting settings: `answers`
    SilentIncomplete,    // it did not answer, and not all six settings were given
    Refused,             // a value the request must not carry: `setting`
    ShortRequestDrops,   // gateway 0.0.0.0 would leave `dropped` unchanged
    RefusedStrict,       // advice refused under strict rules: `setting`
    WouldShareAddress,   // its new address another terminal has or gets: `sharing`
};

struct PlanProblem {
    PlanProblemKind kind;
    int line = 0;
    protocol::MacAddress mac{};
    std::optional<config::SettingProblem> setting{};
    std::vector<discovery::AnswerSource> answers{};
    std::vector<config::Setting> dropped{};
    protocol::Ipv4 address{};
    std::vector<protocol::MacAddress> sharing{}; // the others, in MAC order
};

struct BatchPlan {
    std::vector<PlannedChange> changes;   // to send (changesNothing() ones only with force)
    std::vector<PlannedChange> unchanged; // already as asked: not sent
    std::vector<PlanProblem> problems;    // empty when the plan may be sent
    bool putsBackOneJob = false;          // as the rules said
};

// The changes whose new address another terminal would share, among the planned ones and all
// others `inventory` lists: a WouldShareAddress problem each. A terminal that keeps its address
// keeps what it shares (the search warns of that already), and terminals the undo of one job puts
// back onto one address, none other holding it, only share it again as they did before.
std::vector<PlanProblem> addressClashes(const BatchPlan& plan, const Inventory& inventory);

// The doors the entries name (those with a name, location or note).
DoorBook doorsOf(const std::vector<BatchEntry>& entries);

// Every entry checked against the search: a MAC that answered with conflicting settings, a silent
// terminal without all six settings, a value the request must not carry, software settings a
// short request would drop, advice when strict, and a new IP address that another terminal would
// share (among the planned ones and all others listed).
BatchPlan planBatch(const std::vector<BatchEntry>& entries, const Inventory& inventory, const PlanRules& rules);

} // namespace ombrix::session
