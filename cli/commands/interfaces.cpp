// `ombrix interfaces`: the usable local addresses, in the order searches use them.
#include "cli/command_run.h"
#include "cli/commands/commands.h"

namespace ombrix::cli {
namespace {

class Interfaces final : public Command {
public:
    void addOptions(CLI::App&) override {}
    int run(Environment& env) override {
        CommandRun run(env, discovery::AnswerWaitMs);
        for (const auto& address : run.searchedFrom()) env.out << address << '\n';
        return ExitSuccess;
    }
};

} // namespace

std::unique_ptr<Command> makeInterfaces() { return std::make_unique<Interfaces>(); }

} // namespace ombrix::cli
