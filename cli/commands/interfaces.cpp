// `ombrix interfaces`: every local address with whether a search uses it, and why not.
#include "cli/commands/commands.h"
#include "cli/option_checks.h"
#include "files/report_writer.h"

namespace ombrix::cli {

namespace {

using session::AddressUse;

// The switch has no default, so a compiler that warns about unhandled enumerators can point here
// when AddressUse grows. The empty string after it is reached only by a value outside the four
// cases.
const char* useText(AddressUse use) {
    switch (use) {
    case AddressUse::Used: return "searched";
    case AddressUse::NoAddress: return "left out: no IPv4 address (down or unconfigured)";
    case AddressUse::NotNamed: return "left out: not named by --from";
    case AddressUse::Skipped: return "left out: --skip";
    }
    return "";
}

// Works without a CommandRun, so nothing is sent: the adapters are listed afresh and judged
// against env.adapterChoice.
class Interfaces final : public Command {
public:
    void addOptions(CLI::App& command) override { addFormat(command, m_format); }

    int run(Environment& env) override {
        files::Report report;
        report.columns = {"address", "adapter", "search"};
        for (const auto& use : session::addressUses(env.adapters.list(), env.adapterChoice)) {
            // An entry without an address still gets its row, with an empty first cell, so the
            // adapter and the reason stay visible.
            report.rows.push_back({files::textCell(use.address ? protocol::ipv4Text(*use.address) : ""),
                                   files::textCell(use.adapter), files::textCell(useText(use.use))});
            // One empty warning is added for each row, which keeps warnings in step with rows.
            report.warnings.emplace_back();
        }
        files::writeReport(env.out, report, m_format);
        return ExitSuccess;
    }

private:
    files::Format m_format = files::Format::Table;
};

} // namespace

std::unique_ptr<Command> makeInterfaces() { return std::make_unique<Interfaces>(); }

} // namespace ombrix::cli
