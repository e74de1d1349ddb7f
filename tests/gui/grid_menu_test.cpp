// The grid's context menu with the real mouse and keys on the offscreen platform: the right
// button, the menu key and Shift+F10 open it on the current row without moving it or the pick;
// Copy, Copy all, Save list as... and Open web page; Ctrl+C.
#include "presenter/list_export.h"
#include "tests/gui/window_fixture.h"
#include "ui/qt/site_frm.h"

#include <QApplication>
#include <QClipboard>
#include <QDialog>
#include <QFileDialog>
#include <QInputDialog>
#include <QListWidget>
#include <QMenu>
#include <QScrollBar>
#include <QTextDocument>
#include <QTimer>
#include <QToolTip>

#include <fstream>
#include <set>

namespace ombrix::testing {
namespace {

using Texts = std::vector<std::string>;

const char* const TerminalA = "00:00:00:00:00:0A,10.51.1.10,255.255.255.0,10.51.1.254,OT-A,sw-a,5051,7,80";
const char* const TerminalB = "00:00:00:00:00:0B,10.51.2.10,255.255.0.0,0.0.0.0,OT\tB,sw-b,6000,8,8080";

const std::string RowA = "7\tOT-A\t10.51.1.10\t255.255.255.0\t10.51.1.254\t00 00 00 00 00 0A\tsw-a\t5051\t80\n";

// What a menu showed when it opened: its items' texts, whether each could be chosen.
struct MenuSeen {
    Texts items;
    std::vector<bool> enabled;
    QString shortcutOfFirst;
};

class GridMenuTest : public WindowTest {
protected:
    void openWithTwoTerminals() {
        a = std::make_unique<SimulatedTerminal>("ta", Texts{"--terminal", TerminalA});
        b = std::make_unique<SimulatedTerminal>("tb", Texts{"--terminal", TerminalB});
        open();
        ASSERT_EQ(rowCount(), 4);
        clickRow(1); // the pick: terminal A
        QApplication::clipboard()->clear();
    }

    // `count` terminals out of the box, all on the one factory address 192.168.1.100, simulated in
    // the namespace `segment` ("ta": the PC's 10.51.1.1, "tb": its 10.51.2.1); the window opened
    // on them.
    std::unique_ptr<SimulatedTerminal> factoryTerminals(const char* segment, int count) {
        std::string factory;
        for (int i = 1; i <= count; ++i) {
            factory += "02:00:00:00:01:0" + std::to_string(i) +
                       ",192.168.1.100,255.255.255.0,192.168.1.1,OT-100,10.0.0.5,5051," + std::to_string(i) + ",80\n";
        }
        const auto file = std::filesystem::temp_directory_path() / ("ombrix-gui-factory-" + std::to_string(getpid()));
        std::ofstream(file) << factory;
        auto terminals = std::make_unique<SimulatedTerminal>(segment, Texts{"--file", file.string()});
        open();
        std::filesystem::remove(file);
        return terminals;
    }

    // Once the Give addresses dialog is modal: the range 10.51.1.20-10.51.1.60 with the gateway
    // 10.51.1.254 typed and planned, then the dialog handed to `act`.
    void whenPlannedInAddressesDialog(std::function<void(QDialog*)> act) {
        pollUntil([act = std::move(act)] {
            auto* dialog = qobject_cast<QDialog*>(QApplication::activeModalWidget());
            if (!dialog || dialog->objectName() != "AddressesFrm") return false;
            dialog->findChild<QLineEdit*>("FirstIp")->setText("10.51.1.20");
            dialog->findChild<QLineEdit*>("LastIp")->setText("10.51.1.60");
            dialog->findChild<QLineEdit*>("GatewayIp")->setText("10.51.1.254");
            auto* plan = dialog->findChild<QPushButton*>("PlanBtn");
            plan->click();
            // The segment is asked on a thread of its own: the plan shows once Plan is back.
            const bool planned = QTest::qWaitFor([plan] { return plan->isEnabled(); }, 10000);
            EXPECT_TRUE(planned) << "the plan never came";
            act(dialog);
            return true;
        });
    }

    // Asks `ready` every 10 ms, 500 times at most, until it says it has acted. The timer belongs
    // to the window and is stopped while `ready` runs, since a menu or dialog runs its own loop.
    void pollUntil(std::function<bool()> ready) {
        auto* timer = new QTimer(window.get());
        timer->setInterval(10);
        QObject::connect(timer, &QTimer::timeout, timer, [timer, ready = std::move(ready), tries = 0]() mutable {
            timer->stop();
            if (ready() || ++tries >= 500) {
                timer->deleteLater();
            } else {
                timer->start();
            }
        });
        timer->start(0);
    }

