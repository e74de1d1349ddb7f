// The Windows window's grid menu with input through the system's own queue (SendInput): the right
// button, the menu key and Shift+F10 open it on the current row without moving it or the pick;
// its items are chosen with arrow keys and Return from another thread, as a person's keys come
// while the menu's own loop runs. Ctrl+C copies the row; the clipboard holds UTF-16 text.
#include "presenter/list_export.h"
#include "tests/win32/window_fixture.h"
#include "ui/win32/control_ids.h"
#include "ui/win32/site_frm.h"
#include "ui/win32/wide_text.h"

#include <commctrl.h>

#include <atomic>
#include <chrono>
#include <filesystem>
#include <fstream>
#include <optional>
#include <thread>

namespace ombrix::ui {
namespace {

using Texts = std::vector<std::string>;

void sendKeys(std::initializer_list<std::pair<WORD, bool>> strokes) { // (key, down)
    std::vector<INPUT> inputs;
    for (auto [key, down] : strokes) {
        INPUT input{};
        input.type = INPUT_KEYBOARD;
        input.ki.wVk = key;
        input.ki.dwFlags = down ? 0 : KEYEVENTF_KEYUP;
        inputs.push_back(input);
    }
    SendInput(static_cast<UINT>(inputs.size()), inputs.data(), sizeof(INPUT));
}

void press(WORD key) { sendKeys({{key, true}, {key, false}}); }

// The right button pressed and released at a point on the screen.
void rightClickAt(POINT screen) {
    SetCursorPos(screen.x, screen.y);
    INPUT inputs[2]{};
    inputs[0].type = inputs[1].type = INPUT_MOUSE;
    inputs[0].mi.dwFlags = MOUSEEVENTF_RIGHTDOWN;
    inputs[1].mi.dwFlags = MOUSEEVENTF_RIGHTUP;
    SendInput(2, inputs, sizeof(INPUT));
}

std::string clipboardText() {
    if (!OpenClipboard(nullptr)) return "(clipboard busy)";
    std::string text;
    if (HANDLE data = GetClipboardData(CF_UNICODETEXT)) {
        text = ui::utf8FromWide(static_cast<const wchar_t*>(GlobalLock(data)));
        GlobalUnlock(data);
    }
    CloseClipboard();
    return text;
}

void emptyClipboard() {
    if (!OpenClipboard(nullptr)) return;
    EmptyClipboard();
    CloseClipboard();
}

// Where the menu shows an item: its place in the design's list, counting the separators.
int menuPosition(design::GridCommand command) {
    int position = 0;
    for (const auto& item : design::GridMenu) {
        if (item.afterSeparator) ++position;
        if (item.command == command) return position;
        ++position;
    }
    return -1;
}

// A popup menu shown by this process, if any.
HWND shownMenu() {
    HWND menu = FindWindowA("#32768", nullptr);
    return menu && IsWindowVisible(menu) ? menu : nullptr;
}

class GridMenuTest : public WindowTest {
protected:
    void SetUp() override {
        WindowTest::SetUp();
        open();
        gridMouse(WM_LBUTTONDOWN, 3, 1); // the pick: the first terminal
        SetForegroundWindow(frm->window());
        SetFocus(frm->StringGrid);
        pump();
        emptyClipboard();
    }
    void TearDown() override {
        if (chooser.joinable()) chooser.join();
        WindowTest::TearDown();
    }

