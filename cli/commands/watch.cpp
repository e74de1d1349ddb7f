// `ombrix watch`: a search every interval, and a line for each thing that appears, changes or goes.
#include "cli/command_run.h"
#include "cli/commands/commands.h"
#include "cli/option_checks.h"
#include "files/site_file.h"
#include "pages/metrics_page.h"
#include "pages/version.h"
#include "pages/watch_metrics.h"
#include "platform/interruption.h"
#include "platform/socket_error.h"
#include "platform/utc_now.h"
#include "protocol/ipv4.h"
#include "text/shown_text.h"
#include "words/watch_lines.h"

#include <chrono>
#include <optional>
#include <string>

namespace ombrix::cli {

namespace {

// One run is a loop of followSite and searchOnce. They share the site as last accepted: its
// entries in run's local variable, its door names in m_doors and its raw bytes in m_siteBytes, all
// replaced together when the file changes.
class Watch final : public Command {
public:
    void addOptions(CLI::App& command) override {
        command.add_option("--interval", m_options.intervalSeconds, "Seconds between searches (1 to 3600; default 5).")
            ->type_name("S")
            ->check(numberIn(1, 3600));
        command
            .add_option("--gone-after", m_options.goneAfter,
                        "Searches a terminal may miss before it is gone (1 to 100; default 3).")
            ->type_name("N")
            ->check(numberIn(1, 100));
        command
            .add_option("--count", m_options.count, "Stop after this many searches (default: at Ctrl+C or SIGTERM).")
            ->type_name("N")
            ->check(numberIn(1, 1000000));
        command
            .add_option(
                "--expect", m_options.expect,
                "Also tell each terminal whose mark against this CSV file of the site's terminals changes "
                "(ok, missing, new, different); exit 1 when one is missing or different at the end. The file is "
                "read again before each search, so a door whose terminal was replaced is followed to the "
                "new one.")
            ->type_name("FILE");
        // addChoice lowers the word's case and writes the chosen value back as a number, which
        // CLI11 then reads into the bool: "JSONL" becomes "1" and so true.
        addChoice(command, "--format", m_options.jsonLines, {{"text", false}, {"jsonl", true}},
                  "Lines as text or jsonl (default text).");
        command
            .add_option("--metrics", m_options.metrics,
                        "Serve the watch's status for Prometheus at http://ADDRESS:PORT/metrics, renewed after every "
                        "search; ADDRESS is 127.0.0.1 when only a port is given.")
            ->type_name("[ADDRESS:]PORT")
            ->check(CLI::Validator(
                [](const std::string& text) {
                    // CLI11 takes an empty string from a validator as a pass and other text as the
                    // error message.
                    return pages::readMetricsEndpoint(text)
                               ? std::string()
                               : "\"" + text::bytesText(text) + "\" is not PORT or ADDRESS:PORT";
                },
                "", ""));
        command.add_option("--site", m_options.site, "The site's name, a label on every series --metrics serves.")
            ->type_name("NAME");
    }

