// ombrix-terminal-sim: plays one or many door terminals on UDP port 5051.
#include "tools/terminal_sim/simulator.h"
#include "tools/terminal_sim/terminal_description.h"

#include <charconv>
#include <cstdio>
#include <cstring>
#include <string>

namespace {

// The ranges and defaults in this text are written by hand, so a new limit in main or a new
// default in SimulatorOptions needs the same change here.
const char* const Usage = R"(Usage: ombrix-terminal-sim [options]

Plays door terminals on UDP: answers each search request with every terminal's
512-byte device record, and applies a configuration request addressed to one of
its MACs (full or short) and answers with an acknowledgement. Anything else it
receives is ignored. Meant for the isolated test network; never run it on a
real network.

Options:
  --terminal DESC    add one terminal (repeatable). DESC is
                     MAC,IP,MASK,GATEWAY,MODEL,SOFTWARE_IP,SOFTWARE_PORT,TERMINAL_ID,WEB_PORT
                     e.g. 00:0E:C6:A1:02:FF,192.168.1.100,255.255.255.0,192.168.1.1,OT-100,192.168.1.10,5051,1,80
  --file PATH        add the terminals of a file: one DESC per line, '#' starts a comment line
  --count N          add N generated terminals (0 to 65535) with MACs 02:00:00:00:hi:lo,
                     consecutive addresses from --base-ip, terminal IDs from 1, otherwise
                     the default terminal's settings
  --base-ip ADDR     first address of --count terminals (default 10.51.1.100)
  --pair             put two records in each 1024-byte datagram
  --duplicate        send every answer datagram twice (same as --repeat 2)
  --repeat N         send every answer datagram N times (1 to 10000)
  --garbage N        hostile peer: also send N datagrams of random bytes (lengths up to 1500
                     that the PC ignores), spread among the answer's records (0 to 100000)
  --spray N          hostile peer: also answer each search with N records of made-up MACs,
                     new ones every search (0 to 10000)
  --seed N           seed of the random garbage and MACs (default 1)
  --delay MS         wait MS milliseconds before answering a search (0 to 60000)
  --refuse           answer configuration requests with failure (0xFE) and keep the settings
  --ignore-config    answer configuration requests with success (0x03) but keep the settings,
                     as a terminal that has lost its change on the way
  --ack-search CODE  answer a search with an acknowledgement carrying CODE (0 to 255)
                     instead of records, to test how the PC shows acknowledgements
  --bind ADDR        local address to listen on (default 0.0.0.0)
  --port N           local port (default 5051)
  --log PATH         append one line per event: "ready", "search from IP:PORT to DEST",
                     "config bytes HEX" (every configuration request as it arrived),
                     "config MAC full|short applied|refused from IP:PORT to DEST", "ignored ..."
  --lifetime S       exit after S seconds (default 3600)
  --help             show this text

With no terminal options it plays one terminal:
  MAC 00:0E:C6:A1:02:FF, IP 192.168.1.100, mask 255.255.255.0, gateway 192.168.1.1,
  model "OT-100", Software IP "192.168.1.10", Software Port 5051, Terminal ID 1, web port 80.
)";

// Accepts the text only if all of it is a decimal whole number from minimum to maximum: from_chars
// has to stop exactly at the end, so "80x", "+5" and an empty text fail. A number outside the
// range is already stored in value when this returns false (70000 for --port 70000), so a caller
// has to stop on false.
bool parseInt(const char* text, int minimum, int maximum, int& value) {
    const char* end = text + std::strlen(text);
    auto [ptr, ec] = std::from_chars(text, end, value);
    return ec == std::errc{} && ptr == end && value >= minimum && value <= maximum;
}

// Returns the exit code instead of ending the process, so main can leave with a plain return. Code
// 2 is also what Simulator::run returns when it cannot start.
int fail(const std::string& message) {
    std::fprintf(stderr, "ombrix-terminal-sim: %s (see --help)\n", message.c_str());
    return 2;
}

} // namespace

