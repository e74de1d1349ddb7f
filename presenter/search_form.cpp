#include "presenter/search_form.h"
#include "platform/utc_now.h"

#include "design/window_design.h"
#include "files/site_file_edit.h"
#include "pages/handover_content.h"
#include "presenter/list_export.h"
#include "presenter/remembered_site.h"
#include "presenter/undo_offer.h"
#include "session/change_job.h"
#include "session/error_guard.h"
#include "session/replacement.h"
#include "text/shown_text.h"
#include "words/change_lines.h"
#include "words/replacement_words.h"

namespace ombrix::presenter {
namespace {

using config::FieldGroup;

// The texts as typed, in the order editorGroupFields names the fields; showOctets writes them back
// in the same order, so index i means the same field in both.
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

// For the groups edited in a single field; of a group with more it would give just the first.
std::string_view onlyField(FieldGroup group) { return design::editorGroupFields(group).front(); }

} // namespace

SearchForm::SearchForm(session::SessionServices services, FormControls& controls, platform::MessageBoxes& boxes,
                       session::RunOnUiThread runOnUiThread, UserFiles files)
    : m_controls(controls), m_boxes(boxes), m_neighbours(services.neighbours), m_files(std::move(files)) {
    // The base is private, so the conversion to SessionView works in this class but not inside
    // make_unique. Hence the reference made here first.
    session::SessionView& view = *this;
    m_session = std::make_unique<session::Session>(services, view, std::move(runOnUiThread));
}

// The session is the last member declared and so the first destroyed, while the overlay and the
// user's files that its view calls use still exist.
SearchForm::~SearchForm() = default;

// Takes the place of a try block in each handler: what the handler throws ends as a message in the
// exception box and does not reach the toolkit's event loop.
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
    // The mode is read from the control and not from which button was clicked, so the toolkit must
    // have changed the check before it calls this. The other button's handler relies on the same.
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

void SearchForm::gridCommandChosen(design::GridCommand command) {
    using design::GridCommand;
    guarded([this, command] {
        const auto& table = m_session->deviceTable();
        switch (command) {
        case GridCommand::Copy:
            // With no terminal on the current row there is no text, and the clipboard keeps what
            // it had.
            if (const auto row = rowText(table, m_controls.currentRow())) m_controls.copyToClipboard(*row + '\n');
            return;
        case GridCommand::CopyAll: m_controls.copyToClipboard(listText(table)); return;
        case GridCommand::SaveList:
            if (const auto path = m_controls.askSavePath(design::SaveListQuestion)) {
                // One copy serves both the comparison and the saving, so the user's answer is
                // about the very list that is written.
                const auto listed = m_session->listedTerminals();
                // A site file it would replace keeps its silent doors unless the user says otherwise.
                const auto lost = entriesLostBySaving(*path, listed);
                // The box appears only when entries would be lost; a no leaves before anything is
                // written.
                if (!lost.empty() && !m_boxes.confirm(lostEntriesQuestion(*path, lost))) return;
                if (const auto failure = saveListCsv(*path, listed)) m_boxes.showNote(*failure);
            }
            return;
        case GridCommand::OpenWebPage: m_session->openWebPage(m_controls.currentRow()); return;
        case GridCommand::OpenSiteFile: openSiteFile(); return;
        case GridCommand::ShowSite: showSite(true); return;
        case GridCommand::UndoLastChange: undoLastChange(); return;
        case GridCommand::GiveAddresses: giveAddresses(); return;
        case GridCommand::HandoverReport: saveHandoverReport(); return;
        }
    });
}

bool SearchForm::gridCommandUsable(design::GridCommand command) {
    using design::GridCommand;
    switch (command) {
    case GridCommand::Copy:
    case GridCommand::OpenWebPage: return rowText(m_session->deviceTable(), m_controls.currentRow()).has_value();
    case GridCommand::UndoLastChange:
        // The journal an undo reads is kept in the data folder, so without a folder there is
        // nothing to offer.
        return !m_files.dataFolder.empty() && rowText(m_session->deviceTable(), m_controls.currentRow()).has_value();
    case GridCommand::ShowSite: return m_site.isOpen();
    case GridCommand::GiveAddresses:
        // The probe is tested first, as giveAddresses does nothing without one.
        return m_neighbours && addressesShared(m_session->listedTerminals(), m_site.entries());
    case GridCommand::CopyAll:
    case GridCommand::SaveList:
    case GridCommand::OpenSiteFile:
    case GridCommand::HandoverReport: return true;
    }
    // Reached only by a value outside the enumeration. The switch has no default, so a compiler
    // can warn when a new command is left out.
    return false;
}

void SearchForm::siteDoorChosen(int line) {
    guarded([this, line] {
        const auto& lines = m_site.lines();
        // The line number comes from the window's list, so it is held against the lines as they
        // are now; one outside them changes nothing.
        if (line < 0 || static_cast<std::size_t>(line) >= lines.size()) return;
        // As a click on the row: the highlighted row and the terminal in the editor never part, so
        // Alter sends to the terminal the user sees highlighted.
        if (const int row = lines[static_cast<std::size_t>(line)].row; row > 0) {
            m_controls.selectRow(row);
            m_session->pickRow(row);
        }
    });
}

std::vector<protocol::MacAddress> SearchForm::replacementsOffered(int line) const {
    const auto& lines = m_site.lines();
    if (!m_neighbours || line < 0 || static_cast<std::size_t>(line) >= lines.size()) return {};
    if (lines[static_cast<std::size_t>(line)].mark != session::SiteMark::Missing) return {};
    std::vector<protocol::MacAddress> offered;
    for (const auto& other : lines) {
        if (other.mark == session::SiteMark::New) offered.push_back(other.mac);
    }
    return offered;
}

std::vector<SiteMenuItem> SearchForm::siteMenu(int line) const {
    const std::string caption(design::ReplaceWithCaption);
    std::vector<SiteMenuItem> items;
    for (const auto& mac : replacementsOffered(line)) {
        std::string text = caption;
        text += ' ';
        text += protocol::macText(mac);
        text += "...";
        items.push_back({std::move(text), mac});
    }
    if (items.empty()) items.push_back({caption + "...", std::nullopt});
    return items;
}

void SearchForm::replaceDoorWith(int line, const protocol::MacAddress& with) {
    guarded([this, line, with] {
        const auto offered = replacementsOffered(line);
        if (std::find(offered.begin(), offered.end(), with) == offered.end()) return;
        const session::ReplacementChoice choice{std::nullopt, m_site.lines()[static_cast<std::size_t>(line)].mac, with};
        const auto offer = [&] {
            return session::offerReplacement(choice, m_site.entries(), m_session->adapters(), *m_neighbours, {},
                                             [this] { return m_session->searchAfresh(); });
        };
        const session::ReplacementOffer asked = offer();
        if (!asked.listed) return;
        const auto& planned = asked.replacement;
        if (const auto refusal = words::replacementRefusalLines(planned, m_site.entries(), words::Audience::Window);
            !refusal.empty()) {
            m_boxes.showNote(text::joined(refusal, "\n"));
            return;
        }
        const session::Terminal* replacement = asked.listed->find(with);
        std::string why;
        const auto edit =
            files::replaceDoorMac(m_site.bytes(), planned.door->mac, with,
                                  replacement ? std::optional(replacement->record().modelName) : std::nullopt, why);
        if (!edit) {
            m_boxes.showNote("The site file cannot name the new terminal: " + why + "\nNothing was sent.");
            return;
        }
        if (!m_boxes.confirm(text::joined(words::replacementQuestion(planned, edit->after, edit->line), "\n"))) return;
        // Planned again as Yes is given: the terminals may have moved while the question was open.
        const session::ReplacementOffer now = offer();
        if (!now.listed) return;
        if (!now.replacement.mayBeSent() ||
            now.replacement.plan.changes.front().settings != planned.plan.changes.front().settings) {
            auto lines = words::replacementRefusalLines(now.replacement, m_site.entries(), words::Audience::Window);
            if (lines.empty()) lines = {"The terminals answered differently as Yes was given; nothing was sent."};
            m_boxes.showNote(text::joined(lines, "\n"));
            return;
        }
        session::ChangeJobOptions options;
        options.front = session::windowJournalFront(session::ChangeJob::Replace);
        const session::JobResult result =
            m_session->runChangeJob(now.replacement.plan, session::ChangeJob::Replace, options);
        auto lines = words::resultLines(result);
        lines.push_back(siteFileAfterReplacement(result, edit->bytes));
        m_controls.appendLines(design::form::Report, lines);
        m_boxes.showNote(text::joined(lines, "\n"));
        showSite(false);
    });
}

// The site file names the new terminal once the replacement is verified; before that it is left as it was.
std::string SearchForm::siteFileAfterReplacement(const session::JobResult& result, const std::string& edited) {
    const std::string shown = text::pathText(*m_site.path());
    if (result.rows.empty() || result.rows.back().status != session::RowStatus::Verified) {
        return "The site file " + shown + " is left as it was: the replacement was not verified.";
    }
    std::string why;
    if (!files::writeSiteFileEdit(*m_site.path(), shown, m_site.bytes(), edited, why)) {
        return why + "; the new terminal has the door's settings, but the site file still names the old one.";
    }
    const auto path = *m_site.path();
    if (const auto problems = m_site.open(path); !problems.empty()) return text::joined(problems, "\n");
    return "The site file " + shown + " names the new terminal now; the file before is " + shown + ".bak.";
}

// The dialog starts on the site file opened last. A file that cannot be used leaves the site open
// before as it was, and says why.
void SearchForm::openSiteFile() {
    // An empty folder must be caught before the call: joined with the file's name it would give a
    // relative path, and a file in the current directory would be read. The other uses of
    // dataFolder have the same test.
    const auto remembered = m_files.dataFolder.empty() ? std::nullopt : rememberedSiteFile(m_files.dataFolder);
    const auto path = m_controls.askOpenPath(design::OpenSiteQuestion, remembered);
    if (!path) return;
    const auto problems = m_site.open(*path);
    // Leaves before the path is remembered, so a file with problems is not proposed the next time.
    if (!problems.empty()) {
        std::string text = "The site file " + text::pathText(*path) + " was not opened:";
        for (const auto& problem : problems) text += "\n" + problem;
        m_boxes.showNote(text);
        return;
    }
    std::string why;
    // Failing to remember the path does not undo the opening: the user is told, and the site is
    // shown all the same.
    if (!m_files.dataFolder.empty() && !rememberSiteFile(m_files.dataFolder, *path, why)) {
        m_boxes.showNote("The site file is open, but it will not be proposed next time: " + why);
    }
    showSite(true);
}

// The site's marks against the grid as it stands; the Site window follows each search.
void SearchForm::showSite(bool bringForward) {
    if (!m_site.isOpen()) return;
    const auto& table = m_session->deviceTable();
    // Must come before rowLooks and doorLines, which only turn into text and colours what this
    // call works out. Right after an open the overlay has no lines until it runs.
    m_site.searched(m_session->listedTerminals(), table);
    m_controls.showRowLooks(m_site.rowLooks(table));
    const auto kept = m_files.dataFolder.empty() ? std::nullopt : rememberedSiteWindow(m_files.dataFolder);
    m_controls.showDoorLines(m_site.doorLines(), bringForward, kept);
}

// The page `ombrix report --expect` writes, of the grid as it stands, the open site and today's
// changes in the journal, then opened in the browser.
void SearchForm::saveHandoverReport() {
    // The site's name for the heading, as `ombrix report --site` gives it: proposed from the site
    // file's name, the user's to change.
    const std::string proposed = m_site.path() ? text::pathText(m_site.path()->stem()) : std::string();
    // Either question left without an answer ends the report before a file is written.
    const auto site = m_controls.askText(design::SiteNameQuestion, proposed);
    if (!site) return;
    const auto path = m_controls.askSavePath(design::HandoverQuestion);
    if (!path) return;
    // Read once, so that the page's time and the day its changes are picked by cannot fall on two
    // sides of midnight. The day is the first ten characters, and it is a UTC day.
    const std::string now = platform::utcNow();
    const pages::HandoverOrigin origin{*site, m_files.computer, m_session->localAddresses().usableTexts(), now};
    const auto failure =
        saveHandoverPage(*path, pages::handoverOf(m_session->listedTerminals(), m_site.entries(),
                                                  m_session->journalReading().lines, now.substr(0, 10), origin));
    // A failed save is the only failure of the report itself. A missing opener and one that fails
    // get the same note, because the file exists in both cases.
    if (failure) {
        m_boxes.showNote(*failure);
    } else if (!m_files.reportOpener || !m_files.reportOpener->open(*path)) {
        m_boxes.showNote("The report was saved as " + text::pathText(*path) + ", but no browser opened it");
    }
}

// A place that cannot be kept costs only the next first place: nothing is said.
void SearchForm::keepSiteWindowPlace(const design::Rect& frame) {
    std::string why;
    if (!m_files.dataFolder.empty()) rememberSiteWindow(m_files.dataFolder, frame, why);
}

// The journal's last change of the current row's terminal, put back once the user has seen what
// is sent and said yes; else why not.
void SearchForm::undoLastChange() {
    const auto& table = m_session->deviceTable();
    const int row = m_controls.currentRow();
    // Rows count from 1, with row 0 the heading; with 3 devices, rows 1 to 3 pass, and an empty
    // table lets none through.
    if (row < 1 || row > table.deviceCount()) return;
    // Copied out of the table, so that the question and the undo stay with this terminal even if
    // the table changes meanwhile.
    const protocol::MacAddress mac = table.device(row).record.mac;
    const auto offer = undoQuestion(m_session->offerUndo(undoChoiceOf(mac)), mac);
    // The user may have asked to close while the offer was being worked out; then no box is opened
    // any more.
    if (m_session->closeRequested()) return;
    if (!offer.refusal.empty()) {
        m_boxes.showNote(text::joined(offer.refusal, "\n"));
        return;
    }
    // What is sent below is the plan from the same offer as this question, not one worked out
    // again after the answer.
    if (!m_boxes.confirm(text::joined(offer.question, "\n"))) return;
    session::ChangeJobOptions options;
    options.front = session::windowJournalFront(session::ChangeJob::Undo);
    showJobResult(m_session->runChangeJob(offer.plan, session::ChangeJob::Undo, options));
}

// The dialog shows the plan before anything is sent; what Send closed it with goes as `assign`
// sends it.
void SearchForm::giveAddresses() {
    if (!m_neighbours) return;
    // The plan is made from a new search and not from the grid, which may be old by now; without a
    // result the dialog does not open.
    const auto listed = m_session->searchAfresh();
    if (!listed) return;
    AddressesForm form(*listed, m_session->adapters(), *m_neighbours, m_site.entries());
    // The form lives on this stack frame and is read right after, so a window must not return from
    // askAddresses until its dialog is closed.
    m_controls.askAddresses(form);
    // Empty unless the dialog was closed with Send.
    if (!form.chosen()) return;
    session::ChangeJobOptions options;
    options.front = session::windowJournalFront(session::ChangeJob::Assign);
    showJobResult(m_session->runChangeJob(*form.chosen(), session::ChangeJob::Assign, options));
}

// What was sent and what became of it, in the report and in a box.
void SearchForm::showJobResult(const session::JobResult& result) {
    const auto lines = words::resultLines(result);
    m_controls.appendLines(design::form::Report, lines);
    m_boxes.showNote(text::joined(lines, "\n"));
}

void SearchForm::AlterClick() {
    guarded([this] { m_session->alter(editorFields()); });
}

session::SearchMode SearchForm::chosenMode() {
    return specificMode() ? session::SearchMode::SpecificAddress : session::SearchMode::Broadcast;
}

// Gathers the editor's texts unchecked and unconverted; judging them is left to the session's
// alter.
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

void SearchForm::showTable(const discovery::DeviceTable& table) {
    m_controls.showTable(table);
    // After the grid has its new rows, so that the marks are put on them. False because a search
    // should refresh the Site window without pulling it in front of the user's work.
    showSite(false);
}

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
    // Each field gets "0" and not an empty text.
    for (std::string_view field : design::editorGroupFields(group)) m_controls.setText(field, "0");
}

void SearchForm::clearMacField() { m_controls.setText(design::form::MacField, ""); }

void SearchForm::setProgress(int position) { m_controls.setProgress(design::form::Progress, position); }

void SearchForm::setBusy(bool busy) {
    // Refresh and Stop take turns: exactly one is shown, Stop while a job runs. Each call sets
    // every control concerned, so repeating it with the same value does no harm.
    for (std::string_view control : design::form::DisabledWhileBusy) m_controls.setEnabled(control, !busy);
    m_controls.setShown(design::form::RefreshButton, !busy);
    m_controls.setShown(design::form::StopButton, busy);
}

void SearchForm::processPendingEvents() { m_controls.processPendingEvents(); }

void SearchForm::showMessage(const std::string& text) { m_boxes.showMessage(text); }

void SearchForm::showException(const std::string& message) { m_boxes.showException(message); }

void SearchForm::closeWindow() { m_controls.closeWindow(); }

} // namespace ombrix::presenter
