/*
 * Implements a window class that frames other controls as a group box or a panel. createContainer
 * stores the frame kind in the window's extra bytes and the font through WM_SETFONT; containerProc
 * reads both back when it paints. Messages from child controls are sent on to the parent, so
 * through nested containers they climb one level at a time.
 */
#include "ui/win32/container_window.h"

#include "ui/win32/window_class.h"

namespace ombrix::ui {
namespace {

constexpr const char* ClassName = "OmbrixContainer";

// Where the frame kind is kept on each container window.
constexpr int FrameSlot = 0;

void paintGroupBox(HWND window, HDC dc, const RECT& client) {
    char caption[256] = {};
    const int length = GetWindowTextA(window, caption, sizeof caption);
    auto font = reinterpret_cast<HFONT>(SendMessageA(window, WM_GETFONT, 0, 0));
    const HGDIOBJ previous = SelectObject(dc, font ? static_cast<HGDIOBJ>(font) : GetStockObject(DEFAULT_GUI_FONT));
    TEXTMETRICA metrics{};
    GetTextMetricsA(dc, &metrics);
    RECT frame = client;
    // The line runs through the middle of the caption: with text 16 high the frame starts at 8.
    frame.top += metrics.tmHeight / 2;
    DrawEdge(dc, &frame, EDGE_ETCHED, BF_RECT);
    if (length > 0) {
        SIZE extent{};
        GetTextExtentPoint32A(dc, caption, length, &extent);
        // The opaque box blanks the line behind the caption with a pixel to spare on each side: a
        // caption 40 wide fills 8 to 50 and is drawn from 9 to 49.
        RECT text{8, 0, 8 + extent.cx + 2, metrics.tmHeight};
        SetBkColor(dc, GetSysColor(COLOR_BTNFACE));
        SetTextColor(dc, GetSysColor(IsWindowEnabled(window) ? COLOR_WINDOWTEXT : COLOR_GRAYTEXT));
        ExtTextOutA(dc, 9, 0, ETO_OPAQUE, &text, caption, static_cast<UINT>(length), nullptr);
    }
    SelectObject(dc, previous);
}

void paintPanel(HDC dc, const RECT& client) { FrameRect(dc, &client, GetSysColorBrush(COLOR_WINDOWFRAME)); }

LRESULT CALLBACK containerProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
    switch (message) {
    case WM_PAINT: {
        PAINTSTRUCT paint;
        HDC dc = BeginPaint(window, &paint);
        RECT client;
        GetClientRect(window, &client);
        FillRect(dc, &client, GetSysColorBrush(COLOR_BTNFACE));
        if (static_cast<ContainerFrame>(GetWindowLongPtrA(window, FrameSlot)) == ContainerFrame::GroupBox) {
            paintGroupBox(window, dc, client);
        } else {
            paintPanel(dc, client);
        }
        EndPaint(window, &paint);
        return 0;
    }
    // WM_PAINT fills the whole client area itself, so erasing first would only flicker.
    case WM_ERASEBKGND: return 1;
    case WM_SETFONT:
        SetPropA(window, "OmbrixFont", reinterpret_cast<HANDLE>(wParam));
        if (LOWORD(lParam)) InvalidateRect(window, nullptr, TRUE);
        return 0;
    case WM_GETFONT: return reinterpret_cast<LRESULT>(GetPropA(window, "OmbrixFont"));
    // The caption's colour depends on the enabled state.
    case WM_ENABLE: InvalidateRect(window, nullptr, TRUE); return 0;
    // Window properties must be removed before the window is gone; the font itself is not deleted
    // here.
    case WM_DESTROY: RemovePropA(window, "OmbrixFont"); return 0;
    // The children's notifications belong to the window that handles the design's events.
    case WM_COMMAND:
    case WM_NOTIFY:
    case WM_CTLCOLORSTATIC:
    case WM_CTLCOLOREDIT:
    case WM_CTLCOLORBTN:
    // The result goes back too, because the WM_CTLCOLOR messages are answered with a brush.
    case WM_DRAWITEM: return SendMessageA(GetParent(window), message, wParam, lParam);
    default: return DefWindowProcA(window, message, wParam, lParam);
    }
}

} // namespace

const char* containerClassName() {
    registerWindowClass(ClassName, containerProc, 0);
    return ClassName;
}

HWND createContainer(HWND parent, int id, const RECT& rect, const char* caption, ContainerFrame frame, HFONT font) {
    HWND window = CreateWindowExA(
        WS_EX_CONTROLPARENT, containerClassName(), caption, WS_CHILD | WS_VISIBLE | WS_CLIPSIBLINGS | WS_CLIPCHILDREN,
        rect.left, rect.top, rect.right - rect.left, rect.bottom - rect.top, parent,
        reinterpret_cast<HMENU>(static_cast<INT_PTR>(id)), GetModuleHandleA(nullptr), nullptr);
    if (!window) return nullptr;
    // Painting waits for the message loop, so the kind is in place before the first WM_PAINT.
    SetWindowLongPtrA(window, FrameSlot, static_cast<LONG_PTR>(frame));
    SendMessageA(window, WM_SETFONT, reinterpret_cast<WPARAM>(font), FALSE);
    return window;
}

} // namespace ombrix::ui
