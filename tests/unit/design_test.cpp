// The design table against the window's drawing: every control's parent, place, caption and
// font, the tab order, the grid's measures and the usage note.
#include "design/window_design.h"

#include <gtest/gtest.h>

namespace ombrix::design {
namespace {

// One expected control. The name is the key for the lookup, and the place is measured inside the
// parent: children of Panel1, Panel2 and GroupBox1 all start at left 8.
struct Drawn {
    const char* name;
    const char* parent;
    Rect place;
    // nullptr means the caption is not compared, as for Label17; "" demands an empty one.
    const char* caption;
    int fontPixels;
    bool bold;
};

// The expected values are written out here rather than taken from the design, so a slip there
// shows as a difference. Label6 differs from the other dots, 5 by 16 with a 13 pixel font, and has
// to stay so for this test to pass.
const Drawn Controls[] = {
    {"GroupBox", "SearchFrm", {0, 248, 777, 273}, "", 11, false},
    {"StringGrid", "SearchFrm", {0, 0, 777, 249}, "", 11, true},
    {"GroupBox1", "SearchFrm", {640, 296, 129, 97}, "Search", 11, false},
    {"ProgressBar1", "SearchFrm", {0, 520, 777, 17}, "", 11, false},
    {"Label17", "GroupBox", {635, 152, 137, 73}, nullptr, 11, false},
    {"Panel1", "GroupBox", {8, 16, 321, 249}, "", 11, false},
    {"Panel2", "GroupBox", {336, 16, 297, 249}, "", 11, false},
    {"IPRefresh", "GroupBox", {646, 16, 105, 25}, "Refresh", 11, true},
    {"ExitFrm", "GroupBox", {646, 232, 105, 25}, "Exit", 11, true},
    {"BitBtn1", "GroupBox", {646, 16, 105, 25}, "STOP", 11, true},
    {"Memo", "Panel1", {8, 8, 297, 225}, "", 11, true},
    {"Label1", "Panel2", {8, 16, 74, 13}, "IP Address : ", 11, true},
    {"Label2", "Panel2", {8, 48, 87, 13}, "Subnet Mask : ", 11, true},
    {"Label3", "Panel2", {8, 80, 62, 13}, "Gateway : ", 11, true},
    {"Label13", "Panel2", {8, 104, 86, 13}, "Mac Address : ", 11, true},
    {"Label14", "Panel2", {8, 136, 79, 13}, "Software IP : ", 11, true},
    {"Label15", "Panel2", {8, 168, 90, 13}, "Software Port : ", 11, true},
    {"Label16", "Panel2", {8, 192, 78, 13}, "Terminal ID : ", 11, true},
    {"IP1", "Panel2", {96, 16, 41, 21}, "0", 11, false},
    {"IP2", "Panel2", {144, 16, 41, 21}, "0", 11, false},
    {"IP3", "Panel2", {192, 16, 41, 21}, "0", 11, false},
    {"IP4", "Panel2", {240, 16, 41, 21}, "0", 11, false},
    {"Mask1", "Panel2", {96, 48, 41, 21}, "0", 11, false},
    {"Mask2", "Panel2", {144, 48, 41, 21}, "0", 11, false},
    {"Mask3", "Panel2", {192, 48, 41, 21}, "0", 11, false},
    {"Mask4", "Panel2", {240, 48, 41, 21}, "0", 11, false},
    {"GW1", "Panel2", {96, 80, 41, 21}, "0", 11, false},
    {"GW2", "Panel2", {144, 80, 41, 21}, "0", 11, false},
    {"GW3", "Panel2", {192, 80, 41, 21}, "0", 11, false},
    {"GW4", "Panel2", {240, 80, 41, 21}, "0", 11, false},
    {"MacS", "Panel2", {96, 104, 185, 21}, "", 11, false},
    {"SIP1", "Panel2", {96, 136, 185, 21}, "", 11, false},
    {"Edit6", "Panel2", {96, 168, 89, 21}, "0", 11, false},
    {"Edit7", "Panel2", {96, 192, 89, 21}, "0", 11, false},
    {"Alter", "Panel2", {192, 216, 89, 25}, "Alter", 13, true},
    {"Label4", "Panel2", {137, 19, 6, 20}, ".", 16, true},
    {"Label5", "Panel2", {185, 19, 6, 20}, ".", 16, true},
    {"Label6", "Panel2", {233, 19, 5, 16}, ".", 13, true},
    {"Label7", "Panel2", {137, 51, 6, 20}, ".", 16, true},
    {"Label12", "Panel2", {185, 51, 6, 20}, ".", 16, true},
    {"Label11", "Panel2", {233, 51, 6, 20}, ".", 16, true},
    {"Label10", "Panel2", {137, 83, 6, 20}, ".", 16, true},
    {"Label9", "Panel2", {185, 83, 6, 20}, ".", 16, true},
    {"Label8", "Panel2", {233, 83, 6, 20}, ".", 16, true},
    {"RadioButton1", "GroupBox1", {8, 24, 73, 17}, "Broadcast", 11, false},
    {"RadioButton2", "GroupBox1", {8, 40, 113, 17}, "Specific IP Address", 11, false},
    {"Edit1", "GroupBox1", {8, 64, 113, 21}, "", 11, false},
};

TEST(WindowDesign, EveryControlIsDrawnWhereTheDesignPutsIt) {
    // The loop only looks up names from this table, so the equal count is what reveals a control
    // added to the design but not here.
    EXPECT_EQ(controls().size(), std::size(Controls));
    for (const Drawn& d : Controls) {
        // Puts the control's name into each failure message of the round, since the checks
        // themselves show only values.
        SCOPED_TRACE(d.name);
        const Control& c = control(d.name);
        EXPECT_EQ(c.parent, d.parent);
        EXPECT_EQ(c.rect, d.place);
        if (d.caption) {
            EXPECT_EQ(c.caption, d.caption);
        }
        EXPECT_EQ(c.font.pixelHeight, d.fontPixels);
        EXPECT_EQ(c.font.bold, d.bold);
    }
    // An unknown name throws instead of giving some default control, so a renamed control cannot
    // pass the loop above unnoticed.
    EXPECT_THROW(control("Edit99"), std::out_of_range);
}

TEST(WindowDesign, ParentsComeBeforeTheirChildrenAndStopLiesOverRefresh) {
    // The window counts as seen from the start, because the outermost controls name it as their
    // parent.
    std::vector<std::string_view> seen = {WindowName};
    for (const Control& c : controls()) {
        // The parent is looked up before the control itself is added, so a control that names
        // itself or a later one as parent fails here.
        EXPECT_NE(std::find(seen.begin(), seen.end(), c.parent), seen.end()) << c.name;
        seen.push_back(c.name);
    }
    // Gives the position in the design's order, where a later control lies over an earlier one.
    const auto at = [&](std::string_view name) { return std::find(seen.begin(), seen.end(), name); };
    // Both buttons have the same rectangle, 646, 16, 105 by 25, so the order decides which one
    // covers the other when both are shown.
    EXPECT_LT(at("IPRefresh"), at("BitBtn1"));
    // The group starts at 248 and the grid ends at 0 + 249, one pixel row further down; the later
    // grid wins that row.
    EXPECT_LT(at("GroupBox"), at("StringGrid")); // the grid covers the group's top line
}

TEST(WindowDesign, FirstStatesColoursAndLimits) {
    // STOP starts hidden, which leaves Refresh visible in the place they share.
    EXPECT_FALSE(control("BitBtn1").visible);
    // The address field is disabled to match the first choice, Broadcast, which needs no address.
    EXPECT_FALSE(control("Edit1").enabled);
    EXPECT_TRUE(control("RadioButton1").checked);
    EXPECT_FALSE(control("RadioButton2").checked);
    EXPECT_TRUE(control("MacS").readOnly);
    EXPECT_TRUE(control("Memo").readOnly);
    EXPECT_EQ(control("Label17").font.colour, Colour::Red);
    EXPECT_EQ(control("StringGrid").font.colour, Colour::Navy);
    // IP1 takes text of any length while IP2 stops at three characters; the two limits differ and
    // both are pinned here.
    EXPECT_EQ(control("IP1").maxLength, NoLimit);
    EXPECT_EQ(control("IP2").maxLength, 3);
    EXPECT_EQ(control("SIP1").maxLength, 64);
    // Fifteen characters hold the longest dotted address: four parts of three digits and three
    // dots, 12 + 3.
    EXPECT_EQ(control("Edit1").maxLength, 15);
    EXPECT_EQ(fixedRgb(Colour::Gray)->red, 128);
    EXPECT_EQ(fixedRgb(Colour::Navy)->blue, 128);
}

// Each parent's children stay together: Panel1's Memo, Panel2's fields, the group's buttons, the
// grid, then GroupBox1. The containers, the labels and the progress bar are no stops. Alter comes
// before MacS although it is drawn below it, and STOP has its place although it starts hidden.
TEST(WindowDesign, TabOrderFollowsParentsThenChildren) {
    std::vector<std::string_view> names;
    for (const Control* c : tabChain()) names.push_back(c->name);
    EXPECT_EQ(names, (std::vector<std::string_view>{"Memo",    "IP1",        "IP2",          "IP3",          "IP4",
                                                    "Mask1",   "Mask2",      "Mask3",        "Mask4",        "GW1",
                                                    "GW2",     "GW3",        "GW4",          "Alter",        "MacS",
                                                    "SIP1",    "Edit6",      "Edit7",        "IPRefresh",    "ExitFrm",
                                                    "BitBtn1", "StringGrid", "RadioButton1", "RadioButton2", "Edit1"}));
}

TEST(WindowDesign, GridMeasuresAndUsageNote) {
    // Copied into a vector so that the number of columns is compared along with the widths. They
    // add up to 995, more than the grid's own 777.
    EXPECT_EQ(std::vector<int>(std::begin(GridColumnWidths), std::end(GridColumnWidths)),
              (std::vector<int>{20, 110, 110, 110, 100, 105, 110, 110, 110, 110}));
    EXPECT_EQ(GridRowHeight, 20);
    // The 37 blanks are given as a number, since a lost one would be hard to see in a literal.
    EXPECT_EQ(UsageNote, "PS:" + std::string(37, ' ') +
                             "IP 192.168.0.0 scan 192.168.0.1~192.168.0.255 IP 192.168.0.66 only scan 192.168.0.66");
    // The grid is 777 wide from left 0 and so reaches 5 pixels past this width.
    EXPECT_EQ(ClientWidth, 772);
    EXPECT_EQ(ClientHeight, 539);
}

// The Site window's first place: never over the main window while the screen has room beside,
// below or above it; on a small screen it is made smaller rather than laid over the grid.
TEST(WindowDesign, TheSiteWindowOpensBesideTheMainWindowAndNeverOverIt) {
    // The sides are tried in the order right, left, below. In the second case 1900 + 460 passes
    // 1920, so the window goes left to 1100 - 460 = 640. In the fourth, 300 + 460 passes 700, so
    // it moves in to 700 - 460 = 240. At 1024 by 768 no side has room for the full size, and it
    // keeps the 768 - 669 = 99 pixels below. When nothing is left at all, it takes the lower right
    // corner at full size: 1024 - 460 = 564 and 768 - 300 = 468.
    const struct {
        const char* screen;
        Rect main;
        Rect work;
        Rect site;
    } cases[] = {
        {"room on the right", {100, 100, 800, 570}, {0, 0, 1920, 1040}, {900, 100, 460, 300}},
        {"the main window at the right edge", {1100, 50, 800, 570}, {0, 0, 1920, 1040}, {640, 50, 460, 300}},
        {"room only below", {100, 0, 800, 570}, {0, 0, 1000, 1000}, {100, 570, 460, 300}},
        {"below, moved in from the right edge", {300, 0, 400, 500}, {0, 0, 700, 1000}, {240, 500, 460, 300}},
        {"a second screen to the left", {-1700, 200, 800, 570}, {-1920, 0, 1920, 1080}, {-900, 200, 460, 300}},
        {"1024 by 768, the main window centred", {112, 99, 800, 570}, {0, 0, 1024, 768}, {112, 669, 460, 99}},
        {"the main window fills the screen", {0, 0, 1024, 768}, {0, 0, 1024, 768}, {564, 468, 460, 300}},
    };
    for (const auto& c : cases) {
        const Rect site = siteWindowPlace(c.main, SiteWindowWidth, SiteWindowHeight, c.work);
        EXPECT_EQ(site, c.site) << c.screen << ": " << site.left << "," << site.top << " " << site.width << "x"
                                << site.height;
    }
}

// Where the user left it last time, it opens again, as long as that place is still whole on the
// screen and beside the main window; otherwise the first place's rule holds.
TEST(WindowDesign, TheSiteWindowOpensWhereItWasLeftWhileThatPlaceStillSuits) {
    // The rule's place is what the first-place search gives for this screen: right of the main
    // window, at 100 + 800 = 900.
    const Rect main{100, 100, 800, 570}, work{0, 0, 1920, 1040}, rule{900, 100, 460, 300};
    // The main window covers 100 to 900 across and 100 to 670 down. The first kept place starts at
    // 700, below it, and ends at 1020, inside 1040, so it returns with its own size of 500 by 320.
    // The shrunk one is also on the screen and clear of the main window; its size alone rules it
    // out.
    const struct {
        const char* kept;
        std::optional<Rect> place;
        Rect site;
    } cases[] = {
        {"nothing kept", std::nullopt, rule},
        {"left of the main window", Rect{10, 700, 500, 320}, {10, 700, 500, 320}},
        {"off a screen that is gone", Rect{2000, 100, 460, 300}, rule},
        {"over the main window", Rect{500, 300, 460, 300}, rule},
        {"shrunk below the least size", Rect{1000, 700, 100, 50}, rule},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(siteWindowPlace(main, SiteWindowWidth, SiteWindowHeight, work, c.place), c.site) << c.kept;
    }
}

} // namespace
} // namespace ombrix::design
