#pragma once
// The Windows window: the design's controls under their designer names, built from design/ with
// user32, gdi32 and comctl32. Its messages go to the form's handlers (presenter/), and the form
// writes to the controls by their names. It holds no state of the program's own.
#include "platform/message_boxes.h"
#include "presenter/search_form.h"
#include "ui/win32/dpi_scale.h"
#include "ui/win32/posted_calls.h"

#include <windows.h>

#include <map>
#include <memory>
#include <string_view>
#include <vector>

namespace ombrix::ui {

class DeviceGrid;
class SiteFrm;

struct SearchFrmServices {
    session::SessionServices session;
    platform::MessageBoxes& boxes;
    presenter::UserFiles files{};
};

class TSearchFrm final : private presenter::FormControls {
public:
    // Builds the design and starts the session, the window still hidden: an error opening the
    // endpoint passes to the caller; a later error of the start-up is shown, and the window is
    // still made.
    TSearchFrm(SearchFrmServices services, const DpiScale& scale);
    ~TSearchFrm() override;
    TSearchFrm(const TSearchFrm&) = delete;
    TSearchFrm& operator=(const TSearchFrm&) = delete;

    HWND window() const { return m_window; }
    // The Site window, once a site file has been opened; nullptr before.
    const SiteFrm* siteFrm() const { return m_siteFrm.get(); }
    // Centred on the screen, as the design places it.
    void show();
    // One message of the loop: the window's own keys first (Tab moves along the design's tab
    // order), then the system's handling.
    void dispatch(MSG& message);

    HWND Memo = nullptr;
    HWND IP1 = nullptr, IP2 = nullptr, IP3 = nullptr, IP4 = nullptr;
    HWND Mask1 = nullptr, Mask2 = nullptr, Mask3 = nullptr, Mask4 = nullptr;
    HWND GW1 = nullptr, GW2 = nullptr, GW3 = nullptr, GW4 = nullptr;
    HWND Alter = nullptr, MacS = nullptr, SIP1 = nullptr, Edit6 = nullptr, Edit7 = nullptr;
    HWND IPRefresh = nullptr, ExitFrm = nullptr, BitBtn1 = nullptr;
    HWND StringGrid = nullptr;
    HWND GroupBox1 = nullptr, RadioButton1 = nullptr, RadioButton2 = nullptr, Edit1 = nullptr;
    HWND ProgressBar1 = nullptr;

private:
    static LRESULT CALLBACK windowProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam);
    static LRESULT CALLBACK targetFieldProc(HWND field, UINT message, WPARAM wParam, LPARAM lParam);
    LRESULT handle(UINT message, WPARAM wParam, LPARAM lParam);
    void command(int id, int code);
    // Runs a handler; a close asked for meanwhile waits until the outermost handler has returned.
    // (The form shows an error that escapes a handler.)
    void runHandler(void (presenter::SearchForm::*handler)());
    void runHandler(const std::function<void()>& handler);
    bool moveFocusAlongTabOrder(bool backwards);
    // Whether the design makes this control read-only.
    bool designedReadOnly(HWND control) const;

    // search_frm_design.cpp
    void createWindow();
    void makeControls();
    HWND makeControl(const design::Control& d, HWND parent);
    void takeControls();
    HFONT fontOf(const design::Font& font);

    // presenter::FormControls
    std::string text(std::string_view control) override;
    void setText(std::string_view control, const std::string& text) override;
    void appendLines(std::string_view control, const std::vector<std::string>& lines) override;
    void setEnabled(std::string_view control, bool enabled) override;
    void setShown(std::string_view control, bool shown) override;
    bool isChecked(std::string_view control) override;
    void setProgress(std::string_view control, int position) override;
    void showTable(const discovery::DeviceTable& table) override;
    int currentRow() override;
    void processPendingEvents() override;
    void closeWindow() override;
    void copyToClipboard(const std::string& text) override;
    std::optional<std::filesystem::path> askSavePath(const design::FileQuestion& question) override;
    std::optional<std::string> askText(const design::TextQuestion& question, const std::string& proposed) override;
    std::optional<std::filesystem::path> askOpenPath(const design::FileQuestion& question,
                                                     const std::optional<std::filesystem::path>& proposed) override;
    void showRowLooks(const std::vector<std::optional<presenter::RowLook>>& looks) override;
    void showDoorLines(const std::vector<presenter::DoorLine>& lines, bool bringForward,
                       const std::optional<design::Rect>& kept) override;
    void selectRow(int row) override;
    void askAddresses(presenter::AddressesForm& form) override;

    // grid_menu.cpp: the grid's context menu from design/, at the grid's menu point.
    void showGridMenu();

    DpiScale m_scale;
    HWND m_window = nullptr;
    std::map<std::string_view, HWND> m_controls; // every design control by its name
    std::map<HWND, COLORREF> m_labelInk;
    std::map<std::pair<int, bool>, HFONT> m_fonts;
    std::unique_ptr<DeviceGrid> m_grid; // goes after the window, in the destructor
    std::unique_ptr<SiteFrm> m_siteFrm; // goes before the window it belongs to
    WNDPROC m_targetFieldDefault = nullptr;
    int m_handlerDepth = 0;
    bool m_closeWanted = false;
    bool m_shown = false;
    // Declared before the session: queued calls outlive the listener, which the session joins.
    PostedCalls m_postedCalls;
    std::unique_ptr<presenter::SearchForm> m_form;
};

} // namespace ombrix::ui
