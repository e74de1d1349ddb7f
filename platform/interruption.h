#pragma once
// Ctrl+C and SIGTERM while a command has work under way: they only ask it to stop, so that it
// ends its step and says what it did (a watch its summary, a change job the report of what was
// sent) before it exits. Standard C signals, on both systems.
#include "platform/pause.h"

namespace ombrix::platform {

class InterruptionWatch {
public:
    InterruptionWatch();
    ~InterruptionWatch();
    InterruptionWatch(const InterruptionWatch&) = delete;
    InterruptionWatch& operator=(const InterruptionWatch&) = delete;

    // Whether Ctrl+C or SIGTERM came since this watch began.
    static bool asked();
    // A pause of `ms` in steps short enough to answer a stop at once; false when asked to stop.
    static bool pauseUnlessAsked(Pause& pause, int ms);

private:
    using Handler = void (*)(int);
    Handler m_previousInt;
    Handler m_previousTerm;
};

} // namespace ombrix::platform
