#pragma once
// A door as the site file names it: the terminal's place in the building, keyed by its MAC. Texts
// in UTF-8, as the file had them; shown beside the terminal, never sent to it.
#include "protocol/bytes.h"

#include <map>
#include <string>

namespace ombrix::session {

struct Door {
    std::string name;
    std::string location;
    std::string note;
    bool namesNothing() const { return name.empty() && location.empty() && note.empty(); }
    friend bool operator==(const Door&, const Door&) = default;
};

// The site's doors by MAC; a MAC without a door is not in it.
using DoorBook = std::map<protocol::MacAddress, Door>;

// The door of the MAC, or nullptr.
inline const Door* doorOf(const DoorBook& doors, const protocol::MacAddress& mac) {
    const auto found = doors.find(mac);
    return found == doors.end() ? nullptr : &found->second;
}

} // namespace ombrix::session
