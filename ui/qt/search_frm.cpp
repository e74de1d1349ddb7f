#include "ui/qt/search_frm.h"

#include "design/window_design.h"

#include "ui/qt/device_table_model.h"
#include "ui/qt/latin1.h"

#include <QCloseEvent>
#include <QCoreApplication>
#include <QGroupBox>
#include <QKeyEvent>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QRadioButton>
#include <QTableView>

namespace ombrix::ui {

TSearchFrm::TSearchFrm(SearchFrmServices services, QWidget* parent) : QWidget(parent), m_boxes(services.boxes) {
    // The listener's hand-over: a queued call, dropped by Qt if this window is gone by then.
    auto runOnUiThread = [this](std::function<void()> call) {
        QMetaObject::invokeMethod(this, std::move(call), Qt::QueuedConnection);
    };
    session::SessionView& view = *this;
    m_session = std::make_unique<session::Session>(services.session, view, runOnUiThread);
    loadDesign();
    m_session->start();
}

TSearchFrm::~TSearchFrm() {
    // The grid and its model read the session's table, so they go first; the session then
    // closes the endpoint while this window can still take the listener's queued calls.
    delete StringGrid;
    delete m_tableModel;
    m_session.reset();
}

void TSearchFrm::ExitFrmClick() { m_session->exit(); }

void TSearchFrm::IPRefreshClick() { m_session->refresh(chosenMode(), toBytes(Edit1->text())); }

void TSearchFrm::BitBtn1Click() { m_session->stop(); }

void TSearchFrm::RadioButton1Click() { m_session->chooseMode(chosenMode()); }

void TSearchFrm::RadioButton2Click() { m_session->chooseMode(chosenMode()); }

void TSearchFrm::Edit1KeyPress(char& key) { key = session::Session::filterTargetKey(key); }

void TSearchFrm::StringGridClick() {
    if (m_movingCurrentCell) return;
    m_session->pickRow(currentTableRow());
}

void TSearchFrm::StringGridDblClick() { m_session->openWebPage(currentTableRow()); }

void TSearchFrm::AlterClick() { m_session->alter(editorFields()); }

bool TSearchFrm::eventFilter(QObject* watched, QEvent* event) {
    if (watched != Edit1 || event->type() != QEvent::KeyPress) return QWidget::eventFilter(watched, event);
    const QString text = static_cast<QKeyEvent*>(event)->text();
    if (text.isEmpty()) return false; // not a character: arrows, Delete, Home...
    const char16_t code = text.at(0).unicode();
    char key = code > 127 ? '\0' : static_cast<char>(code);
    Edit1KeyPress(key);
    return key == '\0';
}

session::SearchMode TSearchFrm::chosenMode() const {
    return RadioButton1->isChecked() ? session::SearchMode::Broadcast : session::SearchMode::SpecificAddress;
}

int TSearchFrm::currentTableRow() const {
    const QModelIndex current = StringGrid->currentIndex();
    return current.isValid() ? current.row() + 1 : 1;
}

std::vector<QLineEdit*> TSearchFrm::groupFields(config::FieldGroup group) const {
    std::vector<QLineEdit*> fields;
    for (std::string_view name : design::editorGroupFields(group)) {
        fields.push_back(findChild<QLineEdit*>(QString::fromLatin1(name.data(), static_cast<qsizetype>(name.size()))));
    }
    return fields;
}

namespace {

void showOctets(const std::vector<QLineEdit*>& fields, const std::array<std::string, 4>& texts) {
    for (std::size_t i = 0; i < texts.size(); ++i) fields[i]->setText(fromBytes(texts[i]));
}

void readOctets(const std::vector<QLineEdit*>& fields, std::array<std::string, 4>& texts) {
    for (std::size_t i = 0; i < texts.size(); ++i) texts[i] = toBytes(fields[i]->text());
}

} // namespace

config::EditorFields TSearchFrm::editorFields() const {
    config::EditorFields fields;
    fields.mac = toBytes(MacS->text());
    readOctets(groupFields(config::FieldGroup::IpAddress), fields.ip);
    readOctets(groupFields(config::FieldGroup::SubnetMask), fields.mask);
    readOctets(groupFields(config::FieldGroup::Gateway), fields.gateway);
    fields.softwareIp = toBytes(SIP1->text());
    fields.softwarePort = toBytes(Edit6->text());
    fields.terminalId = toBytes(Edit7->text());
    return fields;
}

bool TSearchFrm::specificMode() { return RadioButton2->isChecked(); }

std::string TSearchFrm::targetText() { return toBytes(Edit1->text()); }

void TSearchFrm::appendMemoLines(const std::vector<std::string>& lines) {
    QString report = Memo->toPlainText();
    for (const auto& line : lines) report += QLatin1Char('\n') + fromBytes(line);
    Memo->setPlainText(report);
}

void TSearchFrm::setTargetText(const std::string& text) { Edit1->setText(fromBytes(text)); }

void TSearchFrm::setTargetEnabled(bool enabled) { Edit1->setEnabled(enabled); }

// A rebuilt grid keeps its current cell on the first device row; moving it there is not a pick.
void TSearchFrm::showTable(const discovery::DeviceTable&) {
    m_movingCurrentCell = true;
    m_tableModel->reload();
    StringGrid->setCurrentIndex(m_tableModel->index(0, 0));
    m_movingCurrentCell = false;
}

void TSearchFrm::showEditorFields(const config::EditorFields& fields) {
    MacS->setText(fromBytes(fields.mac));
    showOctets(groupFields(config::FieldGroup::IpAddress), fields.ip);
    showOctets(groupFields(config::FieldGroup::SubnetMask), fields.mask);
    SIP1->setText(fromBytes(fields.softwareIp));
    Edit6->setText(fromBytes(fields.softwarePort));
    Edit7->setText(fromBytes(fields.terminalId));
    showOctets(groupFields(config::FieldGroup::Gateway), fields.gateway);
}

void TSearchFrm::resetGroup(config::FieldGroup group) {
    for (QLineEdit* field : groupFields(group)) field->setText(QStringLiteral("0"));
}

void TSearchFrm::clearMacField() { MacS->clear(); }

void TSearchFrm::setProgress(int position) { ProgressBar1->setValue(position); }

void TSearchFrm::setBusy(bool busy) {
    ExitFrm->setEnabled(!busy);
    Alter->setEnabled(!busy);
    StringGrid->setEnabled(!busy);
    GroupBox1->setEnabled(!busy);
    IPRefresh->setVisible(!busy);
    BitBtn1->setVisible(busy);
}

void TSearchFrm::processPendingEvents() { QCoreApplication::processEvents(); }

void TSearchFrm::showMessage(const std::string& text) { m_boxes.showMessage(text); }

void TSearchFrm::showException(const std::string& message) { m_boxes.showException(message); }

void TSearchFrm::closeWindow() { close(); }

void TSearchFrm::closeEvent(QCloseEvent* event) {
    if (m_session->requestClose()) {
        event->accept();
    } else {
        event->ignore();
    }
}

} // namespace ombrix::ui
