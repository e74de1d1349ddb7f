#include "presenter/search_form.h"

#include "design/window_design.h"
#include "presenter/list_export.h"
#include "session/error_guard.h"

namespace ombrix::presenter {
namespace {

using config::FieldGroup;

std::array<std::string, 4> octets(FormControls& controls, FieldGroup group) {
    std::array<std::string, 4> texts;
    const auto names = design::editorGroupFields(group);
    for (std::size_t i = 0; i < texts.size(); ++i) texts[i] = controls.text(names[i]);
    return texts;
}

void showOctets(FormControls& controls, FieldGroup group, const std::array<std::string, 4>& texts) {
    const auto names = design::editorGroupFields(group);
    for (std::size_t i = 0; i < texts.size(); ++i) controls.setText(names[i], texts[i]);
}

std::string_view onlyField(FieldGroup group) { return design::editorGroupFields(group).front(); }

} // namespace

SearchForm::SearchForm(session::SessionServices services, FormControls& controls, platform::MessageBoxes& boxes,
                       session::RunOnUiThread runOnUiThread)
    : m_controls(controls), m_boxes(boxes) {
    session::SessionView& view = *this;
    m_session = std::make_unique<session::Session>(services, view, std::move(runOnUiThread));
}

SearchForm::~SearchForm() = default;

void SearchForm::guarded(const std::function<void()>& handler) {
    session::showingErrors(handler, [this](const std::string& message) { m_boxes.showException(message); });
}

void SearchForm::ExitFrmClick() {
    guarded([this] { m_session->exit(); });
}

void SearchForm::IPRefreshClick() {
    guarded([this] { m_session->refresh(chosenMode(), m_controls.text(design::form::Target)); });
}

void SearchForm::BitBtn1Click() {
    guarded([this] { m_session->stop(); });
}

void SearchForm::RadioButton1Click() {
    guarded([this] { m_session->chooseMode(chosenMode()); });
}

void SearchForm::RadioButton2Click() {
    guarded([this] { m_session->chooseMode(chosenMode()); });
}

void SearchForm::StringGridClick() {
    guarded([this] { m_session->pickRow(m_controls.currentRow()); });
}

void SearchForm::StringGridDblClick() {
    guarded([this] { m_session->openWebPage(m_controls.currentRow()); });
}

void SearchForm::GridMenuClick(design::GridCommand command) {
    using design::GridCommand;
    guarded([this, command] {
        const auto& table = m_session->deviceTable();
        switch (command) {
        case GridCommand::Copy:
            if (const auto row = rowText(table, m_controls.currentRow())) m_controls.copyToClipboard(*row + '\n');
            return;
        case GridCommand::CopyAll: m_controls.copyToClipboard(listText(table)); return;
        case GridCommand::SaveList:
            if (const auto path = m_controls.askSavePath(std::string(design::SavedListName))) {
                saveListCsv(*path, m_session->listedTerminals());
            }
            return;
        case GridCommand::OpenWebPage: m_session->openWebPage(m_controls.currentRow()); return;
        }
    });
}

bool SearchForm::gridCommandUsable(design::GridCommand command) {
    if (command == design::GridCommand::CopyAll || command == design::GridCommand::SaveList) return true;
    return rowText(m_session->deviceTable(), m_controls.currentRow()).has_value();
}

void SearchForm::AlterClick() {
    guarded([this] { m_session->alter(editorFields()); });
}

session::SearchMode SearchForm::chosenMode() {
    return specificMode() ? session::SearchMode::SpecificAddress : session::SearchMode::Broadcast;
}

config::EditorFields SearchForm::editorFields() {
    config::EditorFields fields;
    fields.mac = m_controls.text(design::form::MacField);
    fields.ip = octets(m_controls, FieldGroup::IpAddress);
    fields.mask = octets(m_controls, FieldGroup::SubnetMask);
    fields.gateway = octets(m_controls, FieldGroup::Gateway);
    fields.softwareIp = m_controls.text(design::form::SoftwareIpField);
    fields.softwarePort = m_controls.text(onlyField(FieldGroup::SoftwarePort));
    fields.terminalId = m_controls.text(onlyField(FieldGroup::TerminalId));
    return fields;
}

bool SearchForm::specificMode() { return m_controls.isChecked(design::form::SpecificChoice); }

std::string SearchForm::targetText() { return m_controls.text(design::form::Target); }

void SearchForm::appendMemoLines(const std::vector<std::string>& lines) {
    m_controls.appendLines(design::form::Report, lines);
}

void SearchForm::setTargetText(const std::string& text) { m_controls.setText(design::form::Target, text); }

void SearchForm::setTargetEnabled(bool enabled) { m_controls.setEnabled(design::form::Target, enabled); }

void SearchForm::showTable(const discovery::DeviceTable& table) { m_controls.showTable(table); }

// In the order a pick writes them.
void SearchForm::showEditorFields(const config::EditorFields& fields) {
    m_controls.setText(design::form::MacField, fields.mac);
    showOctets(m_controls, FieldGroup::IpAddress, fields.ip);
    showOctets(m_controls, FieldGroup::SubnetMask, fields.mask);
    m_controls.setText(design::form::SoftwareIpField, fields.softwareIp);
    m_controls.setText(onlyField(FieldGroup::SoftwarePort), fields.softwarePort);
    m_controls.setText(onlyField(FieldGroup::TerminalId), fields.terminalId);
    showOctets(m_controls, FieldGroup::Gateway, fields.gateway);
}

void SearchForm::resetGroup(FieldGroup group) {
    for (std::string_view field : design::editorGroupFields(group)) m_controls.setText(field, "0");
}

void SearchForm::clearMacField() { m_controls.setText(design::form::MacField, ""); }

void SearchForm::setProgress(int position) { m_controls.setProgress(design::form::Progress, position); }

void SearchForm::setBusy(bool busy) {
    for (std::string_view control : design::form::DisabledWhileBusy) m_controls.setEnabled(control, !busy);
    m_controls.setShown(design::form::RefreshButton, !busy);
    m_controls.setShown(design::form::StopButton, busy);
}

void SearchForm::processPendingEvents() { m_controls.processPendingEvents(); }

void SearchForm::showMessage(const std::string& text) { m_boxes.showMessage(text); }

void SearchForm::showException(const std::string& message) { m_boxes.showException(message); }

void SearchForm::closeWindow() { m_controls.closeWindow(); }

} // namespace ombrix::presenter
