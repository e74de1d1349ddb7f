#include "ui/qt/search_frm.h"

#include "ui/qt/addresses_frm.h"
#include "ui/qt/device_table_model.h"
#include "ui/qt/latin1.h"
#include "ui/qt/site_frm.h"

#include <QClipboard>
#include <QCloseEvent>
#include <QCoreApplication>
#include <QFile>
#include <QFileDialog>
#include <QGuiApplication>
#include <QInputDialog>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QProgressBar>
#include <QRadioButton>
#include <QScreen>
#include <QTableView>
#include <QToolTip>

namespace ombrix::ui {

TSearchFrm::TSearchFrm(SearchFrmServices services, QWidget* parent) : QWidget(parent) {
    // The listener's hand-over: a queued call, dropped by Qt if this window is gone by then.
    auto runOnUiThread = [this](std::function<void()> call) {
        QMetaObject::invokeMethod(this, std::move(call), Qt::QueuedConnection);
    };
    presenter::FormControls& controls = *this;
    m_form = std::make_unique<presenter::SearchForm>(services.session, controls, services.boxes, runOnUiThread,
                                                     std::move(services.files));
    loadDesign();
    // The grid's tooltips tell a row's door while the Site window is the active one beside it.
    setAttribute(Qt::WA_AlwaysShowToolTips);
    m_form->start();
}

TSearchFrm::~TSearchFrm() {
    // The grid and its model read the session's table, so they go first; the session then
    // closes the endpoint while this window can still take the listener's queued calls. The Site
    // window calls the form as it hides: it goes before the form.
    delete m_siteFrm;
    delete StringGrid;
    delete m_tableModel;
    m_form.reset();
}

// The target field's keys go through the form's filter; other keys are the field's own. On the
// grid, the door key shows the current row's tooltip, as hovering does.
bool TSearchFrm::eventFilter(QObject* watched, QEvent* event) {
    if (watched == StringGrid && event->type() == QEvent::KeyPress) {
        const auto* key = static_cast<QKeyEvent*>(event);
        const auto& keyText = design::DoorTipKey.text;
        const QKeySequence doorTip(QString::fromLatin1(keyText.data(), static_cast<qsizetype>(keyText.size())));
        if (QKeySequence(key->keyCombination()) != doorTip) return false;
        showDoorTip();
        return true;
    }
    if (watched != Edit1 || event->type() != QEvent::KeyPress) return QWidget::eventFilter(watched, event);
    const QString text = static_cast<QKeyEvent*>(event)->text();
    if (text.isEmpty()) return false; // not a character: arrows, Delete, Home...
    const char16_t code = text.at(0).unicode();
    const char key = code > 127 ? '\0' : static_cast<char>(code);
    return presenter::SearchForm::Edit1KeyPress(key) == '\0';
}

void TSearchFrm::closeEvent(QCloseEvent* event) {
    if (m_form->closeAsked()) {
        if (m_siteFrm && m_siteFrm->isVisible()) {
            const QRect frame = m_siteFrm->frameGeometry();
            m_form->keepSiteWindowPlace({frame.x(), frame.y(), frame.width(), frame.height()});
        }
        event->accept();
    } else {
        event->ignore();
    }
}

QWidget* TSearchFrm::widget(std::string_view name) const {
    return findChild<QWidget*>(QString::fromLatin1(name.data(), static_cast<qsizetype>(name.size())));
}

std::string TSearchFrm::text(std::string_view control) {
    QWidget* w = widget(control);
    if (auto* field = qobject_cast<QLineEdit*>(w)) return toBytes(field->text());
    if (auto* memo = qobject_cast<QPlainTextEdit*>(w)) return toBytes(memo->toPlainText());
    if (auto* label = qobject_cast<QLabel*>(w)) return toBytes(label->text());
    return {};
}

void TSearchFrm::setText(std::string_view control, const std::string& text) {
    if (auto* field = qobject_cast<QLineEdit*>(widget(control))) field->setText(fromBytes(text));
}

void TSearchFrm::appendLines(std::string_view control, const std::vector<std::string>& lines) {
    auto* memo = qobject_cast<QPlainTextEdit*>(widget(control));
    if (!memo) return;
    QString report = memo->toPlainText();
    for (const auto& line : lines) report += QLatin1Char('\n') + fromBytes(line);
    memo->setPlainText(report);
}

void TSearchFrm::setEnabled(std::string_view control, bool enabled) { widget(control)->setEnabled(enabled); }

void TSearchFrm::setShown(std::string_view control, bool shown) { widget(control)->setVisible(shown); }

bool TSearchFrm::isChecked(std::string_view control) {
    auto* button = qobject_cast<QAbstractButton*>(widget(control));
    return button && button->isChecked();
}

void TSearchFrm::setProgress(std::string_view control, int position) {
    if (auto* bar = qobject_cast<QProgressBar*>(widget(control))) bar->setValue(position);
}

// A rebuilt grid keeps its current cell on the first device row; moving it there is not a pick.
void TSearchFrm::showTable(const discovery::DeviceTable&) {
    m_movingCurrentCell = true;
    m_tableModel->reload();
    StringGrid->setCurrentIndex(m_tableModel->index(0, 0));
    m_movingCurrentCell = false;
}

int TSearchFrm::currentRow() {
    const QModelIndex current = StringGrid->currentIndex();
    return current.isValid() ? current.row() + 1 : 1;
}

void TSearchFrm::processPendingEvents() { QCoreApplication::processEvents(); }

void TSearchFrm::closeWindow() { close(); }

void TSearchFrm::copyToClipboard(const std::string& text) {
    QGuiApplication::clipboard()->setText(QString::fromUtf8(text.data(), static_cast<qsizetype>(text.size())));
}

namespace {

QString utf8Text(std::string_view text) { return QString::fromUtf8(text.data(), static_cast<qsizetype>(text.size())); }

// "CSV files (*.csv);;All files (*)"
QString filterOf(const design::FileQuestion& question) {
    return utf8Text(question.kind) + QStringLiteral(" (*.") + utf8Text(question.extension) +
           QStringLiteral(");;All files (*)");
}

std::optional<std::filesystem::path> chosenPath(const QString& chosen) {
    if (chosen.isEmpty()) return std::nullopt;
    return std::filesystem::path(QFile::encodeName(chosen).toStdString());
}

} // namespace

std::optional<std::filesystem::path> TSearchFrm::askSavePath(const design::FileQuestion& question) {
    return chosenPath(QFileDialog::getSaveFileName(this, utf8Text(question.title), utf8Text(question.proposedName),
                                                   filterOf(question)));
}

std::optional<std::string> TSearchFrm::askText(const design::TextQuestion& question, const std::string& proposed) {
    QInputDialog dialog(this);
    dialog.setObjectName(QStringLiteral("TextQuestion"));
    dialog.setWindowTitle(utf8Text(question.title));
    dialog.setLabelText(utf8Text(question.prompt));
    dialog.setTextValue(QString::fromUtf8(proposed.data(), static_cast<qsizetype>(proposed.size())));
    if (auto* field = dialog.findChild<QLineEdit*>()) field->setMaxLength(question.maxLength);
    if (dialog.exec() != QDialog::Accepted) return std::nullopt;
    return dialog.textValue().toStdString();
}

std::optional<std::filesystem::path> TSearchFrm::askOpenPath(const design::FileQuestion& question,
                                                             const std::optional<std::filesystem::path>& proposed) {
    const QString start = proposed ? QFile::decodeName(QByteArray::fromStdString(proposed->string())) : QString();
    return chosenPath(QFileDialog::getOpenFileName(this, utf8Text(question.title), start, filterOf(question)));
}

void TSearchFrm::showRowLooks(const std::vector<std::optional<presenter::RowLook>>& looks) {
    m_tableModel->setLooks(looks);
}

void TSearchFrm::showDoorLines(const std::vector<presenter::DoorLine>& lines, bool bringForward,
                               const std::optional<design::Rect>& kept) {
    if (!m_siteFrm && !bringForward) return;
    if (!m_siteFrm) {
        m_siteFrm = new SiteFrm(
            this, [this](int line) { m_form->siteDoorChosen(line); },
            [this] {
                activateWindow();
                StringGrid->setFocus(Qt::ShortcutFocusReason);
            },
            [this](const QRect& frame) {
                m_form->keepSiteWindowPlace({frame.x(), frame.y(), frame.width(), frame.height()});
            });
        m_siteFrm->setMenu([this](int line) { return m_form->siteMenu(line); },
                           [this](int line, const protocol::MacAddress& with) { m_form->replaceDoorWith(line, with); });
    }
    m_siteFrm->showLines(lines);
    if (!bringForward) return;
    const bool first = !m_siteFrm->isVisible() && !m_sitePlaced;
    m_siteFrm->show();
    if (first) {
        // Where the user left it the last time, else beside the main window where the screen has
        // room, so that the grid and the buttons stay in view; it stays where it is moved. Placed
        // once shown, so that the frame the system gave it is counted in its size.
        const QRect frame = frameGeometry();
        const QRect site = m_siteFrm->frameGeometry();
        const QRect work = screen() ? screen()->availableGeometry() : frame.united(site);
        const design::Rect place =
            design::siteWindowPlace({frame.x(), frame.y(), frame.width(), frame.height()}, site.width(), site.height(),
                                    {work.x(), work.y(), work.width(), work.height()}, kept);
        m_siteFrm->resize(m_siteFrm->width() - (site.width() - place.width),
                          m_siteFrm->height() - (site.height() - place.height));
        m_siteFrm->move(place.left, place.top);
        m_sitePlaced = true;
    }
    m_siteFrm->raise();
    m_siteFrm->activateWindow();
}

void TSearchFrm::selectRow(int row) {
    const QModelIndex current = StringGrid->currentIndex();
    const QModelIndex chosen = m_tableModel->index(row - 1, current.isValid() ? current.column() : 0);
    if (!chosen.isValid()) return;
    m_movingCurrentCell = true;
    StringGrid->setCurrentIndex(chosen);
    StringGrid->scrollTo(chosen);
    m_movingCurrentCell = false;
}

void TSearchFrm::askAddresses(presenter::AddressesForm& form) { runAddressesDialog(this, form); }

void TSearchFrm::showDoorTip() {
    const QModelIndex current = StringGrid->currentIndex();
    const QString tip = current.data(Qt::ToolTipRole).toString();
    if (tip.isEmpty()) return;
    const QRect cell = StringGrid->visualRect(current);
    QToolTip::showText(StringGrid->viewport()->mapToGlobal(cell.bottomLeft()), tip, StringGrid);
}

} // namespace ombrix::ui
