#pragma once
// MAC addresses as people write them: "00:0e:c6:a1:02:ff", "00-0E-C6-A1-02-FF", "000ec6a102ff"
// or the table's own "00 0E C6 A1 02 FF".
#include "protocol/bytes.h"

#include <optional>
#include <string_view>

namespace ombrix::cli {

// The six bytes, or nullopt when the text is not six bytes in one of those forms.
std::optional<protocol::MacAddress> parseMac(std::string_view text);

} // namespace ombrix::cli
