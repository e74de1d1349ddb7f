#include "words/sent_report.h"

#include "files/batch_file.h"
#include "files/formats.h"
#include "protocol/ipv4.h"
#include "protocol/mac_address.h"
#include "text/shown_text.h"
#include "words/plan_words.h"

#include <algorithm>

namespace ombrix::words {

using files::Cell;
using files::textCell;

namespace {

using session::ChangeJob;

std::vector<std::string> columnsOf(ChangeJob job) {
    switch (job) {
    case ChangeJob::Assign: return {"mac", "name", "was", "ip", "result", "sent_from"};
    case ChangeJob::Undo: return {"mac", "undoes", "ip", "result", "sent_from"};
    case ChangeJob::Replace: return {"door", "replaced", "mac", "ip", "result", "sent_from"};
    case ChangeJob::Set:
    case ChangeJob::Apply: break;
    }
    return {"line", "mac", "ip", "result", "sent_from"};
}

std::vector<Cell> cellsOf(const session::JobRow& row, ChangeJob job, const session::DoorBook& doors) {
    const auto& change = *row.change;
    const Cell mac = textCell(protocol::macText(change.settings.mac));
    const Cell ip = textCell(protocol::ipv4Text(change.settings.ipAddress));
    const Cell sentFrom = textCell(text::joined(row.outcome.sent.sentFrom));
    switch (job) {
    case ChangeJob::Assign: {
        const auto* door = session::doorOf(doors, change.settings.mac);
        return {mac,
                textCell(door ? door->name : std::string()),
                textCell(change.current ? protocol::ipv4Text(change.current->ipAddress) : std::string()),
                ip,
                textCell(row.words),
                sentFrom};
    }
    case ChangeJob::Undo: return {mac, textCell(text::joined(change.undoes)), ip, textCell(row.words), sentFrom};
    case ChangeJob::Replace:
        return {textCell(change.replaces ? change.replaces->door : std::string()),
                textCell(change.replaces ? protocol::macText(change.replaces->mac) : std::string()),
                mac,
                ip,
                textCell(row.words),
                sentFrom};
    case ChangeJob::Set:
    case ChangeJob::Apply: break;
    }
    return {files::numberCell(change.line), mac, ip, textCell(row.words), sentFrom};
}

} // namespace

files::Report sentReport(const session::JobResult& sent, ChangeJob job, const session::DoorBook& doors) {
    // Pointers are sorted instead of rows, which leaves `sent` untouched and copies no row; they
    // are used only within this call.
    std::vector<const session::JobRow*> rows;
    for (const auto& row : sent.rows) rows.push_back(&row);
    if (job == ChangeJob::Apply || job == ChangeJob::Set) {
        std::stable_sort(rows.begin(), rows.end(), [](const session::JobRow* a, const session::JobRow* b) {
            return a->change->line < b->change->line;
        });
    }
    files::Report report;
    report.columns = columnsOf(job);
    for (const auto* row : rows) {
        report.rows.push_back(cellsOf(*row, job, doors));
        std::vector<std::string> kept;
        for (const auto& damaged : row->change->damaged) kept.push_back(damagedText(damaged));
        // Pushed even when empty, so that the warnings at an index belong to the row at the same
        // index.
        report.warnings.push_back(std::move(kept));
    }
    return report;
}

std::vector<std::string> requestLines(const session::ChangeOutcome& outcome) {
    std::vector<std::string> lines;
    if (!outcome.sent.sentFrom.empty()) lines.push_back("sent from: " + text::joined(outcome.sent.sentFrom));
    for (const auto& ack : outcome.acknowledgements) lines.push_back("acknowledgement: " + discovery::ackText(ack));
    // The acknowledgements left out of the list are still counted, so the reader knows the list is
    // not complete.
    if (outcome.unshownAcknowledgements > 0) {
        lines.push_back("acknowledgement: " + std::to_string(outcome.unshownAcknowledgements) + " more, not listed");
    }
    return lines;
}

} // namespace ombrix::words
