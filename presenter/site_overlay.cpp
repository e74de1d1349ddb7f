#include "presenter/site_overlay.h"

#include "lists/shown_text.h"
#include "lists/site_file.h"
#include "lists/site_marks.h"

#include <algorithm>

namespace ombrix::presenter {
namespace {

using session::SiteMark;

int rowOf(const discovery::DeviceTable& table, const protocol::MacAddress& mac) {
    const auto* device = table.findDevice(mac);
    return device ? static_cast<int>(device - table.devices().data()) + 1 : 0;
}

} // namespace

MarkSign markSign(SiteMark mark) {
    switch (mark) {
    case SiteMark::Ok: return {"ok", "="};
    case SiteMark::New: return {"new", "+"};
    case SiteMark::Different: return {"different", "!"};
    case SiteMark::Missing: return {"missing", "-"};
    }
    return {"", ""};
}

std::vector<std::string> SiteOverlay::open(const std::filesystem::path& path) {
    auto reading = lists::readSiteFile(path);
    if (!reading.problems.empty()) return reading.problems;
    m_path = path;
    m_site = std::move(reading.site);
    m_lines.clear();
    m_lineOfRow.clear();
    m_differs = false;
    return {};
}

void SiteOverlay::searched(const session::Inventory& listed, const discovery::DeviceTable& table) {
    if (!isOpen()) return;
    const auto checks = session::checkSite(m_site.entries, listed);
    const auto doors = session::doorsOf(m_site.entries);
    m_differs = session::siteDiffers(checks);
    m_lines.clear();
    m_lineOfRow.assign(static_cast<std::size_t>(std::max(table.deviceCount(), 0)), std::nullopt);
    // The file's order first, as the installer wrote the doors down; a new terminal after them.
    std::vector<const session::SiteCheck*> ordered;
    for (const auto& entry : m_site.entries) {
        for (const auto& check : checks) {
            if (check.expected == &entry) ordered.push_back(&check);
        }
    }
    for (const auto& check : checks) {
        if (check.mark == SiteMark::New) ordered.push_back(&check);
    }
    for (const auto* check : ordered) {
        const auto* door = session::doorOf(doors, check->mac);
        const int row = check->mark == SiteMark::Missing ? 0 : rowOf(table, check->mac);
        m_lines.push_back({check->mac, check->mark, door ? *door : session::Door{}, check->differing, row});
        if (row > 0 && static_cast<std::size_t>(row) <= m_lineOfRow.size()) {
            m_lineOfRow[static_cast<std::size_t>(row - 1)] = m_lines.size() - 1;
        }
    }
}

std::optional<RowSite> SiteOverlay::row(int row) const {
    if (!isOpen() || row < 1 || static_cast<std::size_t>(row) > m_lineOfRow.size()) return std::nullopt;
    const auto index = m_lineOfRow[static_cast<std::size_t>(row - 1)];
    if (!index) return std::nullopt;
    const SiteLine& line = m_lines[*index];
    std::string tooltip;
    for (const auto& text : {line.door.name, line.door.location, line.door.note}) {
        if (!text.empty()) tooltip += lists::visible(text) + '\n'; // a line of the file stays one line
    }
    tooltip += lists::siteMarkText({line.mac, line.mark, line.differing, nullptr});
    return RowSite{line.mark, tooltip};
}

} // namespace ombrix::presenter