    // Polls `holds` every 10 ms until it does, at most for `limit`; whether it came to hold.
    template <typename Condition>
    static bool within(std::chrono::seconds limit, Condition holds) {
        const auto until = std::chrono::steady_clock::now() + limit;
        while (!holds()) {
            if (std::chrono::steady_clock::now() >= until) return false;
            std::this_thread::sleep_for(std::chrono::milliseconds(10));
        }
        return true;
    }
    // The menu once it shows, or nullptr after the time given.
    static HWND menuWithin(std::chrono::seconds limit) {
        HWND menu = nullptr;
        within(limit, [&] { return (menu = shownMenu()) != nullptr; });
        return menu;
    }
    // A window of this test's that is still open after 5 s (a dialog answered wrongly, or never
    // ready) is closed as Escape closes it: the test then fails on what it found instead of
    // waiting for ever.
    static void closeUnlessGone(HWND window) {
        if (!within(std::chrono::seconds(5), [window] { return !IsWindow(window); })) {
            PostMessageW(window, WM_CLOSE, 0, 0);
        }
    }
    static int highlighted(HMENU menu) {
        for (int i = 0; menu && i < GetMenuItemCount(menu); ++i) {
            if (GetMenuState(menu, static_cast<UINT>(i), MF_BYPOSITION) & MF_HILITE) return i;
        }
        return -1;
    }
    // Moves the highlight down to item `index` a key at a time, the next key only once the last
    // was taken: a key still on its way when Return follows would choose the item below it (a
    // file dialog nobody answers). Only the first key, which a menu whose loop has not started
    // may never get, is pressed again after a second without effect; a late twin of it has half a
    // second to arrive before the count goes on. True once the highlight rests on the item; at
    // most 10 s.
    static bool goDownTo(HMENU menu, int index) {
        using Clock = std::chrono::steady_clock;
        const auto until = Clock::now() + std::chrono::seconds(10);
        bool taken = false;
        while (Clock::now() < until) {
            const int at = highlighted(menu);
            if (at == index) {
                std::this_thread::sleep_for(std::chrono::milliseconds(300));
                if (highlighted(menu) == index) return true;
                continue;
            }
            press(VK_DOWN);
            const auto step = Clock::now() + std::chrono::seconds(taken ? 3 : 1);
            while (highlighted(menu) == at && Clock::now() < step) {
                std::this_thread::sleep_for(std::chrono::milliseconds(5));
            }
            if (highlighted(menu) == at) {
                if (taken) return false; // a key not taken in 3 s: something else holds the input
                continue;
            }
            if (!taken) std::this_thread::sleep_for(std::chrono::milliseconds(500));
            taken = true;
        }
        return false;
    }
    // Return on the item once the highlight rests on it; Escape otherwise, so that a missed item
    // fails the test instead of opening what nobody answers.
    void chooseItem(HMENU menu, int index) {
        const bool there = goDownTo(menu, index);
        if (!there) missedItem = index;
        press(there ? VK_RETURN : VK_ESCAPE);
    }
    // Any system dialog still open on the window's thread (one the test did not expect) cancelled.
    void cancelStrayDialogs() const {
        EnumThreadWindows(
            windowThread,
            [](HWND window, LPARAM) {
                wchar_t kind[16] = {};
                GetClassNameW(window, kind, 16);
                if (std::wstring_view(kind) == L"#32770") PostMessageW(window, WM_COMMAND, IDCANCEL, 0);
                return TRUE;
            },
            0);
    }
    // From another thread, once the menu shows: reads its items, then goes down to item `index`
    // and presses Return (Escape for -1, or when the keys never rest on it). At most 15 s.
    void chooseOnceShown(int index) {
        if (chooser.joinable()) chooser.join();
        done = false;
        chooser = std::thread([this, index] {
            if (HWND menu = menuWithin(std::chrono::seconds(5))) {
                const auto items = reinterpret_cast<HMENU>(SendMessageA(menu, MN_GETHMENU, 0, 0));
                readItems(items);
                if (index < 0) {
                    press(VK_ESCAPE);
                } else {
                    chooseItem(items, index);
                }
            }
            done = true;
        });
    }
    // From another thread, once the save dialog shows: the file name set to `path`, then Return.
    void saveOnceAsked(const std::wstring& path) { answerDialogOnceAsked(2, L"Save list as", path); }
    // From another thread: the menu's item at `index` chosen, then the dialog of that title
    // answered with `path`.
    void answerDialogOnceAsked(int index, const std::wstring& title, const std::wstring& path) {
        if (chooser.joinable()) chooser.join();
        done = false;
        chooser = std::thread([this, index, title, path] {
            if (HWND menu = menuWithin(std::chrono::seconds(5))) {
                chooseItem(reinterpret_cast<HMENU>(SendMessageA(menu, MN_GETHMENU, 0, 0)), index);
            }
            if (textAnswer) answerTextBox(*textAnswer);
            // The dialog fills itself in after its title shows: ready once its file name box is
            // there (cmb13, or the older edit edt1).
            HWND dialog = nullptr, name = nullptr;
            if (within(std::chrono::seconds(10), [&] {
                    dialog = FindWindowW(L"#32770", title.c_str());
                    name = dialog ? GetDlgItem(dialog, 0x47C) : nullptr;
                    if (dialog && !name) name = GetDlgItem(dialog, 0x480);
                    return name && IsWindowVisible(dialog);
                })) {
                std::this_thread::sleep_for(std::chrono::milliseconds(300)); // the folder's list too
                savedTitle = true;
                SendMessageW(name, WM_SETTEXT, 0, reinterpret_cast<LPARAM>(path.c_str()));
                SendMessageW(dialog, WM_COMMAND, IDOK, 0);
            }
            if (dialog) closeUnlessGone(dialog);
            cancelStrayDialogs();
            done = true;
        });
    }
    // The box asking for a line of text, once it shows: what it proposed kept, `answer` put in its
    // field and OK pressed.
    void answerTextBox(const std::wstring& answer) {
        HWND box = nullptr, field = nullptr;
        if (!within(std::chrono::seconds(10), [&] {
                box = FindWindowW(L"OmbrixTextQuestion", nullptr);
                field = box ? GetDlgItem(box, 100) : nullptr;
                return field && IsWindowVisible(box);
            })) {
            return;
        }
        wchar_t proposed[256] = {};
        GetWindowTextW(field, proposed, 256);
        proposedText = ui::utf8FromWide(proposed);
        SendMessageW(field, WM_SETTEXT, 0, reinterpret_cast<LPARAM>(answer.c_str()));
        PostMessageW(box, WM_COMMAND, IDOK, 0);
        within(std::chrono::seconds(5), [box] { return !IsWindow(box); });
    }
    std::optional<std::wstring> textAnswer; // the text box's answer, asked before the file dialog
    std::string proposedText;

