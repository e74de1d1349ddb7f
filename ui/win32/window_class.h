#pragma once
// The window classes of the window's own controls and windows, registered once per process. Each
// keeps one pointer-sized slot for its window's own data. Without a background the window paints
// all of itself; a window with the system's controls on it takes the face colour they are drawn on.
#include <windows.h>

#include <stdexcept>
#include <string>

namespace ombrix::ui {

inline void registerWindowClass(const char* name, WNDPROC procedure, UINT style, HBRUSH background = nullptr) {
    WNDCLASSA existing{};
    if (GetClassInfoA(GetModuleHandleA(nullptr), name, &existing)) return;
    WNDCLASSA windowClass{};
    windowClass.style = style;
    windowClass.lpfnWndProc = procedure;
    windowClass.cbWndExtra = sizeof(LONG_PTR);
    windowClass.hInstance = GetModuleHandleA(nullptr);
    windowClass.hCursor = LoadCursorA(nullptr, IDC_ARROW);
    windowClass.hbrBackground = background;
    windowClass.lpszClassName = name;
    if (!RegisterClassA(&windowClass))
        throw std::runtime_error(std::string("The window class ") + name + " could not be registered");
}

// The window procedure of a class each of whose windows belongs to one object: the object given
// as the creation parameter is kept in the window's slot from WM_NCCREATE on and handed every
// message; at WM_NCDESTROY, a window's last, each forgets the other. Owner declares
// `friend struct OwnedWindow<Owner>;` and has `HWND m_window` and `LRESULT handle(UINT, WPARAM, LPARAM)`.
template <class Owner>
struct OwnedWindow {
    static LRESULT CALLBACK procedure(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
        if (message == WM_NCCREATE) {
            auto* owner = static_cast<Owner*>(reinterpret_cast<CREATESTRUCTA*>(lParam)->lpCreateParams);
            owner->m_window = window;
            SetWindowLongPtrA(window, 0, reinterpret_cast<LONG_PTR>(owner));
        }
        auto* owner = reinterpret_cast<Owner*>(GetWindowLongPtrA(window, 0));
        if (!owner) return DefWindowProcA(window, message, wParam, lParam);
        if (message == WM_NCDESTROY) {
            SetWindowLongPtrA(window, 0, 0);
            owner->m_window = nullptr;
            return DefWindowProcA(window, message, wParam, lParam);
        }
        return owner->handle(message, wParam, lParam);
    }
};

} // namespace ombrix::ui
