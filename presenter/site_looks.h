#pragma once
// What a window draws of an open site file: the grid rows' marks and the Site window's lines,
// worked out by the form's logic (presenter/site_overlay.h) and only drawn by each window.
#include "design/window_design.h"
#include "protocol/mac_address.h"

#include <optional>
#include <string>

namespace ombrix::presenter {

// A grid row's mark as a window draws it: the fixed column's text (the mark's symbol before the
// row number), its fill and the row's tooltip.
struct RowLook {
    std::string fixedText;
    design::Rgb fill{};
    std::string tooltip; // UTF-8, '\n' between its lines
};

// A line of the Site window as a window draws it.
struct DoorLine {
    std::string text; // UTF-8, one line: "- Back gate, Yard - 00 00 00 00 00 0C - missing"
    design::Rgb fill{};
    int row = 0; // the grid's row it selects; 0 for a missing door
};

// An item of a Site window line's menu, as design::ReplaceWithCaption says; one without a
// terminal is drawn disabled.
struct SiteMenuItem {
    std::string caption; // ASCII
    std::optional<protocol::MacAddress> replaceWith;
};

} // namespace ombrix::presenter
