#pragma once
// The Give addresses dialog on Qt, built from design/ (design::addresses) and modal over the main
// window; its events go to the form's dialog logic (presenter/addresses_form.h).
#include "presenter/addresses_form.h"

class QWidget;

namespace ombrix::ui {

// Shows the dialog until Send or Cancel (or the close box, or Escape) closes it.
void runAddressesDialog(QWidget* owner, presenter::AddressesForm& form);

} // namespace ombrix::ui