    // Once the menu is open, reads it and chooses the item at `index` with the arrow keys and
    // Return, as a person would; index -1 closes it with Escape.
    void whenMenuOpens(int index) {
        pollUntil([this, index] {
            auto* menu = qobject_cast<QMenu*>(QApplication::activePopupWidget());
            if (!menu) return false;
            seen = MenuSeen{};
            for (QAction* action : menu->actions()) {
                seen.items.push_back(action->text().toStdString());
                seen.enabled.push_back(action->isEnabled());
            }
            seen.shortcutOfFirst = menu->actions().front()->shortcut().toString();
            if (index < 0) {
                QTest::keyClick(menu, Qt::Key_Escape);
                return true;
            }
            for (int i = 0; i <= index; ++i) QTest::keyClick(menu, Qt::Key_Down);
            QTest::keyClick(menu, Qt::Key_Return);
            return true;
        });
    }

    // Once the menu is open, goes down with the arrow key to the item of that caption and chooses
    // it with Return; the keys pass over the separator and any item that cannot be chosen.
    void whenMenuOpensChoose(const QString& caption) {
        pollUntil([caption] {
            auto* menu = qobject_cast<QMenu*>(QApplication::activePopupWidget());
            if (!menu) return false;
            for (int i = 0; i < 20 && !(menu->activeAction() && menu->activeAction()->text() == caption); ++i) {
                QTest::keyClick(menu, Qt::Key_Down);
            }
            QTest::keyClick(menu, menu->activeAction() && menu->activeAction()->text() == caption ? Qt::Key_Return
                                                                                                  : Qt::Key_Escape);
            return true;
        });
    }
    void choose(const QString& caption, const QString& file) {
        whenDialogOpens([file](QFileDialog* dialog) {
            dialog->selectFile(file);
            static_cast<QDialog*>(dialog)->accept(); // as the Open or Save button does
        });
        whenMenuOpensChoose(caption);
        QTest::keyClick(window->StringGrid, Qt::Key_Menu);
    }

    // Once the box asking for a line of text is modal: what it proposed kept, `answer` typed over it
    // and Return pressed.
    void whenTextAsked(const QString& answer) {
        pollUntil([this, answer] {
            auto* box = qobject_cast<QInputDialog*>(QApplication::activeModalWidget());
            if (!box || !box->isVisible()) return false;
            proposedText = box->textValue().toStdString();
            auto* field = box->findChild<QLineEdit*>();
            fieldLimit = field ? field->maxLength() : -1;
            QTest::keyClick(field, Qt::Key_A, Qt::ControlModifier);
            QTest::keyClicks(field, answer);
            QTest::keyClick(field, Qt::Key_Return);
            return true;
        });
    }
    std::string proposedText;
    int fieldLimit = 0;

    // Once a file dialog is modal, hands it to `act`.
    void whenDialogOpens(std::function<void(QFileDialog*)> act) {
        pollUntil([act = std::move(act)] {
            auto* dialog = qobject_cast<QFileDialog*>(QApplication::activeModalWidget());
            if (!dialog || !dialog->isVisible()) return false;
            act(dialog);
            return true;
        });
    }

    void rightClickRow(int row) {
        auto* grid = window->StringGrid;
        const QRect place = grid->visualRect(grid->model()->index(row - 1, 2));
        QTest::mouseClick(grid->viewport(), Qt::RightButton, {}, place.center());
    }

    std::string clipboard() const { return QApplication::clipboard()->text().toStdString(); }
    // A tooltip's text as it shows: Qt renders it as rich text.
    static std::string shownText(const QString& tip) {
        QTextDocument shown;
        shown.setHtml(tip);
        return shown.toPlainText()
            .replace(QChar::LineSeparator, u'\n')
            .replace(QChar::ParagraphSeparator, u'\n')
            .toStdString();
    }
    int currentRow() const { return window->StringGrid->currentIndex().row() + 1; }

    void expectPickOfA() {
        EXPECT_EQ(currentRow(), 1);
        EXPECT_EQ(window->session().selectedMac(), "00 00 00 00 00 0A");
        EXPECT_EQ(window->IP4->text(), "10");
        EXPECT_EQ(window->Edit7->text(), "7");
    }

