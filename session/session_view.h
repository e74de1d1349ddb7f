#pragma once
// What a front end shows for the session: one view, told what to show and never asked what to
// do. Its only reads are the search mode and target, which the cycle takes again for every
// local address. Every call comes on the user-interface thread.
#include "config/editor_fields.h"
#include "config/field_checks.h"
#include "discovery/device_table.h"

#include <string>
#include <vector>

namespace ombrix::session {

class SessionView {
public:
    virtual ~SessionView() = default;

    // The search controls as they stand now.
    virtual bool specificMode() = 0;
    virtual std::string targetText() = 0;

    // Lines for the interface report, after what it holds.
    virtual void appendMemoLines(const std::vector<std::string>& lines) = 0;
    virtual void setTargetText(const std::string& text) = 0;
    virtual void setTargetEnabled(bool enabled) = 0;
    // The table was rebuilt: show all of it, with the current cell on row 1. Moving the current
    // cell there picks nothing.
    virtual void showTable(const discovery::DeviceTable& table) = 0;
    // All sixteen editor fields, in the order a pick writes them.
    virtual void showEditorFields(const config::EditorFields& fields) = 0;
    // The group's fields become "0", first field first.
    virtual void resetGroup(config::FieldGroup group) = 0;
    virtual void clearMacField() = 0;
    virtual void setProgress(int position) = 0;
    // Busy: Exit, Alter, the table and the search group disabled, STOP shown in Refresh's place;
    // idle undoes it. The controls change in that order.
    virtual void setBusy(bool busy) = 0;
    // Lets the front handle its pending input: the only moment STOP can be pressed.
    virtual void processPendingEvents() = 0;
    // The program's box (text, OK, no icon) and the standard exception box; both modal.
    virtual void showMessage(const std::string& text) = 0;
    virtual void showException(const std::string& message) = 0;
    virtual void closeWindow() = 0;
};

} // namespace ombrix::session
