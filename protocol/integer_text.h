#pragma once
// The text-to-integer conversion that the target check and the editor fields share.
#include <cstdint>
#include <optional>
#include <stdexcept>
#include <string>
#include <string_view>

namespace ombrix::protocol {

class EConvertError : public std::runtime_error {
public:
    explicit EConvertError(const std::string& text);
};

// Leading blanks, then decimal digits with an optional sign, or "$", "x", "X", "0x", "0X" and
// hexadecimal digits taken as a 32-bit two's-complement value. Nothing may follow the digits.
std::optional<std::int32_t> tryStrToInt(std::string_view text);
// As tryStrToInt, but a refused text raises EConvertError.
std::int32_t StrToInt(std::string_view text);

} // namespace ombrix::protocol
