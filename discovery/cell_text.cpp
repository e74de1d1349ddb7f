#include "discovery/cell_text.h"

namespace ombrix::discovery {

std::string addressText(const protocol::Ipv4& address) {
    std::string text;
    for (std::size_t i = 0; i < address.size(); ++i) {
        if (i > 0) text += '.';
        text += std::to_string(address[i]);
    }
    return text;
}

std::string macText(const protocol::MacAddress& mac) {
    static constexpr char Digits[] = "0123456789ABCDEF";
    std::string text;
    for (std::size_t i = 0; i < mac.size(); ++i) {
        if (i > 0) text += ' ';
        text += Digits[mac[i] >> 4];
        text += Digits[mac[i] & 0x0F];
    }
    return text;
}

} // namespace ombrix::discovery
