// The figures from /proc/self: the start in clock ticks after boot (stat's 22nd field), the
// resident pages, and the entries of the descriptor folder.
#include "platform/process_figures.h"

#include <dirent.h>
#include <sys/resource.h>
#include <time.h>
#include <unistd.h>

#include <fstream>
#include <sstream>
#include <string>

namespace ombrix::platform {
namespace {

std::int64_t clockMs(clockid_t clock) {
    timespec now{};
    clock_gettime(clock, &now);
    return static_cast<std::int64_t>(now.tv_sec) * 1000 + now.tv_nsec / 1'000'000;
}

// The start is counted in clock ticks since the boot; the boot's time is taken from the clocks
// rather than /proc/stat, which a service's restricted view of /proc may not show.
std::optional<std::int64_t> startedMs() {
    std::ifstream file("/proc/self/stat");
    std::string text;
    std::getline(file, text);
    // The command's name, in parentheses, may hold blanks: the fields are counted after its end.
    const auto close = text.rfind(')');
    const long ticks = sysconf(_SC_CLK_TCK);
    if (close == std::string::npos || close + 2 > text.size() || ticks <= 0) return std::nullopt;
    std::istringstream fields(text.substr(close + 2));
    std::string field;
    for (int number = 3; number <= 22 && fields >> field; ++number) {
        if (number != 22) continue;
        const std::int64_t sinceBootMs =
            static_cast<std::int64_t>(std::stoull(field) * 1000 / static_cast<unsigned long>(ticks));
        return clockMs(CLOCK_REALTIME) - clockMs(CLOCK_BOOTTIME) + sinceBootMs;
    }
    return std::nullopt;
}

std::optional<std::uint64_t> residentBytes() {
    std::ifstream statm("/proc/self/statm");
    std::uint64_t size = 0, resident = 0;
    if (!(statm >> size >> resident)) return std::nullopt;
    return resident * static_cast<std::uint64_t>(sysconf(_SC_PAGESIZE));
}

std::optional<std::uint64_t> openDescriptors() {
    DIR* folder = opendir("/proc/self/fd");
    if (!folder) return std::nullopt;
    std::uint64_t count = 0;
    while (const dirent* entry = readdir(folder)) count += entry->d_name[0] != '.';
    closedir(folder);
    return count > 0 ? count - 1 : 0; // less the folder's own, open while it is read
}

} // namespace

ProcessFigures readProcessFigures() {
    ProcessFigures figures;
    try {
        figures.startedMs = startedMs();
    } catch (const std::exception&) { // a field that is no number: left out
    }
    figures.residentBytes = residentBytes();
    figures.openDescriptors = openDescriptors();
    rlimit limit{};
    if (getrlimit(RLIMIT_NOFILE, &limit) == 0 && limit.rlim_cur != RLIM_INFINITY)
        figures.maxDescriptors = limit.rlim_cur;
    return figures;
}

} // namespace ombrix::platform
