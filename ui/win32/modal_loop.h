#pragma once
// A window of the program's own made modal over its owner: the owner disabled, the window shown
// with `focus` in it, and a message loop of its own with the dialog keys (Tab, Return, Escape)
// until `closed` is set or the window is gone. A quit asked meanwhile is left for the main loop.
// The owner is enabled first, so that it takes the activation back as the window goes.
#include <windows.h>

namespace ombrix::ui {

inline void runModal(HWND owner, HWND window, HWND focus, const bool& closed) {
    EnableWindow(owner, FALSE);
    ShowWindow(window, SW_SHOW);
    SetFocus(focus);
    if (focus) SendMessageW(focus, EM_SETSEL, 0, -1); // a field's text selected, as the system's dialogs do
    MSG message;
    while (!closed && IsWindow(window)) {
        const BOOL got = GetMessageW(&message, nullptr, 0, 0);
        if (got <= 0) {
            PostQuitMessage(got == 0 ? static_cast<int>(message.wParam) : 1); // the main loop's to take
            break;
        }
        if (IsDialogMessageW(window, &message)) continue;
        TranslateMessage(&message);
        DispatchMessageW(&message);
    }
    EnableWindow(owner, TRUE);
    if (IsWindow(window)) DestroyWindow(window);
    SetActiveWindow(owner);
}

} // namespace ombrix::ui
