// Linux: a saved page through the desktop's handler for the file, xdg-open, started without a shell.
#include "platform/document_opener.h"
#include "platform/system.h"

#include <spawn.h>
#include <sys/wait.h>

extern char** environ;

namespace ombrix::platform {
namespace {

class XdgDocumentOpener final : public DocumentOpener {
public:
    bool open(const std::filesystem::path& file) override {
        if (!isOpenableDocument(file)) return false;
        std::string program = "xdg-open";
        std::string path = file.string(); // absolute, so never taken for an option
        char* argv[] = {program.data(), path.data(), nullptr};
        pid_t pid = 0;
        if (posix_spawnp(&pid, "xdg-open", nullptr, nullptr, argv, environ) != 0) return false;
        int status = 0;
        if (waitpid(pid, &status, 0) != pid) return false; // xdg-open hands the file on and returns
        return WIFEXITED(status) && WEXITSTATUS(status) == 0;
    }
};

} // namespace

std::unique_ptr<DocumentOpener> makeSystemDocumentOpener() { return std::make_unique<XdgDocumentOpener>(); }

} // namespace ombrix::platform
