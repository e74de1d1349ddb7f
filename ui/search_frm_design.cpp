// The window's design: every control with its name, parent, place, font, colour and first state.
// Sizes are pixels at 96 dots per inch and do not follow the system's font or scale settings.
#include "ui/device_table_model.h"
#include "ui/search_frm.h"

#include <QFrame>
#include <QGroupBox>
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
namespace {

// "MS Sans Serif" is not found on Linux; Liberation Sans has the same character heights at these sizes.
QFont designFont(int pixelHeight, bool bold) {
    QFont font(QStringLiteral("Liberation Sans"));
    font.setStyleHint(QFont::SansSerif);
    font.setPixelSize(pixelHeight);
    font.setBold(bold);
    return font;
}

// The parent owns the new control, and place is measured from the parent's corner, not the
// window's: Memo at (8, 8) in Panel1 at (8, 16) in GroupBox at (0, 248) stands at (16, 272) in the
// window.
template <typename Control> Control* make(QWidget* parent, const char* name, QRect place) {
    auto* control = new Control(parent);
    control->setObjectName(QString::fromLatin1(name));
    control->setGeometry(place);
    return control;
}

QLineEdit* makeField(QWidget* parent, const char* name, QRect place, const QString& text, int maxLength = 0) {
    auto* field = make<QLineEdit>(parent, name, place);
    field->setText(text);
    // A maxLength of 0 leaves QLineEdit's own limit. A limit also cuts text set from code: a field
    // limited to 3 would show 1921 as 192.
    if (maxLength > 0) field->setMaxLength(maxLength);
    return field;
}

QLabel* makeLabel(QWidget* parent, const char* name, QRect place, const QString& text, const QFont& font) {
    auto* label = make<QLabel>(parent, name, place);
    label->setText(text);
    label->setTextFormat(Qt::PlainText);
    label->setFont(font);
    return label;
}

QPushButton* makeButton(QWidget* parent, const char* name, QRect place, const QString& caption, const QFont& font) {
    auto* button = make<QPushButton>(parent, name, place);
    button->setText(caption);
    button->setFont(font);
    button->setAutoDefault(false);
    return button;
}

QFrame* makePanel(QWidget* parent, const char* name, QRect place) {
    auto* panel = make<QFrame>(parent, name, place);
    panel->setFrameStyle(QFrame::Box | QFrame::Plain);
    panel->setLineWidth(1);
    return panel;
}

// The text has no line break: Label17 wraps it, so where its lines end depends on the label's
// width and font, the run of 37 spaces included.
const QString UsageNote = QStringLiteral("PS:") + QString(37, QLatin1Char(' ')) +
                          QStringLiteral("IP 192.168.0.0 scan 192.168.0.1~192.168.0.255 "
                                         "IP 192.168.0.66 only scan 192.168.0.66");

} // namespace

// The controls have to exist before setTabOrder and connectHandlers use them. Children without a
// font of their own inherit the window's. There is no layout, so enlarging the window leaves every
// control where it was placed.
void TSearchFrm::loadDesign() {
    setObjectName(QStringLiteral("SearchFrm"));
    setWindowTitle(QStringLiteral("Ombrix Search 1.4"));
    setWindowIcon(QIcon(QStringLiteral(":/icons/ombrix-search.png")));
    setFont(designFont(11, false));
    setMinimumSize(772, 539);
    resize(772, 539);
    placeControls();
    setTabOrder();
    connectHandlers();
}

// Siblings are made in design order: a later one lies above an earlier one where they overlap.
void TSearchFrm::placeControls() {
    // GroupBox must be made before GroupBox1, which covers part of it without being its child: in
    // the window GroupBox spans y 248 to 521 and GroupBox1 296 to 393. Made the other way round,
    // GroupBox would lie on top and take the clicks meant for the radio buttons.
    placeLowerGroup();
    placeGrid();
    placeSearchGroup();
    ProgressBar1 = make<QProgressBar>(this, "ProgressBar1", {0, 520, 777, 17});
    // QProgressBar ignores a value outside its range, so setProgress(256) would leave the bar as
    // it was.
    ProgressBar1->setRange(0, 255);
    ProgressBar1->setValue(0);
    ProgressBar1->setTextVisible(false);
}

