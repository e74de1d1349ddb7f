// The grid's context menu, the clipboard and the save dialog of the Windows window. Texts cross
// to the system as UTF-16, so every character of a list reaches the clipboard and every path the
// dialog gives back is kept whole.
#include "ui/win32/device_grid.h"
#include "ui/win32/search_frm.h"

#include <commdlg.h>

#include <cstring>
#include <stdexcept>

namespace ombrix::ui {
namespace {

std::wstring wide(std::string_view utf8) {
    if (utf8.empty()) return {};
    const int length = MultiByteToWideChar(CP_UTF8, 0, utf8.data(), static_cast<int>(utf8.size()), nullptr, 0);
    std::wstring text(static_cast<std::size_t>(length), L'\0');
    MultiByteToWideChar(CP_UTF8, 0, utf8.data(), static_cast<int>(utf8.size()), text.data(), length);
    return text;
}

// The clipboard's text format ends lines with CR LF.
std::wstring withCrLf(const std::wstring& text) {
    std::wstring out;
    out.reserve(text.size() + text.size() / 16);
    for (const wchar_t c : text) {
        if (c == L'\n') out.push_back(L'\r');
        out.push_back(c);
    }
    return out;
}

constexpr UINT FirstMenuId = 1; // TrackPopupMenu answers 0 when nothing was chosen

} // namespace

void TSearchFrm::showGridMenu() {
    if (!IsWindowEnabled(StringGrid)) return;
    HMENU menu = CreatePopupMenu();
    UINT id = FirstMenuId;
    for (const auto& item : design::GridMenu) {
        std::wstring caption = wide(item.caption);
        if (!item.shortcut.empty()) caption += L"\t" + wide(item.shortcut);
        const UINT state = m_form->gridCommandUsable(item.command) ? MF_ENABLED : MF_GRAYED;
        AppendMenuW(menu, MF_STRING | state, id++, caption.c_str());
    }
    const POINT at = m_grid->menuPoint();
    const UINT chosen = static_cast<UINT>(TrackPopupMenu(
        menu, TPM_RETURNCMD | TPM_RIGHTBUTTON | TPM_LEFTALIGN | TPM_TOPALIGN, at.x, at.y, 0, m_window, nullptr));
    DestroyMenu(menu);
    if (chosen >= FirstMenuId && chosen < FirstMenuId + std::size(design::GridMenu)) {
        m_form->GridMenuClick(design::GridMenu[chosen - FirstMenuId].command);
    }
}

void TSearchFrm::copyToClipboard(const std::string& text) {
    const std::wstring unicode = withCrLf(wide(text));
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

std::optional<std::filesystem::path> TSearchFrm::askSavePath(const std::string& proposedName) {
    std::wstring file = wide(proposedName);
    file.resize(32768, L'\0');
    OPENFILENAMEW dialog{};
    dialog.lStructSize = sizeof dialog;
    dialog.hwndOwner = m_window;
    dialog.lpstrFilter = L"CSV files (*.csv)\0*.csv\0All files (*.*)\0*.*\0";
    dialog.lpstrFile = file.data();
    dialog.nMaxFile = static_cast<DWORD>(file.size());
    dialog.lpstrTitle = L"Save list as";
    dialog.lpstrDefExt = L"csv";
    dialog.Flags = OFN_OVERWRITEPROMPT | OFN_PATHMUSTEXIST | OFN_NOCHANGEDIR | OFN_EXPLORER;
    if (!GetSaveFileNameW(&dialog)) return std::nullopt;
    file.resize(file.find(L'\0'));
    return std::filesystem::path(file);
}

} // namespace ombrix::ui
