#pragma once
// The program's version, as the build gives it (the project's version in CMake), and its revision.
#ifndef OMBRIX_VERSION
#define OMBRIX_VERSION "unknown"
#endif
#ifndef OMBRIX_REVISION
#define OMBRIX_REVISION "unknown"
#endif

namespace ombrix::cli {

inline constexpr const char* Version = OMBRIX_VERSION;
// The source's commit the build was made from, when it was made from a Git checkout.
inline constexpr const char* Revision = OMBRIX_REVISION;

} // namespace ombrix::cli
