#include "presenter/site_overlay.h"

#include "files/site_file.h"
#include "protocol/mac_address.h"
#include "text/shown_text.h"
#include "words/site_marks.h"

#include <algorithm>

namespace ombrix::presenter {
namespace {

using session::SiteMark;

// The subtraction holds only while findDevice returns a pointer into devices(); the first device,
// at index 0, is row 1.
int rowOf(const discovery::DeviceTable& table, const protocol::MacAddress& mac) {
    const auto* device = table.findDevice(mac);
    return device ? static_cast<int>(device - table.devices().data()) + 1 : 0;
}

} // namespace

MarkSign markSign(SiteMark mark) {
    switch (mark) {
    // Tints of the Okabe-Ito bluish green, sky blue, orange and vermilion.
    case SiteMark::Ok: return {"ok", "=", {191, 230, 218}};
    case SiteMark::New: return {"new", "+", {199, 228, 246}};
    case SiteMark::Different: return {"different", "!", {247, 222, 160}};
    case SiteMark::Missing: return {"missing", "-", {242, 196, 170}};
    }
    // For a value outside the enumeration: no word or symbol, on white.
    return {"", "", {255, 255, 255}};
}

std::vector<std::string> SiteOverlay::open(const std::filesystem::path& path) {
    auto reading = files::readSiteFile(path);
    if (!reading.problems.empty()) return reading.problems;
    m_path = path;
    m_site = std::move(reading.site);
    m_bytes = std::move(reading.bytes);
    m_lines.clear();
    m_lineOfRow.clear();
    m_differs = false;
    return {};
}

void SiteOverlay::searched(const session::Inventory& listed, const discovery::DeviceTable& table) {
    if (!isOpen()) return;
    // The checks point back into m_site.entries, and the loop below compares those addresses; a
    // copy of the entries passed here would match none.
    const auto checks = session::checkSite(m_site.entries, listed);
    const auto doors = session::doorsOf(m_site.entries);
    m_differs = session::siteDiffers(checks);
    m_lines.clear();
    // A negative count turned into size_t would ask for a huge vector, hence the max.
    m_lineOfRow.assign(static_cast<std::size_t>(std::max(table.deviceCount(), 0)), std::nullopt);
    // The file's order first, as the installer wrote the doors down; a new terminal after them.
    std::vector<const session::SiteCheck*> ordered;
    for (const auto& entry : m_site.entries) {
        for (const auto& check : checks) {
            // Compared by address and not by MAC, so two entries with equal contents keep their
            // own places.
            if (check.expected == &entry) ordered.push_back(&check);
        }
    }
    for (const auto& check : checks) {
        if (check.mark == SiteMark::New) ordered.push_back(&check);
    }
    for (const auto* check : ordered) {
        // A terminal without a door in the file gets an empty Door, and one that was not found
        // gets no difference lines.
        const auto* door = session::doorOf(doors, check->mac);
        const int row = check->mark == SiteMark::Missing ? 0 : rowOf(table, check->mac);
        const auto* found = listed.find(check->mac);
        m_lines.push_back({check->mac, check->mark, door ? *door : session::Door{}, check->differing,
                           found ? words::differenceLines(*check, found->record()) : std::vector<std::string>{}, row});
        if (row > 0 && static_cast<std::size_t>(row) <= m_lineOfRow.size()) {
            // An index and not a pointer, as m_lines may move while it grows. Row 3 shown by the
            // fifth line gives m_lineOfRow[2] = 4.
            m_lineOfRow[static_cast<std::size_t>(row - 1)] = m_lines.size() - 1;
        }
    }
}

std::optional<RowSite> SiteOverlay::row(int row) const {
    // The bound is the row count of the last searched, not of the grid now.
    if (!isOpen() || row < 1 || static_cast<std::size_t>(row) > m_lineOfRow.size()) return std::nullopt;
    const auto index = m_lineOfRow[static_cast<std::size_t>(row - 1)];
    if (!index) return std::nullopt;
    const SiteLine& line = m_lines[*index];
    std::string tooltip;
    for (const auto& text : {line.door.name, line.door.location, line.door.note}) {
        if (!text.empty()) tooltip += text::visible(text) + '\n'; // a line of the file stays one line
    }
    tooltip += words::siteMarkText({line.mac, line.mark, line.differing, nullptr});
    for (const auto& difference : line.differences) tooltip += '\n' + difference;
    return RowSite{line.mark, tooltip};
}

std::vector<std::optional<RowLook>> SiteOverlay::rowLooks(const discovery::DeviceTable& table) const {
    std::vector<std::optional<RowLook>> looks;
    if (!isOpen()) return looks;
    for (int r = 1; r <= table.deviceCount(); ++r) {
        const auto site = row(r);
        if (!site) {
            // An empty look keeps the place, so that the look of row r stays at index r - 1.
            looks.emplace_back();
            continue;
        }
        const MarkSign sign = markSign(site->mark);
        // Row 3 of a door that is as planned reads "=3".
        looks.push_back(RowLook{sign.symbol + table.cell(discovery::RowNumberColumn, r), sign.fill, site->tooltip});
    }
    return looks;
}

std::vector<DoorLine> SiteOverlay::doorLines() const {
    std::vector<DoorLine> doorLines;
    for (const SiteLine& line : m_lines) {
        std::string text = std::string(markSign(line.mark).symbol) + ' ';
        std::string door = text::visible(line.door.name);
        // The comma comes only between two texts: "Back gate" and "Yard" give "Back gate, Yard", a
        // location alone gives "Yard". With neither, the MAC follows the symbol directly.
        if (!line.door.location.empty()) door += (door.empty() ? "" : ", ") + text::visible(line.door.location);
        if (!door.empty()) text += door + " - ";
        text +=
            protocol::macText(line.mac) + " - " + words::siteMarkText({line.mac, line.mark, line.differing, nullptr});
        doorLines.push_back({std::move(text), markSign(line.mark).fill, line.row});
    }
    return doorLines;
}

} // namespace ombrix::presenter
