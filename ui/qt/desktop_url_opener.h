#pragma once
#include "platform/url_opener.h"

namespace ombrix::ui {

// The desktop's default browser, through Qt's desktop services.
class DesktopUrlOpener final : public platform::UrlOpener {
public:
    bool open(const std::string& url) override;
};

} // namespace ombrix::ui
