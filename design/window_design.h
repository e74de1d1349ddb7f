#pragma once
// The main window's design as data: every control's name, kind, parent, rectangle, caption,
// font, colour, tab position and first state, in pixels at 96 dots per inch. Every window that
// shows the program builds itself from this table, and the geometry tests read it, so a
// control's place, caption or font is written here and nowhere else.
#include "config/field_checks.h"

#include <optional>
#include <span>
#include <string_view>
#include <vector>

namespace ombrix::design {

enum class Kind { GroupBox, Panel, Memo, Edit, Label, Button, Grid, RadioButton, ProgressBar };

// The system's colours by role, and the fixed ones by value.
enum class Colour { WindowText, Red, Navy, Gray, ActiveBorder, ButtonFace };

struct Rgb {
    int red, green, blue;
};
// The fixed colours' values; nullopt for a system colour, which each toolkit looks up itself.
std::optional<Rgb> fixedRgb(Colour colour);

struct Rect {
    int left, top, width, height;
    friend bool operator==(const Rect&, const Rect&) = default;
};

struct Font {
    int pixelHeight = 11; // "MS Sans Serif" at 8 points; 13 is 10 points, 16 is 12 points
    bool bold = false;
    Colour colour = Colour::WindowText;
};

inline constexpr int NoTab = -1;
inline constexpr int NoLimit = 0;

struct Control {
    std::string_view name;
    Kind kind;
    std::string_view parent; // WindowName for the window's own children
    Rect rect;
    std::string_view caption; // a field's first text, a button's or label's caption, a group's title
    Font font;
    int tab = NoTab; // position in the tab order among its parent's children
    int maxLength = NoLimit;
    bool readOnly = false;
    bool visible = true;
    bool enabled = true;
    bool checked = false;
    bool wrapsLines = false; // a memo that breaks long lines at its width rather than scrolling sideways
};

inline constexpr std::string_view WindowName = "SearchFrm";
inline constexpr std::string_view WindowCaption = "Ombrix Search 1.4";
inline constexpr std::string_view ApplicationTitle = "Ombrix Search";
inline constexpr int ClientWidth = 772;
inline constexpr int ClientHeight = 539;
inline constexpr Font WindowFont{};

// The grid: fixed header row and number column, then one column per device setting.
inline constexpr int GridRowHeight = 20;
inline constexpr int GridColumnWidths[] = {20, 110, 110, 110, 100, 105, 110, 110, 110, 110};
inline constexpr int GridFurtherColumnWidth = 110;
inline constexpr Colour GridCellColour = Colour::ActiveBorder;
inline constexpr Colour GridFixedColour = Colour::Gray;

// Label17's text: 37 spaces after "PS:", single spaces elsewhere, wrapped at spaces.
extern const std::string_view UsageNote;

// The editor fields of one group by control name, first field first: what a pick fills and a
// refused group's reset sets to "0".
std::span<const std::string_view> editorGroupFields(config::FieldGroup group);

// Facts about single controls that the table's columns do not carry.
inline constexpr std::string_view WrappingLabel = "Label17";         // wraps at spaces; other labels fit their text
inline constexpr std::string_view FirstRadioButton = "RadioButton1"; // starts the group of radio buttons
inline constexpr int ProgressMaximum = 255;                          // one step per host of a sweep

// The controls the form's logic speaks to, by role.
namespace form {
inline constexpr std::string_view Report = "Memo";
inline constexpr std::string_view Target = "Edit1";
inline constexpr std::string_view SpecificChoice = "RadioButton2";
inline constexpr std::string_view Progress = "ProgressBar1";
inline constexpr std::string_view MacField = "MacS";
inline constexpr std::string_view SoftwareIpField = "SIP1";
// Busy: these are disabled, in this order, then Refresh is hidden and STOP shown in its place.
inline constexpr std::string_view DisabledWhileBusy[] = {"ExitFrm", "Alter", "StringGrid", "GroupBox1"};
inline constexpr std::string_view RefreshButton = "IPRefresh";
inline constexpr std::string_view StopButton = "BitBtn1";
} // namespace form

// The grid's context menu (right button, the menu key, Shift+F10), in this order. It acts on the
// grid's current row and never moves it. Ctrl+C on the grid is Copy. The designed four come
// first; the site's items follow them after a separator.
enum class GridCommand {
    Copy,
    CopyAll,
    SaveList,
    OpenWebPage,
    OpenSiteFile,
    ShowSite,
    UndoLastChange,
    GiveAddresses,
    HandoverReport
};
struct GridMenuItem {
    GridCommand command;
    std::string_view caption;
    std::string_view shortcut; // shown beside the caption
    bool afterSeparator = false;
};
inline constexpr GridMenuItem GridMenu[] = {
    {GridCommand::Copy, "Copy", "Ctrl+C"},
    {GridCommand::CopyAll, "Copy all", ""},
    {GridCommand::SaveList, "Save list as...", ""},
    {GridCommand::OpenWebPage, "Open web page", ""},
    {GridCommand::OpenSiteFile, "Open site file...", "", true},
    {GridCommand::ShowSite, "Site doors", ""},
    {GridCommand::UndoLastChange, "Undo last change", ""},
    {GridCommand::GiveAddresses, "Give addresses...", ""},
    {GridCommand::HandoverReport, "Handover report...", ""},
};

// A file the system's dialog asks for: its title, the name it proposes and the kind it lists
// first (every file is the second).
struct FileQuestion {
    std::string_view title;
    std::string_view proposedName;
    std::string_view kind;      // "CSV files"
    std::string_view extension; // "csv": the kind's files, and what a name typed without one gets
};
inline constexpr FileQuestion SaveListQuestion{"Save list as", "terminals.csv", "CSV files", "csv"};
inline constexpr FileQuestion OpenSiteQuestion{"Open site file", "", "CSV files", "csv"};
inline constexpr FileQuestion HandoverQuestion{"Handover report", "handover.html", "HTML pages", "html"};

// A line of text a small modal box asks for, UTF-8: its title, the words before the field and the
// most letters the field takes. Return answers with the field's text, Escape with nothing.
struct TextQuestion {
    std::string_view title;
    std::string_view prompt;
    int maxLength;
};
inline constexpr TextQuestion SiteNameQuestion{"Handover report", "Site name on the report:", 100};

// With a site file open, the key on the grid that shows the current row's tooltip (its door), as
// hovering over the row does: Ctrl and a function key.
struct ControlFunctionKey {
    std::string_view text; // as Qt reads a key sequence
    int number;            // 1 for F1
};
inline constexpr ControlFunctionKey DoorTipKey{"Ctrl+F1", 1};

// The Site window: every door of the site file, the missing ones among them, and the terminals it
// does not list. Not modal; choosing a found door makes its row the grid's current one.
inline constexpr std::string_view SiteWindowName = "SiteFrm";
inline constexpr std::string_view SiteWindowCaption = "Site doors";
inline constexpr int SiteWindowWidth = 460;
inline constexpr int SiteWindowHeight = 300;
// The least of it that still lists a few doors, where the screen leaves less room than that.
inline constexpr int SiteWindowMinWidth = 240;
inline constexpr int SiteWindowMinHeight = 96;
// A line's menu (the right button, the menu key or Shift+F10 on it): a missing door's terminal
// replaced by one that answered and the file does not list, an item each, "Replace with" and the
// new terminal's MAC; the question follows. With none to offer, one item, disabled.
inline constexpr std::string_view ReplaceWithCaption = "Replace with";

// Where the Site window first opens, in the screen's pixels: frames as the desktop places them, the
// work area the screen leaves for windows. Beside the main window (right, else left) where the
// screen has room for its whole size, else below it, else above it; where none has, in the one of
// those places that keeps the most of its area, made smaller to fit, down to the least size. It
// overlaps the main window only on a screen with no such room at all, and then lies at the work
// area's lower right. Where the user left it the last time (`kept`), when that place still lies
// whole on the work area, over none of the main window, at least of the least size.
Rect siteWindowPlace(const Rect& mainFrame, int width, int height, const Rect& workArea,
                     const std::optional<Rect>& kept = std::nullopt);

// The Give addresses dialog: new terminals that share one address each given the next free
// address of a range. Modal. Its controls, like the main window's, in pixels at 96 dots per inch
// with the dialog itself as their parent; the fields are UTF-8 and ASCII is all they need.
namespace addresses {
inline constexpr std::string_view DialogName = "AddressesFrm";
inline constexpr std::string_view Caption = "Give addresses";
inline constexpr int Width = 440;
inline constexpr int Height = 330;
inline constexpr std::string_view First = "FirstIp";
inline constexpr std::string_view Last = "LastIp";
inline constexpr std::string_view Gateway = "GatewayIp";
inline constexpr std::string_view Mask = "MaskIp";
inline constexpr std::string_view PlanButton = "PlanBtn";
inline constexpr std::string_view Plan = "PlanMemo"; // the plan in words, or why nothing can be sent
inline constexpr std::string_view Send = "SendBtn";  // enabled only while a plan that can be sent shows
inline constexpr std::string_view Cancel = "CancelBtn";
std::span<const Control> controls();
} // namespace addresses

// Every control, parents before their children; where siblings overlap, a later one lies above.
std::span<const Control> controls();
// The control of that name; throws std::out_of_range for a name the design does not have.
const Control& control(std::string_view name);
// The keyboard's tab order over the whole window: parents' positions first, then their children's.
std::vector<const Control*> tabChain();

} // namespace ombrix::design
