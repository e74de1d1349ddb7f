// Windows: the fixed waits are the kernel's Sleep.
#include "platform/system.h"

#include <windows.h>

namespace ombrix::platform {

void SleepingPause::sleepMs(int milliseconds) { Sleep(static_cast<DWORD>(milliseconds)); }

} // namespace ombrix::platform
