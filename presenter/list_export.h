#pragma once
// The grid's list out of the window: a row or the whole list as the clipboard takes it, and the
// list saved as the CSV file that `ombrix scan --format csv` writes (same columns, keys and
// warnings), so a list saved on site is a site's expectation for the command line.
#include "discovery/device_table.h"
#include "pages/handover_page.h"
#include "session/batch_plan.h"
#include "session/inventory.h"

#include <filesystem>
#include <optional>
#include <string>
#include <vector>

namespace ombrix::presenter {

// The row's cells as the grid shows them (the fixed column left out), tab-separated; the
// terminal's bytes read as the grid reads them, with control characters written visibly, so a
// cell never splits into two, and guarded as the CSV's cells are, so a spreadsheet it is pasted
// into runs no formula. nullopt for a row that lists no device.
std::optional<std::string> rowText(const discovery::DeviceTable& table, int row);
// The header row and every device row, each ended by '\n'.
std::string listText(const discovery::DeviceTable& table);

// Writes the list beside the path and renames it into place once whole, so a failed save never
// leaves half a file under the chosen name. A site file it replaces keeps its doors: their name,
// location and note stand beside the terminals. What failed, in the program's words with the path
// as the system writes it, or nullopt once saved.
[[nodiscard]] std::optional<std::string> saveListCsv(const std::filesystem::path& path,
                                                     const session::Inventory& terminals);

// The terminals a site file at `path` lists that `terminals` does not (those that did not answer):
// saving the list over it would drop them, with their planned settings and doors, and a watch of
// the site would no longer expect them. Empty when no readable site file is there.
std::vector<session::BatchEntry> entriesLostBySaving(const std::filesystem::path& path,
                                                     const session::Inventory& terminals);
// The question that names them before the list replaces the file (No is the answer to keep it).
std::string lostEntriesQuestion(const std::filesystem::path& path, const std::vector<session::BatchEntry>& lost);

// The handover page `ombrix report` writes, saved as the list is, with what failed or nullopt.
[[nodiscard]] std::optional<std::string> saveHandoverPage(const std::filesystem::path& path,
                                                          const pages::Handover& handover);

} // namespace ombrix::presenter