    // Sets up the site, the metrics page and the watch, loops until the count is reached or an
    // interruption is asked for, then prints one summary line. The exit status comes from the
    // tally, so an interrupted watch can still end with ExitSuccess.
    int run(Environment& env) override {
        // Stays empty without --expect; the doors and the metrics are then built from no entries.
        files::BatchFile expected;
        if (m_options.expect) {
            // Unlike a later reading in followSite, a problem here ends the command, because there
            // are no earlier doors to fall back on.
            auto reading = files::readSiteFile(*m_options.expect);
            sayEach(env, reading.problems);
            if (!reading.problems.empty()) return ExitUsage;
            expected = std::move(reading.site);
            m_siteBytes = std::move(reading.bytes);
        }
        m_doors = session::doorsOf(expected.entries);
        // Ctrl+C and SIGTERM end a watch after the search at hand.
        const platform::InterruptionWatch interruption;
        // A watch that cannot serve what it was asked to serve has failed, unlike one that found a
        // door missing: its own status, which the service restarts (the address may come up later).
        std::unique_ptr<platform::PageServer> server;
        try {
            // Done before the first search so that a port already taken is reported at once. The
            // pointer is null when no page is to be served, and metrics takes ownership of it
            // either way.
            server = serveMetrics(env);
        } catch (const platform::SocketError& error) {
            env.err << "ombrix: " << text::oneLine(error.what()) << "; nothing was searched\n";
            return ExitCannotServe;
        }
        pages::WatchMetrics metrics(
            std::move(server), {m_options.site, m_doors, m_options.intervalSeconds, pages::Version, pages::Revision},
            expected.entries, env.processFigures);
        CommandRun run(env, discovery::AnswerWaitMs);
        session::SiteWatch watch(m_options.goneAfter);
        session::SiteMarks marks;
        session::WatchTally tally;
        tally.expected = m_options.expect.has_value();
        // A count of 0 means no limit. The interruption is tested here and again by the pause, so
        // a signal during a long interval does not have to wait for the interval to pass.
        while ((m_options.count == 0 || tally.searches < static_cast<std::size_t>(m_options.count)) &&
               !platform::InterruptionWatch::asked()) {
            // The pause comes before a search, not after it, so the first starts at once and none
            // follows the last. With --count 3 and --interval 5 the pauses are 0, 5000 and 5000 ms
            // as tally.searches goes through 0, 1 and 2. The longest interval, 3600 s, gives
            // 3600000 ms, well inside an int.
            const int pauseMs = tally.searches > 0 ? m_options.intervalSeconds * 1000 : 0;
            if (!platform::InterruptionWatch::pauseUnlessAsked(env.pause, pauseMs)) break;
            // Has to come before the search, so that the marks are worked out against the doors
            // the file names now.
            followSite(env, expected, metrics);
            searchOnce(env, run, watch, marks, expected, metrics, tally);
        }
        // These three describe the state at the end, not sums over the run, so they are read once
        // after the loop and before wellAtEnd judges the tally.
        tally.listed = watch.terminalsKept();
        tally.missing = marks.missing();
        tally.different = marks.different();
        env.out << (m_options.jsonLines ? words::watchSummaryJsonLine(platform::utcNow(), tally)
                                        : words::watchSummaryText(tally))
                << '\n';
        return tally.wellAtEnd() ? ExitSuccess : ExitFailure;
    }

private:
    // The page --metrics asks for, said on standard error; throws platform::SocketError when it cannot be served.
    std::unique_ptr<platform::PageServer> serveMetrics(Environment& env) const {
        // Null is a normal result: --metrics was not given, or the environment has no page server
        // to offer.
        const auto endpoint = m_options.metrics ? pages::readMetricsEndpoint(*m_options.metrics) : std::nullopt;
        if (!endpoint || !env.pages) return nullptr; // the endpoint was checked when the arguments were read
        std::unique_ptr<platform::PageServer> server;
        try {
            server = env.pages->serve(endpoint->address, endpoint->port,
                                      {"/metrics", pages::ExpositionType,
                                       pages::landingPage(m_options.site, pages::Version, pages::Revision)});
        } catch (const platform::SocketError& error) {
            // Thrown again with the option and the address in front, since the system's own
            // message need not say which endpoint failed. run catches it and returns
            // ExitCannotServe.
            throw platform::SocketError("--metrics " + protocol::ipv4Text(endpoint->address) + ":" +
                                        std::to_string(endpoint->port) + ": " + error.what());
        }
        // The address is asked of the server rather than taken from the option, and flushed so
        // that it can be seen while the watch goes on.
        env.err << "ombrix: metrics on http://" << server->listening() << "/metrics\n" << std::flush;
        return server;
    }

