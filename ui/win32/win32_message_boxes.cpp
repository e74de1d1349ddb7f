#include "ui/win32/win32_message_boxes.h"

#include "design/window_design.h"

#include <string>

namespace ombrix::ui {

namespace {
const std::string& title() {
    static const std::string text(design::ApplicationTitle);
    return text;
}
HWND ownerOrNone(HWND owner) { return owner && IsWindow(owner) ? owner : nullptr; }
} // namespace

void Win32MessageBoxes::showMessage(const std::string& text) {
    MessageBoxA(ownerOrNone(m_owner), text.c_str(), title().c_str(), MB_OK);
}

void Win32MessageBoxes::showException(const std::string& message) {
    MessageBoxA(ownerOrNone(m_owner), platform::exceptionBoxText(message).c_str(), title().c_str(),
                MB_OK | MB_ICONERROR);
}

} // namespace ombrix::ui
