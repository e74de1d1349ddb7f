#pragma once
// The number grammar of the window's fields, as they were designed: the search target's four parts
// (discovery/target_check.h) and the editor fields' values (config/) are read by it. It takes more
// than decimal digits; the command line reads addresses and settings with protocol/ipv4.h.
#include <cstdint>
#include <optional>
#include <stdexcept>
#include <string>
#include <string_view>

namespace ombrix::protocol {

// "'x' is not a valid integer value", the words the window shows for a field it cannot read.
class FieldNumberError : public std::runtime_error {
public:
    explicit FieldNumberError(const std::string& text);
};

// Leading blanks, then decimal digits with an optional sign, or "$", "x", "X", "0x", "0X" and
// hexadecimal digits taken as a 32-bit two's-complement value. Nothing may follow the digits.
std::optional<std::int32_t> readFieldNumber(std::string_view text);
// As readFieldNumber, but a refused text raises FieldNumberError.
std::int32_t fieldNumber(std::string_view text);

} // namespace ombrix::protocol
