#pragma once
// The system's clock as the program writes times everywhere (the journal, the reports, the watch):
// UTC to the second, "2026-12-15T15:24:44Z".
#include <chrono>
#include <cstdio>
#include <string>

namespace ombrix::platform {

inline std::string utcNow() {
    using namespace std::chrono;
    const auto now = floor<seconds>(system_clock::now());
    const auto day = floor<days>(now);
    const year_month_day date{day};
    const hh_mm_ss time{now - day};
    char text[32];
    std::snprintf(text, sizeof text, "%04d-%02u-%02uT%02ld:%02ld:%02lldZ", static_cast<int>(date.year()),
                  static_cast<unsigned>(date.month()), static_cast<unsigned>(date.day()),
                  static_cast<long>(time.hours().count()), static_cast<long>(time.minutes().count()),
                  static_cast<long long>(time.seconds().count()));
    return text;
}

} // namespace ombrix::platform
