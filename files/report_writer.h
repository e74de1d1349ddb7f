#pragma once
// A report in the format asked for: the table and CSV writers of formats.h, or JSON. Apart from
// them, so that a program that writes only CSV (the windows' saved list) does not carry the JSON
// library.
#include "files/formats.h"

namespace ombrix::files {

// JSON: an array of objects, one per row, keyed by the columns, each with a "warnings" array.
void writeReport(std::ostream& out, const Report& report, Format format);

} // namespace ombrix::files
