#pragma once
// The segment as a test says it: addresses that answer, that cannot be asked, all else silent.
// Counts what it was asked, so a test can see that only needed addresses go to the segment.
#include "platform/neighbour_probe.h"
#include "protocol/ipv4.h"

#include <map>
#include <string>
#include <vector>

namespace ombrix::testing {

class ScriptedProbe final : public platform::NeighbourProbe {
public:
    std::map<std::string, platform::NeighbourAnswer> answers;
    std::vector<std::string> asked;
    std::vector<platform::NeighbourResult> probe(const std::vector<protocol::Ipv4>& addresses) override {
        std::vector<platform::NeighbourResult> results;
        for (const auto& address : addresses) {
            asked.push_back(protocol::ipv4Text(address));
            const auto found = answers.find(asked.back());
            const auto answer = found == answers.end() ? platform::NeighbourAnswer::Silent : found->second;
            results.push_back({address, answer, answer == platform::NeighbourAnswer::Unknown ? "no table" : "02 AA"});
        }
        return results;
    }
};

} // namespace ombrix::testing
