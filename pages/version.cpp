/*
 * Fixes both texts at compile time, each "unknown" when the build doesn't define its macro.
 */
#include "pages/version.h"

#ifndef OMBRIX_VERSION
#define OMBRIX_VERSION "unknown"
#endif
#ifndef OMBRIX_REVISION
#define OMBRIX_REVISION "unknown"
#endif

namespace ombrix::pages {

const char* const Version = OMBRIX_VERSION;
const char* const Revision = OMBRIX_REVISION;

} // namespace ombrix::pages
