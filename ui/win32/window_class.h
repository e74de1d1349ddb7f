#pragma once
// The window classes of the window's own child controls, registered once per process. Each
// keeps one pointer-sized slot for its window's own data.
#include <windows.h>

#include <stdexcept>
#include <string>

namespace ombrix::ui {

inline void registerChildClass(const char* name, WNDPROC procedure, UINT style) {
    WNDCLASSA existing{};
    if (GetClassInfoA(GetModuleHandleA(nullptr), name, &existing)) return;
    WNDCLASSA windowClass{};
    windowClass.style = style;
    windowClass.lpfnWndProc = procedure;
    windowClass.cbWndExtra = sizeof(LONG_PTR);
    windowClass.hInstance = GetModuleHandleA(nullptr);
    windowClass.hCursor = LoadCursorA(nullptr, IDC_ARROW);
    windowClass.lpszClassName = name;
    if (!RegisterClassA(&windowClass))
        throw std::runtime_error(std::string("The window class ") + name + " could not be registered");
}

} // namespace ombrix::ui
