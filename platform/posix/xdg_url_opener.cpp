// Linux: a terminal's web page through the desktop's opener, xdg-open, started without a shell.
#include "platform/system.h"
#include "platform/web_page_address.h"

#include <spawn.h>
#include <sys/wait.h>

extern char** environ;

namespace ombrix::platform {
namespace {

class XdgUrlOpener final : public UrlOpener {
public:
    bool open(const std::string& url) override {
        if (!isWebPageAddress(url)) return false;
        std::string program = "xdg-open";
        std::string address = url;
        char* argv[] = {program.data(), address.data(), nullptr};
        pid_t pid = 0;
        if (posix_spawnp(&pid, "xdg-open", nullptr, nullptr, argv, environ) != 0) return false;
        int status = 0;
        if (waitpid(pid, &status, 0) != pid) return false; // xdg-open hands the address on and returns
        // A shell that could not run xdg-open ends with 127; xdg-open itself with 3 or 4 on failure.
        return WIFEXITED(status) && WEXITSTATUS(status) == 0;
    }
};

} // namespace

std::unique_ptr<UrlOpener> makeSystemUrlOpener() { return std::make_unique<XdgUrlOpener>(); }

} // namespace ombrix::platform
