#include "ui/win32/site_frm.h"

#include "ui/win32/wide_text.h"
#include "ui/win32/window_class.h"

#include <windowsx.h>

#include <stdexcept>

namespace ombrix::ui {
namespace {

constexpr const char* ClassName = "OmbrixSiteFrm";
constexpr int DoorsId = 1;
constexpr UINT FirstMenuId = 1; // TrackPopupMenu answers 0 when nothing was chosen

} // namespace

std::unique_ptr<SiteFrm> SiteFrm::create(HWND owner, const DpiScale& scale, HFONT font, Chosen chosen, Left left) {
    registerWindowClass(ClassName, OwnedWindow<SiteFrm>::procedure, 0);
    // The object comes before its window because its address is the creation parameter.
    std::unique_ptr<SiteFrm> frm(new SiteFrm(scale, std::move(chosen), std::move(left)));
    RECT frame{0, 0, scale.px(design::SiteWindowWidth), scale.px(design::SiteWindowHeight)};
    constexpr DWORD Style = WS_OVERLAPPED | WS_CAPTION | WS_SYSMENU | WS_THICKFRAME;
    // The extended style matters here: a tool window has a lower caption than an ordinary one.
    AdjustWindowRectEx(&frame, Style, FALSE, WS_EX_TOOLWINDOW);
    const std::string caption(design::SiteWindowCaption);
    HWND window = CreateWindowExA(WS_EX_TOOLWINDOW, ClassName, caption.c_str(), Style, CW_USEDEFAULT, CW_USEDEFAULT,
                                  frame.right - frame.left, frame.bottom - frame.top, owner, nullptr,
                                  GetModuleHandleA(nullptr), frm.get());
    if (!window) throw std::runtime_error("The Site window could not be created");
    // A Unicode list, so every door's letters show.
    frm->Doors = CreateWindowExW(WS_EX_CLIENTEDGE, L"LISTBOX", L"",
                                 WS_CHILD | WS_VISIBLE | WS_VSCROLL | WS_TABSTOP | LBS_NOTIFY | LBS_OWNERDRAWFIXED |
                                     LBS_HASSTRINGS | LBS_NOINTEGRALHEIGHT,
                                 0, 0, 0, 0, window, reinterpret_cast<HMENU>(static_cast<INT_PTR>(DoorsId)),
                                 GetModuleHandleW(nullptr), nullptr);
    // The window is destroyed before the throw; the destructor that runs while unwinding tests
    // with IsWindow before destroying anything.
    if (!frm->Doors) {
        DestroyWindow(window);
        throw std::runtime_error("The Site window's list could not be created");
    }
    SendMessageW(frm->Doors, WM_SETFONT, reinterpret_cast<WPARAM>(font), FALSE);
    // The list was created with no size, so it gets the client area here; later changes come
    // through WM_SIZE.
    RECT client;
    GetClientRect(window, &client);
    MoveWindow(frm->Doors, 0, 0, client.right, client.bottom, FALSE);
    return frm;
}

SiteFrm::~SiteFrm() {
    // Windows destroys owned windows together with their owner, so the handle may already be dead
    // here.
    if (m_window && IsWindow(m_window)) DestroyWindow(m_window);
}

LRESULT SiteFrm::handle(UINT message, WPARAM wParam, LPARAM lParam) {
    switch (message) {
    case WM_CLOSE:
        if (m_left) m_left(frame());
        ShowWindow(m_window, SW_HIDE);
        return 0;
    case WM_SIZE:
        if (Doors) MoveWindow(Doors, 0, 0, LOWORD(lParam), HIWORD(lParam), TRUE);
        return 0;
    case WM_SETFOCUS:
        if (Doors) SetFocus(Doors);
        return 0;
    case WM_MEASUREITEM:
        reinterpret_cast<MEASUREITEMSTRUCT*>(lParam)->itemHeight = static_cast<UINT>(m_scale.px(design::GridRowHeight));
        return TRUE;
    case WM_DRAWITEM: drawLine(*reinterpret_cast<const DRAWITEMSTRUCT*>(lParam)); return TRUE;
    case WM_CONTEXTMENU:
        if (reinterpret_cast<HWND>(wParam) == Doors) popUpMenu(lParam);
        return 0;
    case WM_COMMAND:
        if (LOWORD(wParam) == DoorsId && (HIWORD(wParam) == LBN_SELCHANGE || HIWORD(wParam) == LBN_DBLCLK)) {
            const auto line = SendMessageW(Doors, LB_GETCURSEL, 0, 0);
            if (line != LB_ERR) m_chosen(static_cast<int>(line));
        }
        return 0;
    default: break;
    }
    return DefWindowProcA(m_window, message, wParam, lParam);
}

void SiteFrm::setMenu(MenuOf menuOf, ReplaceWith replaceWith) {
    m_menuOf = std::move(menuOf);
    m_replaceWith = std::move(replaceWith);
}

// The right button opens the menu of the line under it (`at`, on the screen), the keyboard (`at`
// -1, -1) that of the current line, below it.
void SiteFrm::popUpMenu(LPARAM at) {
    if (!m_menuOf) return;
    POINT point{GET_X_LPARAM(at), GET_Y_LPARAM(at)};
    LRESULT line = LB_ERR;
    if (point.x == -1 && point.y == -1) {
        line = SendMessageW(Doors, LB_GETCARETINDEX, 0, 0);
        RECT area{};
        if (line == LB_ERR ||
            SendMessageW(Doors, LB_GETITEMRECT, static_cast<WPARAM>(line), reinterpret_cast<LPARAM>(&area)) == LB_ERR) {
            return;
        }
        point = {area.left + m_scale.px(8), area.bottom};
        ClientToScreen(Doors, &point);
    } else {
        POINT inList = point;
        ScreenToClient(Doors, &inList);
        const LRESULT hit = SendMessageW(Doors, LB_ITEMFROMPOINT, 0, MAKELPARAM(inList.x, inList.y));
        if (HIWORD(hit) != 0) return; // below the last line
        line = LOWORD(hit);
    }
    if (line < 0 || static_cast<std::size_t>(line) >= m_lines.size()) return;
    const auto items = m_menuOf(static_cast<int>(line));
    HMENU menu = CreatePopupMenu();
    UINT id = FirstMenuId;
    for (const auto& item : items) {
        const UINT state = item.replaceWith ? MF_ENABLED : MF_GRAYED;
        AppendMenuW(menu, MF_STRING | state, id++, wideFromUtf8(item.caption).c_str());
    }
    const UINT chosen = static_cast<UINT>(TrackPopupMenu(
        menu, TPM_RETURNCMD | TPM_RIGHTBUTTON | TPM_LEFTALIGN | TPM_TOPALIGN, point.x, point.y, 0, m_window, nullptr));
    DestroyMenu(menu);
    if (chosen >= FirstMenuId && chosen < FirstMenuId + items.size()) {
        const auto& item = items[chosen - FirstMenuId];
        if (item.replaceWith && m_replaceWith) m_replaceWith(static_cast<int>(line), *item.replaceWith);
    }
}

// The line on its mark's colour in black; the current line in the system's highlight.
void SiteFrm::drawLine(const DRAWITEMSTRUCT& item) {
    // Windows sends item -1 when an empty list is to show its focus. The second test keeps the
    // index inside m_lines: with three lines, item 3 is refused.
    if (item.itemID == static_cast<UINT>(-1) || item.itemID >= m_lines.size()) return;
    const presenter::DoorLine& line = m_lines[item.itemID];
    const bool selected = (item.itemState & ODS_SELECTED) != 0;
    // The system's brush is shared and must not be deleted; the one for the mark's colour is made
    // for this drawing and is released right after the fill, or each repaint would leak one.
    HBRUSH brush = selected ? GetSysColorBrush(COLOR_HIGHLIGHT)
                            : CreateSolidBrush(RGB(line.fill.red, line.fill.green, line.fill.blue));
    FillRect(item.hDC, &item.rcItem, brush);
    if (!selected) DeleteObject(brush);
    SetBkMode(item.hDC, TRANSPARENT);
    SetTextColor(item.hDC, selected ? GetSysColor(COLOR_HIGHLIGHTTEXT) : RGB(0, 0, 0));
    const std::wstring text = wideFromUtf8(line.text);
    RECT area = item.rcItem;
    area.left += m_scale.px(3);
    DrawTextW(item.hDC, text.c_str(), static_cast<int>(text.size()), &area,
              DT_LEFT | DT_VCENTER | DT_SINGLELINE | DT_NOPREFIX | DT_END_ELLIPSIS);
    if (item.itemState & ODS_FOCUS) DrawFocusRect(item.hDC, &item.rcItem);
}

// The list is rebuilt whole; the line that was current stays current when it is still there.
void SiteFrm::showLines(const std::vector<presenter::DoorLine>& lines) {
    const auto current = SendMessageW(Doors, LB_GETCURSEL, 0, 0);
    m_lines = lines;
    // Drawing is off during the rebuild so that the list does not flicker line by line; the
    // InvalidateRect at the end then paints the result once.
    SendMessageW(Doors, WM_SETREDRAW, FALSE, 0);
    SendMessageW(Doors, LB_RESETCONTENT, 0, 0);
    for (const auto& line : m_lines) {
        const std::wstring text = wideFromUtf8(line.text);
        SendMessageW(Doors, LB_ADDSTRING, 0, reinterpret_cast<LPARAM>(text.c_str()));
    }
    if (current != LB_ERR && static_cast<std::size_t>(current) < m_lines.size()) {
        // LB_SETCURSEL sends no LBN_SELCHANGE, so restoring the line does not call m_chosen.
        SendMessageW(Doors, LB_SETCURSEL, static_cast<WPARAM>(current), 0);
    }
    SendMessageW(Doors, WM_SETREDRAW, TRUE, 0);
    InvalidateRect(Doors, nullptr, TRUE);
}

design::Rect SiteFrm::frame() const {
    RECT frame{};
    GetWindowRect(m_window, &frame);
    return {frame.left, frame.top, frame.right - frame.left, frame.bottom - frame.top};
}

void SiteFrm::bringForward(const std::optional<design::Rect>& kept) {
    // `kept` counts only on the first call; after that the window's own position stands, even
    // after it was closed and hidden.
    if (!m_placed) {
        // Where the user left it last time, else beside the owner where the screen has room, so
        // that its grid and buttons stay in view; it stays where it is moved.
        RECT owner, frame;
        HWND ownerWindow = GetWindow(m_window, GW_OWNER);
        GetWindowRect(ownerWindow, &owner);
        GetWindowRect(m_window, &frame);
        MONITORINFO monitor{};
        monitor.cbSize = sizeof monitor;
        // The whole primary screen is the fallback. When the owner's monitor answers, its work
        // area is used, which leaves out the taskbar.
        RECT work{0, 0, GetSystemMetrics(SM_CXSCREEN), GetSystemMetrics(SM_CYSCREEN)};
        if (GetMonitorInfoW(MonitorFromWindow(ownerWindow, MONITOR_DEFAULTTONEAREST), &monitor)) work = monitor.rcWork;
        const design::Rect place = design::siteWindowPlace(
            {owner.left, owner.top, owner.right - owner.left, owner.bottom - owner.top}, frame.right - frame.left,
            frame.bottom - frame.top, {work.left, work.top, work.right - work.left, work.bottom - work.top}, kept);
        SetWindowPos(m_window, nullptr, place.left, place.top, place.width, place.height, SWP_NOZORDER);
        m_placed = true;
    }
    ShowWindow(m_window, SW_SHOW);
    SetForegroundWindow(m_window);
}

} // namespace ombrix::ui
