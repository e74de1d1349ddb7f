#pragma once
// Checks of a running window against the design table, from inside its process (fonts and
// captions' room included) or from another one (what window messages can tell across processes).
#include "ui/win32/dpi_scale.h"

#include <windows.h>

#include <string>
#include <string_view>
#include <vector>

namespace ombrix::testing {

std::string windowText(HWND window);
std::string classOf(HWND window);
// The design control of that name in the window, found by its identifier.
HWND controlIn(HWND mainWindow, std::string_view name);

enum class FontCheck { Skip, Check };
// Every difference from the design at that scale: client area, frame, and each control's
// parent, rectangle, caption, shown and enabled state, read-only state and length limit, the
// stacking of siblings, and with FontCheck::Check (same process only) each control's font.
std::vector<std::string> geometryDifferences(HWND mainWindow, const ui::DpiScale& scale, FontCheck fonts);
// The Give addresses dialog and the Site window against their design at that scale: client area,
// and each of the dialog's controls' rectangle, caption and enabled state as the dialog opens; the
// Site window's size (as designed, or smaller beside a main window the screen leaves no room
// beside) and its list filling it.
std::vector<std::string> addressesDialogDifferences(HWND dialog, const ui::DpiScale& scale);
std::vector<std::string> siteWindowDifferences(HWND site, const ui::DpiScale& scale);
// Captions that do not fit their control with the control's own font (same process only).
std::vector<std::string> cutOffCaptions(HWND mainWindow);

} // namespace ombrix::testing