void TSearchFrm::placeLowerGroup() {
    const QFont bold11 = designFont(11, true);
    GroupBox = make<QGroupBox>(this, "GroupBox", {0, 248, 777, 273});
    Label17 = makeLabel(GroupBox, "Label17", {635, 152, 137, 73}, UsageNote, designFont(11, false));
    Label17->setWordWrap(true);
    Label17->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    Label17->setStyleSheet(QStringLiteral("color: rgb(255, 0, 0);"));
    Panel1 = makePanel(GroupBox, "Panel1", {8, 16, 321, 249});
    Memo = make<QPlainTextEdit>(Panel1, "Memo", {8, 8, 297, 225});
    Memo->setFont(bold11);
    Memo->setReadOnly(true);
    Memo->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    Memo->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    Memo->setPlainText(QString()); // the design's one empty line

    Panel2 = makePanel(GroupBox, "Panel2", {336, 16, 297, 249});
    placeEditor();
    IPRefresh = makeButton(GroupBox, "IPRefresh", {646, 16, 105, 25}, QStringLiteral("Refresh"), bold11);
    ExitFrm = makeButton(GroupBox, "ExitFrm", {646, 232, 105, 25}, QStringLiteral("Exit"), bold11);
    // Has the same rectangle as IPRefresh, so only one of them should show at a time;
    // setRefreshVisible and setStopVisible switch them. Hidden explicitly, it stays hidden when
    // the window is shown.
    BitBtn1 = makeButton(GroupBox, "BitBtn1", {646, 16, 105, 25}, QStringLiteral("STOP"), bold11);
    BitBtn1->hide();
}

void TSearchFrm::placeEditor() {
    const QFont bold11 = designFont(11, true);
    const QFont bold13 = designFont(13, true);
    const QFont bold16 = designFont(16, true);
    // The captions are made before the fields so that a field lies above a caption that runs into
    // it: Label15 reaches 8 + 90 = 98, two pixels past the left edge of Edit6 at 96.
    Label1 = makeLabel(Panel2, "Label1", {8, 16, 74, 13}, QStringLiteral("IP Address : "), bold11);
    Label2 = makeLabel(Panel2, "Label2", {8, 48, 87, 13}, QStringLiteral("Subnet Mask : "), bold11);
    Label3 = makeLabel(Panel2, "Label3", {8, 80, 62, 13}, QStringLiteral("Gateway : "), bold11);
    Label13 = makeLabel(Panel2, "Label13", {8, 104, 86, 13}, QStringLiteral("Mac Address : "), bold11);
    Label14 = makeLabel(Panel2, "Label14", {8, 136, 79, 13}, QStringLiteral("Software IP : "), bold11);
    Label15 = makeLabel(Panel2, "Label15", {8, 168, 90, 13}, QStringLiteral("Software Port : "), bold11);
    Label16 = makeLabel(Panel2, "Label16", {8, 192, 78, 13}, QStringLiteral("Terminal ID : "), bold11);

    const QString zero = QStringLiteral("0");
    // Fields in a row start 48 pixels apart and are 41 wide, which leaves 7 for a dot: IP1 ends at
    // 96 + 41 = 137, where Label4 starts, and IP2 begins at 144.
    IP1 = makeField(Panel2, "IP1", {96, 16, 41, 21}, zero);
    IP2 = makeField(Panel2, "IP2", {144, 16, 41, 21}, zero, 3);
    IP3 = makeField(Panel2, "IP3", {192, 16, 41, 21}, zero, 3);
    IP4 = makeField(Panel2, "IP4", {240, 16, 41, 21}, zero, 3);
    Mask1 = makeField(Panel2, "Mask1", {96, 48, 41, 21}, zero, 3);
    Mask2 = makeField(Panel2, "Mask2", {144, 48, 41, 21}, zero, 3);
    Mask3 = makeField(Panel2, "Mask3", {192, 48, 41, 21}, zero, 3);
    Mask4 = makeField(Panel2, "Mask4", {240, 48, 41, 21}, zero, 3);
    GW1 = makeField(Panel2, "GW1", {96, 80, 41, 21}, zero, 3);
    GW2 = makeField(Panel2, "GW2", {144, 80, 41, 21}, zero, 3);
    GW3 = makeField(Panel2, "GW3", {192, 80, 41, 21}, zero, 3);
    GW4 = makeField(Panel2, "GW4", {240, 80, 41, 21}, zero, 3);
    Alter = makeButton(Panel2, "Alter", {192, 216, 89, 25}, QStringLiteral("Alter"), bold13);
    MacS = makeField(Panel2, "MacS", {96, 104, 185, 21}, QString());
    MacS->setReadOnly(true);
    SIP1 = makeField(Panel2, "SIP1", {96, 136, 185, 21}, QString(), 64);
    Edit6 = makeField(Panel2, "Edit6", {96, 168, 89, 21}, zero);
    Edit7 = makeField(Panel2, "Edit7", {96, 192, 89, 21}, zero);

    const QString dot = QStringLiteral(".");
    // The numbers do not follow the position: from left to right the mask row's dots are Label7,
    // Label12 and Label11, the gateway row's Label10, Label9 and Label8.
    Label4 = makeLabel(Panel2, "Label4", {137, 19, 6, 20}, dot, bold16);
    Label5 = makeLabel(Panel2, "Label5", {185, 19, 6, 20}, dot, bold16);
    Label6 = makeLabel(Panel2, "Label6", {233, 19, 5, 16}, dot, bold13);
    Label7 = makeLabel(Panel2, "Label7", {137, 51, 6, 20}, dot, bold16);
    Label12 = makeLabel(Panel2, "Label12", {185, 51, 6, 20}, dot, bold16);
    Label11 = makeLabel(Panel2, "Label11", {233, 51, 6, 20}, dot, bold16);
    Label10 = makeLabel(Panel2, "Label10", {137, 83, 6, 20}, dot, bold16);
    Label9 = makeLabel(Panel2, "Label9", {185, 83, 6, 20}, dot, bold16);
    Label8 = makeLabel(Panel2, "Label8", {233, 83, 6, 20}, dot, bold16);
}

