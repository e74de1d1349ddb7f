// Linux: a saved page through the desktop's handler for the file, xdg-open, started without a shell.
#include "platform/document_opener.h"
#include "platform/posix/xdg_open.h"
#include "platform/system.h"

namespace ombrix::platform {
namespace {

class XdgDocumentOpener final : public DocumentOpener {
public:
    // The path is absolute, so xdg-open never takes it for an option.
    bool open(const std::filesystem::path& file) override {
        return isOpenableDocument(file) && runXdgOpen(file.string());
    }
};

} // namespace

std::unique_ptr<DocumentOpener> makeSystemDocumentOpener() { return std::make_unique<XdgDocumentOpener>(); }

} // namespace ombrix::platform
