#pragma once
// The cycle's controls without a window: mode, target and sweep flag as set, progress kept.
// As constructed it stands for a broadcast search.
#include "discovery/discovery_cycle.h"

#include <functional>
#include <vector>

namespace ombrix::testing {

class ScriptedControls final : public discovery::CycleControls {
public:
    bool specific = false;
    std::string target;
    int position = 0;
    bool running = true;
    int eventRounds = 0;
    std::vector<int> positions;
    std::function<void()> onEvents;

    bool specificMode() override { return specific; }
    std::string targetText() override { return target; }
    int progress() override { return position; }
    void setProgress(int p) override {
        position = p;
        positions.push_back(p);
    }
    void processPendingEvents() override {
        ++eventRounds;
        if (onEvents) onEvents();
    }
    bool scanRunning() override { return running; }
};

} // namespace ombrix::testing
