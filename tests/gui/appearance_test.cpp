// The window's design: every control's place within its parent, caption and font.
#include "tests/gui/window_fixture.h"

#include <QAbstractButton>
#include <QFontInfo>
#include <QLabel>

namespace ombrix::testing {
namespace {

struct Design {
    const char* name;
    const char* parent;
    QRect place;
    const char* caption; // nullptr: not checked
    int fontPixels;
    bool bold;
};

const QString UsageNote = QStringLiteral("PS:") + QString(37, QLatin1Char(' ')) +
                          QStringLiteral("IP 192.168.0.0 scan 192.168.0.1~192.168.0.255 IP 192.168.0.66 only "
                                         "scan 192.168.0.66");

const Design Controls[] = {
    {"GroupBox", "SearchFrm", {0, 248, 777, 273}, "", 11, false},
    {"StringGrid", "SearchFrm", {0, 0, 777, 249}, nullptr, 11, true},
    {"GroupBox1", "SearchFrm", {640, 296, 129, 97}, "Search", 11, false},
    {"ProgressBar1", "SearchFrm", {0, 520, 777, 17}, nullptr, 11, false},
    {"Label17", "GroupBox", {635, 152, 137, 73}, nullptr, 11, false},
    {"Panel1", "GroupBox", {8, 16, 321, 249}, nullptr, 11, false},
    {"Panel2", "GroupBox", {336, 16, 297, 249}, nullptr, 11, false},
    {"IPRefresh", "GroupBox", {646, 16, 105, 25}, "Refresh", 11, true},
    {"ExitFrm", "GroupBox", {646, 232, 105, 25}, "Exit", 11, true},
    {"BitBtn1", "GroupBox", {646, 16, 105, 25}, "STOP", 11, true},
    {"Memo", "Panel1", {8, 8, 297, 225}, nullptr, 11, true},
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
    {"Edit1", "GroupBox1", {8, 64, 113, 21}, nullptr, 11, false},
};

QString captionOf(const QWidget* control) {
    if (auto* button = qobject_cast<const QAbstractButton*>(control)) return button->text();
    if (auto* label = qobject_cast<const QLabel*>(control)) return label->text();
    if (auto* field = qobject_cast<const QLineEdit*>(control)) return field->text();
    if (auto* box = qobject_cast<const QGroupBox*>(control)) return box->title();
    return {};
}

TEST_F(WindowTest, EveryControlHasItsDesignedPlaceCaptionAndFont) {
    adapters.adapters.clear();
    open();
    EXPECT_EQ(window->size(), QSize(772, 539));
    EXPECT_EQ(window->windowTitle(), "Ombrix Search 1.4");
    EXPECT_FALSE(window->windowIcon().isNull());
    for (const Design& d : Controls) {
        SCOPED_TRACE(d.name);
        const auto* control = window->findChild<QWidget*>(QString::fromLatin1(d.name));
        ASSERT_NE(control, nullptr);
        EXPECT_EQ(control->parentWidget()->objectName(), QString::fromLatin1(d.parent));
        EXPECT_EQ(control->geometry(), d.place);
        if (d.caption) {
            EXPECT_EQ(captionOf(control), QString::fromLatin1(d.caption));
        }
        EXPECT_EQ(control->font().pixelSize(), d.fontPixels);
        EXPECT_EQ(control->font().bold(), d.bold);
        EXPECT_EQ(QFontInfo(control->font()).family(), "Liberation Sans");
        EXPECT_TRUE(control->toolTip().isEmpty());
    }
    EXPECT_EQ(window->Label17->text(), UsageNote);
    EXPECT_TRUE(window->Label17->wordWrap());
}

TEST_F(WindowTest, TheGridHasItsColumnWidthsRowHeightAndScrollBar) {
    adapters.adapters.clear();
    open();
    auto* grid = window->StringGrid;
    EXPECT_EQ(grid->verticalHeader()->width(), 20);
    const int widths[] = {110, 110, 110, 100, 105, 110, 110, 110, 110};
    for (int c = 0; c < 9; ++c) EXPECT_EQ(grid->horizontalHeader()->sectionSize(c), widths[c]) << "column " << c + 1;
    EXPECT_EQ(grid->horizontalHeader()->height(), 20);
    EXPECT_EQ(grid->verticalHeader()->sectionSize(0), 20);
    EXPECT_TRUE(grid->horizontalScrollBar()->isVisible());
    EXPECT_EQ(grid->horizontalHeader()->sectionResizeMode(0), QHeaderView::Interactive);
}

TEST_F(WindowTest, StopCoversRefreshAndMaximisingKeepsEveryControlInPlace) {
    adapters.adapters.clear();
    open();
    EXPECT_EQ(window->BitBtn1->geometry(), window->IPRefresh->geometry());
    EXPECT_EQ(window->BitBtn1->parentWidget(), window->IPRefresh->parentWidget());
    std::vector<QRect> before;
    for (const Design& d : Controls) before.push_back(window->findChild<QWidget*>(d.name)->geometry());
    window->showMaximized();
    window->resize(1200, 900);
    std::size_t i = 0;
    for (const Design& d : Controls) EXPECT_EQ(window->findChild<QWidget*>(d.name)->geometry(), before[i++]) << d.name;
}

} // namespace
} // namespace ombrix::testing
