// `ombrix log`: the journal of changes, filtered by time and MAC.
#include "cli/command_run.h"
#include "cli/commands/commands.h"
#include "cli/option_checks.h"
#include "protocol/ipv4.h"
#include "protocol/mac_address.h"
#include "words/journal_report.h"

namespace ombrix::cli {

namespace {

// Runs on the journal alone and makes no CommandRun. The option checks do their work while the
// arguments are read, so run can hand both texts on as they are.
class Log final : public Command {
public:
    void addOptions(CLI::App& command) override {
        command
            .add_option("--since", m_since,
                        "Only entries at or after this UTC date or time (2026-12-15, 2026-12-15T09:30).")
            ->type_name("WHEN")
            ->check(sinceCheck());
        command.add_option("--mac", m_mac, "Only entries of this terminal.")
            ->type_name("MAC")
            ->transform(macCheck("--mac"));
        addFormat(command, m_format);
    }

    int run(Environment& env) override {
        // An option that was not given stays nullopt in the filter.
        const journal::JournalFilter filter{m_since, m_mac}; // the MAC in the table's form, as it was read
        // Without a journal the reading is a default one with no lines, and the command still
        // writes its report and succeeds.
        const journal::JournalReading reading = env.journal ? env.journal->read() : journal::JournalReading{};
        // Unreadable entries are told apart from the report and leave the exit status at success.
        tellUnreadable(env, reading.unreadable);
        words::writeJournal(env.out, reading.lines, filter, m_format);
        return ExitSuccess;
    }

private:
    std::optional<std::string> m_since;
    std::optional<std::string> m_mac;
    files::Format m_format = files::Format::Table;
};

} // namespace

std::unique_ptr<Command> makeLog() { return std::make_unique<Log>(); }

} // namespace ombrix::cli
