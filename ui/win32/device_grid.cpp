/*
 * Draws a scrolling grid with a fixed heading row and a fixed first column over a device table.
 * Messages come in through handle; those that move the current cell, scroll or resize a column
 * change m_layout, refresh the scroll bars and invalidate the window, and paint later draws from
 * that state. Row looks given to setLooks colour and relabel the row-number column and supply the
 * tooltip text. Picks, double-clicks, copy and menu requests go to the parent as WM_COMMAND. After
 * the table's rows change, reload must run, since the layout keeps a row count of its own.
 */
#include "ui/win32/device_grid.h"

#include "ui/win32/control_ids.h"
#include "ui/win32/wide_text.h"
#include "ui/win32/window_class.h"

#include <commctrl.h>

#include <algorithm>
#include <cstring>
#include <stdexcept>

namespace ombrix::ui {
namespace {

constexpr const char* ClassName = "OmbrixDeviceGrid";
constexpr UINT_PTR HoverTool = 1;
constexpr UINT_PTR DoorKeyTool = 2;

// The tooltip control knows a tool by its window and id together, so each message about a tool
// starts from this.
TOOLINFOW toolOf(HWND grid, UINT_PTR id) {
    TOOLINFOW tool{};
    tool.cbSize = sizeof tool;
    tool.hwnd = grid;
    tool.uId = id;
    return tool;
}

void setTipText(HWND tips, HWND grid, UINT_PTR id, std::wstring& text) {
    TOOLINFOW tool = toolOf(grid, id);
    tool.lpszText = text.data();
    SendMessageW(tips, TTM_UPDATETIPTEXTW, 0, reinterpret_cast<LPARAM>(&tool));
}

// A colour without a fixed RGB value is asked from the system at each call; one not listed becomes
// the window text colour.
COLORREF colourOf(design::Colour colour) {
    if (auto rgb = design::fixedRgb(colour)) return RGB(rgb->red, rgb->green, rgb->blue);
    switch (colour) {
    case design::Colour::ActiveBorder: return GetSysColor(COLOR_ACTIVEBORDER);
    case design::Colour::ButtonFace: return GetSysColor(COLOR_BTNFACE);
    default: return GetSysColor(COLOR_WINDOWTEXT);
    }
}

std::vector<int> scaledWidths(const DpiScale& scale) {
    std::vector<int> widths;
    for (int width : design::GridColumnWidths) widths.push_back(scale.px(width));
    return widths;
}

} // namespace

DeviceGrid::DeviceGrid(const DpiScale& scale, const discovery::DeviceTable& table)
    : m_table(table), m_layout(scaledWidths(scale), scale.px(design::GridRowHeight)),
      m_maxTipWidth(scale.px(design::SiteWindowWidth)) {}

std::unique_ptr<DeviceGrid> DeviceGrid::create(HWND parent, int id, const RECT& rect, const DpiScale& scale, HFONT font,
                                               const discovery::DeviceTable& table) {
    // Without CS_DBLCLKS the system would send a second WM_LBUTTONDOWN in place of
    // WM_LBUTTONDBLCLK.
    registerWindowClass(ClassName, OwnedWindow<DeviceGrid>::procedure, CS_DBLCLKS);
    std::unique_ptr<DeviceGrid> grid(new DeviceGrid(scale, table));
    grid->m_font = font;
    // WM_CREATE is handled inside this call, so resize runs while m_tips is still null;
    // makeTooltips then reads the client area itself.
    HWND window = CreateWindowExA(
        WS_EX_CLIENTEDGE, ClassName, "", WS_CHILD | WS_VISIBLE | WS_TABSTOP | WS_HSCROLL | WS_VSCROLL | WS_CLIPSIBLINGS,
        rect.left, rect.top, rect.right - rect.left, rect.bottom - rect.top, parent,
        reinterpret_cast<HMENU>(static_cast<INT_PTR>(id)), GetModuleHandleA(nullptr), grid.get());
    if (!window) throw std::runtime_error("The control StringGrid could not be created");
    grid->makeTooltips();
    return grid;
}

LRESULT DeviceGrid::handle(UINT message, WPARAM wParam, LPARAM lParam) {
    switch (message) {
    case WM_CREATE: resize(); return 0;
    case WM_SIZE: resize(); return 0;
    case WM_ERASEBKGND: return 1;
    case WM_PAINT: {
        PAINTSTRUCT ps;
        HDC dc = BeginPaint(m_window, &ps);
        paint(dc);
        EndPaint(m_window, &ps);
        return 0;
    }
    case WM_VSCROLL: scroll(SB_VERT, LOWORD(wParam)); return 0;
    case WM_HSCROLL: scroll(SB_HORZ, LOWORD(wParam)); return 0;
    case WM_MOUSEWHEEL: {
        // A notch is 120 and positive away from the user: 120 gives -3, three rows up, and -240
        // gives six rows down.
        const int rows = -GET_WHEEL_DELTA_WPARAM(wParam) / WHEEL_DELTA * 3;
        m_layout.scrollTo(m_layout.topRow() + rows, m_layout.leftColumn());
        updateScrollBars();
        InvalidateRect(m_window, nullptr, FALSE);
        return 0;
    }
    case WM_LBUTTONDOWN: {
        SetFocus(m_window);
        const int x = static_cast<short>(LOWORD(lParam)), y = static_cast<short>(HIWORD(lParam));
        // An edge is looked for before a cell, so a press there starts a drag and picks nothing.
        // The capture keeps the moves coming when the mouse leaves the window.
        if (auto column = m_layout.columnEdgeAt(x, y)) {
            m_sizing = Sizing{*column, x, m_layout.columnWidth(*column)};
            SetCapture(m_window);
            return 0;
        }
        click(x, y);
        return 0;
    }
    case WM_MOUSEMOVE:
        // Captured moves can lie outside the window, so the coordinates are read as signed: 0xFFFB
        // is -5, not 65531.
        if (m_sizing) dragColumnEdge(static_cast<short>(LOWORD(lParam)));
        hover(static_cast<short>(LOWORD(lParam)), static_cast<short>(HIWORD(lParam)));
        return 0;
    case WM_LBUTTONUP:
        // Releasing the capture sends WM_CAPTURECHANGED, which clears m_sizing; a capture taken
        // away by another window ends the drag the same way.
        if (m_sizing) ReleaseCapture();
        return 0;
    case WM_CAPTURECHANGED: m_sizing.reset(); return 0;
    // The message carries no position, so it is asked for. During a drag the sizing cursor stays
    // even when the mouse is off the edge.
    case WM_SETCURSOR: {
        POINT at;
        GetCursorPos(&at);
        ScreenToClient(m_window, &at);
        if (LOWORD(lParam) != HTCLIENT || (!m_sizing && !m_layout.columnEdgeAt(at.x, at.y))) break;
        SetCursor(LoadCursorA(nullptr, IDC_SIZEWE));
        return TRUE;
    }
    // The first press of the pair has already come as WM_LBUTTONDOWN, so click has run before this
    // is sent.
    case WM_LBUTTONDBLCLK: notify(GridDoubleClickedCode); return 0;
    // The right button moves nothing; the system turns its release, the menu key and Shift+F10
    // into WM_CONTEXTMENU.
    case WM_CONTEXTMENU: askForMenu(lParam); return 0;
    case WM_KEYDOWN:
        hideDoorTip();
        if (key(wParam)) return 0;
        break;
    case WM_GETDLGCODE: return DLGC_WANTARROWS;
    case WM_KILLFOCUS: hideDoorTip(); [[fallthrough]];
    case WM_SETFOCUS: InvalidateRect(m_window, nullptr, FALSE); return 0;
    case WM_GETTEXTLENGTH: return static_cast<LRESULT>(tableText().size());
    // wParam counts the terminator: a buffer of 10 takes at most 9 characters. The length returned
    // leaves it out.
    case WM_GETTEXT: {
        if (wParam == 0) return 0;
        const std::string text = tableText();
        const std::size_t length = std::min<std::size_t>(text.size(), wParam - 1);
        std::memcpy(reinterpret_cast<char*>(lParam), text.data(), length);
        reinterpret_cast<char*>(lParam)[length] = '\0';
        return static_cast<LRESULT>(length);
    }
    case WM_SETTEXT: return TRUE; // the text is the table's
    case WM_SETFONT:
        m_font = reinterpret_cast<HFONT>(wParam);
        if (LOWORD(lParam)) InvalidateRect(m_window, nullptr, FALSE);
        return 0;
    case WM_GETFONT: return reinterpret_cast<LRESULT>(m_font);
    default: break;
    }
    return DefWindowProcA(m_window, message, wParam, lParam);
}

// The row count goes first, so that the scroll position and current cell are set for the new
// table. The parent is not notified, and the looks stay until setLooks replaces them.
void DeviceGrid::reload() {
    m_layout.setRowCount(m_table.rowCount());
    m_layout.scrollTo(1, 1);
    m_layout.setCurrent({1, 1});
    updateScrollBars();
    InvalidateRect(m_window, nullptr, FALSE);
}

// The first entry belongs to row 1. Going from no looks to no looks skips the repaint.
void DeviceGrid::setLooks(std::vector<std::optional<presenter::RowLook>> looks) {
    if (looks.empty() && m_looks.empty()) return;
    m_looks = std::move(looks);
    m_hoveredRow = -1; // the hovered row's text is looked up again
    InvalidateRect(m_window, nullptr, FALSE);
}

// Null for the heading row, for a row past the list and for a row without a look: with three
// entries, rows 1 to 3 read places 0 to 2. The pointer holds until the next setLooks.
const presenter::RowLook* DeviceGrid::look(int row) const {
    if (row < 1 || static_cast<std::size_t>(row) > m_looks.size()) return nullptr;
    const auto& found = m_looks[static_cast<std::size_t>(row - 1)];
    return found ? &*found : nullptr;
}

// Moves by the difference, from row 5 to row 12 by 7. Unlike click and key it sends no
// GridPickedCode, so the caller hears nothing back.
void DeviceGrid::selectRow(int row) {
    if (!m_layout.moveCurrent(0, row - m_layout.current().row)) return;
    updateScrollBars();
    InvalidateRect(m_window, nullptr, FALSE);
}

// The system's tooltip window in Unicode, so a door's name shows in any letters; its lines break
// at '\n' once it has a widest line.
void DeviceGrid::makeTooltips() {
    m_tips = CreateWindowExW(WS_EX_TOPMOST, TOOLTIPS_CLASSW, nullptr, WS_POPUP | TTS_NOPREFIX | TTS_ALWAYSTIP,
                             CW_USEDEFAULT, CW_USEDEFAULT, CW_USEDEFAULT, CW_USEDEFAULT, m_window, nullptr,
                             GetModuleHandleW(nullptr), nullptr);
    if (!m_tips) return; // the grid works without them; the Site window lists the doors too
    SendMessageW(m_tips, TTM_SETMAXTIPWIDTH, 0, m_maxTipWidth);
    std::wstring none;
    TOOLINFOW hover = toolOf(m_window, HoverTool);
    // TTF_SUBCLASS lets the tooltip watch the grid's mouse messages itself, so none are relayed by
    // hand.
    hover.uFlags = TTF_SUBCLASS;
    GetClientRect(m_window, &hover.rect);
    hover.lpszText = none.data();
    SendMessageW(m_tips, TTM_ADDTOOLW, 0, reinterpret_cast<LPARAM>(&hover));
    TOOLINFOW doorKey = toolOf(m_window, DoorKeyTool);
    // A tracking tool ignores the mouse and appears only on TTM_TRACKACTIVATE, at the point given
    // by TTM_TRACKPOSITION.
    doorKey.uFlags = TTF_TRACK | TTF_ABSOLUTE;
    doorKey.lpszText = none.data();
    SendMessageW(m_tips, TTM_ADDTOOLW, 0, reinterpret_cast<LPARAM>(&doorKey));
}

// The hovering tool covers the whole grid; its text follows the row under the mouse, and is empty
// (no tooltip) over a row without a door.
void DeviceGrid::hover(int x, int y) {
    if (!m_tips) return;
    const auto cell = m_layout.cellAt(x, y);
    const int row = cell ? cell->row : 0;
    if (row == m_hoveredRow) return;
    m_hoveredRow = row;
    const auto* site = look(row);
    std::wstring text = site ? withCrLf(wideFromUtf8(site->tooltip)) : std::wstring();
    setTipText(m_tips, m_window, HoverTool, text);
}

void DeviceGrid::showDoorTip() {
    const auto* site = look(m_layout.current().row);
    const auto box = m_layout.boxOf(m_layout.current());
    if (!m_tips || !site || !box) return;
    std::wstring text = withCrLf(wideFromUtf8(site->tooltip));
    setTipText(m_tips, m_window, DoorKeyTool, text);
    // Just under the cell: top 40 and height 20 give 60. Text and position are set before
    // activation, so the tip does not appear with old ones.
    POINT at{box->left, box->top + box->height};
    ClientToScreen(m_window, &at);
    SendMessageW(m_tips, TTM_TRACKPOSITION, 0, MAKELPARAM(at.x, at.y));
    TOOLINFOW tool = toolOf(m_window, DoorKeyTool);
    SendMessageW(m_tips, TTM_TRACKACTIVATE, TRUE, reinterpret_cast<LPARAM>(&tool));
    m_doorTipShown = true;
}

void DeviceGrid::hideDoorTip() {
    if (!m_doorTipShown) return;
    TOOLINFOW tool = toolOf(m_window, DoorKeyTool);
    SendMessageW(m_tips, TTM_TRACKACTIVATE, FALSE, reinterpret_cast<LPARAM>(&tool));
    m_doorTipShown = false;
}

void DeviceGrid::resize() {
    RECT client;
    GetClientRect(m_window, &client);
    if (m_tips) {
        TOOLINFOW hover = toolOf(m_window, HoverTool);
        hover.rect = client;
        SendMessageW(m_tips, TTM_NEWTOOLRECTW, 0, reinterpret_cast<LPARAM>(&hover));
    }
    m_layout.setViewSize(client.right, client.bottom);
    m_layout.setRowCount(m_table.rowCount());
    updateScrollBars();
}

// Both bars always show, disabled when there is nothing to scroll, as the design's grid has them.
// Positions run over the scrolled rows and columns (1 on); a page is what the view holds.
void DeviceGrid::updateScrollBars() {
    auto set = [this](int bar, int last, int maxFirst, int position) {
        SCROLLINFO info{};
        info.cbSize = sizeof info;
        info.fMask = SIF_ALL | SIF_DISABLENOSCROLL;
        info.nMin = 1;
        info.nMax = last;
        // Windows lets the thumb go no further than nMax - nPage + 1, so this page size makes the
        // last position maxFirst: with last 99 and maxFirst 90 the page is 10, and 99 - 10 + 1 =
        // 90.
        info.nPage = static_cast<UINT>(last + 1 - maxFirst);
        info.nPos = position;
        SetScrollInfo(m_window, bar, &info, TRUE);
    };
    set(SB_VERT, m_layout.rowCount() - 1, m_layout.maxTopRow(), m_layout.topRow());
    set(SB_HORZ, m_layout.columnCount() - 1, m_layout.maxLeftColumn(), m_layout.leftColumn());
}

void DeviceGrid::scroll(int bar, int request) {
    const bool vertical = bar == SB_VERT;
    int position = vertical ? m_layout.topRow() : m_layout.leftColumn();
    const int page = vertical ? m_layout.pageRows() : 1;
    switch (request) {
    case SB_LINEUP: position -= 1; break;
    case SB_LINEDOWN: position += 1; break;
    case SB_PAGEUP: position -= page; break;
    case SB_PAGEDOWN: position += page; break;
    case SB_TOP: position = 1; break;
    case SB_BOTTOM: position = vertical ? m_layout.maxTopRow() : m_layout.maxLeftColumn(); break;
    case SB_THUMBTRACK:
    case SB_THUMBPOSITION: {
        SCROLLINFO info{};
        info.cbSize = sizeof info;
        // The 32-bit track position is read here, as the message itself carries only 16 bits.
        info.fMask = SIF_TRACKPOS;
        GetScrollInfo(m_window, bar, &info);
        position = info.nTrackPos;
        break;
    }
    default: return;
    }
    if (vertical)
        m_layout.scrollTo(position, m_layout.leftColumn());
    else
        m_layout.scrollTo(m_layout.topRow(), position);
    updateScrollBars();
    InvalidateRect(m_window, nullptr, FALSE);
}

void DeviceGrid::click(int x, int y) {
    const auto cell = m_layout.cellAt(x, y);
    if (!cell || !m_layout.setCurrent(*cell)) return; // fixed cells and the empty area pick nothing
    updateScrollBars();
    InvalidateRect(m_window, nullptr, FALSE);
    notify(GridPickedCode);
}

void DeviceGrid::dragColumnEdge(int x) {
    // Reckoned from the start of the drag, not from the last move: a column 80 wide grabbed at 200
    // and dragged to 230 becomes 110. m_sizing must be set.
    m_layout.setColumnWidth(m_sizing->column, m_sizing->startWidth + x - m_sizing->startX);
    updateScrollBars();
    InvalidateRect(m_window, nullptr, FALSE);
}

// True means the key was used, even if the cell could not move, so DefWindowProc does not get it.
// Only a real move is notified.
bool DeviceGrid::key(WPARAM virtualKey) {
    bool moved = false;
    switch (virtualKey) {
    case VK_UP: moved = m_layout.moveCurrent(0, -1); break;
    case VK_DOWN: moved = m_layout.moveCurrent(0, 1); break;
    case VK_LEFT: moved = m_layout.moveCurrent(-1, 0); break;
    case VK_RIGHT: moved = m_layout.moveCurrent(1, 0); break;
    case VK_PRIOR: moved = m_layout.moveCurrent(0, -m_layout.pageRows()); break;
    case VK_NEXT: moved = m_layout.moveCurrent(0, m_layout.pageRows()); break;
    // Home and End ask for a move as long as the whole column count and leave it to moveCurrent to
    // stop at the edge.
    case VK_HOME: moved = m_layout.moveCurrent(-m_layout.columnCount(), 0); break;
    case VK_END: moved = m_layout.moveCurrent(m_layout.columnCount(), 0); break;
    case VK_F1 + design::DoorTipKey.number - 1:
        // GetKeyState is negative while a key is down: Ctrl must be held and Alt not, which also
        // rules out AltGr, reported as both.
        if (GetKeyState(VK_CONTROL) >= 0 || GetKeyState(VK_MENU) < 0) return false;
        showDoorTip();
        return true;
    case 'C':
        if (GetKeyState(VK_CONTROL) >= 0 || GetKeyState(VK_MENU) < 0) return false;
        notify(GridCopyCode);
        return true;
    default: return false;
    }
    if (moved) {
        updateScrollBars();
        InvalidateRect(m_window, nullptr, FALSE);
        notify(GridPickedCode);
    }
    return true;
}

void DeviceGrid::askForMenu(LPARAM screenPoint) {
    // The value -1 marks a request from the keyboard, which has no mouse point. The menu then goes
    // to the middle of the current cell: left 100 and width 60 give 130.
    if (screenPoint == -1) {
        const auto box = m_layout.boxOf(m_layout.current());
        m_menuPoint = box ? POINT{box->left + box->width / 2, box->top + box->height / 2} : POINT{0, 0};
        ClientToScreen(m_window, &m_menuPoint);
    } else {
        m_menuPoint = {static_cast<short>(LOWORD(screenPoint)), static_cast<short>(HIWORD(screenPoint))};
    }
    notify(GridMenuCode);
}

// SendMessage returns after the parent has handled the code, so state the parent may read has to
// be set before the call.
void DeviceGrid::notify(int code) {
    const int id = GetDlgCtrlID(m_window);
    SendMessageA(GetParent(m_window), WM_COMMAND, MAKEWPARAM(id, code), reinterpret_cast<LPARAM>(m_window));
}

// Drawn into a bitmap first, so scrolling through two thousand rows does not flicker.
void DeviceGrid::paint(HDC target) {
    RECT client;
    GetClientRect(m_window, &client);
    HDC dc = CreateCompatibleDC(target);
    // Made from target, because a new memory DC holds a one-bit bitmap and would yield a
    // monochrome one. At least one pixel each way covers an empty client area.
    HBITMAP bitmap = CreateCompatibleBitmap(target, std::max(1L, client.right), std::max(1L, client.bottom));
    const HGDIOBJ previousBitmap = SelectObject(dc, bitmap);
    const HGDIOBJ previousFont = SelectObject(dc, m_font);
    HBRUSH cells = CreateSolidBrush(colourOf(design::GridCellColour));
    FillRect(dc, &client, cells);
    DeleteObject(cells);
    SetBkMode(dc, TRANSPARENT);

    // Row 0 and column 0 are drawn at any scroll position: with rows 5 to 8 in view the list is 0,
    // 5, 6, 7, 8.
    std::vector<int> rows{0}, columns{0};
    for (int r = m_layout.topRow(); r <= m_layout.lastVisibleRow(); ++r) rows.push_back(r);
    for (int c = m_layout.leftColumn(); c <= m_layout.lastVisibleColumn(); ++c) columns.push_back(c);
    for (int row : rows) {
        for (int column : columns) {
            if (auto box = m_layout.boxOf({column, row})) paintCell(dc, {column, row}, *box);
        }
    }
    BitBlt(target, 0, 0, client.right, client.bottom, dc, 0, 0, SRCCOPY);
    SelectObject(dc, previousFont);
    SelectObject(dc, previousBitmap);
    DeleteObject(bitmap);
    DeleteDC(dc);
}

void DeviceGrid::paintCell(HDC dc, GridCell cell, const GridBox& box) {
    const bool fixed = cell.row == 0 || cell.column == 0;
    const bool current = !fixed && cell == m_layout.current();
    // The last pixel each way is left for the grid lines: a box 80 wide from 0 fills 0 to 78 and
    // has its line at 79.
    RECT area{box.left, box.top, box.left + box.width - 1, box.top + box.height - 1};
    const auto* site = cell.column == discovery::RowNumberColumn ? look(cell.row) : nullptr;
    COLORREF fill = colourOf(fixed ? design::GridFixedColour : design::GridCellColour);
    if (site) fill = RGB(site->fill.red, site->fill.green, site->fill.blue);
    COLORREF ink = colourOf(design::control("StringGrid").font.colour);
    if (current) {
        fill = GetSysColor(COLOR_HIGHLIGHT);
        ink = GetSysColor(COLOR_HIGHLIGHTTEXT);
    }
    HBRUSH brush = CreateSolidBrush(fill);
    FillRect(dc, &area, brush);
    DeleteObject(brush);
    // The grid lines: each cell's right and bottom edge.
    RECT right{area.right, box.top, area.right + 1, box.top + box.height};
    RECT bottom{box.left, area.bottom, box.left + box.width, area.bottom + 1};
    FillRect(dc, &right, static_cast<HBRUSH>(GetStockObject(BLACK_BRUSH)));
    FillRect(dc, &bottom, static_cast<HBRUSH>(GetStockObject(BLACK_BRUSH)));
    const std::string& text = site ? site->fixedText : m_table.cell(cell.column, cell.row);
    SetTextColor(dc, ink);
    RECT textArea{area.left + 2, area.top, area.right - 1, area.bottom};
    DrawTextA(dc, text.c_str(), static_cast<int>(text.size()), &textArea,
              DT_LEFT | DT_VCENTER | DT_SINGLELINE | DT_NOPREFIX);
    // DrawFocusRect inverts pixels, so it is drawn once, on the freshly filled cell.
    if (current && GetFocus() == m_window) DrawFocusRect(dc, &area);
}

// Includes the heading row and takes the look's text as paintCell does, so the window text matches
// what the grid shows. Tabs part the fields and each row ends in CR LF.
std::string DeviceGrid::tableText() const {
    std::string text;
    for (int row = 0; row < m_table.rowCount(); ++row) {
        for (int column = 0; column < discovery::DeviceTable::ColCount; ++column) {
            if (column > 0) text += '\t';
            const auto* site = column == discovery::RowNumberColumn ? look(row) : nullptr;
            text += site ? site->fixedText : m_table.cell(column, row);
        }
        text += "\r\n";
    }
    return text;
}

} // namespace ombrix::ui
