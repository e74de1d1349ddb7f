/*
 * Shows modal system boxes titled with the application's name: notes and questions come as UTF-8
 * and go as UTF-16 to MessageBoxW, while messages and exception texts go as bytes to MessageBoxA,
 * which reads them in the ANSI code page.
 */
#include "ui/win32/win32_message_boxes.h"

#include "design/window_design.h"
#include "ui/win32/wide_text.h"

#include <string>

namespace ombrix::ui {

namespace {
const std::string& title() {
    static const std::string text(design::ApplicationTitle);
    return text;
}
// A null handle, or one whose window is gone, gives a box without an owner, since MessageBox fails
// on an invalid one.
HWND ownerOrNone(HWND owner) { return owner && IsWindow(owner) ? owner : nullptr; }
const std::wstring& wideTitle() {
    static const std::wstring text = wideFromUtf8(design::ApplicationTitle);
    return text;
}
} // namespace

void Win32MessageBoxes::showNote(const std::string& utf8) {
    MessageBoxW(ownerOrNone(m_owner), withCrLf(wideFromUtf8(utf8)).c_str(), wideTitle().c_str(), MB_OK);
}

// No is the default button, so a hasty Enter declines; a box that cannot be shown returns 0, which
// counts as No too.
bool Win32MessageBoxes::confirm(const std::string& utf8) {
    return MessageBoxW(ownerOrNone(m_owner), withCrLf(wideFromUtf8(utf8)).c_str(), wideTitle().c_str(),
                       MB_YESNO | MB_ICONQUESTION | MB_DEFBUTTON2) == IDYES;
}

void Win32MessageBoxes::showMessage(const std::string& text) {
    MessageBoxA(ownerOrNone(m_owner), text.c_str(), title().c_str(), MB_OK);
}

void Win32MessageBoxes::showException(const std::string& message) {
    MessageBoxA(ownerOrNone(m_owner), platform::exceptionBoxText(message).c_str(), title().c_str(),
                MB_OK | MB_ICONERROR);
}

} // namespace ombrix::ui
