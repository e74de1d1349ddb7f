// The grid's context menu, the clipboard and the file dialogs of the Windows window. Texts cross
// to the system as UTF-16, so every character of a list reaches the clipboard and every path the
// dialog gives back is kept whole.
#include "ui/win32/device_grid.h"
#include "ui/win32/search_frm.h"
#include "ui/win32/wide_text.h"

#include <commdlg.h>

#include <cstring>
#include <stdexcept>

namespace ombrix::ui {
namespace {

constexpr UINT FirstMenuId = 1; // TrackPopupMenu answers 0 when nothing was chosen

} // namespace

void TSearchFrm::showGridMenu() {
    if (!IsWindowEnabled(StringGrid)) return;
    HMENU menu = CreatePopupMenu();
    UINT id = FirstMenuId;
    for (const auto& item : design::GridMenu) {
        if (item.afterSeparator) AppendMenuW(menu, MF_SEPARATOR, 0, nullptr);
        std::wstring caption = wideFromUtf8(item.caption);
        if (!item.shortcut.empty()) caption += L"\t" + wideFromUtf8(item.shortcut);
        const UINT state = m_form->gridCommandUsable(item.command) ? MF_ENABLED : MF_GRAYED;
        AppendMenuW(menu, MF_STRING | state, id++, caption.c_str());
    }
    const POINT at = m_grid->menuPoint();
    const UINT chosen = static_cast<UINT>(TrackPopupMenu(
        menu, TPM_RETURNCMD | TPM_RIGHTBUTTON | TPM_LEFTALIGN | TPM_TOPALIGN, at.x, at.y, 0, m_window, nullptr));
    DestroyMenu(menu);
    if (chosen >= FirstMenuId && chosen < FirstMenuId + std::size(design::GridMenu)) {
        m_form->gridCommandChosen(design::GridMenu[chosen - FirstMenuId].command);
    }
}

void TSearchFrm::copyToClipboard(const std::string& text) {
    const std::wstring unicode = withCrLf(wideFromUtf8(text));
    const std::size_t bytes = (unicode.size() + 1) * sizeof(wchar_t);
    HGLOBAL memory = GlobalAlloc(GMEM_MOVEABLE, bytes);
    void* locked = memory ? GlobalLock(memory) : nullptr;
    if (!locked) {
        if (memory) GlobalFree(memory);
        throw std::runtime_error("Nothing was copied: the system gave no memory for the clipboard");
    }
    std::memcpy(locked, unicode.c_str(), bytes);
    GlobalUnlock(memory);
    // Another program (a clipboard manager, a remote desktop) may hold the clipboard for a moment.
    bool opened = false;
    for (int attempt = 0; attempt < 10 && !(opened = OpenClipboard(m_window)); ++attempt) Sleep(20);
    if (!opened) {
        GlobalFree(memory);
        throw std::runtime_error("Nothing was copied: another program holds the clipboard");
    }
    EmptyClipboard();
    // Once set, the memory is the clipboard's.
    const bool set = SetClipboardData(CF_UNICODETEXT, memory) != nullptr;
    if (!set) GlobalFree(memory);
    CloseClipboard();
    if (!set) throw std::runtime_error("Nothing was copied: the clipboard did not take the text");
}

namespace {

// "CSV files (*.csv)\0*.csv\0All files (*.*)\0*.*\0"
std::wstring filterOf(const design::FileQuestion& question) {
    const std::wstring pattern = L"*." + wideFromUtf8(question.extension);
    std::wstring filter = wideFromUtf8(question.kind) + L" (" + pattern + L")" + L'\0' + pattern + L'\0';
    filter += std::wstring(L"All files (*.*)") + L'\0' + L"*.*" + L'\0';
    return filter;
}

// Asks the system's dialog; `file` is the name it starts on and, afterwards, the one chosen.
std::optional<std::filesystem::path> askFile(HWND owner, const design::FileQuestion& question, std::wstring file,
                                             bool save) {
    file.resize(32768, L'\0');
    const std::wstring filter = filterOf(question);
    const std::wstring title = wideFromUtf8(question.title);
    const std::wstring extension = wideFromUtf8(question.extension);
    OPENFILENAMEW dialog{};
    dialog.lStructSize = sizeof dialog;
    dialog.hwndOwner = owner;
    dialog.lpstrFilter = filter.c_str();
    dialog.lpstrFile = file.data();
    dialog.nMaxFile = static_cast<DWORD>(file.size());
    dialog.lpstrTitle = title.c_str();
    dialog.lpstrDefExt = extension.c_str();
    dialog.Flags = OFN_PATHMUSTEXIST | OFN_NOCHANGEDIR | OFN_EXPLORER |
                   (save ? OFN_OVERWRITEPROMPT : OFN_FILEMUSTEXIST | OFN_HIDEREADONLY);
    if (!(save ? GetSaveFileNameW(&dialog) : GetOpenFileNameW(&dialog))) return std::nullopt;
    file.resize(file.find(L'\0'));
    return std::filesystem::path(file);
}

} // namespace

std::optional<std::filesystem::path> TSearchFrm::askSavePath(const design::FileQuestion& question) {
    return askFile(m_window, question, wideFromUtf8(question.proposedName), true);
}

std::optional<std::filesystem::path> TSearchFrm::askOpenPath(const design::FileQuestion& question,
                                                             const std::optional<std::filesystem::path>& proposed) {
    return askFile(m_window, question, proposed ? proposed->wstring() : std::wstring(), false);
}

} // namespace ombrix::ui
