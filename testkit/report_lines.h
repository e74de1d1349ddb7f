#pragma once
// The interface report's lines as the memo shows them, for comparing whole reports.
#include <initializer_list>
#include <string>
#include <vector>

namespace ombrix::testing {

using Lines = std::vector<std::string>;

inline Lines reportBlock(const std::string& address, const std::string& mask, const std::string& gateway) {
    return {"", "  Active Route : ", "\tIP Address : " + address, "\tSubnet Mask : " + mask, "\tGateway : " + gateway,
            "", std::string(45, '*')};
}

inline Lines concat(std::initializer_list<Lines> parts) {
    Lines all;
    for (const auto& part : parts) all.insert(all.end(), part.begin(), part.end());
    return all;
}

} // namespace ombrix::testing
