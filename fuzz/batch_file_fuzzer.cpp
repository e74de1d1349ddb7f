// An apply file: any bytes are read as CSV and planned against a fixed search. Whatever the file,
// a planned change carries settings the request may carry, no MAC is planned twice, no change goes
// to a MAC that answered with conflicting settings, and every problem is valid UTF-8 without
// control characters.
#include "files/batch_file.h"
#include "fuzz/utf8_check.h"
#include "testkit/answers.h"
#include "words/plan_words.h"

#include <cstdlib>
#include <set>

namespace {

using namespace ombrix;

const session::Inventory& searched() {
    static const session::Inventory inventory =
        session::makeInventory({{testing::deviceRecord(0x0A, {10, 51, 1, 10}), {"10.51.1.1", {10, 51, 1, 10}}, {}},
                                {testing::deviceRecord(0x0C, {10, 51, 1, 30}),
                                 {"10.51.1.1", {10, 51, 1, 30}},
                                 {{"10.51.1.1", {10, 51, 1, 99}}}}},
                               nullptr, {{"eth0", {{{10, 51, 1, 1}, {255, 255, 255, 0}}}, {}}}, 0, std::nullopt);
    return inventory;
}

bool hasControl(std::string_view text) {
    for (std::size_t i = 0; i < text.size(); ++i) {
        const auto c = static_cast<unsigned char>(text[i]);
        if (c < 0x20 || c == 0x7F) return true;
        if (c == 0xC2 && i + 1 < text.size() && static_cast<unsigned char>(text[i + 1]) <= 0x9F) return true;
    }
    return false;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string_view text(reinterpret_cast<const char*>(data), size);
    const files::BatchFile file = files::readBatchFile(text);
    const session::BatchPlan plan = session::planBatch(file.entries, searched(), {});
    std::set<protocol::MacAddress> planned;
    for (const auto& change : plan.changes) {
        if (config::checkSettings(change.settings)) std::abort();
        if (!planned.insert(change.settings.mac).second) std::abort();
        if (change.settings.mac[5] == 0x0C) std::abort(); // answered with conflicting settings
        if (change.changesNothing()) std::abort();        // sent only with --force
    }
    const std::vector<std::string> planProblems = words::planProblemTexts(plan);
    for (const auto* problems : {&file.problems, &planProblems}) {
        for (const auto& problem : *problems) {
            if (!fuzzing::validUtf8(problem) || hasControl(problem)) std::abort();
        }
    }
    return 0;
}
