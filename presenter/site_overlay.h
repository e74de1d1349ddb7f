#pragma once
// A site file open in the window: each grid row's door and mark beside the ten columns, and every
// door of the site with its mark, the ones that did not answer among them. Written once for every
// window; each draws the marks, the tooltips and the Site window's list as this says.
#include "design/window_design.h"
#include "discovery/device_table.h"
#include "files/batch_file.h"
#include "presenter/site_looks.h"
#include "session/inventory.h"
#include "session/site_check.h"

#include <filesystem>
#include <optional>
#include <string>
#include <vector>

namespace ombrix::presenter {

// A mark as every window shows it: a word, a symbol and a colour, so that it never rests on colour
// alone. Word and symbol are ASCII, as the grid's cells take them; the colour is a pale fill behind
// black text, from a palette whose hues stay apart for every kind of colour blindness.
struct MarkSign {
    const char* word;   // "ok", "new", "different", "missing"
    const char* symbol; // "=", "+", "!", "-"
    design::Rgb fill;
};
MarkSign markSign(session::SiteMark mark);

// What a grid row shows of the site.
struct RowSite {
    session::SiteMark mark = session::SiteMark::Ok;
    // UTF-8, a line each: the door's name, location and note as the file has them, then the mark
    // ("different: ip, gateway" naming the settings that differ), then for a different one each
    // such setting with its planned and found value.
    std::string tooltip;
};

// A line of the Site window: a door of the file, or a terminal that answered and the file does
// not list.
struct SiteLine {
    protocol::MacAddress mac{};
    session::SiteMark mark = session::SiteMark::Missing;
    session::Door door{};
    std::vector<config::Setting> differing;
    std::vector<std::string> differences; // "ip: planned 10.51.1.12, found 10.51.1.11"
    int row = 0;                          // the grid's row of a terminal that answered; 0 for a missing one
};

class SiteOverlay {
public:
    // Opens the site file at `path`: its problems, a line each, when it cannot be used; the site
    // open before stays open then.
    std::vector<std::string> open(const std::filesystem::path& path);
    bool isOpen() const { return m_path.has_value(); }
    const std::optional<std::filesystem::path>& path() const { return m_path; }

    // The marks against the grid as a search left it: `listed` are its terminals.
    void searched(const session::Inventory& listed, const discovery::DeviceTable& table);

    // A row's door and mark; nullopt when no site is open or the row lists no terminal.
    std::optional<RowSite> row(int row) const;
    // The site's doors in the file's order, then the terminals it does not list in the grid's.
    const std::vector<SiteLine>& lines() const { return m_lines; }
    // Missing or different doors: the site is not as expected.
    bool differs() const { return m_differs; }
    // The site's expectation as the file gives it, for the handover page.
    const std::vector<session::BatchEntry>& entries() const { return m_site.entries; }
    // The file as it was read, for an edit of its own bytes.
    const std::string& bytes() const { return m_bytes; }

    // Each device row's look, by grid row - 1; empty when no site is open.
    std::vector<std::optional<RowLook>> rowLooks(const discovery::DeviceTable& table) const;
    // The Site window's lines, in lines()' order.
    std::vector<DoorLine> doorLines() const;

private:
    std::optional<std::filesystem::path> m_path;
    files::BatchFile m_site;
    std::string m_bytes;
    std::vector<SiteLine> m_lines;
    std::vector<std::optional<std::size_t>> m_lineOfRow; // by grid row - 1
    bool m_differs = false;
};

} // namespace ombrix::presenter
