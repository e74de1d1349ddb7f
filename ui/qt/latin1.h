#pragma once
// Texts from terminals are 8-bit. Latin-1 maps every byte to one character and back, so a text
// shown in the window and copied into the editor reaches the terminal again byte for byte.
#include <QString>
#include <string>

namespace ombrix::ui {

QString fromBytes(const std::string& bytes);
// Characters outside Latin-1 (typed by the user) become "?".
std::string toBytes(const QString& text);

} // namespace ombrix::ui
