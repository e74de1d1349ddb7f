// The figures from the process's own times, working set and handle count.
#include "platform/process_figures.h"

#include <windows.h>

#include <psapi.h>

namespace ombrix::platform {

// Each figure is set only when its own system call succeeds; a failed one keeps its initial value
// and does not hinder the others. The handle of the current process is a pseudo handle and needs
// no closing.
ProcessFigures readProcessFigures() {
    ProcessFigures figures;
    const HANDLE self = GetCurrentProcess();
    FILETIME created{}, exited{}, kernel{}, user{};
    if (GetProcessTimes(self, &created, &exited, &kernel, &user)) {
        ULARGE_INTEGER ticks{};
        ticks.LowPart = created.dwLowDateTime;
        ticks.HighPart = created.dwHighDateTime;
        // 100 ns ticks since 1601 to milliseconds since 1970.
        constexpr std::uint64_t EpochTicks = 116444736000000000ULL;
        // The subtraction is unsigned and would wrap for an earlier time. 10,000 ticks make a
        // millisecond, so 116444736010000000 becomes 1000.
        if (ticks.QuadPart > EpochTicks)
            figures.startedMs = static_cast<std::int64_t>((ticks.QuadPart - EpochTicks) / 10000);
    }
    PROCESS_MEMORY_COUNTERS memory{};
    memory.cb = sizeof memory;
    if (K32GetProcessMemoryInfo(self, &memory, sizeof memory)) figures.residentBytes = memory.WorkingSetSize;
    DWORD handles = 0;
    if (GetProcessHandleCount(self, &handles)) figures.openDescriptors = handles;
    return figures;
}

} // namespace ombrix::platform
