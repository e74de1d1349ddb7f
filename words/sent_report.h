#pragma once
// The report of what a change job sent, as every front lists it: one row per terminal under the
// job's columns, and a damaged value the terminal kept as a warning under its row.
//   set, apply: line, mac, ip, result, sent_from (in the file's order)
//   assign:     mac, name, was, ip, result, sent_from
//   undo:       mac, undoes, ip, result, sent_from
#include "files/formats.h"
#include "session/change_job.h"
#include "session/door.h"

namespace ombrix::words {

files::Report sentReport(const session::JobResult& sent, session::ChangeJob job, const session::DoorBook& doors = {});

// What one request did, told in full: "sent from: ...", each acknowledgement ("acknowledgement: ...")
// and how many more were not listed.
std::vector<std::string> requestLines(const session::ChangeOutcome& outcome);

} // namespace ombrix::words
