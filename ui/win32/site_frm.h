#pragma once
// The Site window on Windows: not modal, owned by the main window, one line per door of the open
// site file, each on its mark's colour. Choosing a line (a click, the arrow keys, Return) goes to
// the form, which makes a found door's row the grid's current one; Escape hands the keyboard back
// to the main window's grid (the main window's message loop does it). Closing it only hides it.
// A line's menu (the right button, the menu key, Shift+F10) holds what the form offers for it.
#include "presenter/site_looks.h"
#include "ui/win32/dpi_scale.h"
#include "ui/win32/window_class.h"

#include <windows.h>

#include <functional>
#include <memory>
#include <optional>
#include <vector>

namespace ombrix::ui {

class SiteFrm {
public:
    using Chosen = std::function<void(int line)>;
    using Left = std::function<void(const design::Rect& frame)>; // closed, where it was
    // The window, hidden; the owner must outlive it.
    static std::unique_ptr<SiteFrm> create(HWND owner, const DpiScale& scale, HFONT font, Chosen chosen, Left left);
    ~SiteFrm();
    SiteFrm(const SiteFrm&) = delete;
    SiteFrm& operator=(const SiteFrm&) = delete;

    // A line's menu: its items, and the terminal chosen from it.
    using MenuOf = std::function<std::vector<presenter::SiteMenuItem>(int line)>;
    using ReplaceWith = std::function<void(int line, const protocol::MacAddress& with)>;
    void setMenu(MenuOf menuOf, ReplaceWith replaceWith);

    HWND window() const { return m_window; }
    void showLines(const std::vector<presenter::DoorLine>& lines);
    // Shown where the user left it last time (`kept`) or beside its owner the first time, then
    // where the user leaves it; brought forward.
    void bringForward(const std::optional<design::Rect>& kept);
    // Its frame, in the screen's pixels.
    design::Rect frame() const;

    HWND Doors = nullptr;

private:
    SiteFrm(const DpiScale& scale, Chosen chosen, Left left)
        : m_scale(scale), m_chosen(std::move(chosen)), m_left(std::move(left)) {}
    friend struct OwnedWindow<SiteFrm>;
    LRESULT handle(UINT message, WPARAM wParam, LPARAM lParam);
    void drawLine(const DRAWITEMSTRUCT& item);
    void popUpMenu(LPARAM at);

    DpiScale m_scale;
    Chosen m_chosen;
    Left m_left;
    MenuOf m_menuOf;
    ReplaceWith m_replaceWith;
    HWND m_window = nullptr;
    std::vector<presenter::DoorLine> m_lines;
    bool m_placed = false;
};

} // namespace ombrix::ui
