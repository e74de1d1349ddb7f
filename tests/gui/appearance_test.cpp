// The window as built from the design table: every control's place within its parent, caption
// and font, read back from the widgets.
#include "design/window_design.h"
#include "tests/gui/window_fixture.h"

#include <QAbstractButton>
#include <QFile>
#include <QFontInfo>
#include <QFontMetrics>
#include <QLabel>
#include <QStyle>

namespace ombrix::testing {
namespace {

// The length is passed along because a string_view need not end in a null byte.
QString text(std::string_view bytes) { return QString::fromLatin1(bytes.data(), static_cast<qsizetype>(bytes.size())); }

// Tries each widget class in turn, since Qt has no common caption property. A widget of none of
// these classes gives an empty string, not a failure.
QString captionOf(const QWidget* control) {
    if (auto* button = qobject_cast<const QAbstractButton*>(control)) return button->text();
    if (auto* label = qobject_cast<const QLabel*>(control)) return label->text();
    if (auto* field = qobject_cast<const QLineEdit*>(control)) return field->text();
    if (auto* box = qobject_cast<const QGroupBox*>(control)) return box->title();
    return {};
}

// The design table drives the loop, so a control added to it is checked without touching this
// test, while a widget that is only in the window goes unnoticed.
TEST_F(WindowTest, EveryControlHasItsDesignedPlaceCaptionAndFont) {
    adapters.adapters.clear();
    open();
    EXPECT_EQ(window->size(), QSize(772, 539));
    EXPECT_EQ(window->windowTitle(), "Ombrix Search 1.4");
    EXPECT_FALSE(window->windowIcon().isNull());
    for (const design::Control& d : design::controls()) {
        SCOPED_TRACE(std::string(d.name));
        const auto* control = window->findChild<QWidget*>(text(d.name));
        // Must be an ASSERT: the lines below dereference the pointer.
        ASSERT_NE(control, nullptr);
        // geometry() is relative to the parent, so the place below means something only once the
        // parent is known to be the right one.
        EXPECT_EQ(control->parentWidget()->objectName(), text(d.parent));
        EXPECT_EQ(control->geometry(), QRect(d.rect.left, d.rect.top, d.rect.width, d.rect.height));
        // captionOf has no branch for a grid, memo, progress bar or panel and would return an
        // empty string for them; Edit1 is left out by name.
        if (d.kind != design::Kind::Grid && d.kind != design::Kind::Memo && d.kind != design::Kind::ProgressBar &&
            d.kind != design::Kind::Panel && d.name != "Edit1") {
            EXPECT_EQ(captionOf(control), text(d.caption));
        }
        EXPECT_EQ(control->font().pixelSize(), d.font.pixelHeight);
        EXPECT_EQ(control->font().bold(), d.font.bold);
        // QFontInfo tells the family really used after font matching, where QFont::family() would
        // only repeat the one asked for.
        EXPECT_EQ(QFontInfo(control->font()).family(), ui::designedFaceFamily());
        EXPECT_TRUE(control->toolTip().isEmpty());
    }
    EXPECT_EQ(window->Label17->text(), QStringLiteral("PS:") + QString(37, QLatin1Char(' ')) +
                                           QStringLiteral("IP 192.168.0.0 scan 192.168.0.1~192.168.0.255 IP "
                                                          "192.168.0.66 only scan 192.168.0.66"));
    EXPECT_TRUE(window->Label17->wordWrap());
}

// The captions a face leaves without room in their controls, measured as the window draws them.
std::vector<std::string> cutOffCaptions(const QWidget& window, const QString& family) {
    std::vector<std::string> cut;
    // A radio button's text starts after its round mark and a gap, both taken from the style in
    // use, so the room left for the caption depends on that style.
    const int radioMark = window.style()->pixelMetric(QStyle::PM_ExclusiveIndicatorWidth) +
                          window.style()->pixelMetric(QStyle::PM_RadioButtonLabelSpacing);
    for (const design::Control& d : design::controls()) {
        const bool hasCaption = d.kind == design::Kind::Label || d.kind == design::Kind::Button ||
                                d.kind == design::Kind::RadioButton || d.kind == design::Kind::GroupBox;
        // The wrapping label may run over several lines, so its width on one line says nothing
        // about being cut.
        if (!hasCaption || d.caption.empty() || d.name == design::WrappingLabel) continue;
        QFont font(family);
        font.setPixelSize(d.font.pixelHeight);
        font.setBold(d.font.bold);
        const int needed = QFontMetrics(font).horizontalAdvance(text(d.caption));
        int room = d.rect.width;
        if (d.kind == design::Kind::RadioButton) room -= radioMark;
        // Buttons and group boxes give up 8 pixels of their width: one 75 wide has room for 67. A
        // caption of exactly 67 still fits, as only a larger one is reported.
        if (d.kind == design::Kind::Button || d.kind == design::Kind::GroupBox) room -= 8;
        if (needed > room) cut.push_back(std::string(d.name));
    }
    return cut;
}

// In the design's face every caption has room; in the stand-in, wider, the search group's second
// radio button loses its last letter, which is why the window registers the design's face.
TEST_F(WindowTest, EveryCaptionHasRoomInTheDesignsFace) {
    adapters.adapters.clear();
    open();
    // QFont quietly substitutes another face when the family is absent, and the measurements below
    // would then be of the wrong one.
    if (!QFile::exists(QStringLiteral("/usr/share/wine/fonts/ms_sans_serif.ttf"))) {
        GTEST_SKIP() << "needs Debian's fonts-wine";
    }
    EXPECT_EQ(ui::designedFaceFamily(), "MS Sans Serif");
    EXPECT_EQ(cutOffCaptions(*window, QStringLiteral("MS Sans Serif")), std::vector<std::string>{});
    // Also proves that the measurement can find a cut caption, which the empty list above does not
    // show.
    EXPECT_EQ(cutOffCaptions(*window, QStringLiteral("Liberation Sans")), std::vector<std::string>{"RadioButton2"});
}

TEST_F(WindowTest, TheGridHasItsColumnWidthsRowHeightAndScrollBar) {
    adapters.adapters.clear();
    open();
    auto* grid = window->StringGrid;
    EXPECT_EQ(grid->verticalHeader()->width(), 20);
    // Together 975 pixels, more than the window's 772, hence the horizontal scroll bar expected
    // below.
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
    // Equal geometry puts one button over the other only if both have the same parent.
    EXPECT_EQ(window->BitBtn1->parentWidget(), window->IPRefresh->parentWidget());
    // Kept in table order without names: the second loop must walk the same table in the same
    // order for before[i] to belong to its control.
    std::vector<QRect> before;
    for (const auto& d : design::controls()) before.push_back(window->findChild<QWidget*>(text(d.name))->geometry());
    window->showMaximized();
    // Gives a known size well above the designed 772 by 539, whatever size the platform chose for
    // a maximised window.
    window->resize(1200, 900);
    std::size_t i = 0;
    for (const auto& d : design::controls()) {
        EXPECT_EQ(window->findChild<QWidget*>(text(d.name))->geometry(), before[i++]) << d.name;
    }
}

} // namespace
} // namespace ombrix::testing
