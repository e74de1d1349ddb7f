// The Windows grid's geometry and current cell, without a window.
#include "design/window_design.h"
#include "ui/win32/grid_layout.h"

#include <gtest/gtest.h>

#include <iterator>

using ombrix::ui::GridCell;
using ombrix::ui::GridLayout;

namespace {

// The design's columns and rows in a view of 400 by 100: the number column, three and a bit
// setting columns, the header row and four device rows.
GridLayout smallView(int rows) {
    GridLayout layout({std::begin(ombrix::design::GridColumnWidths), std::end(ombrix::design::GridColumnWidths)},
                      ombrix::design::GridRowHeight);
    layout.setViewSize(400, 100);
    layout.setRowCount(rows);
    return layout;
}

struct PointCase {
    int x, y;
    std::optional<GridCell> cell;
};

} // namespace

TEST(GridLayoutTest, PointsFallInTheCellsTheyShowFixedOnesIncluded) {
    const GridLayout layout = smallView(10);
    const PointCase cases[] = {
        {5, 5, GridCell{0, 0}},    // corner
        {25, 5, GridCell{1, 0}},   // header of column 1
        {5, 25, GridCell{0, 1}},   // number of row 1
        {129, 39, GridCell{1, 1}}, // last pixel of the first device cell
        {130, 40, GridCell{2, 2}}, // first pixel of the next cell down and right
        {399, 99, GridCell{4, 4}}, // partly shown column 4
        {400, 50, std::nullopt},   // right of the view
        {50, -1, std::nullopt},    // above it
    };
    for (const auto& c : cases) EXPECT_EQ(layout.cellAt(c.x, c.y), c.cell) << c.x << "," << c.y;

    const GridLayout empty = smallView(2); // header row and the one empty row
    EXPECT_EQ(empty.cellAt(50, 25), (GridCell{1, 1}));
    EXPECT_EQ(empty.cellAt(50, 45), std::nullopt); // below the last row
}

TEST(GridLayoutTest, FixedCellsStayInPlaceWhenTheRestScrolls) {
    GridLayout layout = smallView(50);
    layout.scrollTo(10, 3);
    EXPECT_EQ(layout.cellAt(5, 5), (GridCell{0, 0}));
    EXPECT_EQ(layout.cellAt(25, 5), (GridCell{3, 0}));
    EXPECT_EQ(layout.cellAt(5, 25), (GridCell{0, 10}));
    EXPECT_EQ(layout.cellAt(25, 45), (GridCell{3, 11}));
    EXPECT_EQ(layout.boxOf({1, 1}), std::nullopt); // scrolled away
    ASSERT_TRUE(layout.boxOf({3, 10}));
    EXPECT_EQ(layout.boxOf({3, 10})->left, 20);
    EXPECT_EQ(layout.boxOf({3, 10})->top, 20);
}

TEST(GridLayoutTest, ScrollingStopsWhereTheLastRowAndColumnFillTheView) {
    GridLayout layout = smallView(50);
    layout.scrollTo(1000, 1000);
    EXPECT_EQ(layout.topRow(), 50 - 4); // four device rows fit below the header
    EXPECT_EQ(layout.leftColumn(), 7);  // columns 7 to 9 (330 pixels) fill 380
    EXPECT_EQ(layout.lastVisibleRow(), 49);
    EXPECT_EQ(layout.lastVisibleColumn(), 9);
    layout.scrollTo(-5, 0);
    EXPECT_EQ(layout.topRow(), 1);
    EXPECT_EQ(layout.leftColumn(), 1);

    GridLayout few = smallView(3);
    few.scrollTo(2, 1);
    EXPECT_EQ(few.topRow(), 1); // everything fits: nothing to scroll
}

TEST(GridLayoutTest, OnlyDeviceCellsBecomeCurrent) {
    GridLayout layout = smallView(10);
    EXPECT_FALSE(layout.setCurrent({0, 3}));
    EXPECT_FALSE(layout.setCurrent({2, 0}));
    EXPECT_FALSE(layout.setCurrent({10, 3}));
    EXPECT_FALSE(layout.setCurrent({2, 10}));
    EXPECT_EQ(layout.current(), (GridCell{1, 1}));
    EXPECT_TRUE(layout.setCurrent({2, 9}));
    EXPECT_EQ(layout.current(), (GridCell{2, 9}));
}

TEST(GridLayoutTest, KeysMoveTheCurrentCellToTheEdgesAndKeepItInView) {
    GridLayout layout = smallView(10);
    EXPECT_FALSE(layout.moveCurrent(0, -1)); // already on the first device row
    EXPECT_FALSE(layout.moveCurrent(-1, 0));
    for (int i = 0; i < 5; ++i) EXPECT_TRUE(layout.moveCurrent(0, 1));
    EXPECT_EQ(layout.current(), (GridCell{1, 6}));
    EXPECT_EQ(layout.topRow(), 3); // rows 3 to 6 in view
    EXPECT_TRUE(layout.moveCurrent(0, layout.pageRows() * 10));
    EXPECT_EQ(layout.current(), (GridCell{1, 9}));
    EXPECT_FALSE(layout.moveCurrent(0, 1));
    EXPECT_TRUE(layout.moveCurrent(8, 0));
    EXPECT_EQ(layout.current(), (GridCell{9, 9}));
    ASSERT_TRUE(layout.boxOf({9, 9}));
    EXPECT_LE(layout.boxOf({9, 9})->left + 110, 400); // wholly shown
    EXPECT_TRUE(layout.moveCurrent(-8, -8));
    EXPECT_EQ(layout.topRow(), 1);
    EXPECT_EQ(layout.leftColumn(), 1);
}

TEST(GridLayoutTest, AShorterTableKeepsTheCurrentCellAndScrollInside) {
    GridLayout layout = smallView(2000);
    ASSERT_TRUE(layout.setCurrent({5, 1500}));
    layout.setRowCount(2);
    EXPECT_EQ(layout.current(), (GridCell{5, 1}));
    EXPECT_EQ(layout.topRow(), 1);
    EXPECT_EQ(layout.cellAt(50, 25), (GridCell{layout.leftColumn(), 1}));
}

TEST(GridLayoutTest, ADeviceColumnIsSizedFromItsGridLineInTheHeaderRow) {
    GridLayout layout = smallView(10);
    const struct {
        int x, y;
        std::optional<int> column;
    } cases[] = {
        {129, 5, 1},
        {127, 10, 1},
        {133, 19, 1},            // column 1's right-hand line, within reach
        {239, 5, 2},             // column 2's
        {19, 5, std::nullopt},   // the number column keeps its width
        {129, 25, std::nullopt}, // below the header row: a cell, not a line
        {70, 5, std::nullopt},   // inside a header cell
    };
    for (const auto& c : cases) EXPECT_EQ(layout.columnEdgeAt(c.x, c.y), c.column) << c.x << "," << c.y;

    layout.setColumnWidth(1, 160);
    EXPECT_EQ(layout.cellAt(170, 25), (GridCell{1, 1})); // column 1 now reaches to 180
    EXPECT_EQ(layout.columnEdgeAt(179, 5), 1);
    layout.setColumnWidth(2, -40);
    EXPECT_EQ(layout.columnWidth(2), GridLayout::MinColumnWidth);
    layout.setColumnWidth(0, 60); // the fixed column is not sized
    EXPECT_EQ(layout.columnWidth(0), 20);
}
