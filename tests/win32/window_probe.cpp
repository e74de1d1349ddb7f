// Reads and drives the running Windows window from another process, as a test under Wine needs:
// the geometry of every control against the design table (fonts aside: their handles are the
// window process's own), the tab order, the grid's text, clicks on controls and grid cells, the
// grid's menu, the message boxes and questions, the Site window and the Give addresses dialog. Commands run in the
// order given and the first that fails ends the run with status 1, after saying why.
//   ombrix-window-probe.exe COMMAND [ARGUMENTS] [COMMAND [ARGUMENTS]...]
#include "config/config_request.h"
#include "design/window_design.h"
#include "tests/win32/window_checks.h"
#include "ui/win32/control_ids.h"
#include "ui/win32/dpi_scale.h"
#include "ui/win32/wide_text.h"

#include <windows.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <functional>
#include <iostream>
#include <map>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

using namespace ombrix;
using ombrix::testing::classOf;
using ombrix::testing::windowText;

namespace {

// Carries the reason from any depth of a command to main, which prints it and ends with status 1.
// It is no std::exception, so main catches it in a clause of its own.
struct Failure {
    std::string why;
};

// Since it never returns, callers can use the value they have just checked without an else branch.
[[noreturn]] void fail(const std::string& why) { throw Failure{why}; }

void pause(int milliseconds) { std::this_thread::sleep_for(std::chrono::milliseconds(milliseconds)); }

// Polls `ready` every 50 ms for at most `seconds`.
bool waitFor(double seconds, const std::function<bool()>& ready) {
    // The steady clock keeps a change of the system time from stretching or cutting the wait.
    const auto end = std::chrono::steady_clock::now() + std::chrono::duration<double>(seconds);
    // The condition is asked before the deadline is looked at, so zero seconds still gives one
    // look, and something that comes true during the last pause still counts. A Failure thrown
    // inside `ready` ends the wait at once.
    while (!ready()) {
        if (std::chrono::steady_clock::now() > end) return false;
        pause(50);
    }
    return true;
}

// Null when no window has both this class and this exact caption. The waits for the window to come
// or go depend on that null; commands that need the window use requireMainWindow instead.
HWND mainWindow() {
    const std::string caption(design::WindowCaption);
    return FindWindowA(ui::WindowClassName, caption.c_str());
}

// Looks the window up again at each call, so no handle is kept from one command to the next.
HWND requireMainWindow() {
    HWND window = mainWindow();
    if (!window) fail("the window is not there");
    return window;
}

HWND controlNamed(std::string_view name) {
    HWND control = testing::controlIn(requireMainWindow(), name);
    if (!control) fail("no control " + std::string(name));
    return control;
}

// GetFocus would tell about the probe's own thread only; GetGUIThreadInfo reads the focus of the
// thread that owns the window. The structure starts zeroed, so a failed call gives null, as does a
// window without focus.
HWND focusedControl(HWND window) {
    GUITHREADINFO info{};
    // The call fails unless the structure states its size.
    info.cbSize = sizeof info;
    GetGUIThreadInfo(GetWindowThreadProcessId(window, nullptr), &info);
    return info.hwndFocus;
}

// Turns an identifier back into a name: controls are numbered from FirstControlId in the order of
// design::controls(), so FirstControlId + 2 is the third entry. An identifier outside the table
// gives "(other)", or "(none)" when there is no control at all.
std::string nameOfControl(HWND control) {
    const int id = GetDlgCtrlID(control);
    const auto all = design::controls();
    const int index = id - ui::FirstControlId;
    if (index < 0 || index >= static_cast<int>(all.size())) return control ? "(other)" : "(none)";
    return std::string(all[static_cast<std::size_t>(index)].name);
}

// Posted, not sent, so that the keys pass through the target's message loop, where keys such as
// Tab are turned into moves of the focus. A sent message would go straight to the control's window
// procedure.
void pressKey(HWND target, WPARAM key) {
    PostMessageA(target, WM_KEYDOWN, key, 1);
    // Bits 30 and 31 say that the key was down and is now being released, as in a real key
    // release; the low 1 is the repeat count.
    PostMessageA(target, WM_KEYUP, key, 0xC0000001);
}

// The names the Tab key visits from the window's first control on, `count` presses in all.
std::vector<std::string> tabVisits(int count) {
    HWND window = requireMainWindow();
    std::vector<std::string> visits;
    for (int i = 0; i < count; ++i) {
        HWND focus = focusedControl(window);
        // Without a focused control the key goes to the window itself, which lets the first Tab
        // enter the controls.
        pressKey(focus ? focus : window, VK_TAB);
        HWND before = focus;
        // The result is left unused on purpose of the comparison: when the focus stays put for two
        // seconds, the same name is recorded again and shows up in the list of visits.
        waitFor(2, [&] { return focusedControl(window) != before; });
        visits.push_back(nameOfControl(focusedControl(window)));
    }
    return visits;
}

// Gives a point 5 design pixels inside the cell, in the grid's client coordinates. Each width is
// scaled before it is added, which can differ by some pixels from scaling the sum. Column 0 and
// row 0 give just the scaled 5 and 5.
POINT gridPoint(int column, int row, const ui::DpiScale& scale) {
    int x = 0;
    for (int c = 0; c < column; ++c) x += scale.px(design::GridColumnWidths[c]);
    return {x + scale.px(5), row * scale.px(design::GridRowHeight) + scale.px(5)};
}

// Mouse messages carry x in the low word and y in the high word.
LPARAM pointParam(POINT p) { return MAKELPARAM(p.x, p.y); }

// The program's boxes: top-level dialogs of the window's process with the application's title.
HWND messageBox() {
    // The match is on process, dialog class and visibility; the caption is not compared here.
    // expect-box and answer-question compare it afterwards, so that a wrong caption is reported as
    // such and not as a missing box.
    DWORD process = 0;
    GetWindowThreadProcessId(requireMainWindow(), &process);
    struct Search {
        DWORD process;
        HWND found;
    } search{process, nullptr};
    // The lambda captures nothing, as a Windows callback must, so the search travels through the
    // LPARAM. Returning TRUE goes on to the next window, FALSE stops at the first match.
    EnumWindows(
        [](HWND candidate, LPARAM data) -> BOOL {
            auto* s = reinterpret_cast<Search*>(data);
            DWORD owner = 0;
            GetWindowThreadProcessId(candidate, &owner);
            if (owner != s->process || classOf(candidate) != "#32770" || !IsWindowVisible(candidate)) return TRUE;
            s->found = candidate;
            return FALSE;
        },
        reinterpret_cast<LPARAM>(&search));
    return search.found;
}

struct BoxContents {
    std::string caption, text;
    bool icon = false;
};

// A message box holds both its icon and its text in children of class Static, so the style decides
// which is which. With several texts the last one that isn't empty stays.
BoxContents contentsOf(HWND box) {
    BoxContents contents{windowText(box), "", false};
    for (HWND child = GetWindow(box, GW_CHILD); child; child = GetWindow(child, GW_HWNDNEXT)) {
        if (classOf(child) != "Static") continue;
        if ((GetWindowLongA(child, GWL_STYLE) & SS_TYPEMASK) == SS_ICON) {
            // An icon control counts only when it really holds an image.
            contents.icon = contents.icon || SendMessageA(child, STM_GETICON, 0, 0) != 0;
        } else if (!windowText(child).empty()) {
            contents.text = windowText(child);
        }
    }
    return contents;
}

// Reads what the window shows at this moment, so config-hex reflects text typed but not yet sent
// anywhere. A control that is not found ends the run through controlNamed.
config::EditorFields fieldsInWindow() {
    config::EditorFields fields;
    // The names count from 1 and the array from 0: prefix "IP" reads IP1 to IP4 into places 0 to
    // 3.
    auto read = [](const char* prefix, std::array<std::string, 4>& into) {
        for (int i = 0; i < 4; ++i)
            into[static_cast<std::size_t>(i)] = windowText(controlNamed(prefix + std::to_string(i + 1)));
    };
    fields.mac = windowText(controlNamed("MacS"));
    read("IP", fields.ip);
    read("Mask", fields.mask);
    read("GW", fields.gateway);
    fields.softwareIp = windowText(controlNamed("SIP1"));
    fields.softwarePort = windowText(controlNamed("Edit6"));
    fields.terminalId = windowText(controlNamed("Edit7"));
    return fields;
}

// Writes two lower-case digits for each byte, high half first, so 0x0A becomes "0a" and the length
// is always twice the number of bytes.
std::string hex(const protocol::Bytes& bytes) {
    static constexpr char Digits[] = "0123456789abcdef";
    std::string text;
    for (auto b : bytes) {
        text += Digits[b >> 4];
        text += Digits[b & 0x0F];
    }
    return text;
}

// Counts line ends in the grid's text and takes off two that stand for no device: five line ends
// mean three devices. An empty text gives -2, so waiting for 0 rows is not satisfied by it.
int deviceRows() {
    const std::string text = windowText(controlNamed("StringGrid"));
    return static_cast<int>(std::count(text.begin(), text.end(), '\n')) - 2;
}

// The program file's version information and icon images (the window class's icons are another
// process's handles: the in-process window tests check them).
void checkResources(const std::string& path) {
    DWORD ignored = 0;
    // A size of zero is how the system reports that the file has no version information or cannot
    // be read.
    const DWORD size = GetFileVersionInfoSizeA(path.c_str(), &ignored);
    if (size == 0) fail("no version information in " + path);
    std::vector<char> info(size);
    GetFileVersionInfoA(path.c_str(), 0, size, info.data());
    // The pointer that VerQueryValueA gives points into `info`, so the text is copied out. A
    // missing entry gives an empty string, which then fails the comparison below instead of
    // reading through null.
    auto value = [&](const char* name) {
        char* text = nullptr;
        UINT length = 0;
        const std::string key = std::string("\\StringFileInfo\\040904E4\\") + name;
        if (!VerQueryValueA(info.data(), key.c_str(), reinterpret_cast<void**>(&text), &length) || !text)
            return std::string();
        return std::string(text);
    };
    std::cout << "version: " << value("ProductName") << " " << value("ProductVersion") << "\n";
    if (value("ProductName") != "Ombrix Search" || value("ProductVersion") != "1.4") fail("wrong version information");
    // Loaded as data, the program file gives access to its resources without its code being run.
    HMODULE module = LoadLibraryExA(path.c_str(), nullptr, LOAD_LIBRARY_AS_DATAFILE | LOAD_LIBRARY_AS_IMAGE_RESOURCE);
    if (!module) fail("cannot read the resources of " + path);
    // The icon group has the number 1. The group is only a directory; the images are separate
    // resources, each found through the identifier the directory gives.
    HRSRC group = FindResourceA(module, MAKEINTRESOURCEA(1), reinterpret_cast<LPCSTR>(RT_GROUP_ICON));
    auto* directory = group ? static_cast<BYTE*>(LockResource(LoadResource(module, group))) : nullptr;
    if (!directory) fail("no icon in " + path);
    for (int size : {16, 32, 48}) {
        // The image the system picks for that size must be drawn at exactly that size.
        const int id = LookupIconIdFromDirectoryEx(directory, TRUE, size, size, LR_DEFAULTCOLOR);
        HRSRC image = FindResourceA(module, MAKEINTRESOURCEA(id), reinterpret_cast<LPCSTR>(RT_ICON));
        const auto* header =
            image ? static_cast<const BITMAPINFOHEADER*>(LockResource(LoadResource(module, image))) : nullptr;
        // The header of an icon image states twice the height, because the colour picture and its
        // mask are stacked: the 48 pixel image has width 48 and height 96.
        if (!header || header->biWidth != size || header->biHeight != 2 * size || header->biBitCount != 32) {
            fail("no 32-bit icon image of " + std::to_string(size) + " pixels");
        }
    }
    // Directory and headers point into the loaded file, so it is released only after the last of
    // them has been read.
    FreeLibrary(module);
    std::cout << "resources: version, icon images of 16, 32 and 48 pixels\n";
}

// The Site window's list, once the window shows.
HWND siteDoors() {
    // Returns the list and not the window, since most callers want its lines; those that need the
    // window take the list's parent.
    const std::string caption(design::SiteWindowCaption);
    HWND site = nullptr;
    // The lambda stores the handle as it looks, so `site` holds the window once the wait succeeds.
    // Being found is not enough, as a window exists before it is shown.
    if (!waitFor(10, [&] { return (site = FindWindowA(nullptr, caption.c_str())) && IsWindowVisible(site); })) {
        fail("no Site window");
    }
    HWND doors = FindWindowExW(site, nullptr, L"ListBox", nullptr);
    if (!doors) fail("the Site window has no list");
    return doors;
}

std::string unicodeText(HWND window) {
    // One place more than the length, for the closing zero that WM_GETTEXT writes. The wide
    // messages keep characters outside the system's code page.
    std::wstring text(static_cast<std::size_t>(SendMessageW(window, WM_GETTEXTLENGTH, 0, 0)) + 1, L'\0');
    // WM_GETTEXT returns the characters copied without the closing zero. Resizing to that count
    // drops the zero and also fits a text that became shorter between the two messages.
    text.resize(
        static_cast<std::size_t>(SendMessageW(window, WM_GETTEXT, text.size(), reinterpret_cast<LPARAM>(text.data()))));
    return ui::utf8FromWide(text);
}

// The Give addresses dialog, once it shows.
HWND addressesDialog(double seconds) {
    const std::string caption(design::addresses::Caption);
    HWND dialog = nullptr;
    // The time is the caller's choice: commands that work on an open dialog allow 5 seconds, while
    // addresses-dialog takes its limit from the command line.
    if (!waitFor(seconds,
                 [&] { return (dialog = FindWindowA(nullptr, caption.c_str())) && IsWindowVisible(dialog); })) {
        fail("no Give addresses dialog");
    }
    return dialog;
}

// Finds the dialog anew each time and waits for it, so a command on a control may directly follow
// the click that opens the dialog.
HWND dialogControl(const std::string& name) {
    HWND control = GetDlgItem(addressesDialog(5), ui::addressesControlIdOf(name));
    if (!control) fail("the dialog has no control " + name);
    return control;
}

void printRect(HWND window) {
    RECT r;
    GetWindowRect(window, &r);
    // Left, top, width and height, in screen pixels. Right and bottom lie just outside the window,
    // so the plain difference is the size: 10 to 110 is 100 wide.
    std::cout << r.left << " " << r.top << " " << (r.right - r.left) << " " << (r.bottom - r.top) << "\n";
}

// The client area on the screen: the window without the frame the window manager draws.
void printClientRect(HWND window) {
    // GetClientRect always starts at 0, 0, so its right and bottom are the size; the place on the
    // screen has to come from ClientToScreen.
    POINT origin{0, 0};
    ClientToScreen(window, &origin);
    RECT r;
    GetClientRect(window, &r);
    std::cout << origin.x << " " << origin.y << " " << r.right << " " << r.bottom << "\n";
}

// Prints the whole list before failing, so that one run shows all the differences and not just the
// first.
void failOnDifferences(const std::vector<std::string>& differences, const std::string& what) {
    for (const auto& d : differences) std::cout << "differs: " << d << "\n";
    if (!differences.empty()) fail(std::to_string(differences.size()) + " differences from the design of " + what);
}

// Opens the grid's menu as the menu key does and chooses the item of that caption with the arrow
// keys and Return, as a person would: the keys pass over the separator, not over grey items.
void chooseFromGridMenu(const std::string& caption) {
    // The first Down marks the first item, so the item's place counted from 1 is the number of
    // presses: the third needs three.
    int downs = 0;
    for (const auto& item : design::GridMenu) {
        ++downs;
        if (item.caption == caption) break;
    }
    HWND grid = controlNamed("StringGrid");
    // The position -1 is what the keyboard's menu key sends in place of a mouse position.
    PostMessageA(grid, WM_CONTEXTMENU, reinterpret_cast<WPARAM>(grid), -1);
    HWND menu = nullptr;
    // "#32768" is the window class the system gives its menus. The keys below go to that window,
    // so it must be there and visible first.
    if (!waitFor(5, [&] { return (menu = FindWindowA("#32768", nullptr)) && IsWindowVisible(menu); })) {
        fail("the grid's menu did not open");
    }
    pause(300);
    for (int i = 0; i < downs; ++i) {
        pressKey(menu, VK_DOWN);
        pause(100);
    }
    pressKey(menu, VK_RETURN);
    pause(300);
}

// Opens the menu of the Site window's line `line` as the arrow keys and the menu key do, and
// chooses its item `index` (0 the first) with the arrow keys and Return.
void chooseFromSiteMenu(int line, int index) {
    HWND doors = siteDoors();
    // The line is selected with a sent message, so it is already chosen when the menu request
    // posted below is handled.
    SendMessageW(doors, LB_SETCURSEL, static_cast<WPARAM>(line), 0);
    // The request goes to the list's parent, with the list named as the window it was made on.
    PostMessageA(GetParent(doors), WM_CONTEXTMENU, reinterpret_cast<WPARAM>(doors), -1);
    HWND menu = nullptr;
    if (!waitFor(5, [&] { return (menu = FindWindowA("#32768", nullptr)) && IsWindowVisible(menu); })) {
        fail("the line's menu did not open");
    }
    pause(300);
    // Index 0 still needs one Down, because the menu opens with nothing marked; index 2 takes
    // three.
    for (int i = 0; i <= index; ++i) {
        pressKey(menu, VK_DOWN);
        pause(100);
    }
    pressKey(menu, VK_RETURN);
    pause(300);
}

// Works through the command line from left to right with one shared position. Each branch of run
// takes just the arguments its command has, so their number and order there are the command's
// syntax: one too many is read as the next command. The scale is the other state that lasts
// between commands.
class Commands {
public:
    Commands(int argc, char** argv) : m_args(argv + 1, argv + argc) {}

