#pragma once
// A terminal's answer to a configuration request, as a kind; its box text is derived from it.
#include <string>

namespace ombrix::discovery {

enum class AckKind { Success, Failure };

struct Acknowledgement {
    AckKind kind = AckKind::Failure;
    friend bool operator==(const Acknowledgement&, const Acknowledgement&) = default;
};

inline constexpr const char* AckSuccessText = "Success ! Please Refresh Again After 5 Seconds !";
inline constexpr const char* AckFailureText = "Failure !";

// The text of the acknowledgement's box.
inline std::string ackText(const Acknowledgement& ack) {
    return ack.kind == AckKind::Success ? AckSuccessText : AckFailureText;
}

} // namespace ombrix::discovery
