#pragma once
// Where the device grid's cells lie and which one is current, apart from any drawing: the fixed
// header row and number column stay in place, the other rows and columns scroll by whole cells,
// and the current cell is always a device cell (row and column 1 or more). The Windows grid
// paints and hit-tests through this; it needs no window to be tested.
#include <optional>
#include <vector>

namespace ombrix::ui {

struct GridCell {
    int column = 1;
    int row = 1;
    friend bool operator==(const GridCell&, const GridCell&) = default;
};

struct GridBox {
    int left, top, width, height;
};

class GridLayout {
public:
    // Column widths in the table's numbering (column 0 the fixed one); every row is as high.
    GridLayout(std::vector<int> columnWidths, int rowHeight);

    // The area the cells are drawn in, without borders and scroll bars.
    void setViewSize(int width, int height);
    // Rows including the header row. Keeps the current cell and the scroll position inside.
    void setRowCount(int rows);

    int rowCount() const { return m_rowCount; }
    int columnCount() const { return static_cast<int>(m_widths.size()); }
    int rowHeight() const { return m_rowHeight; }
    int columnWidth(int column) const { return m_widths[column]; }

    // First scrolled row and column shown after the fixed ones.
    int topRow() const { return m_topRow; }
    int leftColumn() const { return m_leftColumn; }
    // Highest first row and column that still fill the view; 1 when everything fits.
    int maxTopRow() const;
    int maxLeftColumn() const;
    void scrollTo(int topRow, int leftColumn);

    // The cell under a point of the view, fixed ones included; nullopt outside every cell.
    std::optional<GridCell> cellAt(int x, int y) const;
    // Where a cell lies in the view; nullopt when it is scrolled away.
    std::optional<GridBox> boxOf(GridCell cell) const;
    // Columns and rows partly or wholly in view, fixed ones not counted.
    int lastVisibleColumn() const;
    int lastVisibleRow() const;

    GridCell current() const { return m_current; }
    // Makes a device cell current and scrolls it into view; false for a fixed or missing cell.
    bool setCurrent(GridCell cell);
    // Arrow keys and their kind: moves by that many cells, stopping at the edges. False when
    // the current cell stays where it was.
    bool moveCurrent(int columns, int rows);
    // Rows of devices that fit wholly in the view: a page for Page Up and Page Down.
    int pageRows() const;

    // Column sizing by dragging: the device column whose right-hand grid line lies under a point
    // of the header row (within a few pixels), and the new width of a column (at least
    // MinColumnWidth; the scroll position is kept inside).
    std::optional<int> columnEdgeAt(int x, int y) const;
    void setColumnWidth(int column, int width);
    static constexpr int MinColumnWidth = 5;

private:
    int fittingRows() const;
    int fullyVisibleColumnsFrom(int left) const;
    void scrollIntoView(GridCell cell);

    std::vector<int> m_widths;
    int m_rowHeight;
    int m_viewWidth = 0;
    int m_viewHeight = 0;
    int m_rowCount = 2;
    int m_topRow = 1;
    int m_leftColumn = 1;
    GridCell m_current{};
};

} // namespace ombrix::ui
