/*
 * Turns clicks and keys into searches, a picked device and configuration changes. A search empties
 * the table, lets the discovery cycle gather replies in m_replies and writes them into m_table,
 * which the grid shows through m_tableModel. Picking a row copies it into the editor and into
 * m_selectedMac, which a configuration change then uses. Discovery and config code work on the
 * widgets through the small overrides at the end. The constructor depends on its order: widgets
 * first, then the receive handler, the open endpoint and the first search.
 */
#include "ui/search_frm.h"

#include "config/selection.h"
#include "discovery/interface_inventory.h"
#include "discovery/receive_handler.h"
#include "discovery/target_check.h"
#include "ui/device_table_model.h"
#include "ui/latin1.h"

#include <QCoreApplication>
#include <QGroupBox>
#include <QHeaderView>
#include <QItemSelectionModel>
#include <QKeyEvent>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QRadioButton>
#include <QTableView>

namespace ombrix::ui {

TSearchFrm::TSearchFrm(SearchFrmServices services, QWidget* parent)
    : QWidget(parent), m_services(services),
      m_cycle(services.endpoint, services.pause, m_replies, services.pacing),
      m_configChange(services.endpoint, services.pause) {
    loadDesign();
    // Set before the endpoint opens, because the notifier can run on the listener thread as soon
    // as datagrams come in. The queued call moves showAcknowledgements to the user-interface
    // thread, where boxes may be shown.
    m_acknowledgements.setNotifier(
        [this] { QMetaObject::invokeMethod(this, &TSearchFrm::showAcknowledgements, Qt::QueuedConnection); });
    auto& endpoint = m_services.endpoint;
    endpoint.setReceiveHandler([this](protocol::ByteView datagram) { IdUDPServerUDPRead(datagram); });
    endpoint.setBinding("0.0.0.0");
    endpoint.open();
    guarded([this] { FormCreate(); });
}

TSearchFrm::~TSearchFrm() {
    // The endpoint is held by reference and can outlive the window, so it is closed and loses the
    // handler that captures this before any member goes.
    m_services.endpoint.close();
    m_services.endpoint.setReceiveHandler(nullptr);
    // The grid and its model read the device table, which dies with this object's members,
    // before QWidget would destroy the children.
    delete StringGrid;
    delete m_tableModel;
}

// Qt does not support exceptions that leave a slot, so the controls' handlers run in here. A
// thrown object that is not a std::exception has no text to show.
void TSearchFrm::guarded(const std::function<void()>& handler) {
    try {
        handler();
    } catch (const std::exception& error) {
        m_services.boxes.showException(error.what());
    } catch (...) {
        m_services.boxes.showException("");
    }
}

// A failed listing leaves adapters empty and the rest still runs, the first search included. Each
// report line goes in after a newline, so in an empty Memo the lines A and B give an empty line,
// then A, then B.
void TSearchFrm::FormCreate() {
    m_localAddresses = {};
    std::vector<platform::Adapter> adapters;
    try {
        adapters = m_services.adapters.list();
    } catch (const platform::AdapterListingError&) {
        // Nothing to report beyond the empty interface list.
    }
    const auto inventory = discovery::takeInventory(adapters);
    m_localAddresses = inventory.addresses;
    QString report = Memo->toPlainText();
    for (const auto& line : inventory.reportLines) report += QLatin1Char('\n') + fromBytes(line);
    Memo->setPlainText(report);
    if (auto subnet = discovery::proposeSubnet(m_localAddresses)) Edit1->setText(fromBytes(*subnet));
    m_table.writeHeaders();
    tableChanged();
    SearchTOLVA();
}

void TSearchFrm::ExitFrmClick() {
    m_services.endpoint.close();
    close();
}

// The picked MAC and the address, mask and gateway fields are reset along with the devices;
// Software IP, port and Terminal ID keep their text. WriteIP comes last, since it needs the
// replies of the finished cycle.
void TSearchFrm::SearchTOLVA() {
    m_table.clearDevices();
    tableChanged();
    for (auto group : {config::FieldGroup::IpAddress, config::FieldGroup::SubnetMask, config::FieldGroup::Gateway}) {
        resetGroup(group);
    }
    MacS->clear();
    m_selectedMac.clear();
    m_cycle.run(m_localAddresses, *this);
    WriteIP();
}

void TSearchFrm::WriteIP() {
    discovery::WriteIP(m_replies, m_table);
    tableChanged();
}

void TSearchFrm::IdUDPServerUDPRead(protocol::ByteView datagram) {
    discovery::receiveDatagram(datagram, m_replies, m_acknowledgements);
}

// One box at a time, in order of arrival, even when a box's own event loop delivers the next call.
void TSearchFrm::showAcknowledgements() {
    if (m_showingAcknowledgement) return;
    m_showingAcknowledgement = true;
    while (auto text = m_acknowledgements.take()) m_services.boxes.showMessage(*text);
    m_showingAcknowledgement = false;
}

void TSearchFrm::IPRefreshClick() { discovery::runRefresh(*this); }

// Only clears the flag that scanRunning() reports. The click can arrive in the middle of a search
// because processPendingEvents() lets Qt deliver it.
void TSearchFrm::BitBtn1Click() { m_scanRunning = false; }

// Both handlers read RadioButton1: the two buttons share a parent, so Qt keeps just one checked,
// and Edit1 is enabled while that one is RadioButton2.
void TSearchFrm::RadioButton1Click() { Edit1->setEnabled(!RadioButton1->isChecked()); }

void TSearchFrm::RadioButton2Click() { Edit1->setEnabled(!RadioButton1->isChecked()); }

void TSearchFrm::Edit1KeyPress(char& key) { key = discovery::filterTargetKey(key); }

bool TSearchFrm::eventFilter(QObject* watched, QEvent* event) {
    if (watched != Edit1 || event->type() != QEvent::KeyPress) return QWidget::eventFilter(watched, event);
    const QString text = static_cast<QKeyEvent*>(event)->text();
    if (text.isEmpty()) return false; // not a character: arrows, Delete, Home...
    const char16_t code = text.at(0).unicode();
    // A character above 127, such as code 233, is handed on as '\0'. Returning true swallows the
    // key press; otherwise the field gets the original event, even if the filter gave back a
    // different character.
    char key = code > 127 ? '\0' : static_cast<char>(code);
    Edit1KeyPress(key);
    return key == '\0';
}

int TSearchFrm::currentTableRow() const {
    const QModelIndex current = StringGrid->currentIndex();
    // Table row 0 holds the headers, so model row 4 is table row 5. With no current cell the first
    // device row counts as current.
    return current.isValid() ? current.row() + 1 : 1;
}

// The table keeps its current cell on the first device row, as a rebuilt grid does; moving it
// there is not a selection.
void TSearchFrm::tableChanged() {
    m_movingCurrentCell = true;
    m_tableModel->reload();
    StringGrid->setCurrentIndex(m_tableModel->index(0, 0));
    m_movingCurrentCell = false;
}

void TSearchFrm::StringGridClick() {
    if (m_movingCurrentCell) return;
    const auto fields = config::selectRow(m_table, currentTableRow());
    // A row that yields no fields leaves the earlier pick and the editor's text in place.
    if (!fields) return;
    m_selectedMac = fields->mac;
    fillEditor(*fields);
}

std::vector<QLineEdit*> TSearchFrm::groupFields(config::FieldGroup group) const {
    switch (group) {
    case config::FieldGroup::IpAddress: return {IP1, IP2, IP3, IP4};
    case config::FieldGroup::SubnetMask: return {Mask1, Mask2, Mask3, Mask4};
    case config::FieldGroup::Gateway: return {GW1, GW2, GW3, GW4};
    case config::FieldGroup::SoftwarePort: return {Edit6};
    case config::FieldGroup::TerminalId: return {Edit7};
    }
    return {};
}

namespace {

void showOctets(const std::vector<QLineEdit*>& fields, const std::array<std::string, 4>& texts) {
    // Relies on at least four fields, which groupFields gives for the address, mask and gateway
    // groups.
    for (std::size_t i = 0; i < texts.size(); ++i) fields[i]->setText(fromBytes(texts[i]));
}

void readOctets(const std::vector<QLineEdit*>& fields, std::array<std::string, 4>& texts) {
    for (std::size_t i = 0; i < texts.size(); ++i) texts[i] = toBytes(fields[i]->text());
}

} // namespace

void TSearchFrm::fillEditor(const config::EditorFields& fields) {
    MacS->setText(fromBytes(fields.mac));
    showOctets(groupFields(config::FieldGroup::IpAddress), fields.ip);
    showOctets(groupFields(config::FieldGroup::SubnetMask), fields.mask);
    SIP1->setText(fromBytes(fields.softwareIp));
    Edit6->setText(fromBytes(fields.softwarePort));
    Edit7->setText(fromBytes(fields.terminalId));
    showOctets(groupFields(config::FieldGroup::Gateway), fields.gateway);
}

void TSearchFrm::StringGridDblClick() {
    if (auto address = config::webPageAddress(m_table, currentTableRow())) m_services.urlOpener.open(*address);
}

void TSearchFrm::AlterClick() { m_configChange.run(m_selectedMac, m_localAddresses, *this); }

config::EditorFields TSearchFrm::editorFields() {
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

void TSearchFrm::resetGroup(config::FieldGroup group) {
    for (QLineEdit* field : groupFields(group)) field->setText(QStringLiteral("0"));
}

bool TSearchFrm::specificMode() { return RadioButton2->isChecked(); }
std::string TSearchFrm::targetText() { return toBytes(Edit1->text()); }
int TSearchFrm::progress() { return ProgressBar1->value(); }
void TSearchFrm::setProgress(int position) { ProgressBar1->setValue(position); }
// Handlers can run inside this call, so state such as m_scanRunning may have changed when it
// returns.
void TSearchFrm::processPendingEvents() { QCoreApplication::processEvents(); }
void TSearchFrm::setTargetText(const std::string& text) { Edit1->setText(fromBytes(text)); }
void TSearchFrm::setExitEnabled(bool enabled) { ExitFrm->setEnabled(enabled); }
void TSearchFrm::setAlterEnabled(bool enabled) { Alter->setEnabled(enabled); }
void TSearchFrm::setTableEnabled(bool enabled) { StringGrid->setEnabled(enabled); }
// Qt passes this on to the radio buttons and Edit1. When the group is enabled again, Edit1 stays
// disabled if it was disabled on its own.
void TSearchFrm::setSearchGroupEnabled(bool enabled) { GroupBox1->setEnabled(enabled); }
void TSearchFrm::setRefreshVisible(bool visible) { IPRefresh->setVisible(visible); }
void TSearchFrm::setStopVisible(bool visible) { BitBtn1->setVisible(visible); }
void TSearchFrm::showMessage(const std::string& text) { m_services.boxes.showMessage(text); }

} // namespace ombrix::ui