void TSearchFrm::placeGrid() {
    const QFont bold11 = designFont(11, true);
    StringGrid = make<QTableView>(this, "StringGrid", {0, 0, 777, 249});
    // The model belongs to the window, not to the grid, so the destructor deletes each of them.
    // After a change to m_table the grid is brought up to date by tableChanged.
    m_tableModel = new DeviceTableModel(m_table, this);
    // Gives the view its selection model and its header sections, so it has to come before the
    // column widths below and before connectHandlers. A later setModel would replace the selection
    // model and lose the currentChanged connection.
    StringGrid->setModel(m_tableModel);
    StringGrid->setFont(bold11);
    StringGrid->setEditTriggers(QAbstractItemView::NoEditTriggers);
    StringGrid->setSelectionBehavior(QAbstractItemView::SelectItems);
    StringGrid->setSelectionMode(QAbstractItemView::ContiguousSelection);
    StringGrid->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    StringGrid->setVerticalScrollMode(QAbstractItemView::ScrollPerItem);
    StringGrid->setStyleSheet(QStringLiteral(
        "QTableView, QHeaderView { background-color: rgb(180, 180, 180); color: rgb(0, 0, 128);"
        " gridline-color: black; }"
        "QHeaderView::section { background-color: rgb(128, 128, 128); color: rgb(0, 0, 128);"
        " border: 1px solid black; padding: 0px; }"
        "QTableCornerButton::section { background-color: rgb(128, 128, 128); border: 1px solid black; }"));
    auto* columns = StringGrid->horizontalHeader();
    columns->setFont(bold11);
    columns->setSectionResizeMode(QHeaderView::Interactive);
    columns->setDefaultSectionSize(110);
    columns->setMinimumSectionSize(5);
    columns->setFixedHeight(20);
    columns->setHighlightSections(false);
    // The widths add up to 975, more than the grid's 777, so the last columns are reached by
    // scrolling.
    const int widths[] = {110, 110, 110, 100, 105, 110, 110, 110, 110};
    for (int c = 0; c < 9; ++c) columns->resizeSection(c, widths[c]);
    auto* rows = StringGrid->verticalHeader();
    rows->setFont(bold11);
    rows->setSectionResizeMode(QHeaderView::Fixed);
    rows->setMinimumSectionSize(20);
    rows->setDefaultSectionSize(20);
    rows->setFixedWidth(20);
    rows->setHighlightSections(false);
    // With the button enabled, a click on the corner would select the whole table.
    StringGrid->setCornerButtonEnabled(false);
}

