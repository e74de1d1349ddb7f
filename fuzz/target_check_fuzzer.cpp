// The search target check: whatever was pasted into the field, an accepted target denotes one
// address, and that address written out is accepted as the same address.
#include "discovery/target_check.h"
#include "protocol/ipv4.h"

#include <cstdlib>
#include <string>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    using namespace ombrix::discovery;
    const std::string text(reinterpret_cast<const char*>(data), size);
    const auto target = checkTarget(text);
    if (target && checkTarget(ombrix::protocol::ipv4Text(*target)) != target) std::abort();
    for (char c : text) {
        const char passed = filterTargetKey(c);
        if (passed != '\0' && passed != c) std::abort();
    }
    return 0;
}
