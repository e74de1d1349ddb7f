#pragma once
// The search an offer makes just before it decides: a change is decided on what the terminals
// report now, never on a list that may be older than the last change (made here, or by another PC).
#include "session/inventory.h"

#include <functional>
#include <optional>

namespace ombrix::session {

// One search at the front's pace, its trouble said as the front says it; nullopt when the search
// failed or the front is closing: nothing is decided then.
using SearchAfresh = std::function<std::optional<Inventory>()>;

} // namespace ombrix::session
