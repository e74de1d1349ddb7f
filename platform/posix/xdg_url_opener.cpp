// Linux: a terminal's web page through the desktop's opener, xdg-open, started without a shell.
#include "platform/posix/xdg_open.h"
#include "platform/system.h"
#include "platform/web_page_address.h"

namespace ombrix::platform {
namespace {

class XdgUrlOpener final : public UrlOpener {
public:
    bool open(const std::string& url) override { return isWebPageAddress(url) && runXdgOpen(url); }
};

} // namespace

std::unique_ptr<UrlOpener> makeSystemUrlOpener() { return std::make_unique<XdgUrlOpener>(); }

} // namespace ombrix::platform
