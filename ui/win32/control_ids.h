#pragma once
// The Windows window's control identifiers: each design control's place in the design table,
// past the range the system's dialogs use. Tests find a running window's controls by them.
#include "design/window_design.h"

#include <stdexcept>
#include <string>
#include <string_view>

namespace ombrix::ui {

inline constexpr int FirstControlId = 1000;

inline int controlIdOf(std::string_view name) {
    const auto all = design::controls();
    for (std::size_t i = 0; i < all.size(); ++i) {
        if (all[i].name == name) return FirstControlId + static_cast<int>(i);
    }
    throw std::out_of_range("no control " + std::string(name) + " in the design");
}

// The Give addresses dialog's controls, likewise by their place in its design table.
inline int addressesControlIdOf(std::string_view name) {
    const auto all = design::addresses::controls();
    for (std::size_t i = 0; i < all.size(); ++i) {
        if (all[i].name == name) return FirstControlId + static_cast<int>(i);
    }
    throw std::out_of_range("no control " + std::string(name) + " in the dialog's design");
}

// The grid's notifications to its parent, as WM_COMMAND codes.
inline constexpr int GridPickedCode = 1;        // the current cell moved by mouse or key
inline constexpr int GridDoubleClickedCode = 2; // a double-click anywhere on the grid
inline constexpr int GridMenuCode = 3;          // the context menu asked for (right button, menu key, Shift+F10)
inline constexpr int GridCopyCode = 4;          // Ctrl+C

// The window's class, as tests look for it.
inline constexpr const char* WindowClassName = "TSearchFrm";

} // namespace ombrix::ui
