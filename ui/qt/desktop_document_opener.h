#pragma once
#include "platform/document_opener.h"

namespace ombrix::ui {

// A saved page in the desktop's browser, through Qt's desktop services.
class DesktopDocumentOpener final : public platform::DocumentOpener {
public:
    bool open(const std::filesystem::path& file) override;
};

} // namespace ombrix::ui
