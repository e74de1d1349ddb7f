#pragma once
// The figures monitoring clients usually export of their own process, read from the system when
// asked: when it started, its resident memory, its open descriptors (handles on Windows) and
// their limit. A figure the system does not give is left empty.
#include <cstdint>
#include <optional>

namespace ombrix::platform {

struct ProcessFigures {
    std::optional<std::int64_t> startedMs; // Unix time in milliseconds
    std::optional<std::uint64_t> residentBytes;
    std::optional<std::uint64_t> openDescriptors;
    std::optional<std::uint64_t> maxDescriptors;
};

ProcessFigures readProcessFigures();

} // namespace ombrix::platform
