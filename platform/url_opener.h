#pragma once
#include <string>

namespace ombrix::platform {

// Hands an address to the desktop's default browser. The result tells whether the address was
// handed on (not whether a page showed): the window does not look at it, the command line does.
class UrlOpener {
public:
    virtual ~UrlOpener() = default;
    virtual bool open(const std::string& url) = 0;
};

} // namespace ombrix::platform