    // The site file is read again before each search: a door's terminal replaced (`ombrix replace`,
    // a window's Site doors) is watched under the door's name with its new MAC from the next search
    // on. A file that cannot be used then leaves the doors read before, said once for each version.
    void followSite(Environment& env, files::BatchFile& expected, pages::WatchMetrics& metrics) {
        if (!m_options.expect) return;
        auto reading = files::readSiteFile(*m_options.expect);
        // Compares whole contents, not file times. With version A followed and a broken B found, B
        // is reported and remembered, and the next reading of B returns here in silence; going
        // back to A also returns here, as A is still the one followed. An empty m_siteRefused
        // equals no text.
        if (reading.bytes == m_siteBytes || reading.bytes == m_siteRefused) return;
        if (!reading.problems.empty()) {
            m_siteRefused = reading.bytes;
            sayEach(env, reading.problems);
            env.err << "ombrix: the watch keeps the doors it read before\n" << std::flush;
            return;
        }
        // expected is run's own variable, passed by reference, so the next search checks against
        // the new entries. doorsOf has to come after this move, and metrics is told last, when
        // both the entries and the doors are new.
        expected = std::move(reading.site);
        m_siteBytes = std::move(reading.bytes);
        // Forgets the refused version once a usable one is taken, so the same broken text would be
        // reported again if it came back.
        m_siteRefused.reset();
        m_doors = session::doorsOf(expected.entries);
        metrics.siteChanged(expected.entries, m_doors);
        env.err << "ombrix: " << text::bytesText(*m_options.expect) << " changed; the watch follows its "
                << expected.entries.size() << " doors now\n"
                << std::flush;
    }

    // Does one search and writes its lines: first what the watch saw appear, change or go, then,
    // with --expect, the marks that changed. watch, marks and tally carry what is known from one
    // search to the next.
    void searchOnce(Environment& env, CommandRun& run, session::SiteWatch& watch, session::SiteMarks& marks,
                    const files::BatchFile& expected, pages::WatchMetrics& metrics, session::WatchTally& tally) const {
        const auto addressChange = run.session().relistAddresses(); // before the addresses are read below
        if (addressChange.any())
            env.err << "ombrix: " << words::addressChangeText(addressChange, run.searchedFrom()) << '\n' << std::flush;
        // The steady clock is not moved by corrections of the system time, so the duration cannot
        // come out negative.
        const auto started = std::chrono::steady_clock::now();
        const auto inventory = run.search({});
        const auto tookMs =
            std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now() - started).count();
        // A failed search is counted and shown in the metrics, but returns before watch.update. It
        // therefore does not count as a miss towards --gone-after, and no terminal is told as gone
        // because the search itself failed.
        if (!inventory) {
            tally.searched(false, {});
            metrics.failed(tookMs);
            return;
        }
        // Taken once, so all lines of one search carry the same time and can be grouped by it.
        const std::string time = platform::utcNow();
        const auto events = watch.update(*inventory);
        // A search that had no local address to go out from is tallied as false, as a failed one
        // is, though its inventory still goes through the watch.
        tally.searched(!run.searchedFrom().empty(), events);
        metrics.searched(*inventory, events, tookMs);
        for (const auto& event : events) {
            // Flushed line by line so that a program reading through a pipe gets an event when it
            // happens and not when a buffer fills.
            env.out << (m_options.jsonLines ? words::watchJsonLine(time, event, m_doors)
                                            : words::watchText(time, event, m_doors))
                    << '\n'
                    << std::flush;
        }
        if (!m_options.expect) return;
        // The whole site is checked after each successful search, but marks passes on just what
        // differs from before, so an unchanged door gives no line.
        for (const auto& check : marks.changed(checkSite(expected.entries, *inventory))) {
            env.out << (m_options.jsonLines ? words::expectationJsonLine(time, check)
                                            : words::expectationText(time, check))
                    << '\n'
                    << std::flush;
        }
    }

    WatchOptions m_options;
    session::DoorBook m_doors;                // the site file's, shown beside the MAC
    std::string m_siteBytes;                  // the site file as the watch follows it
    std::optional<std::string> m_siteRefused; // a later version of it that could not be used
};

} // namespace

std::unique_ptr<Command> makeWatch() { return std::make_unique<Watch>(); }

} // namespace ombrix::cli
