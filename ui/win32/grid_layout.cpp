/*
 * Turns points of the view into cells and cells into boxes, for rows of one height and columns of
 * differing widths. A change of view size, row count or column width ends in scrollTo, which
 * clamps the first row and column to limits worked out afresh. cellAt and boxOf both count from
 * that scroll position and must stay each other's inverse. The view starts at zero size, so
 * neither finds a cell before setViewSize.
 */
#include "ui/win32/grid_layout.h"

#include <algorithm>

namespace ombrix::ui {

// At least two widths are needed, the fixed column and one device column, or the clamps to
// columnCount() - 1 get a lower bound above the upper. The row height is a divisor and must not be
// zero.
GridLayout::GridLayout(std::vector<int> columnWidths, int rowHeight)
    : m_widths(std::move(columnWidths)), m_rowHeight(rowHeight) {}

void GridLayout::setViewSize(int width, int height) {
    m_viewWidth = std::max(0, width);
    m_viewHeight = std::max(0, height);
    scrollTo(m_topRow, m_leftColumn);
}

void GridLayout::setRowCount(int rows) {
    // Row 1 exists even for an empty table, so the current cell has somewhere to be.
    m_rowCount = std::max(2, rows);
    m_current.row = std::min(m_current.row, m_rowCount - 1);
    scrollTo(m_topRow, m_leftColumn);
}

// Rows that fit wholly below the header row; at least one.
int GridLayout::fittingRows() const { return std::max(1, (m_viewHeight - m_rowHeight) / m_rowHeight); }

int GridLayout::fullyVisibleColumnsFrom(int left) const {
    int room = m_viewWidth - m_widths[0];
    int count = 0;
    for (int c = left; c < columnCount() && room >= m_widths[c]; ++c) {
        room -= m_widths[c];
        ++count;
    }
    return std::max(1, count);
}

int GridLayout::maxTopRow() const { return std::max(1, m_rowCount - fittingRows()); }

int GridLayout::maxLeftColumn() const {
    // The first column from which the remaining ones fill the view.
    int room = m_viewWidth - m_widths[0];
    // Walks back from the end: with widths 30, 100, 100, 100 and a view of 240 the room is 210,
    // two columns fit, and the answer is 2.
    int left = columnCount();
    while (left > 1 && room >= m_widths[left - 1]) room -= m_widths[--left];
    // A last column wider than the room leaves left one past the end; the clamp brings it back.
    return std::clamp(left, 1, columnCount() - 1);
}

void GridLayout::scrollTo(int topRow, int leftColumn) {
    m_topRow = std::clamp(topRow, 1, maxTopRow());
    m_leftColumn = std::clamp(leftColumn, 1, maxLeftColumn());
}

std::optional<GridCell> GridLayout::cellAt(int x, int y) const {
    if (x < 0 || y < 0 || x >= m_viewWidth || y >= m_viewHeight) return std::nullopt;
    GridCell cell{};
    if (y < m_rowHeight) {
        cell.row = 0;
    } else {
        // With rows 20 high and row 3 on top, y = 45 gives 3 + 25 / 20 = row 4, whose box starts
        // at 40.
        cell.row = m_topRow + (y - m_rowHeight) / m_rowHeight;
        if (cell.row >= m_rowCount) return std::nullopt;
    }
    if (x < m_widths[0]) {
        cell.column = 0;
        return cell;
    }
    int right = m_widths[0];
    for (int c = m_leftColumn; c < columnCount(); ++c) {
        right += m_widths[c];
        if (x < right) {
            cell.column = c;
            return cell;
        }
    }
    return std::nullopt;
}

std::optional<GridBox> GridLayout::boxOf(GridCell cell) const {
    if (cell.column < 0 || cell.column >= columnCount() || cell.row < 0 || cell.row >= m_rowCount) return std::nullopt;
    if (cell.row != 0 && cell.row < m_topRow) return std::nullopt;
    if (cell.column != 0 && cell.column < m_leftColumn) return std::nullopt;
    const int top = cell.row == 0 ? 0 : m_rowHeight * (1 + cell.row - m_topRow);
    int left = 0;
    if (cell.column != 0) {
        left = m_widths[0];
        for (int c = m_leftColumn; c < cell.column; ++c) left += m_widths[c];
    }
    if (top >= m_viewHeight || left >= m_viewWidth) return std::nullopt;
    return GridBox{left, top, m_widths[cell.column], m_rowHeight};
}

int GridLayout::lastVisibleColumn() const {
    int right = m_widths[0];
    int c = m_leftColumn;
    for (; c < columnCount(); ++c) {
        right += m_widths[c];
        if (right >= m_viewWidth) break;
    }
    return std::min(c, columnCount() - 1);
}

int GridLayout::lastVisibleRow() const {
    // Rounds up to count a row cut off at the bottom: height 110 with rows of 20 gives 109 / 20 =
    // 5.
    const int rows = (m_viewHeight - m_rowHeight + m_rowHeight - 1) / m_rowHeight;
    return std::min(m_rowCount - 1, m_topRow + std::max(0, rows - 1));
}

bool GridLayout::setCurrent(GridCell cell) {
    if (cell.column < 1 || cell.column >= columnCount() || cell.row < 1 || cell.row >= m_rowCount) return false;
    m_current = cell;
    scrollIntoView(cell);
    return true;
}

bool GridLayout::moveCurrent(int columns, int rows) {
    const GridCell target{std::clamp(m_current.column + columns, 1, columnCount() - 1),
                          std::clamp(m_current.row + rows, 1, m_rowCount - 1)};
    if (target == m_current) return false;
    return setCurrent(target);
}

int GridLayout::pageRows() const { return fittingRows(); }

std::optional<int> GridLayout::columnEdgeAt(int x, int y) const {
    constexpr int Reach = 3;
    if (y < 0 || y >= m_rowHeight) return std::nullopt;
    int right = m_widths[0];
    for (int c = m_leftColumn; c < columnCount() && right - Reach < m_viewWidth; ++c) {
        right += m_widths[c];
        // Where narrow columns make two edges overlap, the left one wins.
        if (x >= right - Reach && x <= right + Reach) return c;
    }
    return std::nullopt;
}

void GridLayout::setColumnWidth(int column, int width) {
    if (column < 1 || column >= columnCount()) return;
    m_widths[column] = std::max(MinColumnWidth, width);
    scrollTo(m_topRow, m_leftColumn);
}

void GridLayout::scrollIntoView(GridCell cell) {
    int top = m_topRow;
    if (cell.row < top)
        top = cell.row;
    else if (cell.row >= top + fittingRows())
        top = cell.row - fittingRows() + 1;
    // Widths differ, so the first column advances one at a time; it stops at the cell's own column
    // even if that is wider than the view.
    int left = m_leftColumn;
    if (cell.column < left) left = cell.column;
    while (cell.column >= left + fullyVisibleColumnsFrom(left) && left < cell.column) ++left;
    scrollTo(top, left);
}

} // namespace ombrix::ui
