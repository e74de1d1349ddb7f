#pragma once
// The main window's logic, written once for every window: the design's handlers mapped to the
// session, and the session's view written onto controls named in design/. A window makes its
// controls, implements FormControls over them, forwards its toolkit's events to these handlers
// and hands the listener's calls over to its own thread (see session/session.h).
#include "design/window_design.h"
#include "platform/document_opener.h"
#include "platform/message_boxes.h"
#include "presenter/form_controls.h"
#include "presenter/site_overlay.h"
#include "session/session.h"

#include <functional>
#include <memory>
#include <vector>

namespace ombrix::presenter {

// The user's own files the window reads and writes: its data folder (the journal of changes and
// the site file opened last are kept there; empty: none), the PC's name for the report, and the
// desktop's opener of a saved report (none: the report is saved and the box says so).
struct UserFiles {
    std::filesystem::path dataFolder;
    std::string computer;
    platform::DocumentOpener* reportOpener = nullptr;
};

class SearchForm final : private session::SessionView {
public:
    SearchForm(session::SessionServices services, FormControls& controls, platform::MessageBoxes& boxes,
               session::RunOnUiThread runOnUiThread, UserFiles files = {});
    ~SearchForm() override;
    SearchForm(const SearchForm&) = delete;
    SearchForm& operator=(const SearchForm&) = delete;

    // The start-up: an error opening the endpoint passes to the caller, a later one is shown.
    void start() { m_session->start(); }

    // The design's handlers. An error that escapes one is shown in the exception box.
    void ExitFrmClick();
    void IPRefreshClick();
    void BitBtn1Click();
    void RadioButton1Click();
    void RadioButton2Click();
    // The target field's key filter: the key to keep, or '\0' to drop it.
    static char Edit1KeyPress(char key) { return session::Session::filterTargetKey(key); }
    void StringGridClick();
    void StringGridDblClick();
    void AlterClick();

    // The program's own handlers, beside the design's.
    // The grid's context menu and Ctrl+C: on the current row, the pick unchanged.
    void gridCommandChosen(design::GridCommand command);
    // Whether the item acts on something now: Copy and Open web page need a terminal's row, the
    // Site window an open site file.
    bool gridCommandUsable(design::GridCommand command);
    // A line of the Site window chosen (0 is its first): a door that answered makes its row current
    // and picks it, as a click on that row does.
    void siteDoorChosen(int line);
    // The new terminals a Site window line's door may be replaced with: for a door whose terminal
    // is missing, the terminals the site file does not list; none for any other line.
    std::vector<protocol::MacAddress> replacementsOffered(int line) const;
    // A Site window line's menu.
    std::vector<SiteMenuItem> siteMenu(int line) const;
    // A missing door's terminal replaced by `with` (see session/replacement.h): the question first,
    // planned again as Yes is given, the result said, and the site file then naming the new one.
    void replaceDoorWith(int line, const protocol::MacAddress& with);
    // Where the user leaves the Site window (it is closed, or the program is): its frame, kept for
    // the next time it opens.
    void keepSiteWindowPlace(const design::Rect& frame);
    // The window's close box: true when the window may close now (see Session::requestClose).
    bool closeAsked() { return m_session->requestClose(); }

    const session::Session& session() const { return *m_session; }

private:
    void guarded(const std::function<void()>& handler);
    void openSiteFile();
    void showSite(bool bringForward);
    void saveHandoverReport();
    void undoLastChange();
    void giveAddresses();
    std::string siteFileAfterReplacement(const session::JobResult& result, const std::string& edited);
    void showJobResult(const session::JobResult& result);
    session::SearchMode chosenMode();
    config::EditorFields editorFields();

    // session::SessionView
    bool specificMode() override;
    std::string targetText() override;
    void appendMemoLines(const std::vector<std::string>& lines) override;
    void setTargetText(const std::string& text) override;
    void setTargetEnabled(bool enabled) override;
    void showTable(const discovery::DeviceTable& table) override;
    void showEditorFields(const config::EditorFields& fields) override;
    void resetGroup(config::FieldGroup group) override;
    void clearMacField() override;
    void setProgress(int position) override;
    void setBusy(bool busy) override;
    void processPendingEvents() override;
    void showMessage(const std::string& text) override;
    void showException(const std::string& message) override;
    void closeWindow() override;

    FormControls& m_controls;
    platform::MessageBoxes& m_boxes;
    platform::NeighbourProbe* m_neighbours;
    UserFiles m_files;
    SiteOverlay m_site;
    std::unique_ptr<session::Session> m_session;
};

} // namespace ombrix::presenter
