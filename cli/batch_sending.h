#pragma once
// A change job run for the command line: the progress on a terminal, the settle time counted
// down, the verification search said as every search is, and Ctrl+C or SIGTERM while it sends
// taken as "stop after this request" so that the report of what was sent still gets out. A dry
// run tells what each request would be.
#include "cli/command_run.h"
#include "files/formats.h"
#include "session/change_job.h"

namespace ombrix::cli {

// Whether the search found a usable local address to send from; false after saying that nothing was sent.
bool canSend(CommandRun& run);

session::JobResult sendPlan(CommandRun& run, const session::BatchPlan& plan, const ChangeOptions& options,
                            session::ChangeJob job);

// The report of what was sent (words::sentReport) on standard output. The exit status: success when
// every change was done and none left a value out; ExitInterrupted after Ctrl+C or SIGTERM.
int writeSentReport(Environment& env, const session::JobResult& sent, const ChangeOptions& options,
                    files::Format format, session::ChangeJob job, const session::DoorBook& doors = {});

} // namespace ombrix::cli
