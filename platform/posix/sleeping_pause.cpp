/*
 * Blocks the calling thread for at least the given milliseconds; zero or less does not wait.
 */
#include "platform/system.h"

#include <chrono>
#include <thread>

namespace ombrix::platform {

void SleepingPause::sleepMs(int milliseconds) { std::this_thread::sleep_for(std::chrono::milliseconds(milliseconds)); }

} // namespace ombrix::platform
