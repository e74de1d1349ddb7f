// Windows: a saved page through the shell's open of its path, by its wide name.
#include "platform/document_opener.h"
#include "platform/system.h"

#include <windows.h>

#include <shellapi.h>

namespace ombrix::platform {
namespace {

class ShellDocumentOpener final : public DocumentOpener {
public:
    bool open(const std::filesystem::path& file) override {
        if (!isOpenableDocument(file)) return false;
        const auto result = ShellExecuteW(nullptr, L"open", file.c_str(), nullptr, nullptr, SW_SHOW);
        return reinterpret_cast<INT_PTR>(result) > 32; // the shell's documented mark of success
    }
};

} // namespace

std::unique_ptr<DocumentOpener> makeSystemDocumentOpener() { return std::make_unique<ShellDocumentOpener>(); }

} // namespace ombrix::platform
