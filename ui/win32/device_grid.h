#pragma once
// The device table as a small owner-drawn grid: the fixed header row and number column in their
// colour, the device cells, both scroll bars, and a current cell that the mouse and the arrow
// keys move, and device columns sized by dragging their grid line in the header row. It tells its parent, by
// WM_COMMAND, when the current cell was moved by the user (GridPickedCode) and when it was double-clicked anywhere
// (GridDoubleClickedCode). A click on a fixed cell moves nothing. Its window text is the table itself, a row per line
// and a tab between cells, for screen readers and tests.
#include "design/window_design.h"
#include "discovery/device_table.h"
#include "presenter/site_looks.h"
#include "ui/win32/dpi_scale.h"
#include "ui/win32/grid_layout.h"
#include "ui/win32/window_class.h"

#include <windows.h>

#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace ombrix::ui {

class DeviceGrid {
public:
    // Makes the grid window; it reads `table` whenever it paints, so the table must outlive it.
    // The grid outlives its window: it must not go before the window is destroyed.
    static std::unique_ptr<DeviceGrid> create(HWND parent, int id, const RECT& rect, const DpiScale& scale, HFONT font,
                                              const discovery::DeviceTable& table);
    DeviceGrid(const DeviceGrid&) = delete;
    DeviceGrid& operator=(const DeviceGrid&) = delete;

    HWND window() const { return m_window; }
    // The table was rebuilt: show it all, current cell on row 1, nothing picked.
    void reload();
    // An open site's marks: each row's fixed cell shows its look's text on its fill, and hovering
    // over the row, or the door key on it, shows its tooltip. Empty: the grid as designed.
    void setLooks(std::vector<std::optional<presenter::RowLook>> looks);
    // Table numbering: row 1 is the first device.
    int currentRow() const { return m_layout.current().row; }
    // Makes the row current, in its column, and scrolls it into view; nothing is picked.
    void selectRow(int row);
    // Where the last context menu was asked for, in screen coordinates: the mouse's place, or
    // for the keyboard the current cell's middle.
    POINT menuPoint() const { return m_menuPoint; }

private:
    DeviceGrid(const DpiScale& scale, const discovery::DeviceTable& table);
    friend struct OwnedWindow<DeviceGrid>;
    LRESULT handle(UINT message, WPARAM wParam, LPARAM lParam);

    void paint(HDC dc);
    void paintCell(HDC dc, GridCell cell, const GridBox& box);
    void resize();
    void updateScrollBars();
    void scroll(int bar, int request);
    void click(int x, int y);
    void dragColumnEdge(int x);
    bool key(WPARAM virtualKey);
    void notify(int code);
    void askForMenu(LPARAM screenPoint);
    std::string tableText() const;
    const presenter::RowLook* look(int row) const;
    void makeTooltips();
    void hover(int x, int y);
    void showDoorTip();
    void hideDoorTip();

    HWND m_window = nullptr;
    HFONT m_font = nullptr;
    const discovery::DeviceTable& m_table;
    GridLayout m_layout;
    // A column being sized: which one, where the drag began, its width then.
    struct Sizing {
        int column, startX, startWidth;
    };
    std::optional<Sizing> m_sizing;
    POINT m_menuPoint{};
    std::vector<std::optional<presenter::RowLook>> m_looks;
    HWND m_tips = nullptr; // the tooltip window: one tool for hovering, one the door key shows
    int m_hoveredRow = -1;
    bool m_doorTipShown = false;
    int m_maxTipWidth = 0;
};

} // namespace ombrix::ui
