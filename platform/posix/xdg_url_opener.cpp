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
    void open(const std::string& url) override {
        if (!isWebPageAddress(url)) return;
        std::string program = "xdg-open";
        std::string address = url;
        char* argv[] = {program.data(), address.data(), nullptr};
        pid_t pid = 0;
        if (posix_spawnp(&pid, "xdg-open", nullptr, nullptr, argv, environ) != 0) return;
        waitpid(pid, nullptr, 0); // xdg-open hands the address on and returns
    }
};

} // namespace

std::unique_ptr<UrlOpener> makeSystemUrlOpener() { return std::make_unique<XdgUrlOpener>(); }

} // namespace ombrix::platform