    void readItems(HMENU menu) {
        items.clear();
        enabled.clear();
        for (int i = 0; menu && i < GetMenuItemCount(menu); ++i) {
            wchar_t caption[128] = {};
            GetMenuStringW(menu, static_cast<UINT>(i), caption, 128, MF_BYPOSITION);
            items.push_back(ui::utf8FromWide(caption));
            enabled.push_back((GetMenuState(menu, static_cast<UINT>(i), MF_BYPOSITION) & MF_GRAYED) == 0);
        }
    }
    // The loop runs until the chooser is done (it gives up within 30 s) and the window has handled
    // what followed.
    void pumpUntilChosen() {
        const auto until = std::chrono::steady_clock::now() + std::chrono::seconds(40);
        while (!done && std::chrono::steady_clock::now() < until) {
            pump();
            std::this_thread::sleep_for(std::chrono::milliseconds(5));
        }
        // The chosen item's command comes through the Wine server after the menu closes: a loaded
        // machine takes longer than an idle one to deliver it.
        for (int i = 0; i < 100; ++i) {
            pump();
            std::this_thread::sleep_for(std::chrono::milliseconds(5));
        }
        EXPECT_EQ(missedItem.exchange(-1), -1) << "the keys never rested on that item of the menu";
    }
    POINT gridScreenPoint(int column, int row) {
        const LPARAM at = gridPoint(column, row);
        POINT point{LOWORD(at), HIWORD(at)};
        ClientToScreen(frm->StringGrid, &point);
        return point;
    }
    void expectPickOfTheFirst() {
        EXPECT_EQ(text(frm->MacS), "00 0E C6 00 00 A1");
        EXPECT_EQ(text(frm->IP4), "10");
    }

    std::thread chooser;
    const DWORD windowThread = GetCurrentThreadId();
    std::atomic<int> missedItem{-1}; // the menu's item the keys never rested on
    bool savedTitle = false;
    std::atomic<bool> done{false};
    Texts items;
    std::vector<bool> enabled;
};

const std::string RowA = "161\tOT-100\t10.0.0.10\t255.255.255.0\t10.0.0.1\t00 0E C6 00 00 A1\tsw\t5051\t80\r\n";

TEST_F(GridMenuTest, TheRightButtonTheMenuKeyAndShiftF10OpenItOnTheCurrentRowAndNeverMoveIt) {
    chooseOnceShown(0);                  // Copy
    rightClickAt(gridScreenPoint(3, 2)); // on the second row: the menu acts on the first, the current one
    pumpUntilChosen();
    // The designed four first; the site's items after a separator (no caption, never chosen).
    EXPECT_EQ(items, (Texts{"Copy\tCtrl+C", "Copy all", "Save list as...", "Open web page", "", "Open site file...",
                            "Site doors", "Undo last change", "Give addresses...", "Handover report..."}));
    EXPECT_EQ(enabled, (std::vector<bool>{true, true, true, true, false, true, false, true, false, true}));
    EXPECT_EQ(clipboardText(), RowA);
    expectPickOfTheFirst();

    chooseOnceShown(1); // Copy all
    press(VK_APPS);
    pumpUntilChosen();
    const std::string all = clipboardText();
    EXPECT_EQ(all.substr(0, all.find('\r')), "Terminal ID\tModel Name\tIP Address\tSubnet mask\tGateway\tMAC "
                                             "Address\tSoftware IP\tSoftware Port\tWEB Port");
    EXPECT_NE(all.find(RowA), std::string::npos) << all;
    EXPECT_EQ(std::count(all.begin(), all.end(), '\n'), 3);
    expectPickOfTheFirst();

    chooseOnceShown(3); // Open web page
    sendKeys({{VK_SHIFT, true}, {VK_F10, true}, {VK_F10, false}, {VK_SHIFT, false}});
    pumpUntilChosen();
    EXPECT_EQ(opener.opened, Texts{"http://10.0.0.10:80"});
    expectPickOfTheFirst();

    emptyClipboard();
    sendKeys({{VK_CONTROL, true}, {'C', true}, {'C', false}, {VK_CONTROL, false}});
    pumpUntilChosen();
    EXPECT_EQ(clipboardText(), RowA);

    // On the empty trailing row, Copy and Open web page have nothing to act on.
    press(VK_DOWN);
    press(VK_DOWN);
    pumpUntilChosen();
    chooseOnceShown(-1);
    press(VK_APPS);
    pumpUntilChosen();
    EXPECT_EQ(enabled, (std::vector<bool>{false, true, true, false, false, true, false, false, false, true}));
    EXPECT_EQ(shownMenu(), nullptr);
    EXPECT_TRUE(boxes.exceptions.empty());
}

// A clipboard another program holds (a clipboard manager, a remote desktop) is waited for a moment;
// held on, the copy says that nothing was copied instead of seeming done.
TEST_F(GridMenuTest, ACopyWhileAnotherProgramHoldsTheClipboardSaysNothingWasCopied) {
    std::atomic<bool> held{false}, release{false};
    std::thread holder([&] {
        const bool opened = OpenClipboard(nullptr);
        held = true;
        while (opened && !release) std::this_thread::sleep_for(std::chrono::milliseconds(5));
        if (opened) CloseClipboard();
    });
    while (!held) std::this_thread::sleep_for(std::chrono::milliseconds(1));
    sendKeys({{VK_CONTROL, true}, {'C', true}, {'C', false}, {VK_CONTROL, false}});
    done = true; // no menu: only the keys' handling to wait for
    pumpUntilChosen();
    release = true;
    holder.join();
    EXPECT_EQ(boxes.exceptions, Texts{"Nothing was copied: another program holds the clipboard"});

    sendKeys({{VK_CONTROL, true}, {'C', true}, {'C', false}, {VK_CONTROL, false}});
    done = true; // no menu: only the keys' handling to wait for
    pumpUntilChosen();
    EXPECT_EQ(clipboardText(), RowA) << "once it is free again";
}

TEST_F(GridMenuTest, SaveListAsAsksTheSystemsSaveDialogAndWritesWhatScanWrites) {
    wchar_t folder[MAX_PATH] = {};
    GetTempPathW(MAX_PATH, folder);
    const std::filesystem::path path = std::filesystem::path(folder) / L"ombrix-list-\u00e9.csv";
    std::filesystem::remove(path);
    saveOnceAsked(path.wstring());
    press(VK_APPS);
    pumpUntilChosen();
    EXPECT_TRUE(savedTitle);
    std::ifstream saved(path, std::ios::binary);
    const std::string csv{std::istreambuf_iterator<char>(saved), {}};
    // CSV lines end as Windows ends them in text files, as on standard output.
    EXPECT_EQ(csv.substr(0, csv.find('\n')),
              "mac,model,ip,mask,gateway,terminal_id,software_ip,software_port,web_port,seen_from,warnings\r");
    EXPECT_NE(csv.find("00 0E C6 00 00 A1,OT-100,10.0.0.10,255.255.255.0,10.0.0.1,161,sw,5051,80,10.0.0.1,\r\n"),
              std::string::npos)
        << csv;
    expectPickOfTheFirst();
    EXPECT_TRUE(boxes.exceptions.empty());
    saved.close();
    std::filesystem::remove(path);
}

// The visible tooltips of this process, by their text.
Texts shownTips() {
    Texts tips;
    EnumWindows(
        [](HWND window, LPARAM found) -> BOOL {
            wchar_t className[64] = {};
            GetClassNameW(window, className, 64);
            DWORD process = 0;
            GetWindowThreadProcessId(window, &process);
            if (process == GetCurrentProcessId() && IsWindowVisible(window) &&
                lstrcmpiW(className, TOOLTIPS_CLASSW) == 0) {
                wchar_t text[512] = {};
                GetWindowTextW(window, text, 512);
                reinterpret_cast<Texts*>(found)->push_back(ui::utf8FromWide(text));
            }
            return TRUE;
        },
        reinterpret_cast<LPARAM>(&tips));
    return tips;
}

// A site file in a folder whose name is not ASCII: the first terminal (A1) is the front door, as
// found; the back gate did not answer; the second (B2) is not in it.
class SiteFileTest : public GridMenuTest {
protected:
    void SetUp() override {
        SetCursorPos(0, 0); // off the window: no row's tooltip shows by hovering
        GridMenuTest::SetUp();
    }
    void TearDown() override {
        GridMenuTest::TearDown();
        std::filesystem::remove_all(folder);
    }
    std::filesystem::path siteFile() {
        std::filesystem::create_directories(folder);
        const auto path = folder / L"doors.csv";
        std::ofstream(path, std::ios::binary) << "mac,ip,name,location,note\n"
                                                 "00 0E C6 00 00 A1,10.0.0.10,Front door,Hall,\n"
                                                 "00 0E C6 00 00 C3,10.0.0.30,Back gate,Yard,key at the desk\n";
        return path;
    }
    Texts doorLines() const {
        Texts lines;
        HWND doors = frm->siteFrm()->Doors;
        const auto count = SendMessageW(doors, LB_GETCOUNT, 0, 0);
        for (LRESULT i = 0; i < count; ++i) {
            std::wstring line(static_cast<std::size_t>(SendMessageW(doors, LB_GETTEXTLEN, i, 0)) + 1, L'\0');
            SendMessageW(doors, LB_GETTEXT, i, reinterpret_cast<LPARAM>(line.data()));
            lines.push_back(ui::utf8FromWide(line.c_str()));
        }
        return lines;
    }
    void clickDoorLine(int line) {
        HWND doors = frm->siteFrm()->Doors;
        RECT item{};
        SendMessageW(doors, LB_GETITEMRECT, static_cast<WPARAM>(line), reinterpret_cast<LPARAM>(&item));
        const LPARAM at = MAKELPARAM(item.left + 5, (item.top + item.bottom) / 2);
        SendMessageW(doors, WM_LBUTTONDOWN, MK_LBUTTON, at);
        SendMessageW(doors, WM_LBUTTONUP, 0, at);
        pump();
    }

