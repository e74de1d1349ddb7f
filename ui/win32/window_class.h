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

} // namespace ombrix::ui
