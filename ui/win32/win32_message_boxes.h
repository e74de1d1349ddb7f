#pragma once
// The program's two boxes with the system's MessageBox, owned by the main window once it exists.
#include "platform/message_boxes.h"

#include <windows.h>

namespace ombrix::ui {

class Win32MessageBoxes final : public platform::MessageBoxes {
public:
    void setOwner(HWND owner) { m_owner = owner; }
    void showMessage(const std::string& text) override;
    void showException(const std::string& message) override;
    void showNote(const std::string& utf8) override;
    bool confirm(const std::string& utf8) override;

private:
    HWND m_owner = nullptr;
};

} // namespace ombrix::ui
