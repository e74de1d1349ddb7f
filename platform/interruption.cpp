/*
 * Turns SIGINT and SIGTERM into a flag that the running work polls. The handler does nothing but
 * set it, as little else is allowed inside a signal handler.
 */
#include "platform/interruption.h"

#include <csignal>

namespace ombrix::platform {
namespace {

volatile std::sig_atomic_t stopAsked = 0;
extern "C" void askStop(int) { stopAsked = 1; }

} // namespace

InterruptionWatch::InterruptionWatch() {
    // Cleared before the handlers go in, so a stop from an earlier watch doesn't end this one.
    stopAsked = 0;
    m_previousInt = std::signal(SIGINT, askStop);
    m_previousTerm = std::signal(SIGTERM, askStop);
}

InterruptionWatch::~InterruptionWatch() {
    std::signal(SIGINT, m_previousInt);
    std::signal(SIGTERM, m_previousTerm);
}

bool InterruptionWatch::asked() { return stopAsked != 0; }

bool InterruptionWatch::pauseUnlessAsked(Pause& pause, int ms) {
    // Sleeps in whole steps of 100 ms, so 250 takes 300 unless a stop comes.
    for (int waited = 0; waited < ms && !asked(); waited += 100) pause.sleepMs(100);
    return !asked();
}

} // namespace ombrix::platform
