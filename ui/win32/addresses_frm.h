#pragma once
// The Give addresses dialog on Windows, built from design/ (design::addresses) with the system's
// own controls, scaled as the main window is, and modal over it: the owner is disabled and a
// message loop of its own runs until Send or Cancel (or Escape, or the close box) closes it. Its
// events go to the form's dialog logic (presenter/addresses_form.h).
#include "presenter/addresses_form.h"
#include "ui/win32/dpi_scale.h"

#include <windows.h>

#include <functional>

namespace ombrix::ui {

using FontOf = std::function<HFONT(const design::Font&)>;

void runAddressesDialog(HWND owner, const DpiScale& scale, const FontOf& fontOf, presenter::AddressesForm& form);

} // namespace ombrix::ui
