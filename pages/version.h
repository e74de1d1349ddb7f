#pragma once
// The program's version, as the build gives it (the project's version in CMake), and its revision:
// written into the handover page, the metrics' build info and `ombrix --version`.

namespace ombrix::pages {

extern const char* const Version;
// The source's commit the build was made from; "unknown" outside a Git checkout.
extern const char* const Revision;

} // namespace ombrix::pages
