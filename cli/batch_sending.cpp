#include "cli/batch_sending.h"

#include "cli/change_steps.h"
#include "lists/change_lines.h"
#include "lists/report_writer.h"
#include "lists/sent_report.h"
#include "lists/shown_text.h"
#include "platform/interruption.h"
#include "protocol/mac_address.h"

namespace ombrix::cli {

using namespace ombrix::lists;
namespace {

std::string headingOf(const session::PlannedChange& change) {
    const std::string mac = protocol::macText(change.settings.mac);
    return change.line > 0 ? "line " + std::to_string(change.line) + ": " + mac : mac;
}

session::ChangeJobOptions jobOptions(const ChangeOptions& options) {
    return {options.dryRun, options.verify, options.settleSeconds};
}

} // namespace

session::JobResult sendPlan(CommandRun& run, const session::BatchPlan& plan, const ChangeOptions& options,
                            session::ChangeJob job) {
    if (options.dryRun) {
        for (const auto& change : plan.changes) {
            run.env().err << headingOf(change) << '\n';
            const auto* before = change.current ? &*change.current : nullptr;
            for (const auto& line : changeLines(before, change.settings)) run.env().err << "  " << line << '\n';
        }
    }
    const platform::InterruptionWatch interruption;
    session::ChangeJobHooks hooks;
    hooks.sending = [&run](const session::PlannedChange& change, std::size_t index, std::size_t count) {
        run.progress().show("sending " + std::to_string(index + 1) + " of " + std::to_string(count) + ": " +
                            protocol::macText(change.settings.mac));
    };
    hooks.settling = [&run](int left) {
        run.progress().show("verifying in " + std::to_string(left) + " s: the terminal restarts with its new settings");
    };
    hooks.search = [&run] { return run.search({}); };
    hooks.interrupted = &platform::InterruptionWatch::asked;
    auto result = session::runChangeJob(run.session(), plan, job, jobOptions(options), hooks);
    run.progress().clear();
    if (result.interrupted) {
        run.env().err << "ombrix: interrupted: nothing more was sent" << (options.verify ? " or verified" : "")
                      << "; the report says what was\n";
    }
    return result;
}

int writeSentReport(Environment& env, const session::JobResult& sent, const ChangeOptions& options,
                    lists::Format format, session::ChangeJob job, const session::DoorBook& doors) {
    lists::writeReport(env.out, lists::sentReport(sent, job, doors), format);
    if (sent.interrupted) return ExitInterrupted;
    return sent.allDone(jobOptions(options)) ? ExitSuccess : ExitFailure;
}

} // namespace ombrix::cli
