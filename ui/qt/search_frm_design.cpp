// Builds the window from design/: each control of the table becomes its Qt widget under its
// designer name, in the table's order, so a later sibling lies above an earlier one. Sizes are
// pixels at 96 dots per inch and do not follow the system's font or scale settings.
#include "design/window_design.h"
#include "ui/qt/device_table_model.h"
#include "ui/qt/grid_menu.h"
#include "ui/qt/row_header.h"
#include "ui/qt/search_frm.h"

#include <QFile>
#include <QFontDatabase>
#include <QFrame>
#include <QGroupBox>
#include <QHash>
#include <QHeaderView>
#include <QIcon>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QRadioButton>
#include <QTableView>

namespace ombrix::ui {

// Debian's fonts-wine has a face with the metrics of the design's "MS Sans Serif": registered for
// this program alone, it makes captions measure as the design made them. Liberation Sans, with
// the same heights but wider, stands in where it is missing.
QString designedFaceFamily() {
    static const QString family = [] {
        const QString file = QStringLiteral("/usr/share/wine/fonts/ms_sans_serif.ttf");
        if (QFile::exists(file) && QFontDatabase::addApplicationFont(file) >= 0) return QStringLiteral("MS Sans Serif");
        return QStringLiteral("Liberation Sans");
    }();
    return family;
}

namespace {

QString qtText(std::string_view bytes) {
    return QString::fromLatin1(bytes.data(), static_cast<qsizetype>(bytes.size()));
}

QFont qtFont(const design::Font& font) {
    QFont qt(designedFaceFamily());
    qt.setStyleHint(QFont::SansSerif);
    qt.setPixelSize(font.pixelHeight);
    qt.setBold(font.bold);
    return qt;
}

// System colours as the Linux window shows them; the fixed ones come from the design.
QColor qtColour(design::Colour colour) {
    if (auto rgb = design::fixedRgb(colour)) return QColor(rgb->red, rgb->green, rgb->blue);
    switch (colour) {
    case design::Colour::ActiveBorder: return QColor(180, 180, 180);
    default: return {};
    }
}

QString cssColour(design::Colour colour) {
    const QColor c = qtColour(colour);
    return QStringLiteral("rgb(%1, %2, %3)").arg(c.red()).arg(c.green()).arg(c.blue());
}

QWidget* makeWidget(const design::Control& d, QWidget* parent) {
    switch (d.kind) {
    case design::Kind::GroupBox: {
        auto* box = new QGroupBox(qtText(d.caption), parent);
        return box;
    }
    case design::Kind::Panel: {
        auto* panel = new QFrame(parent);
        panel->setFrameStyle(QFrame::Box | QFrame::Plain);
        panel->setLineWidth(1);
        return panel;
    }
    case design::Kind::Memo: {
        auto* memo = new QPlainTextEdit(parent);
        memo->setReadOnly(d.readOnly);
        memo->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
        memo->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
        memo->setPlainText(QString()); // the design's one empty line
        return memo;
    }
    case design::Kind::Edit: {
        auto* field = new QLineEdit(qtText(d.caption), parent);
        if (d.maxLength != design::NoLimit) field->setMaxLength(d.maxLength);
        field->setReadOnly(d.readOnly);
        return field;
    }
    case design::Kind::Label: {
        auto* label = new QLabel(qtText(d.caption), parent);
        label->setTextFormat(Qt::PlainText);
        if (d.font.colour != design::Colour::WindowText) {
            label->setStyleSheet(QStringLiteral("color: %1;").arg(cssColour(d.font.colour)));
        }
        return label;
    }
    case design::Kind::Button: {
        auto* button = new QPushButton(qtText(d.caption), parent);
        button->setAutoDefault(false);
        return button;
    }
    case design::Kind::Grid: return new QTableView(parent);
    case design::Kind::RadioButton: {
        auto* radio = new QRadioButton(qtText(d.caption), parent);
        radio->setChecked(d.checked);
        return radio;
    }
    case design::Kind::ProgressBar: {
        auto* bar = new QProgressBar(parent);
        bar->setTextVisible(false);
        return bar;
    }
    }
    return new QWidget(parent);
}

} // namespace

void TSearchFrm::loadDesign() {
    setObjectName(qtText(design::WindowName));
    setWindowTitle(qtText(design::WindowCaption));
    setWindowIcon(QIcon(QStringLiteral(":/icons/ombrix-search.png")));
    setFont(qtFont(design::WindowFont));
    setMinimumSize(design::ClientWidth, design::ClientHeight);
    resize(design::ClientWidth, design::ClientHeight);
    makeControls();
    takeControls();
    finishGrid();
    finishControls();
    setTabOrder();
    connectHandlers();
}

void TSearchFrm::makeControls() {
    QHash<QString, QWidget*> made{{objectName(), this}};
    for (const design::Control& d : design::controls()) {
        QWidget* widget = makeWidget(d, made.value(qtText(d.parent)));
        widget->setObjectName(qtText(d.name));
        widget->setGeometry(d.rect.left, d.rect.top, d.rect.width, d.rect.height);
        widget->setFont(qtFont(d.font));
        widget->setEnabled(d.enabled);
        if (!d.visible) widget->hide();
        made.insert(widget->objectName(), widget);
    }
}

// The designer names as members, for the handlers and the tests.
void TSearchFrm::takeControls() {
    auto take = [this](auto*& member, const char* name) {
        member = findChild<std::remove_reference_t<decltype(*member)>*>(QString::fromLatin1(name));
        Q_ASSERT(member);
    };
#define OMBRIX_TAKE(name) take(name, #name)
    OMBRIX_TAKE(GroupBox), OMBRIX_TAKE(Panel1), OMBRIX_TAKE(Memo), OMBRIX_TAKE(Panel2);
    OMBRIX_TAKE(IP1), OMBRIX_TAKE(IP2), OMBRIX_TAKE(IP3), OMBRIX_TAKE(IP4);
    OMBRIX_TAKE(Mask1), OMBRIX_TAKE(Mask2), OMBRIX_TAKE(Mask3), OMBRIX_TAKE(Mask4);
    OMBRIX_TAKE(GW1), OMBRIX_TAKE(GW2), OMBRIX_TAKE(GW3), OMBRIX_TAKE(GW4);
    OMBRIX_TAKE(Alter), OMBRIX_TAKE(MacS), OMBRIX_TAKE(SIP1), OMBRIX_TAKE(Edit6), OMBRIX_TAKE(Edit7);
    OMBRIX_TAKE(Label1), OMBRIX_TAKE(Label2), OMBRIX_TAKE(Label3), OMBRIX_TAKE(Label4), OMBRIX_TAKE(Label5);
    OMBRIX_TAKE(Label6), OMBRIX_TAKE(Label7), OMBRIX_TAKE(Label8), OMBRIX_TAKE(Label9), OMBRIX_TAKE(Label10);
    OMBRIX_TAKE(Label11), OMBRIX_TAKE(Label12), OMBRIX_TAKE(Label13), OMBRIX_TAKE(Label14);
    OMBRIX_TAKE(Label15), OMBRIX_TAKE(Label16), OMBRIX_TAKE(Label17);
    OMBRIX_TAKE(IPRefresh), OMBRIX_TAKE(ExitFrm), OMBRIX_TAKE(BitBtn1), OMBRIX_TAKE(StringGrid);
    OMBRIX_TAKE(GroupBox1), OMBRIX_TAKE(RadioButton1), OMBRIX_TAKE(RadioButton2), OMBRIX_TAKE(Edit1);
    OMBRIX_TAKE(ProgressBar1);
#undef OMBRIX_TAKE
}

// The grid's row 0 and column 0 are the view's headers. They are fixed: a click there moves
// neither the current cell nor the pick (sections that are not clickable select nothing), and a
// double-click there opens the current row's page.
void TSearchFrm::finishGrid() {
    m_tableModel = new DeviceTableModel(m_form->session().deviceTable(), this);
    StringGrid->setModel(m_tableModel);
    StringGrid->setEditTriggers(QAbstractItemView::NoEditTriggers);
    StringGrid->setSelectionBehavior(QAbstractItemView::SelectItems);
    StringGrid->setSelectionMode(QAbstractItemView::ContiguousSelection);
    StringGrid->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    StringGrid->setVerticalScrollMode(QAbstractItemView::ScrollPerItem);
    const design::Font font = design::control("StringGrid").font;
    StringGrid->setStyleSheet(
        QStringLiteral("QTableView, QHeaderView { background-color: %1; color: %2; gridline-color: black; }"
                       "QHeaderView::section { background-color: %3; color: %2; border: 1px solid black;"
                       " padding: 0px; }"
                       "QTableCornerButton::section { background-color: %3; border: 1px solid black; }")
            .arg(cssColour(design::GridCellColour), cssColour(font.colour), cssColour(design::GridFixedColour)));
    auto* columns = StringGrid->horizontalHeader();
    columns->setFont(qtFont(font));
    columns->setSectionResizeMode(QHeaderView::Interactive);
    columns->setDefaultSectionSize(design::GridFurtherColumnWidth);
    columns->setMinimumSectionSize(5);
    columns->setFixedHeight(design::GridRowHeight);
    columns->setHighlightSections(false);
    columns->setSectionsClickable(false);
    for (int c = 1; c < static_cast<int>(std::size(design::GridColumnWidths)); ++c) {
        columns->resizeSection(c - 1, design::GridColumnWidths[c]);
    }
    StringGrid->setVerticalHeader(new RowHeader(StringGrid));
    auto* rows = StringGrid->verticalHeader();
    rows->setFont(qtFont(font));
    rows->setSectionResizeMode(QHeaderView::Fixed);
    rows->setMinimumSectionSize(design::GridRowHeight);
    rows->setDefaultSectionSize(design::GridRowHeight);
    rows->setFixedWidth(design::GridColumnWidths[0]);
    rows->setHighlightSections(false);
    rows->setSectionsClickable(false);
    StringGrid->setCornerButtonEnabled(false);
    StringGrid->installEventFilter(this);
}

void TSearchFrm::finishControls() {
    auto* note = findChild<QLabel*>(qtText(design::WrappingLabel));
    note->setWordWrap(true);
    note->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    ProgressBar1->setRange(0, design::ProgressMaximum);
    ProgressBar1->setValue(0);
    Edit1->installEventFilter(this);
    // Tab and Shift+Tab go on to the window's next control, as in every other; the arrow keys move
    // from cell to cell.
    StringGrid->setTabKeyNavigation(false);
}

void TSearchFrm::setTabOrder() {
    QWidget* previous = nullptr;
    for (const design::Control* d : design::tabChain()) {
        auto* widget = findChild<QWidget*>(qtText(d->name));
        if (previous) QWidget::setTabOrder(previous, widget);
        previous = widget;
    }
}

// Qt's signals to the form's handlers. Moving the current cell while the grid is rebuilt picks
// nothing, so the grid's pick waits for that.
void TSearchFrm::connectHandlers() {
    using presenter::SearchForm;
    auto on = [this](auto* sender, auto signal, void (SearchForm::*handler)()) {
        connect(sender, signal, this, [this, handler] { (m_form.get()->*handler)(); });
    };
    auto pick = [this] {
        if (!m_movingCurrentCell) m_form->StringGridClick();
    };
    on(ExitFrm, &QPushButton::clicked, &SearchForm::ExitFrmClick);
    on(IPRefresh, &QPushButton::clicked, &SearchForm::IPRefreshClick);
    on(BitBtn1, &QPushButton::clicked, &SearchForm::BitBtn1Click);
    on(RadioButton1, &QRadioButton::clicked, &SearchForm::RadioButton1Click);
    on(RadioButton2, &QRadioButton::clicked, &SearchForm::RadioButton2Click);
    on(Alter, &QPushButton::clicked, &SearchForm::AlterClick);
    connect(StringGrid, &QTableView::clicked, this, pick);
    connect(StringGrid->selectionModel(), &QItemSelectionModel::currentChanged, this, pick);
    on(StringGrid, &QTableView::doubleClicked, &SearchForm::StringGridDblClick);
    on(StringGrid->horizontalHeader(), &QHeaderView::sectionDoubleClicked, &SearchForm::StringGridDblClick);
    on(StringGrid->verticalHeader(), &QHeaderView::sectionDoubleClicked, &SearchForm::StringGridDblClick);
    new GridMenu(
        *StringGrid, [this](design::GridCommand command) { m_form->gridCommandChosen(command); },
        [this](design::GridCommand command) { return m_form->gridCommandUsable(command); });
}

} // namespace ombrix::ui
