#pragma once
// Window stand-ins for searches run without a window: broadcast mode, no progress, no events;
// acknowledgements taken and forgotten.
#include "discovery/acknowledgement_queue.h"
#include "discovery/discovery_cycle.h"

namespace ombrix::testing {

class BroadcastControls final : public discovery::CycleControls {
public:
    bool specificMode() override { return false; }
    std::string targetText() override { return ""; }
    int progress() override { return 0; }
    void setProgress(int) override {}
    void processPendingEvents() override {}
    bool scanRunning() override { return false; }
};

class IgnoredAcknowledgements final : public discovery::AcknowledgementSink {
public:
    void post(const std::string&) override {}
};

} // namespace ombrix::testing