    std::unique_ptr<SimulatedTerminal> a, b;
    MenuSeen seen;
};

TEST_F(GridMenuTest, TheRightButtonTheMenuKeyAndShiftF10OpenTheMenuOnTheCurrentRowAndNeverMoveIt) {
    openWithTwoTerminals();

    whenMenuOpens(0); // Copy
    rightClickRow(2); // on B's row: the menu still acts on A's, the current one
    // The designed four first; the site's items after a separator (whose text is empty).
    EXPECT_EQ(seen.items, (Texts{"Copy", "Copy all", "Save list as...", "Open web page", "", "Open site file...",
                                 "Site doors", "Undo last change", "Give addresses...", "Handover report..."}));
    EXPECT_EQ(seen.enabled, (std::vector<bool>{true, true, true, true, true, true, false, true, false, true}));
    EXPECT_EQ(seen.shortcutOfFirst, "Ctrl+C");
    EXPECT_EQ(clipboard(), RowA);
    expectPickOfA();

    window->StringGrid->setFocus();
    whenMenuOpens(1); // Copy all
    QTest::keyClick(window->StringGrid, Qt::Key_Menu);
    const std::string all = clipboard();
    EXPECT_EQ(all.substr(0, all.find('\n')),
              "Terminal ID\tModel Name\tIP Address\tSubnet mask\tGateway\tMAC Address\tSoftware IP\tSoftware "
              "Port\tWEB Port");
    // B's tab shows visibly: a row stays one row, its cells stay nine.
    EXPECT_NE(all.find(RowA), std::string::npos) << all;
    EXPECT_NE(all.find("8\tOT\\x09B\t10.51.2.10\t"), std::string::npos) << all;
    EXPECT_EQ(std::count(all.begin(), all.end(), '\n'), 3);
    expectPickOfA();

    whenMenuOpens(3); // Open web page
    QTest::keyClick(window->StringGrid, Qt::Key_F10, Qt::ShiftModifier);
    EXPECT_EQ(opener.opened, Texts{"http://10.51.1.10:80"});
    expectPickOfA();

    QApplication::clipboard()->clear();
    QTest::keyClick(window->StringGrid, Qt::Key_C, Qt::ControlModifier);
    EXPECT_EQ(clipboard(), RowA);

    // On the empty trailing row, Copy and Open web page have nothing to act on.
    QTest::keyClick(window->StringGrid, Qt::Key_Down);
    QTest::keyClick(window->StringGrid, Qt::Key_Down);
    ASSERT_EQ(currentRow(), 3);
    whenMenuOpens(-1);
    QTest::keyClick(window->StringGrid, Qt::Key_Menu);
    EXPECT_EQ(seen.enabled, (std::vector<bool>{false, true, true, false, true, true, false, false, false, true}));
    EXPECT_TRUE(boxes.exceptions.empty());
}

TEST_F(GridMenuTest, SaveListAsWritesWhatScanWritesAndAPlaceThatCannotBeWrittenIsSaid) {
    openWithTwoTerminals();
    const auto folder = std::filesystem::temp_directory_path() / ("ombrix-gui-list-" + std::to_string(getpid()));
    std::filesystem::create_directories(folder);
    const auto saveAs = [this](const QString& path) {
        whenDialogOpens([path](QFileDialog* dialog) {
            dialog->selectFile(path);
            static_cast<QDialog*>(dialog)->accept(); // as the Save button does
        });
        whenMenuOpens(2); // Save list as...
        QTest::keyClick(window->StringGrid, Qt::Key_Menu);
    };

    saveAs(QString::fromStdString((folder / "site.csv").string()));
    std::ifstream saved(folder / "site.csv", std::ios::binary);
    const std::string csv{std::istreambuf_iterator<char>(saved), {}};
    EXPECT_EQ(csv.substr(0, csv.find('\n')),
              "mac,model,ip,mask,gateway,terminal_id,software_ip,software_port,web_port,seen_from,warnings");
    EXPECT_NE(csv.find("00 00 00 00 00 0A,OT-A,10.51.1.10,255.255.255.0,10.51.1.254,7,sw-a,5051,80,10.51.1.1,\n"),
              std::string::npos)
        << csv;
    for (const auto& entry : std::filesystem::directory_iterator(folder)) {
        EXPECT_NE(entry.path().extension(), ".part") << entry.path(); // nothing left beside it
    }
    expectPickOfA();

    saveAs("/proc/terminals.csv");
    EXPECT_TRUE(boxes.exceptions.empty());
    ASSERT_EQ(boxes.notes.size(), 1u);
    EXPECT_EQ(boxes.notes[0], "The list could not be saved: cannot write beside /proc/terminals.csv");
    std::filesystem::remove_all(folder);
}

// A site file whose folder's name is not ASCII: terminal A is the front door, as found; the back
// gate did not answer; B is not in it.
class SiteFileTest : public GridMenuTest {
protected:
    void TearDown() override { std::filesystem::remove_all(folder); }
    QString siteFile() {
        std::filesystem::create_directories(folder);
        const auto path = folder / "doors.csv";
        std::ofstream(path, std::ios::binary) << "mac,ip,name,location,note\n"
                                                 "00 00 00 00 00 0A,10.51.1.10,Front door,Hall,\n"
                                                 "00 00 00 00 00 0C,10.51.1.12,Back gate,Yard,key at the desk\n";
        return QString::fromStdString(path.string());
    }
    std::string rowHeader(int row, int role = Qt::DisplayRole) const {
        return window->StringGrid->model()->headerData(row - 1, Qt::Vertical, role).toString().toStdString();
    }

