// Windows: a terminal's web page through the shell's default action for the address.
#include "platform/system.h"
#include "platform/web_page_address.h"

#include <windows.h>

#include <shellapi.h>

namespace ombrix::platform {
namespace {

class ShellUrlOpener final : public UrlOpener {
public:
    bool open(const std::string& url) override {
        if (!isWebPageAddress(url)) return false;
        const auto result = ShellExecuteA(nullptr, nullptr, url.c_str(), nullptr, nullptr, SW_SHOW);
        return reinterpret_cast<INT_PTR>(result) > 32; // the shell's documented mark of success
    }
};

} // namespace

std::unique_ptr<UrlOpener> makeSystemUrlOpener() { return std::make_unique<ShellUrlOpener>(); }

} // namespace ombrix::platform
