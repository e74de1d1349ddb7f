// Windows: a terminal's web page through the shell's default action for the address.
#include "platform/system.h"
#include "platform/web_page_address.h"

#include <windows.h>

#include <shellapi.h>

namespace ombrix::platform {
namespace {

class ShellUrlOpener final : public UrlOpener {
public:
    void open(const std::string& url) override {
        if (!isWebPageAddress(url)) return;
        ShellExecuteA(nullptr, nullptr, url.c_str(), nullptr, nullptr, SW_SHOW);
    }
};

} // namespace

std::unique_ptr<UrlOpener> makeSystemUrlOpener() { return std::make_unique<ShellUrlOpener>(); }

} // namespace ombrix::platform
