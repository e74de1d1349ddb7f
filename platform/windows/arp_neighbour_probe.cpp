// Windows: SendARP asks the segment for each address, on threads of their own, since each call
// waits for the system's resolution to end.
#include "platform/neighbour_probe.h"
#include "protocol/mac_address.h"

#include "platform/system.h"
#include <algorithm>
#include <cstring>

#include <winsock2.h>
#include <ws2tcpip.h>

#include <iphlpapi.h>

#include <functional>
#include <thread>

namespace ombrix::platform {
namespace {

// Threads at a time: a free address holds its thread for the system's whole resolution time.
constexpr std::size_t AskedTogether = 64;

std::string systemMessage(DWORD code) {
    char text[256] = {};
    const DWORD size = FormatMessageA(FORMAT_MESSAGE_FROM_SYSTEM | FORMAT_MESSAGE_IGNORE_INSERTS, nullptr, code, 0,
                                      text, sizeof text, nullptr);
    std::string message(text, size);
    while (!message.empty() && (message.back() == '\n' || message.back() == '\r' || message.back() == '.')) {
        message.pop_back();
    }
    return "SendARP failed: " + (message.empty() ? "error " + std::to_string(code) : message);
}

void ask(NeighbourResult& result) {
    in_addr address{};
    std::memcpy(&address.s_addr, result.address.data(), sizeof address.s_addr); // already in network order
    unsigned char mac[8] = {};
    ULONG length = sizeof mac;
    const DWORD code = SendARP(address.s_addr, 0, mac, &length);
    if (code == NO_ERROR && length > 0) {
        result.answer = NeighbourAnswer::Answered;
        result.detail = protocol::hardwareAddressText({mac, std::min<std::size_t>(length, 8)});
    } else if (code == ERROR_BAD_NET_NAME) {
        result.answer = NeighbourAnswer::Silent; // what SendARP says when no reply came
    } else {
        // ERROR_GEN_FAILURE among them: it also stands for an address the system did not ask
        // (another subnet's, an adapter going down), so it is no answer either way.
        result.detail = systemMessage(code);
    }
}

class ArpNeighbourProbe final : public NeighbourProbe {
public:
    std::vector<NeighbourResult> probe(const std::vector<protocol::Ipv4>& addresses) override {
        std::vector<NeighbourResult> results;
        for (const auto& address : addresses) results.push_back({address, NeighbourAnswer::Unknown, {}});
        for (std::size_t start = 0; start < results.size(); start += AskedTogether) {
            std::vector<std::thread> threads;
            for (std::size_t i = start; i < results.size() && i < start + AskedTogether; ++i) {
                threads.emplace_back(ask, std::ref(results[i]));
            }
            for (auto& thread : threads) thread.join();
        }
        return results;
    }
};

} // namespace

std::unique_ptr<NeighbourProbe> makeSystemNeighbourProbe() { return std::make_unique<ArpNeighbourProbe>(); }

} // namespace ombrix::platform