void TSearchFrm::placeSearchGroup() {
    GroupBox1 = make<QGroupBox>(this, "GroupBox1", {640, 296, 129, 97});
    GroupBox1->setTitle(QStringLiteral("Search"));
    RadioButton1 = make<QRadioButton>(GroupBox1, "RadioButton1", {8, 24, 73, 17});
    RadioButton1->setText(QStringLiteral("Broadcast"));
    // setChecked does not emit clicked, so RadioButton1Click does not run for it; Edit1 is
    // disabled separately below to match.
    RadioButton1->setChecked(true);
    RadioButton2 = make<QRadioButton>(GroupBox1, "RadioButton2", {8, 40, 113, 17});
    RadioButton2->setText(QStringLiteral("Specific IP Address"));
    // Fifteen characters hold the longest dotted address: 4 x 3 digits and 3 dots.
    Edit1 = makeField(GroupBox1, "Edit1", {8, 64, 113, 21}, QString(), 15);
    Edit1->setEnabled(false);
    // Key presses in Edit1 reach Edit1KeyPress through eventFilter, not through a connection in
    // connectHandlers.
    Edit1->installEventFilter(this);
}

void TSearchFrm::setTabOrder() {
    const QWidget* chain[] = {Memo,  IP1,   IP2,   IP3,       IP4,     Mask1,   Mask2,      Mask3,
                              Mask4, GW1,   GW2,   GW3,       GW4,     Alter,   MacS,       SIP1,
                              Edit6, Edit7, IPRefresh, ExitFrm, BitBtn1, StringGrid, RadioButton1,
                              RadioButton2, Edit1};
    for (std::size_t i = 1; i < std::size(chain); ++i) {
        // Each call puts one control right after the previous one, so the pairs are linked from
        // the front: Memo to IP1, then IP1 to IP2. The class name is needed because the member
        // setTabOrder() hides QWidget's. Tab passes over hidden or disabled controls, such as
        // BitBtn1 and Edit1 at the start.
        QWidget::setTabOrder(const_cast<QWidget*>(chain[i - 1]), const_cast<QWidget*>(chain[i]));
    }
}

void TSearchFrm::connectHandlers() {
    // The slot lambda takes no arguments, so what a signal carries, such as the checked state or
    // the clicked index, is dropped and the handlers ask the controls instead.
    auto on = [this](auto* sender, auto signal, void (TSearchFrm::*handler)()) {
        connect(sender, signal, this, [this, handler] { guarded([this, handler] { (this->*handler)(); }); });
    };
    on(ExitFrm, &QPushButton::clicked, &TSearchFrm::ExitFrmClick);
    on(IPRefresh, &QPushButton::clicked, &TSearchFrm::IPRefreshClick);
    on(BitBtn1, &QPushButton::clicked, &TSearchFrm::BitBtn1Click);
    on(RadioButton1, &QRadioButton::clicked, &TSearchFrm::RadioButton1Click);
    on(RadioButton2, &QRadioButton::clicked, &TSearchFrm::RadioButton2Click);
    on(Alter, &QPushButton::clicked, &TSearchFrm::AlterClick);
    // A click on another cell fires both this and currentChanged and picks the row twice with the
    // same result. The arrow keys fire only currentChanged, and a click on the cell that is
    // already current only clicked.
    on(StringGrid, &QTableView::clicked, &TSearchFrm::StringGridClick);
    on(StringGrid->selectionModel(), &QItemSelectionModel::currentChanged, &TSearchFrm::StringGridClick);
    on(StringGrid, &QTableView::doubleClicked, &TSearchFrm::StringGridDblClick);
    // The handler is not told which section was hit: it opens the page for currentTableRow().
    on(StringGrid->horizontalHeader(), &QHeaderView::sectionDoubleClicked, &TSearchFrm::StringGridDblClick);
    on(StringGrid->verticalHeader(), &QHeaderView::sectionDoubleClicked, &TSearchFrm::StringGridDblClick);
}

} // namespace ombrix::ui
