#pragma once
// The program's version, as the build gives it (the project's version in CMake).
#ifndef OMBRIX_VERSION
#define OMBRIX_VERSION "unknown"
#endif

namespace ombrix::cli {

inline constexpr const char* Version = OMBRIX_VERSION;

} // namespace ombrix::cli
