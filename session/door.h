#pragma once
// A door as the site file names it: the terminal's place in the building, keyed by its MAC. Texts
// in UTF-8, as the file had them; shown beside the terminal, never sent to it.
#include <string>

namespace ombrix::session {

struct Door {
    std::string name;
    std::string location;
    std::string note;
};

} // namespace ombrix::session
