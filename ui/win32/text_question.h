#pragma once
// A line of text asked for in a small box of the system's own controls, scaled as the main window
// is and modal over it: the prompt, the field with the proposed text selected, OK and Cancel.
// Return answers with the field's text; Escape, Cancel and the close box with nothing.
#include "design/window_design.h"
#include "ui/win32/dpi_scale.h"

#include <windows.h>

#include <optional>
#include <string>

namespace ombrix::ui {

std::optional<std::string> askTextInBox(HWND owner, const DpiScale& scale, HFONT font,
                                        const design::TextQuestion& question, const std::string& proposed);

} // namespace ombrix::ui
