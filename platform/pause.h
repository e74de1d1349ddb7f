#pragma once
// The fixed waits of the search and the configuration change; tests replace it to run without real time.
namespace ombrix::platform {

class Pause {
public:
    virtual ~Pause() = default;
    virtual void sleepMs(int milliseconds) = 0;
};

} // namespace ombrix::platform