    std::filesystem::path folder = [] {
        wchar_t temp[MAX_PATH] = {};
        GetTempPathW(MAX_PATH, temp);
        return std::filesystem::path(temp) / (L"ombrix-site-\u00e9tage-" + std::to_wstring(GetCurrentProcessId()));
    }();
};

TEST_F(SiteFileTest, EachRowShowsItsMarkAndDoorAndTheSiteWindowListsTheMissingDoorAndSelectsAFoundOnesRow) {
    const std::string before = text(frm->StringGrid);
    EXPECT_NE(before.find("\r\n1\t161\t"), std::string::npos) << "no site file: the grid as designed";
    EXPECT_EQ(frm->siteFrm(), nullptr);

    answerDialogOnceAsked(menuPosition(design::GridCommand::OpenSiteFile), L"Open site file", siteFile().wstring());
    press(VK_APPS);
    pumpUntilChosen();
    const std::string grid = text(frm->StringGrid);
    EXPECT_NE(grid.find("\r\n=1\t161\tOT-100\t10.0.0.10\t"), std::string::npos) << grid;
    EXPECT_NE(grid.find("\r\n+2\t178\t"), std::string::npos) << grid;
    ASSERT_NE(frm->siteFrm(), nullptr);
    EXPECT_TRUE(IsWindowVisible(frm->siteFrm()->window()));
    EXPECT_EQ(doorLines(), (Texts{"= Front door, Hall - 00 0E C6 00 00 A1 - ok",
                                  "- Back gate, Yard - 00 0E C6 00 00 C3 - missing", "+ 00 0E C6 00 00 B2 - new"}));

    // Opening the file and its window chose nothing: the first row is still the pick.
    expectPickOfTheFirst();
    // Choosing B's line makes its row current and picks B, as a click on the row does.
    clickDoorLine(2);
    EXPECT_EQ(text(frm->MacS), "00 0E C6 00 00 B2");
    EXPECT_EQ(text(frm->IP4), "20");
    clickDoorLine(1); // the missing door has no row to go to
    EXPECT_EQ(text(frm->MacS), "00 0E C6 00 00 B2");
    SetForegroundWindow(frm->window());
    SetFocus(frm->StringGrid);
    pump();
    sendKeys({{VK_CONTROL, true}, {VK_F1, true}, {VK_F1, false}, {VK_CONTROL, false}});
    done = true;
    pumpUntilChosen();
    EXPECT_EQ(shownTips(), Texts{"new"}) << "the door key shows the current row's tooltip: B's";
    press(VK_UP);
    done = true;
    pumpUntilChosen();
    EXPECT_EQ(shownTips(), Texts{}) << "a key hides it";
    sendKeys({{VK_CONTROL, true}, {VK_F1, true}, {VK_F1, false}, {VK_CONTROL, false}});
    pumpUntilChosen();
    EXPECT_EQ(shownTips(), Texts{"Front door\r\nHall\r\nok"});
    expectPickOfTheFirst(); // the arrow key moved the row and the pick together

    // Closed, it only hides; the menu brings it back.
    SendMessageA(frm->siteFrm()->window(), WM_CLOSE, 0, 0);
    EXPECT_FALSE(IsWindowVisible(frm->siteFrm()->window()));
    chooseOnceShown(menuPosition(design::GridCommand::ShowSite));
    press(VK_APPS);
    pumpUntilChosen();
    EXPECT_TRUE(IsWindowVisible(frm->siteFrm()->window()));
    EXPECT_TRUE(boxes.messages.empty());
    EXPECT_TRUE(boxes.notes.empty());
    EXPECT_TRUE(boxes.exceptions.empty());
}

// The site day without a mouse: Tab leaves the grid and Shift+Tab comes back, the menu key opens
// the site file, the arrow keys choose a door in the Site window and Escape hands the keys back
// to the grid, on the chosen door's row, the Site window left open.
TEST_F(SiteFileTest, TheSiteDayGoesByKeyboard) {
    const auto pumpUntil = [this](auto holds) {
        for (int i = 0; i < 400 && !holds(); ++i) {
            pump();
            std::this_thread::sleep_for(std::chrono::milliseconds(5));
        }
        return holds();
    };
    ASSERT_EQ(GetFocus(), frm->StringGrid);
    press(VK_TAB);
    EXPECT_TRUE(pumpUntil([this] { return GetFocus() != frm->StringGrid; })) << "Tab leaves the grid";
    EXPECT_TRUE(IsChild(frm->window(), GetFocus()));
    sendKeys({{VK_SHIFT, true}, {VK_TAB, true}, {VK_TAB, false}, {VK_SHIFT, false}});
    EXPECT_TRUE(pumpUntil([this] { return GetFocus() == frm->StringGrid; })) << "Shift+Tab comes back";
    expectPickOfTheFirst();

    answerDialogOnceAsked(menuPosition(design::GridCommand::OpenSiteFile), L"Open site file", siteFile().wstring());
    press(VK_APPS);
    pumpUntilChosen();
    ASSERT_NE(frm->siteFrm(), nullptr);
    HWND doors = frm->siteFrm()->Doors;
    ASSERT_TRUE(pumpUntil([doors] { return GetFocus() == doors; })) << "the Site window takes the keys";
    // Down to B's line, a key at a time (the system's list takes the first key to its first line).
    for (int key = 0; key < 4 && SendMessageW(doors, LB_GETCURSEL, 0, 0) != 2; ++key) {
        const auto before = SendMessageW(doors, LB_GETCURSEL, 0, 0);
        press(VK_DOWN);
        pumpUntil([doors, before] { return SendMessageW(doors, LB_GETCURSEL, 0, 0) != before; });
    }
    EXPECT_TRUE(pumpUntil([this] { return text(frm->MacS) == "00 0E C6 00 00 B2"; }));
    press(VK_ESCAPE);
    EXPECT_TRUE(pumpUntil([this] { return GetFocus() == frm->StringGrid; })) << "Escape hands the keys back";
    EXPECT_EQ(GetActiveWindow(), frm->window());
    EXPECT_EQ(text(frm->MacS), "00 0E C6 00 00 B2");
    EXPECT_TRUE(IsWindowVisible(frm->siteFrm()->window()));
}

// Moved and closed, the Site window opens where it was left the next time the program runs.
TEST_F(SiteFileTest, TheSiteWindowOpensWhereItWasLeftTheLastTime) {
    const auto openSite = [this] {
        SetForegroundWindow(frm->window());
        SetFocus(frm->StringGrid);
        pump();
        answerDialogOnceAsked(menuPosition(design::GridCommand::OpenSiteFile), L"Open site file", siteFile().wstring());
        press(VK_APPS);
        pumpUntilChosen();
    };
    openSite();
    ASSERT_NE(frm->siteFrm(), nullptr);
    RECT first{};
    GetWindowRect(frm->siteFrm()->window(), &first);
    // Within the place the rule gave, so still beside the main window and on the screen.
    const RECT left{first.left + 10, first.top + 5, first.right - 10, first.bottom - 5};
    SetWindowPos(frm->siteFrm()->window(), nullptr, left.left, left.top, left.right - left.left, left.bottom - left.top,
                 SWP_NOZORDER);
    SendMessageA(frm->siteFrm()->window(), WM_CLOSE, 0, 0);
    pump();

    if (chooser.joinable()) chooser.join();
    frm.reset();
    open();
    openSite();
    ASSERT_NE(frm->siteFrm(), nullptr);
    RECT again{};
    GetWindowRect(frm->siteFrm()->window(), &again);
    EXPECT_EQ(std::vector<LONG>({again.left, again.top, again.right, again.bottom}),
              std::vector<LONG>({left.left, left.top, left.right, left.bottom}));
}

// A missing door's terminal replaced from the Site window's menu: the right button on a found
// door's line shows the item disabled; the menu key on the missing door's line offers the terminal
// the file does not list, and Yes sends the door's settings to it; once verified the site file
// names it, the file before kept beside, and the door's line is "ok".
TEST_F(SiteFileTest, AMissingDoorsTerminalIsReplacedFromTheSiteWindowsMenu) {
    std::filesystem::create_directories(folder);
    const auto site = folder / L"doors.csv";
    const std::string before = "mac,ip,mask,gateway,software_ip,software_port,terminal_id,name\n"
                               "00 0E C6 00 00 A1,10.0.0.10,,,,,,Front door\n"
                               "00 0E C6 00 00 C3,10.0.0.30,255.255.255.0,10.0.0.1,sw,5051,178,Back gate\n";
    std::ofstream(site, std::ios::binary) << before;
    answerDialogOnceAsked(menuPosition(design::GridCommand::OpenSiteFile), L"Open site file", site.wstring());
    press(VK_APPS);
    pumpUntilChosen();
    ASSERT_NE(frm->siteFrm(), nullptr);
    HWND doors = frm->siteFrm()->Doors;

    RECT line{};
    SendMessageW(doors, LB_GETITEMRECT, 0, reinterpret_cast<LPARAM>(&line));
    POINT front{line.left + 20, (line.top + line.bottom) / 2};
    ClientToScreen(doors, &front);
    chooseOnceShown(-1);
    rightClickAt(front);
    pumpUntilChosen();
    EXPECT_EQ(items, Texts{"Replace with..."});
    EXPECT_EQ(enabled, std::vector<bool>{false});

    // Yes: the search just before sending finds the ground as planned, the request is
    // acknowledged, the verifying search finds the new terminal at the door's address.
    endpoints.onCall = [this, n = 0](const std::string& call) mutable {
        if (call.find(": open ") == std::string::npos) return;
        ++n;
        endpoints.answersTo["10.0.0.1"] =
            n == 1   ? endpoint.answers
            : n == 2 ? std::vector<protocol::Bytes>{ombrix::testing::acknowledgement(0x03)}
                     : std::vector<protocol::Bytes>{ombrix::testing::searchAnswer(0xA1, {10, 0, 0, 10}, 80),
                                                    ombrix::testing::searchAnswer(0xB2, {10, 0, 0, 30}, 8080)};
        if (n == 3) endpoint.answers = endpoints.answersTo["10.0.0.1"];
    };
    boxes.answersYes = true;
    clickDoorLine(1);
    SetForegroundWindow(frm->siteFrm()->window());
    SetFocus(doors);
    pump();
    chooseOnceShown(0);
    press(VK_APPS);
    pumpUntilChosen();
    EXPECT_EQ(items, Texts{"Replace with 00 0E C6 00 00 B2..."});
    ASSERT_EQ(boxes.questions.size(), 1u);
    EXPECT_NE(boxes.questions[0].find("00 0E C6 00 00 C3 replaced by 00 0E C6 00 00 B2"), std::string::npos)
        << boxes.questions[0];
    ASSERT_FALSE(boxes.notes.empty());
    EXPECT_NE(boxes.notes.back().find("00 0E C6 00 00 B2: verified"), std::string::npos) << boxes.notes.back();
    std::ifstream after(site, std::ios::binary),
        kept(std::filesystem::path(site.wstring() + L".bak"), std::ios::binary);
    EXPECT_EQ(std::string(std::istreambuf_iterator<char>(after), {}),
              "mac,ip,mask,gateway,software_ip,software_port,terminal_id,name\n"
              "00 0E C6 00 00 A1,10.0.0.10,,,,,,Front door\n"
              "00 0E C6 00 00 B2,10.0.0.30,255.255.255.0,10.0.0.1,sw,5051,178,Back gate\n");
    EXPECT_EQ(std::string(std::istreambuf_iterator<char>(kept), {}), before);
    EXPECT_EQ(doorLines().at(1), "= Back gate - 00 0E C6 00 00 B2 - ok");
    EXPECT_TRUE(boxes.exceptions.empty());
}

// The installer picks row 2, then opens a site file: the highlighted row and the terminal in the
// editor stay one, and Alter goes to the terminal highlighted.
TEST_F(SiteFileTest, OpeningASiteFileLeavesTheHighlightedRowTheEditorsTerminal) {
    gridMouse(WM_LBUTTONDOWN, 3, 2);
    gridMouse(WM_LBUTTONUP, 3, 2);
    pump();
    ASSERT_EQ(text(frm->MacS), "00 0E C6 00 00 B2");
    answerDialogOnceAsked(menuPosition(design::GridCommand::OpenSiteFile), L"Open site file", siteFile().wstring());
    press(VK_APPS);
    pumpUntilChosen();
    ASSERT_NE(frm->siteFrm(), nullptr);
    EXPECT_EQ(text(frm->MacS), "00 0E C6 00 00 B2");
    // Ctrl+C copies the highlighted row: B's.
    SetForegroundWindow(frm->window());
    SetFocus(frm->StringGrid);
    emptyClipboard();
    sendKeys({{VK_CONTROL, true}, {'C', true}, {'C', false}, {VK_CONTROL, false}});
    done = true;
    pumpUntilChosen();
    EXPECT_NE(clipboardText().find("\t00 0E C6 00 00 B2\t"), std::string::npos) << clipboardText();
}

TEST_F(SiteFileTest, TheHandoverReportIsSavedAndOpenedInTheBrowser) {
    answerDialogOnceAsked(menuPosition(design::GridCommand::OpenSiteFile), L"Open site file", siteFile().wstring());
    press(VK_APPS);
    pumpUntilChosen();
    const auto page = folder / L"\u00fcbergabe.html";
    SetForegroundWindow(frm->window());
    SetFocus(frm->StringGrid);
    textAnswer = L"Harbour office, \u00e9tage 2";
    answerDialogOnceAsked(menuPosition(design::GridCommand::HandoverReport), L"Handover report", page.wstring());
    press(VK_APPS);
    pumpUntilChosen();
    EXPECT_EQ(proposedText, "doors") << "the site file's name";
    std::ifstream saved(page, std::ios::binary);
    const std::string html{std::istreambuf_iterator<char>(saved), {}};
    EXPECT_NE(html.find("<h1>Handover report: Harbour office, \u00e9tage 2</h1>"), std::string::npos);
    EXPECT_NE(html.find("Front door"), std::string::npos);
    EXPECT_NE(html.find("Back gate"), std::string::npos);
    EXPECT_EQ(reportOpener.opened, std::vector<std::filesystem::path>{page});
    EXPECT_TRUE(opener.opened.empty()) << "the web-page opener is not asked";
    expectPickOfTheFirst();
    EXPECT_TRUE(boxes.exceptions.empty());
}

// Alter moves the first terminal; "Undo last change" on its row names what it sends, sends it once
// the box is answered Yes, verifies it and searches the grid anew.
TEST_F(GridMenuTest, UndoLastChangePutsTheTerminalBackOnceTheBoxIsAnsweredYes) {
    SetWindowTextA(frm->IP4, "9");
    click(frm->Alter);
    endpoint.answers = {ombrix::testing::searchAnswer(0xA1, {10, 0, 0, 9}, 80),
                        ombrix::testing::searchAnswer(0xB2, {10, 0, 0, 20}, 8080)};
    click(frm->IPRefresh);
    pump();
    ASSERT_NE(text(frm->StringGrid).find("\t10.0.0.9\t"), std::string::npos);
    gridMouse(WM_LBUTTONDOWN, 3, 1);
    SetFocus(frm->StringGrid);
    pump();

    // The job's endpoints: the search just before sending finds it where the question was asked,
    // the request is acknowledged, the verifying search finds it back; from then on the window's
    // own searches find it at its old address too.
    endpoints.onCall = [this, n = 0](const std::string& line) mutable {
        if (line.find(": open ") == std::string::npos) return;
        using ombrix::testing::searchAnswer;
        ++n;
        endpoints.answersTo["10.0.0.1"] =
            n == 1   ? std::vector<protocol::Bytes>{searchAnswer(0xA1, {10, 0, 0, 9}, 80),
                                                    searchAnswer(0xB2, {10, 0, 0, 20}, 8080)}
            : n == 2 ? std::vector<protocol::Bytes>{ombrix::testing::acknowledgement(0x03)}
                     : std::vector<protocol::Bytes>{searchAnswer(0xA1, {10, 0, 0, 10}, 80)};
        endpoint.answers = {ombrix::testing::searchAnswer(0xA1, {10, 0, 0, 10}, 80),
                            ombrix::testing::searchAnswer(0xB2, {10, 0, 0, 20}, 8080)};
    };
    boxes.answersYes = true;
    chooseOnceShown(menuPosition(design::GridCommand::UndoLastChange));
    press(VK_APPS);
    pumpUntilChosen();
    ASSERT_EQ(boxes.questions.size(), 1u);
    EXPECT_NE(boxes.questions[0].find("This is sent to 00 0E C6 00 00 A1:"), std::string::npos) << boxes.questions[0];
    EXPECT_EQ(boxes.notes, Texts{"00 0E C6 00 00 A1: verified"});
    EXPECT_NE(text(frm->Memo).find("\r\n00 0E C6 00 00 A1: verified"), std::string::npos);
    EXPECT_NE(text(frm->StringGrid).find("\t10.0.0.10\t"), std::string::npos) << "the grid searched anew";
    EXPECT_TRUE(IsWindowVisible(frm->IPRefresh));
    EXPECT_TRUE(IsWindowEnabled(frm->StringGrid));
    EXPECT_TRUE(boxes.exceptions.empty());
}

// Three terminals out of the box on one factory address: "Give addresses..." opens the dialog,
// whose Plan says why nothing can be sent while the system cannot ask its segment, and otherwise
// who gets which address; only Send on that plan sends it.
TEST_F(GridMenuTest, GiveAddressesShowsThePlanInItsDialogAndOnlySendSendsIt) {
    const protocol::Ipv4 factory{192, 168, 1, 100};
    endpoint.answers = {ombrix::testing::searchAnswer(0xC1, factory), ombrix::testing::searchAnswer(0xC2, factory),
                        ombrix::testing::searchAnswer(0xC3, factory)};
    click(frm->IPRefresh);
    SetFocus(frm->StringGrid);
    pump();
    endpoints.onCall = [this, n = 0](const std::string& line) mutable {
        if (line.find(": open ") == std::string::npos) return;
        using ombrix::testing::searchAnswer;
        // The search just before sending finds the three as planned; each change is acknowledged;
        // the verifying search finds them at their new addresses.
        ++n;
        endpoints.answersTo["10.0.0.1"] =
            n == 1 ? endpoint.answers
            : n <= 4
                ? std::vector<protocol::Bytes>{ombrix::testing::acknowledgement(0x03)}
                : std::vector<protocol::Bytes>{searchAnswer(0xC1, {10, 0, 0, 20}), searchAnswer(0xC2, {10, 0, 0, 21}),
                                               searchAnswer(0xC3, {10, 0, 0, 22})};
    };
    // From another thread: the menu's item, then the dialog filled in, planned, and closed with
    // `last` ("Send" or "Cancel"); what the plan said and whether Send could be pressed.
    std::string plan, asking;
    bool sendable = false, planWhileAsking = true;
    std::optional<std::promise<void>> letGo; // set: the segment's answer waits for it
    const auto giveAddresses = [&](const std::string& last) {
        if (chooser.joinable()) chooser.join();
        done = false;
        plan.clear();
        sendable = false;
        SetForegroundWindow(frm->window());
        SetFocus(frm->StringGrid);
        pump();
        chooser = std::thread([&, last] {
            if (HWND menu = menuWithin(std::chrono::seconds(5))) {
                chooseItem(reinterpret_cast<HMENU>(SendMessageA(menu, MN_GETHMENU, 0, 0)),
                           menuPosition(design::GridCommand::GiveAddresses));
            }
            // The dialog's title is found while it is still being made: it is ready once shown,
            // with its last control made.
            namespace d = design::addresses;
            HWND dialog = nullptr;
            const auto item = [&dialog](std::string_view name) {
                return GetDlgItem(dialog, addressesControlIdOf(name));
            };
            if (within(std::chrono::seconds(10), [&] {
                    dialog = FindWindowA(nullptr, "Give addresses");
                    return dialog && IsWindowVisible(dialog) && item(d::Cancel);
                })) {
                SendMessageW(item(d::First), WM_SETTEXT, 0, reinterpret_cast<LPARAM>(L"10.0.0.20"));
                SendMessageW(item(d::Last), WM_SETTEXT, 0, reinterpret_cast<LPARAM>(L"10.0.0.30"));
                SendMessageW(item(d::Gateway), WM_SETTEXT, 0, reinterpret_cast<LPARAM>(L"10.0.0.1"));
                SendMessageW(item(d::PlanButton), BM_CLICK, 0, 0);
                // While the segment is asked, the dialog says so, Plan disabled.
                wchar_t meanwhile[4096] = {};
                SendMessageW(item(d::Plan), WM_GETTEXT, 4096, reinterpret_cast<LPARAM>(meanwhile));
                asking = ui::utf8FromWide(meanwhile);
                planWhileAsking = IsWindowEnabled(item(d::PlanButton)) != 0;
                if (letGo) letGo->set_value();
                // The segment is asked on a thread of its own: the plan shows once Plan is back.
                EXPECT_TRUE(
                    within(std::chrono::seconds(10), [&] { return IsWindowEnabled(item(d::PlanButton)) != 0; }));
                wchar_t said[4096] = {};
                SendMessageW(item(d::Plan), WM_GETTEXT, 4096, reinterpret_cast<LPARAM>(said));
                plan = ui::utf8FromWide(said);
                sendable = IsWindowEnabled(item(d::Send));
                SendMessageW(item(last == "Send" ? d::Send : d::Cancel), BM_CLICK, 0, 0);
            }
            if (dialog) closeUnlessGone(dialog);
            cancelStrayDialogs();
            done = true;
        });
        press(VK_APPS);
        pumpUntilChosen();
    };

    segment.answer = platform::NeighbourAnswer::Unknown; // as under Wine: the system cannot ask
    letGo.emplace();
    segment.held = letGo->get_future().share();
    giveAddresses("Cancel");
    if (chooser.joinable()) chooser.join();
    segment.held = {};
    letGo.reset();
    EXPECT_EQ(asking, "Asking the segment which addresses of the range are free...");
    EXPECT_FALSE(planWhileAsking);
    EXPECT_NE(plan.find("no free address for 3 of the 3"), std::string::npos) << plan;
    EXPECT_FALSE(sendable);
    EXPECT_TRUE(endpoints.calls.empty());
    EXPECT_TRUE(IsWindowEnabled(frm->window())) << "the dialog gave the window back";

    segment.answer = platform::NeighbourAnswer::Silent;
    giveAddresses("Send");
    EXPECT_TRUE(sendable);
    for (const char* expected : {"00 0E C6 00 00 C1", "10.0.0.20", "00 0E C6 00 00 C3", "10.0.0.22"}) {
        EXPECT_NE(plan.find(expected), std::string::npos) << expected << " in\n" << plan;
    }
    EXPECT_EQ(boxes.notes,
              Texts{"00 0E C6 00 00 C1: verified\n00 0E C6 00 00 C2: verified\n00 0E C6 00 00 C3: verified"});
    EXPECT_TRUE(boxes.exceptions.empty());
}

} // namespace
} // namespace ombrix::ui
