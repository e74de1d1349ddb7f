#pragma once
// What the commands take: the platform and the streams they run on, the options the parser fills,
// and the exit statuses.
#include "config/setting_table.h"
#include "discovery/discovery_cycle.h"
#include "journal/change_journal.h"
#include "platform/adapter_listing.h"
#include "platform/endpoint_maker.h"
#include "platform/neighbour_probe.h"
#include "platform/page_server.h"
#include "platform/pause.h"
#include "platform/process_figures.h"
#include "platform/udp_endpoint.h"
#include "platform/url_opener.h"
#include "session/adapter_choice.h"

#include <array>
#include <filesystem>
#include <optional>
#include <ostream>
#include <string>

namespace ombrix::cli {

struct Environment {
    platform::EndpointMaker& endpoints; // an endpoint per local address, for each search and change
    platform::AdapterListing& adapters;
    platform::Pause& pause;
    platform::UrlOpener& urlOpener;
    std::ostream& out;
    std::ostream& err;
    bool errIsTerminal = false;
    journal::ChangeJournal* journal = nullptr; // every request sent is recorded there, and read back
    bool quiet = false;                        // no progress lines, even on a terminal
    // Whether anything on a segment answers for an address (`assign`).
    platform::NeighbourProbe* neighbours = nullptr;
    // Where `watch --metrics` serves its page.
    platform::PageServerMaker* pages = nullptr;
    // The process's own figures for the metrics page, where the system gives them.
    platform::ProcessFigures (*processFigures)() = nullptr;
    // The adapters and addresses a command searches and sends from (--from, --skip).
    session::AdapterChoice adapterChoice{};
    // Progress lines go to standard error only when a person watches it.
    bool showsProgress() const { return errIsTerminal && !quiet; }
};

inline constexpr int ExitSuccess = 0;
inline constexpr int ExitFailure = 1;         // refused, or failed by a terminal (not acknowledged, not verified)
inline constexpr int ExitUsage = 2;           // wrong usage, or a value or file that cannot be read
inline constexpr int ExitIncomplete = 3;      // answers were lost even in the repeated search
inline constexpr int ExitNothingAnswered = 4; // no terminal, or not the one named, answered
inline constexpr int ExitCannotServe = 5;     // a watch's --metrics could not be served: its service restarts it
inline constexpr int ExitInterrupted = 130;   // Ctrl+C or SIGTERM after sending, as a shell reports it

struct SearchOptions {
    std::optional<std::string> target;    // one address
    std::optional<std::string> sweep;     // A.B.C (or A.B.C.0/24): A.B.C.1 to A.B.C.255
    int waitMs = discovery::AnswerWaitMs; // for the answers after sending; never less than 500
    std::optional<std::string> expect;    // a CSV file of the terminals the site should have
};

// The six settings as given on the command line, each unset when not given.
using SettingTexts = std::array<std::optional<std::string>, config::SettingCount>;

struct ReportOptions {
    std::string site;                  // may be empty
    std::optional<std::string> out;    // the HTML file, or the terminals' CSV file; standard output without
    std::optional<std::string> since;  // changes at or after it (UTC); today's UTC date without
    bool csv = false;                  // two CSV files in place of the page
    std::optional<std::string> expect; // the site file: its doors
    int waitMs = discovery::AnswerWaitMs;
};

struct WatchOptions {
    int intervalSeconds = 5; // from the start of one search to the start of the next, at least
    int goneAfter = 3;       // missed searches before a terminal is gone
    int count = 0;           // searches to make; 0: until Ctrl+C or SIGTERM
    bool jsonLines = false;
    std::optional<std::string> expect;  // a CSV file of the terminals the site should have
    std::optional<std::string> metrics; // [ADDRESS:]PORT to serve the Prometheus text on
    std::string site;                   // the site's name, a label on every series
};

struct ChangeOptions {
    bool dryRun = false;
    bool verify = true;
    bool force = false;  // send even when nothing would change
    bool strict = false; // refuse a non-contiguous mask or a gateway outside the new subnet
    int settleSeconds = 5;
    int waitMs = discovery::AnswerWaitMs;
};

} // namespace ombrix::cli
