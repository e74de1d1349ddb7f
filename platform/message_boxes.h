#pragma once
// The boxes the program shows. The designed two take 8-bit texts, as the terminals and the editor
// fields hold them; the site's boxes take the program's own texts in UTF-8 (a file's path, a door's
// name in any letters).
#include <string>

namespace ombrix::platform {

class MessageBoxes {
public:
    virtual ~MessageBoxes() = default;
    // The simple box: the text, one OK button, the application title as caption, no icon. Modal.
    virtual void showMessage(const std::string& text) = 0;
    // The standard exception box: error icon, OK, the application title as caption. Modal.
    // Takes the error's message as raised; the box itself adds the closing full stop.
    virtual void showException(const std::string& message) = 0;
    // The simple box with a UTF-8 text.
    virtual void showNote(const std::string& utf8) = 0;
    // The question box before something is sent: Yes and No, No the default and what Escape and
    // the close box answer. True for Yes.
    virtual bool confirm(const std::string& utf8) = 0;
};

// The exception box's text: a "." is appended when the message's last character sorts after ".".
inline std::string exceptionBoxText(const std::string& message) {
    const bool closesWithFullStop =
        !message.empty() && static_cast<unsigned char>(message.back()) > static_cast<unsigned char>('.');
    return closesWithFullStop ? message + "." : message;
}

} // namespace ombrix::platform
