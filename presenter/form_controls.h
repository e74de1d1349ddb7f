#pragma once
// What a window gives the form's logic: its controls, named as the design names them, and the few
// things only its toolkit can do. Every call comes on the user-interface thread.
#include "design/window_design.h"
#include "discovery/device_table.h"
#include "presenter/addresses_form.h"
#include "presenter/site_looks.h"

#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace ombrix::presenter {

class FormControls {
public:
    virtual ~FormControls() = default;

    // A field's or label's text, as 8-bit bytes.
    virtual std::string text(std::string_view control) = 0;
    virtual void setText(std::string_view control, const std::string& text) = 0;
    // Lines added after what a memo holds.
    virtual void appendLines(std::string_view control, const std::vector<std::string>& lines) = 0;
    virtual void setEnabled(std::string_view control, bool enabled) = 0;
    virtual void setShown(std::string_view control, bool shown) = 0;
    virtual bool isChecked(std::string_view control) = 0;
    virtual void setProgress(std::string_view control, int position) = 0;

    // The grid shows the table anew, its current cell on row 1; moving it there picks nothing.
    virtual void showTable(const discovery::DeviceTable& table) = 0;
    // The grid's current row, in the table's numbering (1 is the first device).
    virtual int currentRow() = 0;
    // The toolkit handles its pending input: the only moment STOP can be pressed.
    virtual void processPendingEvents() = 0;
    virtual void closeWindow() = 0;
    // The system's clipboard takes the text (UTF-8, lines ended by '\n').
    // Throws std::runtime_error saying why when it does not (another program holds it).
    virtual void copyToClipboard(const std::string& text) = 0;
    // The system's save dialog, proposing the question's file name; nullopt when the user cancels.
    virtual std::optional<std::filesystem::path> askSavePath(const design::FileQuestion& question) = 0;
    // The system's open dialog, starting on `proposed` when there is one; nullopt when the user cancels.
    virtual std::optional<std::filesystem::path> askOpenPath(const design::FileQuestion& question,
                                                             const std::optional<std::filesystem::path>& proposed) = 0;

    // An open site's look of each device row, by row - 1 (nullopt: the row has none). Empty when
    // no site is open: the grid is then as designed.
    virtual void showRowLooks(const std::vector<std::optional<RowLook>>& looks) = 0;
    // The Site window's lines. It is shown and brought forward when `bringForward`; otherwise only
    // what it lists is renewed, and a closed one stays closed.
    // `kept`: where the user left the Site window the last time, for its first place (see
    // design::siteWindowPlace).
    virtual void showDoorLines(const std::vector<DoorLine>& lines, bool bringForward,
                               const std::optional<design::Rect>& kept) = 0;
    // Makes the row the grid's current one; as with a rebuilt grid, moving there picks nothing.
    virtual void selectRow(int row) = 0;
    // The Give addresses dialog, modal: its controls' events go to `form` until it closes.
    virtual void askAddresses(AddressesForm& form) = 0;
    // A line of text, `proposed` filled in and editable; nullopt when the user cancels.
    virtual std::optional<std::string> askText(const design::TextQuestion& question, const std::string& proposed) = 0;
};

} // namespace ombrix::presenter
