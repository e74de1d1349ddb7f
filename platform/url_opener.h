#pragma once
#include <string>

namespace ombrix::platform {

// Hands an address to the desktop's default browser; whether that worked is not looked at.
class UrlOpener {
public:
    virtual ~UrlOpener() = default;
    virtual void open(const std::string& url) = 0;
};

} // namespace ombrix::platform
