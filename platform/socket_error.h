#pragma once
#include <stdexcept>
#include <string>

namespace ombrix::platform {

// Raised by the UDP endpoint with the wording installers know from the endpoint component.
class SocketError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

} // namespace ombrix::platform
