/*
 * Holds the layouts of two windows as constant tables of controls and answers questions about
 * them: a control by its name, the order of the Tab key, the fields of a settings group. Names tie
 * the entries together, since each control gives its parent's name and lookups compare these
 * strings. The tables live as long as the program, so the spans, pointers and references handed
 * out stay valid. siteWindowPlace uses no table and works on rectangles alone.
 */
#include "design/window_design.h"

#include <algorithm>
#include <stdexcept>
#include <string>

namespace ombrix::design {
namespace {

constexpr Font Regular11{11, false};
constexpr Font Bold11{11, true};
constexpr Font Bold13{13, true};
constexpr Font Bold16{16, true};

constexpr std::string_view UsageNoteText = "PS:                                     "
                                           "IP 192.168.0.0 scan 192.168.0.1~192.168.0.255 "
                                           "IP 192.168.0.66 only scan 192.168.0.66";

// The defaults suit one octet: three characters and a text of "0". IP1, Edit6 and Edit7 pass
// NoLimit instead, and SIP1 passes 64 with an empty text.
constexpr Control edit(std::string_view name, Rect rect, int tab, int maxLength = 3, std::string_view text = "0") {
    return {name, Kind::Edit, "Panel2", rect, text, Regular11, tab, maxLength};
}
constexpr Control label(std::string_view name, Rect rect, std::string_view caption, Font font = Bold11) {
    return {name, Kind::Label, "Panel2", rect, caption, font};
}
constexpr Control radio(std::string_view name, Rect rect, std::string_view caption, int tab, bool checked) {
    // Only checked is set by name; the fields not listed here keep their defaults.
    Control button{name, Kind::RadioButton, "GroupBox1", rect, caption, Regular11, tab};
    button.checked = checked;
    return button;
}
constexpr Control dot(std::string_view name, int left, int top) { return label(name, {left, top, 6, 20}, ".", Bold16); }

// Rectangles are left, top, width and height, counted from the parent's corner: IP4 ends at 240 +
// 41 = 281 within Panel2's 297. Tab numbers order siblings only, so IP1 and RadioButton1 can both
// have 0. IPRefresh and BitBtn1 take the same place. A new control's parent must be WindowName or
// the name of another entry, or the tab chain never reaches it.
const Control Controls[] = {
    {"GroupBox", Kind::GroupBox, WindowName, {0, 248, 777, 273}, "", Regular11, 0},
    {"Label17", Kind::Label, "GroupBox", {635, 152, 137, 73}, UsageNoteText, {11, false, Colour::Red}},
    {"Panel1", Kind::Panel, "GroupBox", {8, 16, 321, 249}, "", Regular11, 0},
    {"Memo", Kind::Memo, "Panel1", {8, 8, 297, 225}, "", Bold11, 0, NoLimit, true},
    {"Panel2", Kind::Panel, "GroupBox", {336, 16, 297, 249}, "", Regular11, 1},
    label("Label1", {8, 16, 74, 13}, "IP Address : "),
    label("Label2", {8, 48, 87, 13}, "Subnet Mask : "),
    label("Label3", {8, 80, 62, 13}, "Gateway : "),
    label("Label13", {8, 104, 86, 13}, "Mac Address : "),
    label("Label14", {8, 136, 79, 13}, "Software IP : "),
    label("Label15", {8, 168, 90, 13}, "Software Port : "),
    label("Label16", {8, 192, 78, 13}, "Terminal ID : "),
    edit("IP1", {96, 16, 41, 21}, 0, NoLimit),
    edit("IP2", {144, 16, 41, 21}, 1),
    edit("IP3", {192, 16, 41, 21}, 2),
    edit("IP4", {240, 16, 41, 21}, 3),
    edit("Mask1", {96, 48, 41, 21}, 4),
    edit("Mask2", {144, 48, 41, 21}, 5),
    edit("Mask3", {192, 48, 41, 21}, 6),
    edit("Mask4", {240, 48, 41, 21}, 7),
    edit("GW1", {96, 80, 41, 21}, 8),
    edit("GW2", {144, 80, 41, 21}, 9),
    edit("GW3", {192, 80, 41, 21}, 10),
    edit("GW4", {240, 80, 41, 21}, 11),
    {"Alter", Kind::Button, "Panel2", {192, 216, 89, 25}, "Alter", Bold13, 12},
    {"MacS", Kind::Edit, "Panel2", {96, 104, 185, 21}, "", Regular11, 13, NoLimit, true},
    edit("SIP1", {96, 136, 185, 21}, 14, 64, ""),
    edit("Edit6", {96, 168, 89, 21}, 15, NoLimit),
    edit("Edit7", {96, 192, 89, 21}, 16, NoLimit),
    dot("Label4", 137, 19),
    dot("Label5", 185, 19),
    label("Label6", {233, 19, 5, 16}, ".", Bold13),
    dot("Label7", 137, 51),
    dot("Label12", 185, 51),
    dot("Label11", 233, 51),
    dot("Label10", 137, 83),
    dot("Label9", 185, 83),
    dot("Label8", 233, 83),
    {"IPRefresh", Kind::Button, "GroupBox", {646, 16, 105, 25}, "Refresh", Bold11, 2},
    {"ExitFrm", Kind::Button, "GroupBox", {646, 232, 105, 25}, "Exit", Bold11, 3},
    {"BitBtn1", Kind::Button, "GroupBox", {646, 16, 105, 25}, "STOP", Bold11, 4, NoLimit, false, false},
    {"StringGrid", Kind::Grid, WindowName, {0, 0, 777, 249}, "", {11, true, Colour::Navy}, 1},
    {"GroupBox1", Kind::GroupBox, WindowName, {640, 296, 129, 97}, "Search", Regular11, 2},
    radio("RadioButton1", {8, 24, 73, 17}, "Broadcast", 0, true),
    radio("RadioButton2", {8, 40, 113, 17}, "Specific IP Address", 1, false),
    {"Edit1", Kind::Edit, "GroupBox1", {8, 64, 113, 21}, "", Regular11, 2, 15, false, true, false},
    {"ProgressBar1", Kind::ProgressBar, WindowName, {0, 520, 777, 17}, "", Regular11, 3},
};

bool takesFocus(Kind kind) {
    return kind != Kind::GroupBox && kind != Kind::Panel && kind != Kind::Label && kind != Kind::ProgressBar;
}

// Walks the tree depth first: a child comes before its own children, and they come before its next
// sibling. From the window this goes through GroupBox and Panel1 to Memo, then IP1 to Edit7 in
// Panel2, then the buttons, StringGrid, and last the controls of GroupBox1.
void appendChain(std::string_view parent, std::vector<const Control*>& chain) {
    std::vector<const Control*> children;
    for (const Control& c : Controls) {
        // A control without a tab number is left out together with whatever it contains. Whether a
        // control is shown or enabled plays no part here.
        if (c.parent == parent && c.tab != NoTab) children.push_back(&c);
    }
    // The stable sort keeps siblings with equal tab numbers in the table's order.
    std::stable_sort(children.begin(), children.end(), [](auto* a, auto* b) { return a->tab < b->tab; });
    for (const Control* child : children) {
        // A panel or group box is not added itself, but the call below still descends into it,
        // which is how the fields inside are reached.
        if (takesFocus(child->kind)) chain.push_back(child);
        appendChain(child->name, chain);
    }
}

} // namespace

const std::string_view UsageNote = UsageNoteText;

// nullopt tells the caller that the design fixes no value for this colour and that it must come
// from elsewhere.
std::optional<Rgb> fixedRgb(Colour colour) {
    switch (colour) {
    case Colour::Red: return Rgb{255, 0, 0};
    case Colour::Navy: return Rgb{0, 0, 128};
    case Colour::Gray: return Rgb{128, 128, 128};
    case Colour::WindowText:
    case Colour::ActiveBorder:
    case Colour::ButtonFace: return std::nullopt;
    }
    return std::nullopt;
}

// The arrays are static because the returned span only points at them; ordinary locals would be
// gone by the time the caller reads the names. The names must match the entries in Controls.
std::span<const std::string_view> editorGroupFields(config::FieldGroup group) {
    static constexpr std::string_view Ip[] = {"IP1", "IP2", "IP3", "IP4"};
    static constexpr std::string_view Mask[] = {"Mask1", "Mask2", "Mask3", "Mask4"};
    static constexpr std::string_view Gateway[] = {"GW1", "GW2", "GW3", "GW4"};
    static constexpr std::string_view Port[] = {"Edit6"};
    static constexpr std::string_view Id[] = {"Edit7"};
    switch (group) {
    case config::FieldGroup::IpAddress: return Ip;
    case config::FieldGroup::SubnetMask: return Mask;
    case config::FieldGroup::Gateway: return Gateway;
    case config::FieldGroup::SoftwarePort: return Port;
    case config::FieldGroup::TerminalId: return Id;
    }
    return {};
}

std::span<const Control> controls() { return Controls; }

namespace addresses {
namespace {
constexpr std::string_view Self = DialogName;
// Inside this namespace the name hides the main window's table, so the controls() below returns
// these entries. control() and tabChain() stand outside it and search the main window's table
// only.
const Control Controls[] = {
    {"FirstLabel", Kind::Label, Self, {12, 15, 90, 16}, "First address:", Regular11},
    {First, Kind::Edit, Self, {104, 12, 120, 21}, "", Regular11, 0, 15},
    {"LastLabel", Kind::Label, Self, {236, 15, 72, 16}, "Last address:", Regular11},
    {Last, Kind::Edit, Self, {308, 12, 120, 21}, "", Regular11, 1, 15},
    {"GatewayLabel", Kind::Label, Self, {12, 42, 90, 16}, "Gateway:", Regular11},
    {Gateway, Kind::Edit, Self, {104, 39, 120, 21}, "", Regular11, 2, 15},
    {"MaskLabel", Kind::Label, Self, {236, 42, 72, 16}, "Mask:", Regular11},
    {Mask, Kind::Edit, Self, {308, 39, 120, 21}, "", Regular11, 3, 15},
    {PlanButton, Kind::Button, Self, {12, 68, 89, 25}, "Plan", Bold11, 4},
    // The plan's reasons are sentences: wrapped, so that none is cut at the memo's edge.
    {Plan, Kind::Memo, Self, {12, 100, 416, 184}, "", Regular11, 5, NoLimit, true, true, true, false, true},
    {Send, Kind::Button, Self, {244, 294, 89, 25}, "Send", Bold11, 6, NoLimit, false, true, false},
    {Cancel, Kind::Button, Self, {339, 294, 89, 25}, "Cancel", Bold11, 7},
};
} // namespace

std::span<const Control> controls() { return Controls; }
} // namespace addresses

// Throws for an unknown name, so callers get a valid reference and need no test for null.
const Control& control(std::string_view name) {
    for (const Control& c : Controls) {
        if (c.name == name) return c;
    }
    throw std::out_of_range("no control " + std::string(name) + " in the design");
}

std::vector<const Control*> tabChain() {
    std::vector<const Control*> chain;
    appendChain(WindowName, chain);
    return chain;
}

// Takes the first place that works: the kept one, then the right, left, lower and upper side of
// the main window at the wanted size across that side, then the side that keeps the largest area,
// and at last a corner of the work area.
Rect siteWindowPlace(const Rect& mainFrame, int width, int height, const Rect& workArea,
                     const std::optional<Rect>& kept) {
    // These edges lie just past the rectangles, so two windows that share an edge do not overlap;
    // that is why the tests below accept equality.
    const int right = workArea.left + workArea.width, bottom = workArea.top + workArea.height;
    const int mainRight = mainFrame.left + mainFrame.width, mainBottom = mainFrame.top + mainFrame.height;
    if (kept) {
        const Rect& k = *kept;
        const bool onTheScreen =
            k.left >= workArea.left && k.top >= workArea.top && k.left + k.width <= right && k.top + k.height <= bottom;
        // Lying wholly beyond one of the four edges is enough to leave the main window uncovered.
        const bool besideTheMain = k.left >= mainRight || k.left + k.width <= mainFrame.left || k.top >= mainBottom ||
                                   k.top + k.height <= mainFrame.top;
        // The kept place is used unchanged or not at all. If the main window has since moved over
        // it, a new place is worked out below.
        if (onTheScreen && besideTheMain && k.width >= SiteWindowMinWidth && k.height >= SiteWindowMinHeight) return k;
    }
    // Along the main window's side, moved in so that it stays on the screen.
    auto within = [](int at, int size, int low, int high) { return std::max(low, std::min(at, high - size)); };
    // Only the position along the shared side is adjusted. In a work area from 0 to 1080, a height
    // of 500 beside a main window at top 700 gives min(700, 580) = 580. If the size exceeds the
    // work area, the outer max makes the low edge win.
    auto besideRight = [&](int w, int h) {
        return Rect{mainRight, within(mainFrame.top, h, workArea.top, bottom), w, h};
    };
    auto besideLeft = [&](int w, int h) {
        return Rect{mainFrame.left - w, within(mainFrame.top, h, workArea.top, bottom), w, h};
    };
    auto below = [&](int w, int h) { return Rect{within(mainFrame.left, w, workArea.left, right), mainBottom, w, h}; };
    auto above = [&](int w, int h) {
        return Rect{within(mainFrame.left, w, workArea.left, right), mainFrame.top - h, w, h};
    };
    // A room is negative where the main window reaches past the work area. Such a side cannot take
    // a window of positive size, and its area below is negative too, so it loses to any side with
    // room.
    const int roomRight = right - mainRight, roomLeft = mainFrame.left - workArea.left;
    const int roomBelow = bottom - mainBottom, roomAbove = mainFrame.top - workArea.top;
    // Limits the size along the shared side only; the size across it has to fit whole in the four
    // tests that follow.
    const int tall = std::min(height, workArea.height), wide = std::min(width, workArea.width);
    if (roomRight >= width) return besideRight(width, tall);
    if (roomLeft >= width) return besideLeft(width, tall);
    if (roomBelow >= height) return below(wide, height);
    if (roomAbove >= height) return above(wide, height);
    // No place takes it whole: the one that keeps the most of it, made smaller.
    const struct {
        int area;
        Rect place;
    } smaller[] = {
        {std::min(roomRight, width) * tall, besideRight(roomRight, tall)},
        {std::min(roomLeft, width) * tall, besideLeft(roomLeft, tall)},
        {wide * std::min(roomBelow, height), below(wide, roomBelow)},
        {wide * std::min(roomAbove, height), above(wide, roomAbove)},
    };
    // Example: a work area of 1280 x 1024, the main window at 100, 100 with 800 x 600, and 400 x
    // 500 wanted. The rooms are 380 right, 100 left, 324 below and 100 above, so nothing fits
    // whole. The areas are 190000, 50000, 129600 and 40000, and the result is 380 x 500 at 900,
    // 100.
    const auto* best = &smaller[0];
    for (const auto& place : smaller) {
        // Strictly greater, so equal areas go to the earlier side in the order right, left, below,
        // above.
        if (place.area > best->area) best = &place;
    }
    if (best->place.width >= SiteWindowMinWidth && best->place.height >= SiteWindowMinHeight) return best->place;
    // The lower right corner of the work area, and the only result that may cover part of the main
    // window.
    return {right - wide, bottom - tall, wide, tall};
}

} // namespace ombrix::design