    void runAll() {
        while (m_next < m_args.size()) run(take());
    }

private:
    // A command cut short at the end of the line fails with a message instead of reading past the
    // list.
    std::string take() {
        if (m_next >= m_args.size()) fail("an argument is missing");
        return m_args[m_next++];
    }
    // Text that is no number counts as 0, which for a wait means a single look.
    double takeNumber() { return std::atof(take().c_str()); }

    void run(const std::string& command) {
        if (command == "scale") {
            // Stays in force for the commands that follow, so it must come before the geometry
            // checks and the grid clicks on a window that is not at 96 dots per inch.
            m_scale = ui::DpiScale(static_cast<int>(takeNumber()));
        } else if (command == "wait-window") {
            const double seconds = takeNumber();
            if (!waitFor(seconds, [] { return mainWindow() && IsWindowVisible(mainWindow()); })) fail("no window");
        } else if (command == "geometry") {
            // Fonts are another process's handles: the in-process window tests check them.
            const auto differences =
                testing::geometryDifferences(requireMainWindow(), m_scale, testing::FontCheck::Skip);
            for (const auto& d : differences) std::cout << "differs: " << d << "\n";
            if (!differences.empty()) fail(std::to_string(differences.size()) + " differences from the design");
            std::cout << "geometry: every control as designed at " << m_scale.dotsPerInch() << " dpi\n";
        } else if (command == "tab-order") {
            const int count = static_cast<int>(takeNumber());
            std::string visits;
            for (const auto& name : tabVisits(count)) visits += name + " ";
            std::cout << visits << "\n";
            const std::string expected = take();
            // The visited names each end in a space, hence the one added here. The expected names
            // are a single argument, separated by single spaces.
            if (visits != expected + " ") fail("tab order was " + visits + ", expected " + expected);
        } else if (command == "text") {
            std::cout << windowText(controlNamed(take())) << "\n";
        } else if (command == "expect-text") {
            // Declarations on one line are evaluated from left to right, so the name is the first
            // argument and the text the second. Two take() calls within one function call would
            // have no fixed order.
            const std::string name = take(), expected = take();
            const std::string actual = windowText(controlNamed(name));
            if (actual != expected) fail(name + " reads \"" + actual + "\", expected \"" + expected + "\"");
        } else if (command == "expect-text-within") {
            // Typed keys and clicks are posted: the text they make is the evidence they were
            // handled. Only for a text that comes; one that must stay is read at once (expect-text).
            const std::string name = take(), expected = take();
            std::string actual;
            // The seconds are taken once, before the polling starts. `actual` keeps the last
            // reading, for the message.
            if (!waitFor(takeNumber(), [&] { return (actual = windowText(controlNamed(name))) == expected; })) {
                fail(name + " reads \"" + actual + "\", expected \"" + expected + "\"");
            }
        } else if (command == "set-text") {
            const std::string name = take(), text = take();
            // Sent, so the control has its new text when the next command begins.
            SendMessageA(controlNamed(name), WM_SETTEXT, 0, reinterpret_cast<LPARAM>(text.c_str()));
        } else if (command == "type") {
            HWND field = controlNamed(take());
            // Without the cast, a byte above 0x7F would be negative where char is signed and would
            // reach the control as a huge character code.
            for (char c : take()) PostMessageA(field, WM_CHAR, static_cast<unsigned char>(c), 1);
            pause(300);
        } else if (command == "click") {
            // Posted, because a click can open a box that runs until it is answered. A sent click
            // would return only after that, and the probe could never go on to the command that
            // answers it.
            PostMessageA(controlNamed(take()), BM_CLICK, 0, 0);
        } else if (command == "key") {
            const std::string name = take();
            // The number is a virtual key code: 13 presses Return, 9 Tab.
            pressKey(controlNamed(name), static_cast<WPARAM>(takeNumber()));
            pause(300);
        } else if (command == "grid-click" || command == "grid-dblclick") {
            const int column = static_cast<int>(takeNumber()), row = static_cast<int>(takeNumber());
            HWND grid = controlNamed("StringGrid");
            const LPARAM at = pointParam(gridPoint(column, row, m_scale));
            PostMessageA(grid, WM_LBUTTONDOWN, MK_LBUTTON, at);
            PostMessageA(grid, WM_LBUTTONUP, 0, at);
            // Windows reports a double click as down, up, double click, up, so the messages of the
            // single click come first here too.
            if (command == "grid-dblclick") {
                PostMessageA(grid, WM_LBUTTONDBLCLK, MK_LBUTTON, at);
                PostMessageA(grid, WM_LBUTTONUP, 0, at);
            }
            pause(300);
        } else if (command == "wait-rows") {
            const int rows = static_cast<int>(takeNumber());
            if (!waitFor(takeNumber(), [&] { return deviceRows() == rows; })) {
                fail("the grid lists " + std::to_string(deviceRows()) + " devices, expected " + std::to_string(rows));
            }
        } else if (command == "rows") {
            std::cout << deviceRows() << "\n";
        } else if (command == "grid-text") {
            std::cout << windowText(controlNamed("StringGrid"));
        } else if (command == "expect-shown") {
            const std::string name = take();
            // Just "1" asks for shown; any other word asks for hidden.
            const bool shown = take() == "1";
            // IsWindowVisible may return any nonzero value for yes, so it is made a bool before it
            // is compared.
            if (!waitFor(takeNumber(), [&] { return (IsWindowVisible(controlNamed(name)) != 0) == shown; })) {
                fail(name + (shown ? " is not shown" : " is still shown"));
            }
        } else if (command == "expect-checked") {
            // A radio button's click is posted: its check mark is the evidence it was handled.
            const std::string name = take();
            const bool checked = take() == "1";
            if (!waitFor(takeNumber(), [&] {
                    return (SendMessageA(controlNamed(name), BM_GETCHECK, 0, 0) == BST_CHECKED) == checked;
                })) {
                fail(name + (checked ? " is not checked" : " is still checked"));
            }
        } else if (command == "expect-box" || command == "expect-box-prefix") {
            const bool prefixOnly = command == "expect-box-prefix";
            const std::string text = take(), icon = take();
            if (!waitFor(takeNumber(), [] { return messageBox() != nullptr; })) fail("no box with \"" + text + "\"");
            HWND box = messageBox();
            const BoxContents contents = contentsOf(box);
            std::cout << "box: \"" << contents.caption << "\" \"" << contents.text << "\" icon " << contents.icon
                      << "\n";
            if (contents.caption != design::ApplicationTitle) fail("box caption \"" + contents.caption + "\"");
            // Searching backwards from position 0 can match only at the very start: "Error 5"
            // passes for the prefix "Error", "An Error" does not.
            const bool matches = prefixOnly ? contents.text.rfind(text, 0) == 0 : contents.text == text;
            if (!matches) fail("box text \"" + contents.text + "\", expected \"" + text + "\"");
            // The word "error" expects an icon and any other word expects none; which icon it is,
            // is not compared.
            if (contents.icon != (icon == "error")) fail("box icon is not " + icon);
            PostMessageA(box, WM_COMMAND, IDOK, 0);
            // Waits for this very box to go. Otherwise the next command could find it still there
            // and take it for a new one.
            if (!waitFor(5, [box] { return !IsWindow(box); })) fail("the box did not close");
        } else if (command == "site-menu") {
            // Taken in a statement of its own so that the line is read before the index; as two
            // arguments of one call their order would be open.
            const int line = static_cast<int>(takeNumber());
            chooseFromSiteMenu(line, static_cast<int>(takeNumber()));
        } else if (command == "box-rect") {
            // Leaves the box open, so that a later command can still check and answer it.
            if (!waitFor(takeNumber(), [] { return messageBox() != nullptr; })) fail("no box");
            printRect(messageBox());
        } else if (command == "expect-note") {
            // A box whose text holds CONTAINS, printed, then closed with OK.
            const std::string contains = take();
            // Unlike expect-box, this compares neither caption nor icon, only that the text holds
            // the words.
            if (!waitFor(takeNumber(), [] { return messageBox() != nullptr; })) fail("no box");
            HWND box = messageBox();
            const BoxContents contents = contentsOf(box);
            std::cout << "box: \"" << contents.text << "\"\n";
            if (contents.text.find(contains) == std::string::npos) fail("the box does not say \"" + contains + "\"");
            PostMessageA(box, WM_COMMAND, IDOK, 0);
            if (!waitFor(5, [box] { return !IsWindow(box); })) fail("the box did not close");
        } else if (command == "answer-question") {
            // A Yes/No box whose text holds CONTAINS, answered as the user would.
            const std::string contains = take(), answer = take();
            if (!waitFor(takeNumber(), [] { return messageBox() != nullptr; })) fail("no question");
            HWND box = messageBox();
            const BoxContents contents = contentsOf(box);
            std::cout << "question: \"" << contents.text << "\"\n";
            if (contents.caption != design::ApplicationTitle) fail("box caption \"" + contents.caption + "\"");
            if (contents.text.find(contains) == std::string::npos)
                fail("the question does not say \"" + contains + "\"");
            // Makes sure it is a question before answering, since a box with only OK has neither
            // button.
            if (!GetDlgItem(box, IDYES) || !GetDlgItem(box, IDNO)) fail("the box has no Yes and No");
            // Any word other than "yes" answers No.
            PostMessageA(box, WM_COMMAND, answer == "yes" ? IDYES : IDNO, 0);
            if (!waitFor(5, [box] { return !IsWindow(box); })) fail("the box did not close");
        } else if (command == "expect-no-box") {
            // Here the wait running out is the success, so a passing check takes the whole time
            // given, while a box that shows up fails it at once.
            if (waitFor(takeNumber(), [] { return messageBox() != nullptr; })) {
                fail("unexpected box \"" + contentsOf(messageBox()).text + "\"");
            }
        } else if (command == "config-hex") {
            // Builds the request in the probe from the texts in the window, to be compared with
            // what the program sends; nothing is sent from here.
            const auto fields = fieldsInWindow();
            std::cout << hex(config::buildRequestFromFields(fields.mac, fields, false)) << "\n";
        } else if (command == "resources") {
            checkResources(take());
        } else if (command == "window-rect") {
            printRect(requireMainWindow());
        } else if (command == "client-rect") {
            printClientRect(requireMainWindow());
        } else if (command == "client-origin") {
            POINT origin{0, 0};
            ClientToScreen(requireMainWindow(), &origin);
            std::cout << origin.x << " " << origin.y << "\n";
        } else if (command == "close") {
            PostMessageA(requireMainWindow(), WM_CLOSE, 0, 0); // as the title bar's close box does
        } else if (command == "wait-closed") {
            // Uses mainWindow, as the null it gives is what is waited for; requireMainWindow would
            // end the run at that moment.
            if (!waitFor(takeNumber(), [] { return mainWindow() == nullptr; })) fail("the window is still open");
        } else if (command == "grid-menu") {
            chooseFromGridMenu(take());
        } else if (command == "answer-dialog") {
            const std::string title = take(), path = take();
            HWND dialog = nullptr;
            // "#32770" is the system's class for dialogs, so the title tells this one from others.
            if (!waitFor(10, [&] { return (dialog = FindWindowA("#32770", title.c_str())) != nullptr; })) {
                fail("no dialog \"" + title + "\"");
            }
            pause(500);                                  // the dialog fills itself in
            HWND name = GetDlgItem(dialog, 0x47C);       // the file name box (cmb13)
            if (!name) name = GetDlgItem(dialog, 0x480); // or the older edit (edt1)
            // The path is sent and OK posted, so the name is in its field before the dialog acts
            // on it.
            SendMessageA(name, WM_SETTEXT, 0, reinterpret_cast<LPARAM>(path.c_str()));
            PostMessageA(dialog, WM_COMMAND, IDOK, 0);
            if (!waitFor(10, [dialog] { return !IsWindow(dialog); })) fail("the dialog did not close");
        } else if (command == "answer-text") {
            // The box asking for a line of text: what it proposed printed, then the answer in its field
            // and OK.
            const std::string answer = take();
            HWND box = nullptr;
            if (!waitFor(10, [&] { return (box = FindWindowA("OmbrixTextQuestion", nullptr)) != nullptr; })) {
                fail("no box asking for a text");
            }
            HWND field = GetDlgItem(box, 100);
            wchar_t proposed[256] = {}; // asked of the field itself: GetWindowText reads no other program's
            // The count includes the closing zero, so up to 255 characters are read and a longer
            // proposal is cut.
            SendMessageW(field, WM_GETTEXT, 256, reinterpret_cast<LPARAM>(proposed));
            std::cout << "proposed: " << ui::utf8FromWide(proposed) << "\n";
            // The converted text is a temporary that lives to the end of this statement; that is
            // enough, because SendMessageW returns only after the field has taken it.
            SendMessageW(field, WM_SETTEXT, 0, reinterpret_cast<LPARAM>(ui::wideFromUtf8(answer).c_str()));
            PostMessageA(box, WM_COMMAND, IDOK, 0);
            if (!waitFor(10, [box] { return !IsWindow(box); })) fail("the box did not close");
        } else if (command == "site-lines") {
            HWND doors = siteDoors();
            const auto count = SendMessageW(doors, LB_GETCOUNT, 0, 0);
            for (LRESULT i = 0; i < count; ++i) {
                // LB_GETTEXTLEN leaves out the closing zero that LB_GETTEXT writes, hence one
                // place more.
                std::wstring line(static_cast<std::size_t>(SendMessageW(doors, LB_GETTEXTLEN, i, 0)) + 1, L'\0');
                SendMessageW(doors, LB_GETTEXT, i, reinterpret_cast<LPARAM>(line.data()));
                // Passing c_str() ends the line at its zero; the string itself is one character
                // longer and would print it.
                std::cout << ui::utf8FromWide(line.c_str()) << "\n";
            }
        } else if (command == "site-rect") {
            printRect(GetParent(siteDoors()));
        } else if (command == "site-geometry") {
            failOnDifferences(testing::siteWindowDifferences(GetParent(siteDoors()), m_scale), "the Site window");
            std::cout << "site geometry: as designed at " << m_scale.dotsPerInch() << " dpi\n";
        } else if (command == "addresses-dialog") {
            // The handle is not needed: the call is made for its wait, and for the failure when
            // the dialog does not come.
            addressesDialog(takeNumber());
        } else if (command == "dialog-geometry") {
            failOnDifferences(testing::addressesDialogDifferences(addressesDialog(5), m_scale), "the dialog");
            std::cout << "dialog geometry: as designed at " << m_scale.dotsPerInch() << " dpi\n";
        } else if (command == "dialog-rect") {
            printRect(addressesDialog(5));
        } else if (command == "dialog-client-rect") {
            printClientRect(addressesDialog(5));
        } else if (command == "face-colour") {
            // The colour the system draws its controls' faces in, as the screenshot tool reads one.
            const COLORREF face = GetSysColor(COLOR_BTNFACE);
            // Room for the hash sign, six digits and the closing zero. A face of 240, 240, 240
            // prints as #f0f0f0.
            char text[8];
            std::snprintf(text, sizeof text, "#%02x%02x%02x", GetRValue(face), GetGValue(face), GetBValue(face));
            std::cout << text << "\n";
        } else if (command == "dialog-set") {
            const std::string name = take(), text = take();
            SendMessageA(dialogControl(name), WM_SETTEXT, 0, reinterpret_cast<LPARAM>(text.c_str()));
        } else if (command == "dialog-click") {
            // Posted for the same reason as the main window's clicks: the probe goes on while the
            // dialog is still at work.
            PostMessageA(dialogControl(take()), BM_CLICK, 0, 0);
        } else if (command == "dialog-wait-text") {
            HWND control = dialogControl(take());
            if (!waitFor(takeNumber(), [control] { return !unicodeText(control).empty(); })) fail("no text came");
            std::cout << unicodeText(control) << "\n";
        } else if (command == "dialog-wait-enabled") {
            HWND control = dialogControl(take());
            if (!waitFor(takeNumber(), [control] { return IsWindowEnabled(control) != 0; })) fail("never enabled");
        } else if (command == "dialog-expect-enabled") {
            const std::string name = take();
            const bool enabled = take() == "1";
            // Looks once, without waiting, so it suits a state that must already hold;
            // dialog-wait-enabled is for one that is still to come.
            if ((IsWindowEnabled(dialogControl(name)) != 0) != enabled) {
                fail(name + (enabled ? " is disabled" : " is enabled"));
            }
        } else if (command == "dialog-wait-closed") {
            const std::string caption(design::addresses::Caption);
            if (!waitFor(takeNumber(), [&] { return FindWindowA(nullptr, caption.c_str()) == nullptr; })) {
                fail("the dialog is still open");
            }
        } else if (command == "sleep") {
            // Fractions count: 0.5 sleeps for 500 ms.
            pause(static_cast<int>(takeNumber() * 1000));
        } else {
            fail("unknown command " + command);
        }
    }

    std::vector<std::string> m_args;
    // The first argument not yet taken; it only moves forward, and runAll ends when it reaches the
    // end of the list.
    std::size_t m_next = 0;
    ui::DpiScale m_scale{96};
};

} // namespace

int main(int argc, char** argv) {
    try {
        // Status 0 means that all the commands ran without a failure; with no command at all there
        // is nothing to fail, and it is 0 too.
        Commands(argc, argv).runAll();
    } catch (const Failure& failure) {
        std::cout << "FAILED: " << failure.why << std::endl;
        return 1;
    } catch (const std::exception& error) {
        std::cout << "FAILED: " << error.what() << std::endl;
        return 1;
    }
    return 0;
}
