#pragma once
// The command line's commands, each on one session over the real platform. Each returns the
// program's exit status: 0 success, 1 nothing found, refused, not acknowledged or not verified,
// 2 wrong usage. Every error says what was wrong and what was sent.
#include "cli/formats.h"
#include "platform/adapter_listing.h"
#include "platform/pause.h"
#include "platform/udp_endpoint.h"
#include "platform/url_opener.h"

#include <optional>
#include <ostream>
#include <string>

namespace ombrix::cli {

struct Environment {
    platform::UdpEndpoint& endpoint;
    platform::AdapterListing& adapters;
    platform::Pause& pause;
    platform::UrlOpener& urlOpener;
    std::ostream& out;
    std::ostream& err;
    bool errIsTerminal = false;
};

inline constexpr int ExitSuccess = 0;
inline constexpr int ExitFailure = 1;
inline constexpr int ExitUsage = 2;

struct SearchOptions {
    std::optional<std::string> target; // one address
    std::optional<std::string> sweep;  // A.B.C: the /24 A.B.C.1 to A.B.C.255
    int waitMs = 500;                  // after each local address's sending; never less than 500
};

// Six settings as texts, each unset when not given.
struct Settings {
    std::optional<std::string> ip, mask, gateway, softwareIp, softwarePort, terminalId;
    bool complete() const { return ip && mask && gateway && softwareIp && softwarePort && terminalId; }
};

struct ChangeOptions {
    bool dryRun = false;
    bool verify = true;
    int settleSeconds = 5;
    int waitMs = 500;
};

int runInterfaces(Environment& env);
int runScan(Environment& env, const SearchOptions& search, Format format);
int runSet(Environment& env, const std::string& mac, const Settings& settings, const ChangeOptions& options);
int runApply(Environment& env, const std::string& csvPath, const ChangeOptions& options, Format format);
int runOpen(Environment& env, const std::string& mac, bool printOnly);

} // namespace ombrix::cli