    std::filesystem::path folder =
        std::filesystem::temp_directory_path() / ("ombrix-gui-site-\xc3\xa9tage-" + std::to_string(getpid()));
};

TEST_F(SiteFileTest, EachRowShowsItsDoorAndTheSiteWindowListsTheMissingDoorAndSelectsAFoundOnesRow) {
    openWithTwoTerminals();
    EXPECT_EQ(rowHeader(1), "1") << "no site file: the grid as designed";
    EXPECT_FALSE(window->siteFrm());

    choose("Open site file...", siteFile());
    EXPECT_EQ(rowHeader(1), "=1");
    EXPECT_EQ(rowHeader(2), "+2");
    EXPECT_TRUE(window->StringGrid->model()->headerData(0, Qt::Vertical, Qt::BackgroundRole).isValid());
    EXPECT_EQ(shownText(window->StringGrid->model()->index(0, 4).data(Qt::ToolTipRole).toString()),
              "Front door\nHall\nok");
    EXPECT_EQ(cell(2, 1), "OT-A") << "the ten columns stay";
    // The fixed column shows the mark's colour: the ok tint behind row 1, the new one behind row 2.
    const QImage header = window->StringGrid->verticalHeader()->grab().toImage();
    const auto tinted = [&header](QRgb fill, int row) {
        int count = 0;
        for (int y = (row - 1) * 20; y < row * 20 && y < header.height(); ++y) {
            for (int x = 0; x < header.width(); ++x) count += header.pixel(x, y) == fill;
        }
        return count;
    };
    EXPECT_GT(tinted(qRgb(191, 230, 218), 1), 100);
    EXPECT_GT(tinted(qRgb(199, 228, 246), 2), 100);

    ASSERT_TRUE(window->siteFrm());
    EXPECT_TRUE(window->siteFrm()->isVisible());
    auto* doors = window->siteFrm()->Doors;
    Texts lines;
    for (int i = 0; i < doors->count(); ++i) lines.push_back(doors->item(i)->text().toStdString());
    EXPECT_EQ(lines, (Texts{"= Front door, Hall - 00 00 00 00 00 0A - ok",
                            "- Back gate, Yard - 00 00 00 00 00 0C - missing", "+ 00 00 00 00 00 0B - new"}));

    // Opening the file and its window chose nothing: A's row is current and picked, as before.
    expectPickOfA();
    // Choosing B's line makes its row current and picks B, as a click on the row does.
    QTest::mouseClick(doors->viewport(), Qt::LeftButton, {}, doors->visualItemRect(doors->item(2)).center());
    EXPECT_EQ(currentRow(), 2);
    EXPECT_EQ(window->session().selectedMac(), "00 00 00 00 00 0B");
    EXPECT_EQ(ui::toBytes(window->MacS->text()), "00 00 00 00 00 0B");
    // The missing door has no row to go to.
    QTest::mouseClick(doors->viewport(), Qt::LeftButton, {}, doors->visualItemRect(doors->item(1)).center());
    EXPECT_EQ(currentRow(), 2);
    EXPECT_EQ(window->session().selectedMac(), "00 00 00 00 00 0B");
    // The arrow keys choose as well: up to the front door, A's row.
    QTest::keyClick(doors, Qt::Key_Up);
    expectPickOfA();
    QTest::keyClick(doors, Qt::Key_Down);
    QTest::keyClick(doors, Qt::Key_Down);
    EXPECT_EQ(currentRow(), 2);
    EXPECT_EQ(window->session().selectedMac(), "00 00 00 00 00 0B");

    // The keyboard's way to the tooltip: the door key on the grid.
    window->activateWindow();
    window->StringGrid->setFocus();
    QTest::keyClick(window->StringGrid, Qt::Key_F1, Qt::ControlModifier);
    EXPECT_EQ(shownText(QToolTip::text()), "new");

    // Closed, the Site window comes back from the menu; a new search renews it.
    window->siteFrm()->close();
    whenMenuOpensChoose("Site doors");
    QTest::keyClick(window->StringGrid, Qt::Key_Menu);
    EXPECT_TRUE(window->siteFrm()->isVisible());
    EXPECT_TRUE(boxes.messages.empty());
    EXPECT_TRUE(boxes.notes.empty());
    EXPECT_TRUE(boxes.exceptions.empty());
}

// A door's terminal failed and a new one, fresh from its box, answers on the factory address beside
// the front door's: the Site window's menu on the missing door offers it (on any other line the
// item is there, disabled), the question names the door, both terminals and the settings, and Yes
// sends the door's settings to the new one; once verified the site file names it, the file before
// kept beside, and the door's line is "ok".
TEST_F(SiteFileTest, AMissingDoorsTerminalIsReplacedFromTheSiteWindowsMenu) {
    a = std::make_unique<SimulatedTerminal>(
        "ta", Texts{"--terminal", TerminalA, "--terminal",
                    "02:00:00:00:01:01,192.168.1.100,255.255.255.0,192.168.1.1,OT-200,10.0.0.5,5051,9,80"});
    open();
    ASSERT_EQ(rowCount(), 4);
    std::filesystem::create_directories(folder);
    const auto path = folder / "doors.csv";
    const std::string before =
        "mac,ip,mask,gateway,software_ip,software_port,terminal_id,name\r\n"
        "00 00 00 00 00 0A,10.51.1.10,,,,,,Front door\r\n"
        "00 00 00 00 00 0C,10.51.1.40,255.255.255.0,10.51.1.254,10.51.1.5,5051,3,Main entrance\r\n";
    std::ofstream(path, std::ios::binary) << before;
    choose("Open site file...", QString::fromStdString(path.string()));
    ASSERT_TRUE(window->siteFrm());
    auto* doors = window->siteFrm()->Doors;
    ASSERT_EQ(doors->count(), 3);
    EXPECT_EQ(doors->item(2)->text().toStdString(), "+ 02 00 00 00 01 01 - new");

    // The front door's terminal answers: nothing to replace it with.
    doors->setCurrentRow(0);
    whenMenuOpens(-1);
    QTest::keyClick(doors, Qt::Key_Menu);
    EXPECT_EQ(seen.items, Texts{"Replace with..."});
    EXPECT_EQ(seen.enabled, std::vector<bool>{false});

    // No is the question's default: nothing sent, the file as it was.
    doors->setCurrentRow(1);
    whenMenuOpens(0);
    QTest::keyClick(doors, Qt::Key_F10, Qt::ShiftModifier);
    EXPECT_EQ(seen.items, Texts{"Replace with 02 00 00 00 01 01..."});
    ASSERT_EQ(boxes.questions.size(), 1u);
    for (const char* named : {"Main entrance", "00 00 00 00 00 0C", "02 00 00 00 01 01", "10.51.1.40"}) {
        EXPECT_NE(boxes.questions.front().find(named), std::string::npos) << named << " in\n"
                                                                          << boxes.questions.front();
    }
    EXPECT_TRUE(a->linesStartingWith("config ").empty());
    EXPECT_FALSE(std::filesystem::exists(path.string() + ".bak"));

    boxes.answersYes = true;
    whenMenuOpens(0);
    QTest::keyClick(doors, Qt::Key_F10, Qt::ShiftModifier);
    ASSERT_EQ(boxes.notes.size(), 1u) << "the result in a box";
    EXPECT_NE(boxes.notes.front().find("verified"), std::string::npos) << boxes.notes.front();
    EXPECT_NE(ui::toBytes(window->Memo->toPlainText()).find("names the new terminal now"), std::string::npos);
    const auto bytesOf = [](const std::filesystem::path& file) {
        std::ifstream in(file, std::ios::binary);
        return std::string(std::istreambuf_iterator<char>(in), {});
    };
    EXPECT_EQ(bytesOf(path),
              "mac,ip,mask,gateway,software_ip,software_port,terminal_id,name\r\n"
              "00 00 00 00 00 0A,10.51.1.10,,,,,,Front door\r\n"
              "02 00 00 00 01 01,10.51.1.40,255.255.255.0,10.51.1.254,10.51.1.5,5051,3,Main entrance\r\n");
    EXPECT_EQ(bytesOf(path.string() + ".bak"), before);
    EXPECT_EQ(doors->item(1)->text().toStdString(), "= Main entrance - 02 00 00 00 01 01 - ok");
    EXPECT_TRUE(boxes.exceptions.empty());
}

// The site day without a mouse: Tab leaves the grid and Shift+Tab comes back to it, the menu key
// opens the site file, the arrow keys choose a door in the Site window and Escape hands the keys
// back to the grid, on the chosen door's row, the Site window left open.
TEST_F(SiteFileTest, TheSiteDayGoesByKeyboard) {
    openWithTwoTerminals();
    window->activateWindow();
    ASSERT_TRUE(QTest::qWaitFor([this] { return QApplication::activeWindow() == window.get(); }, 2000));
    window->StringGrid->setFocus();
    QTest::keyClick(window->StringGrid, Qt::Key_Tab);
    QWidget* next = QApplication::focusWidget();
    EXPECT_NE(next, window->StringGrid) << "Tab leaves the grid";
    EXPECT_TRUE(next && window->isAncestorOf(next));
    EXPECT_EQ(currentRow(), 1) << "and moves no cell";
    QTest::keyClick(next, Qt::Key_Backtab, Qt::ShiftModifier);
    EXPECT_EQ(QApplication::focusWidget(), window->StringGrid) << "Shift+Tab comes back";

    choose("Open site file...", siteFile());
    ASSERT_TRUE(window->siteFrm());
    ASSERT_TRUE(QTest::qWaitFor([this] { return QApplication::activeWindow() == window->siteFrm(); }, 2000));
    auto* doors = window->siteFrm()->Doors;
    QTest::keyClick(doors, Qt::Key_Down);
    QTest::keyClick(doors, Qt::Key_Down);
    EXPECT_EQ(window->session().selectedMac(), "00 00 00 00 00 0B");
    QTest::keyClick(doors, Qt::Key_Escape);
    ASSERT_TRUE(QTest::qWaitFor([this] { return QApplication::activeWindow() == window.get(); }, 2000));
    EXPECT_EQ(QApplication::focusWidget(), window->StringGrid);
    EXPECT_EQ(currentRow(), 2);
    EXPECT_EQ(ui::toBytes(window->MacS->text()), "00 00 00 00 00 0B");
    EXPECT_TRUE(window->siteFrm()->isVisible());
}

// Moved and closed, the Site window opens where it was left the next time the program runs.
TEST_F(SiteFileTest, TheSiteWindowOpensWhereItWasLeftTheLastTime) {
    openWithTwoTerminals();
    choose("Open site file...", siteFile());
    ASSERT_TRUE(window->siteFrm() && window->siteFrm()->isVisible());
    const QRect first = window->siteFrm()->frameGeometry();
    // Within the place the rule gave, so still beside the main window and on the screen.
    const QRect left(first.x() + 10, first.y() + 5, first.width() - 20, first.height() - 10);
    window->siteFrm()->move(left.topLeft());
    window->siteFrm()->resize(window->siteFrm()->size() - QSize(20, 10));
    ASSERT_EQ(window->siteFrm()->frameGeometry(), left);
    window->siteFrm()->close();

    window.reset();
    open();
    ASSERT_EQ(rowCount(), 4);
    choose("Open site file...", siteFile());
    ASSERT_TRUE(window->siteFrm() && window->siteFrm()->isVisible());
    EXPECT_EQ(window->siteFrm()->frameGeometry(), left);
}

// The installer picks row 2, then opens a site file: the highlighted row and the terminal in the
// editor stay one, and Alter goes to the terminal highlighted.
TEST_F(SiteFileTest, OpeningASiteFileLeavesTheHighlightedRowTheEditorsTerminal) {
    openWithTwoTerminals();
    clickRow(2);
    ASSERT_EQ(window->session().selectedMac(), "00 00 00 00 00 0B");
    choose("Open site file...", siteFile());
    ASSERT_TRUE(window->siteFrm() && window->siteFrm()->isVisible());
    QApplication::processEvents();
    const auto highlighted = cell(6, currentRow());
    EXPECT_EQ(currentRow(), 2);
    EXPECT_EQ(ui::toBytes(window->MacS->text()), highlighted);
    EXPECT_EQ(window->session().selectedMac(), highlighted);
}

// With the Site window the active one, a row under the mouse still shows its door; a door found
// away from its planned address names the setting with both values.
TEST_F(SiteFileTest, ARowsTooltipShowsWhileTheSiteWindowIsActiveWithThePlannedAndFoundValue) {
    openWithTwoTerminals();
    std::filesystem::create_directories(folder);
    const auto path = folder / "moved.csv";
    std::ofstream(path, std::ios::binary) << "mac,ip,name,location,note\n"
                                             "00 00 00 00 00 0A,10.51.1.12,Front door,Hall,\n";
    choose("Open site file...", QString::fromStdString(path.string()));
    ASSERT_TRUE(window->siteFrm() && window->siteFrm()->isVisible());
    QApplication::setActiveWindow(window->siteFrm());
    ASSERT_TRUE(QTest::qWaitFor([this] { return QApplication::activeWindow() == window->siteFrm(); }, 2000));

    auto* grid = window->StringGrid;
    QTest::mouseMove(grid->viewport(), grid->visualRect(grid->model()->index(0, 4)).center());
    ASSERT_TRUE(QTest::qWaitFor([] { return QToolTip::isVisible(); }, 5000)) << "no tooltip over the grid";
    EXPECT_EQ(shownText(QToolTip::text()), "Front door\nHall\ndifferent: ip\nip: planned 10.51.1.12, found 10.51.1.10");
}

// A site file's text is plain text in the tooltip, however much it looks like markup: no bold, no
// size, no image read from a device.
TEST_F(SiteFileTest, ADoorsNameThatLooksLikeMarkupShowsAsItIsWritten) {
    openWithTwoTerminals();
    std::filesystem::create_directories(folder);
    const auto path = folder / "markup.csv";
    const std::string name = "<b><font size=6>Front</font></b> <img src=/dev/zero width=9999> &amp;";
    std::ofstream(path, std::ios::binary) << "mac,ip,name\n00 00 00 00 00 0A,10.51.1.10,\"" << name << "\"\n";
    choose("Open site file...", QString::fromStdString(path.string()));
    const QString tip = window->StringGrid->model()->index(0, 4).data(Qt::ToolTipRole).toString();
    EXPECT_EQ(shownText(tip), name + "\nok");
    EXPECT_FALSE(tip.contains(QStringLiteral("<img"))) << tip.toStdString();
    EXPECT_FALSE(tip.contains(QStringLiteral("<b>"))) << tip.toStdString();
}

TEST_F(SiteFileTest, TheHandoverReportIsSavedAndOpenedInTheBrowser) {
    openWithTwoTerminals();
    choose("Open site file...", siteFile());
    const auto page = folder / "handover.html";
    whenTextAsked(QStringLiteral("Harbour office"));
    choose("Handover report...", QString::fromStdString(page.string()));
    EXPECT_EQ(proposedText, "doors") << "the site file's name";
    EXPECT_EQ(fieldLimit, design::SiteNameQuestion.maxLength);
    std::ifstream saved(page, std::ios::binary);
    const std::string html{std::istreambuf_iterator<char>(saved), {}};
    EXPECT_NE(html.find("<h1>Handover report: Harbour office</h1>"), std::string::npos);
    EXPECT_NE(html.find("Front door"), std::string::npos);
    EXPECT_NE(html.find("Back gate"), std::string::npos);
    EXPECT_NE(html.find("00 00 00 00 00 0B"), std::string::npos);
    EXPECT_EQ(reportOpener.opened, std::vector<std::filesystem::path>{page});
    EXPECT_TRUE(opener.opened.empty()) << "the web-page opener is not asked";
    expectPickOfA();
}

// Alter moves terminal A; "Undo last change" on its row names what it sends, sends it once the
// box is answered Yes, verifies it and searches the grid anew: A is back where it was.
TEST_F(GridMenuTest, UndoLastChangePutsTheTerminalBackOnceTheBoxIsAnsweredYes) {
    openWithTwoTerminals();
    window->IP4->setText("77");
    window->Alter->click();
    QCoreApplication::processEvents();
    window->IPRefresh->click();
    ASSERT_EQ(cell(3, 1), "10.51.1.77");
    clickRow(1);

    whenMenuOpensChoose("Undo last change"); // answered No: nothing is sent
    QTest::keyClick(window->StringGrid, Qt::Key_Menu);
    ASSERT_EQ(boxes.questions.size(), 1u);
    EXPECT_NE(boxes.questions[0].find("This is sent to 00 00 00 00 00 0A:"), std::string::npos) << boxes.questions[0];
    EXPECT_NE(boxes.questions[0].find("10.51.1.77     ->  10.51.1.10\n"), std::string::npos) << boxes.questions[0];
    EXPECT_EQ(a->linesStartingWith("config 00:").size(), 1u);

    boxes.answersYes = true;
    whenMenuOpensChoose("Undo last change");
    QTest::keyClick(window->StringGrid, Qt::Key_Menu);
    ASSERT_EQ(boxes.questions.size(), 2u);
    EXPECT_EQ(boxes.notes, Texts{"00 00 00 00 00 0A: verified"});
    EXPECT_EQ(a->linesStartingWith("config 00:00:00:00:00:0A full applied").size(), 2u);
    EXPECT_EQ(cell(3, 1), "10.51.1.10") << "the grid searched anew";
    const auto lines = journalLines();
    ASSERT_EQ(lines.size(), 3u);
    EXPECT_NE(lines[1].find("\"front\":\"window undo\""), std::string::npos) << lines[1];
    EXPECT_NE(lines[1].find("\"undoes\""), std::string::npos) << lines[1];
    expectIdle();
    EXPECT_TRUE(boxes.exceptions.empty());
}

// Six terminals out of the box on one factory address: "Give addresses..." opens the dialog, Plan
// asks the segment and shows who gets which address, and Send gives them: each answers at its own
// address afterwards.
TEST_F(GridMenuTest, GiveAddressesGivesSixTerminalsOnOneFactoryAddressTheirOwn) {
    a = factoryTerminals("ta", 6);
    ASSERT_EQ(rowCount(), 8);
    clickRow(1);

    std::string plan;
    bool sendable = false;
    whenPlannedInAddressesDialog([&](QDialog* dialog) {
        plan = dialog->findChild<QPlainTextEdit*>("PlanMemo")->toPlainText().toStdString();
        auto* send = dialog->findChild<QPushButton*>("SendBtn");
        sendable = send->isEnabled();
        (sendable ? send : dialog->findChild<QPushButton*>("CancelBtn"))->click();
    });
    whenMenuOpensChoose("Give addresses...");
    QTest::keyClick(window->StringGrid, Qt::Key_Menu);

    ASSERT_TRUE(sendable) << plan;
    EXPECT_NE(plan.find("mask 255.255.255.0, gateway 10.51.1.254"), std::string::npos) << plan;
    ASSERT_EQ(boxes.notes.size(), 1u);
    const std::string& result = boxes.notes[0];
    EXPECT_EQ(std::count(result.begin(), result.end(), '\n'), 5) << result;
    for (int i = 1; i <= 6; ++i) {
        const std::string mac = "02 00 00 00 01 0" + std::to_string(i);
        EXPECT_NE(result.find(mac + ": verified"), std::string::npos) << result;
    }
    // The grid searched anew: six terminals, each at an address of the range of its own.
    ASSERT_EQ(rowCount(), 8);
    std::set<std::string> addresses;
    for (int row = 1; row <= 6; ++row) {
        EXPECT_TRUE(cell(3, row).starts_with("10.51.1.")) << cell(3, row);
        addresses.insert(cell(3, row));
    }
    EXPECT_EQ(addresses.size(), 6u);
    EXPECT_TRUE(boxes.exceptions.empty());
}

// Why a plan leaves a terminal out is a sentence: the memo wraps it, so that none of it is cut at
// the memo's edge or needs scrolling sideways. Here the factory terminals sit on the other segment.
TEST_F(GridMenuTest, APlansReasonsWrapInsideThePlan) {
    b = factoryTerminals("tb", 2);
    ASSERT_EQ(rowCount(), 4);
    clickRow(1);
    std::string plan;
    int sideways = -1;
    whenPlannedInAddressesDialog([&](QDialog* dialog) {
        auto* memo = dialog->findChild<QPlainTextEdit*>("PlanMemo");
        plan = memo->toPlainText().toStdString();
        // The memo lays its text out in its own time: a line too wide shows as a sideways range,
        // waited for up to a second; wrapped, there is none to wait for.
        const bool scrolls = QTest::qWaitFor([memo] { return memo->horizontalScrollBar()->maximum() > 0; }, 1000);
        sideways = scrolls ? memo->horizontalScrollBar()->maximum() : 0;
        dialog->findChild<QPushButton*>("CancelBtn")->click();
    });
    whenMenuOpensChoose("Give addresses...");
    QTest::keyClick(window->StringGrid, Qt::Key_Menu);
    EXPECT_NE(plan.find("outside the range's subnet"), std::string::npos) << plan;
    EXPECT_EQ(sideways, 0) << plan;
}

} // namespace
} // namespace ombrix::testing
