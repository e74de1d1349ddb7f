#pragma once
// The Site window on Qt: not modal, above the main window, one line per door of the open site
// file with its mark's colour behind it. Choosing a line (a click, or Return on it) goes to the
// form, which makes a found door's row the grid's current one. The arrow keys choose too; Escape
// hands the keyboard back to the main window, leaving this one open beside it. A line's menu (the
// right button, the menu key, Shift+F10) holds what the form offers for it.
#include "presenter/site_looks.h"

#include <QWidget>
#include <functional>
#include <vector>

class QListWidget;

namespace ombrix::ui {

class SiteFrm final : public QWidget {
    Q_OBJECT
public:
    using Chosen = std::function<void(int line)>;
    using Back = std::function<void()>;
    using Left = std::function<void(const QRect& frame)>; // hidden (closed), where it was
    SiteFrm(QWidget* owner, Chosen chosen, Back back, Left left);

    // A line's menu: its items, and the terminal chosen from it.
    using MenuOf = std::function<std::vector<presenter::SiteMenuItem>(int line)>;
    using ReplaceWith = std::function<void(int line, const protocol::MacAddress& with)>;
    void setMenu(MenuOf menuOf, ReplaceWith replaceWith);

    void showLines(const std::vector<presenter::DoorLine>& lines);

    QListWidget* Doors = nullptr;

protected:
    void hideEvent(QHideEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void popUpMenu(int line, const QPoint& at);

    Chosen m_chosen;
    Left m_left;
    MenuOf m_menuOf;
    ReplaceWith m_replaceWith;
};

} // namespace ombrix::ui