// Fills one SimulatorOptions from the arguments in order and hands it to a Simulator. The first
// bad argument ends the program before a socket is opened. A repeated option with a single value
// overwrites the earlier one, while --terminal and --file add to the list.
int main(int argc, char** argv) {
    using namespace ombrix::sim;
    SimulatorOptions options;
    // Only remembered during the loop, since --base-ip may come after --count; the terminals are
    // made once all arguments are read.
    int count = 0;
    ombrix::protocol::Ipv4 baseIp{10, 51, 1, 100};
    // Set once the options have settled which terminals there are, even if that is none: --count 0
    // or --spray alone leaves the list empty and keeps the default terminal out.
    bool anyTerminal = false;

    for (int i = 1; i < argc; ++i) {
        const std::string option = argv[i];
        const char* value = i + 1 < argc ? argv[i + 1] : nullptr;
        // Hands out the argument after the option and steps i over it, so the loop does not read
        // it as an option too. The text itself is not looked at: in "--log --pair" the log path
        // becomes "--pair". Since value was set before the step, it still points to the argument
        // just taken, which the --terminal branch uses in its message.
        auto needValue = [&] {
            if (!value) throw std::invalid_argument(option + " needs a value");
            ++i;
            return value;
        };
        try {
            int number = 0;
            if (option == "--help") {
                std::fputs(Usage, stdout);
                return 0;
            } else if (option == "--terminal") {
                auto record = parseTerminalDescription(needValue());
                if (!record) return fail("not a terminal description: " + std::string(value));
                options.terminals.push_back(*record);
                anyTerminal = true;
            } else if (option == "--file") {
                // The error text decides, not the list: a file holding only comments gives no
                // terminals and is still no failure.
                std::string error;
                auto terminals = readTerminalFile(needValue(), error);
                if (!error.empty()) return fail(error);
                options.terminals.insert(options.terminals.end(), terminals.begin(), terminals.end());
                anyTerminal = true;
            } else if (option == "--count") {
                if (!parseInt(needValue(), 0, 65535, count)) return fail("--count takes 0 to 65535");
                anyTerminal = true;
            } else if (option == "--base-ip") {
                auto ip = parseIpv4(needValue());
                if (!ip) return fail("--base-ip takes a dotted address");
                baseIp = *ip;
            } else if (option == "--pair") {
                options.pairRecords = true;
            } else if (option == "--duplicate") {
                // Shares answerCopies with --repeat, so the later of the two on the command line
                // wins.
                options.answerCopies = 2;
            } else if (option == "--repeat") {
                if (!parseInt(needValue(), 1, 10000, options.answerCopies)) return fail("--repeat takes 1 to 10000");
            } else if (option == "--garbage") {
                if (!parseInt(needValue(), 0, 100000, options.garbageDatagrams))
                    return fail("--garbage takes 0 to 100000");
            } else if (option == "--spray") {
                if (!parseInt(needValue(), 0, 10000, options.sprayPerSearch)) return fail("--spray takes 0 to 10000");
                anyTerminal = true;
            } else if (option == "--seed") {
                if (!parseInt(needValue(), 0, 1 << 30, number)) return fail("--seed takes a whole number");
                options.seed = static_cast<unsigned>(number);
            } else if (option == "--delay") {
                if (!parseInt(needValue(), 0, 60000, options.delayMs)) return fail("--delay takes 0 to 60000");
            } else if (option == "--refuse") {
                options.refuseConfig = true;
            } else if (option == "--ignore-config") {
                options.ignoreConfig = true;
            } else if (option == "--ack-search") {
                // The field starts at -1, which means that records are sent, so 0 is a real code
                // here and not the "off" state.
                if (!parseInt(needValue(), 0, 255, options.searchAckCode)) return fail("--ack-search takes 0 to 255");
            } else if (option == "--bind") {
                // Kept as text until run passes it to inet_pton, which takes a dotted IPv4 address
                // and no host name, so a bad value is noticed only there.
                options.bindAddress = needValue();
            } else if (option == "--port") {
                if (!parseInt(needValue(), 1, 65535, number)) return fail("--port takes 1 to 65535");
                // The range check has to come before the narrowing: 70000 cut to 16 bits would
                // pass as port 4464.
                options.port = static_cast<std::uint16_t>(number);
            } else if (option == "--log") {
                options.logPath = needValue();
            } else if (option == "--lifetime") {
                if (!parseInt(needValue(), 1, 86400, options.lifetimeSeconds))
                    return fail("--lifetime takes 1 to 86400");
            } else {
                return fail("unknown option " + option);
            }
        } catch (const std::invalid_argument& e) {
            // Reached when needValue finds no argument left, as with --port at the very end.
            return fail(e.what());
        }
    }
    // Generated terminals come after those of --terminal and --file. MACs are not compared between
    // them, and the order matters for a duplicate: applyConfig stops at the first match.
    if (count > 0) {
        auto generated = generateTerminals(count, baseIp);
        options.terminals.insert(options.terminals.end(), generated.begin(), generated.end());
    }
    if (!anyTerminal) options.terminals.push_back(defaultTerminal());
    return Simulator(std::move(options)).run();
}
