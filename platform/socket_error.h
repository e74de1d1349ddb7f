#pragma once
#include <stdexcept>
#include <string>

namespace ombrix::platform {

// Raised by the UDP endpoint and the page server: "Socket Error # N" and the system's description,
// or a fixed sentence for the failures installers meet most.
class SocketError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

} // namespace ombrix::platform
