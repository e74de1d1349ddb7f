#include "ui/win32/search_frm.h"

#include "design/window_design.h"
#include "ui/win32/addresses_frm.h"
#include "ui/win32/control_ids.h"
#include "ui/win32/device_grid.h"
#include "ui/win32/site_frm.h"
#include "ui/win32/text_question.h"

#include <commctrl.h>

#include <algorithm>

namespace ombrix::ui {
namespace {

std::string textOf(HWND control) {
    const int length = GetWindowTextLengthA(control);
    // One more than the length, for the terminating null that GetWindowTextA writes; the final
    // resize cuts it off again. A failed call gives an empty string.
    std::string text(static_cast<std::size_t>(std::max(0, length)) + 1, '\0');
    const int copied = GetWindowTextA(control, text.data(), length + 1);
    text.resize(static_cast<std::size_t>(std::max(0, copied)));
    return text;
}

void setTextOf(HWND control, const std::string& text) { SetWindowTextA(control, text.c_str()); }

// Enabled and shown, and so are all the windows it lies in.
bool canTakeFocus(HWND control, HWND top) {
    for (HWND w = control; w && w != top; w = GetParent(w)) {
        if (!IsWindowEnabled(w) || !IsWindowVisible(w)) return false;
    }
    return true;
}

} // namespace

TSearchFrm::TSearchFrm(SearchFrmServices services, const DpiScale& scale) : m_scale(scale) {
    auto runOnUiThread = [this](std::function<void()> call) { m_postedCalls.post(std::move(call)); };
    presenter::FormControls& controls = *this;
    m_form = std::make_unique<presenter::SearchForm>(services.session, controls, services.boxes, runOnUiThread,
                                                     std::move(services.files));
    try {
        createWindow();
        makeControls();
        takeControls();
        // Only once the controls exist may a posted call wake the window; before this, post just
        // queues the call without sending a message. It must precede start, so that calls posted
        // from then on are delivered.
        m_postedCalls.setWindow(m_window);
        m_form->start();
    } catch (...) {
        // No destructor runs for a half-made window: take it down before its object goes.
        m_postedCalls.setWindow(nullptr);
        // Null if creation failed before WM_NCCREATE, or if WM_NCDESTROY has already been handled.
        if (m_window) DestroyWindow(m_window);
        throw;
    }
}

TSearchFrm::~TSearchFrm() {
    // The grid reads the session's table, so the window goes first; the session then closes
    // the endpoint, and calls the listener posts after that are never run.
    m_postedCalls.setWindow(nullptr);
    // The Site window's callbacks use m_form, so it goes while the form still exists.
    m_siteFrm.reset();
    // After an ordinary close WM_NCDESTROY has already cleared m_window, and there is nothing left
    // to destroy.
    if (m_window && IsWindow(m_window)) DestroyWindow(m_window);
    m_grid.reset();
    m_form.reset();
    // Fonts go last, when no window that draws with them is left.
    for (auto& [key, font] : m_fonts) DeleteObject(font);
}

LRESULT CALLBACK TSearchFrm::windowProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
    if (message == WM_NCCREATE) {
        auto* frm = static_cast<TSearchFrm*>(reinterpret_cast<CREATESTRUCTA*>(lParam)->lpCreateParams);
        // Set here and not from the result of the create call, since handle already needs m_window
        // for the messages sent while the window is being created.
        frm->m_window = window;
        SetWindowLongPtrA(window, GWLP_USERDATA, reinterpret_cast<LONG_PTR>(frm));
    }
    auto* frm = reinterpret_cast<TSearchFrm*>(GetWindowLongPtrA(window, GWLP_USERDATA));
    // Some messages come before WM_NCCREATE, and some could come after WM_NCDESTROY has cleared
    // the pointer; both get the default treatment.
    if (!frm) return DefWindowProcA(window, message, wParam, lParam);
    return frm->handle(message, wParam, lParam);
}

LRESULT TSearchFrm::handle(UINT message, WPARAM wParam, LPARAM lParam) {
    switch (message) {
    case WM_COMMAND:
        // A control's notice carries its window in lParam; menus and accelerators send zero and
        // are ignored.
        if (lParam != 0) command(LOWORD(wParam), HIWORD(wParam));
        return 0;
    case WM_CTLCOLORSTATIC: {
        // Fields the design makes read-only keep the field colour; the system would grey them.
        if (designedReadOnly(reinterpret_cast<HWND>(lParam))) {
            SetBkColor(reinterpret_cast<HDC>(wParam), GetSysColor(COLOR_WINDOW));
            SetTextColor(reinterpret_cast<HDC>(wParam), GetSysColor(COLOR_WINDOWTEXT));
            return reinterpret_cast<LRESULT>(GetSysColorBrush(COLOR_WINDOW));
        }
        auto ink = m_labelInk.find(reinterpret_cast<HWND>(lParam));
        // Controls without an ink of their own fall through to the system's colours.
        if (ink == m_labelInk.end()) break;
        auto dc = reinterpret_cast<HDC>(wParam);
        SetTextColor(dc, ink->second);
        SetBkColor(dc, GetSysColor(COLOR_BTNFACE));
        return reinterpret_cast<LRESULT>(GetSysColorBrush(COLOR_BTNFACE));
    }
    // Run as a handler, so that a close asked for during these calls waits until they are done.
    case PostedCalls::Message: runHandler([this] { m_postedCalls.runAll(); }); return 0;
    case WM_CLOSE:
        if (m_siteFrm && IsWindowVisible(m_siteFrm->window())) m_form->keepSiteWindowPlace(m_siteFrm->frame());
        // At depth zero no handler is on the stack and the window can go at once. Otherwise code
        // further up still uses the window, so the form decides: true from closeAsked leaves the
        // destroying to runHandler.
        if (m_handlerDepth == 0) {
            DestroyWindow(m_window);
        } else if (m_form->closeAsked()) {
            m_closeWanted = true; // the window closes once the running handler returns
        }
        // Otherwise a search is running: the session stops it and closes the window once it has ended.
        return 0;
    case WM_DESTROY:
        m_postedCalls.setWindow(nullptr);
        // Ends the message loop; a window that never ran one leaves the quit to nobody, so the
        // box that reports why it did not start stays open.
        if (m_shown) PostQuitMessage(0);
        return 0;
    case WM_NCDESTROY:
        // Cuts the link both ways: later messages no longer find this object, and runHandler,
        // closeWindow and the destructor see that the window is gone.
        SetWindowLongPtrA(m_window, GWLP_USERDATA, 0);
        m_window = nullptr;
        return 0;
    default: break;
    }
    return DefWindowProcA(m_window, message, wParam, lParam);
}

void TSearchFrm::command(int id, int code) {
    // The grid sends codes of its own, so it is dealt with before the filter that lets only button
    // clicks through.
    if (id == controlIdOf("StringGrid")) {
        if (code == GridPickedCode) runHandler(&presenter::SearchForm::StringGridClick);
        if (code == GridDoubleClickedCode) runHandler(&presenter::SearchForm::StringGridDblClick);
        if (code == GridMenuCode) runHandler([this] { showGridMenu(); });
        if (code == GridCopyCode) runHandler([this] { m_form->gridCommandChosen(design::GridCommand::Copy); });
        return;
    }
    if (code != BN_CLICKED) return;
    using presenter::SearchForm;
    struct Binding {
        std::string_view control;
        void (SearchForm::*handler)();
    };
    static constexpr Binding Clicks[] = {
        {"ExitFrm", &SearchForm::ExitFrmClick},           {"IPRefresh", &SearchForm::IPRefreshClick},
        {"BitBtn1", &SearchForm::BitBtn1Click},           {"RadioButton1", &SearchForm::RadioButton1Click},
        {"RadioButton2", &SearchForm::RadioButton2Click}, {"Alter", &SearchForm::AlterClick},
    };
    for (const Binding& click : Clicks) {
        if (id == controlIdOf(click.control)) runHandler(click.handler);
    }
}

void TSearchFrm::runHandler(void (presenter::SearchForm::*handler)()) {
    runHandler([this, handler] { (m_form.get()->*handler)(); });
}

void TSearchFrm::runHandler(const std::function<void()>& handler) {
    ++m_handlerDepth;
    handler();
    --m_handlerDepth;
    // If a handler pumps messages and a click starts a second one, the depth goes 1, 2, 1, 0, and
    // only the last step closes the window. m_window is tested because the handler may have seen
    // it destroyed already.
    if (m_handlerDepth == 0 && m_closeWanted && m_window) {
        m_closeWanted = false;
        DestroyWindow(m_window);
    }
}

LRESULT CALLBACK TSearchFrm::targetFieldProc(HWND field, UINT message, WPARAM wParam, LPARAM lParam) {
    // The field's window procedure is replaced by this one, and the property leads back to the
    // form's object; without it the default procedure is used.
    auto* frm = static_cast<TSearchFrm*>(GetPropA(field, "OmbrixSearchFrm"));
    if (message == WM_CHAR && frm) {
        char key = static_cast<char>(wParam);
        key = presenter::SearchForm::Edit1KeyPress(key);
        // A null from the filter swallows the keystroke: the edit control never sees it.
        if (key == '\0') return 0;
        // Through unsigned char, because a signed char above 127 would be sign-extended into a
        // wrong character code.
        wParam = static_cast<unsigned char>(key);
    }
    const WNDPROC next = frm ? frm->m_targetFieldDefault : DefWindowProcA;
    // The property goes with the field's last message; next was read beforehand, so that message
    // still reaches the original procedure.
    if (message == WM_NCDESTROY) RemovePropA(field, "OmbrixSearchFrm");
    return CallWindowProcA(next, field, message, wParam, lParam);
}

void TSearchFrm::dispatch(MSG& message) {
    const bool tab = message.message == WM_KEYDOWN && message.wParam == VK_TAB && m_window &&
                     (message.hwnd == m_window || IsChild(m_window, message.hwnd));
    // With no control able to take the focus this is false, and the Tab is dispatched like any
    // other key.
    if (tab && moveFocusAlongTabOrder(GetKeyState(VK_SHIFT) < 0)) return;
    // Escape in the Site window hands the keyboard back to the grid, the Site window left open.
    HWND site = m_siteFrm ? m_siteFrm->window() : nullptr;
    if (message.message == WM_KEYDOWN && message.wParam == VK_ESCAPE && site &&
        (message.hwnd == site || IsChild(site, message.hwnd))) {
        SetActiveWindow(m_window);
        SetFocus(m_grid->window());
        return;
    }
    TranslateMessage(&message);
    DispatchMessageA(&message);
}

// The design's tab order, over the controls that can take the focus now; a radio button only
// while it is the chosen one.
bool TSearchFrm::moveFocusAlongTabOrder(bool backwards) {
    std::vector<HWND> chain;
    for (const design::Control* d : design::tabChain()) {
        HWND control = m_controls.at(d->name);
        if (!canTakeFocus(control, m_window)) continue;
        if (d->kind == design::Kind::RadioButton && SendMessageA(control, BM_GETCHECK, 0, 0) != BST_CHECKED) continue;
        chain.push_back(control);
    }
    if (chain.empty()) return false;
    HWND focus = GetFocus();
    auto at = std::find(chain.begin(), chain.end(), focus);
    // When the focus is on none of these controls, Tab starts at the first and Shift+Tab at the
    // last.
    std::size_t next = 0;
    if (at != chain.end()) {
        const std::size_t here = static_cast<std::size_t>(at - chain.begin());
        // Adding the size before taking one away keeps the unsigned index from wrapping: of 5
        // controls, back from 0 is (0 + 5 - 1) % 5 = 4.
        next = backwards ? (here + chain.size() - 1) % chain.size() : (here + 1) % chain.size();
    } else if (backwards) {
        next = chain.size() - 1;
    }
    SetFocus(chain[next]);
    // A field reached by Tab has its text selected, as in the system's dialogs; the report does not.
    char className[16] = {};
    GetClassNameA(chain[next], className, sizeof className);
    const bool singleLine = (GetWindowLongA(chain[next], GWL_STYLE) & ES_MULTILINE) == 0;
    // The class is compared too, since the same style bit means something else for a button.
    if (lstrcmpiA(className, "Edit") == 0 && singleLine) SendMessageA(chain[next], EM_SETSEL, 0, -1);
    return true;
}

void TSearchFrm::show() {
    RECT frame;
    GetWindowRect(m_window, &frame);
    const int width = frame.right - frame.left, height = frame.bottom - frame.top;
    const int left = (GetSystemMetrics(SM_CXSCREEN) - width) / 2;
    const int top = (GetSystemMetrics(SM_CYSCREEN) - height) / 2;
    // A window larger than the screen would get a negative corner; zero keeps its title bar in
    // reach.
    SetWindowPos(m_window, nullptr, std::max(0, left), std::max(0, top), 0, 0, SWP_NOSIZE | SWP_NOZORDER);
    // From here on destroying the window ends the message loop, see WM_DESTROY.
    m_shown = true;
    ShowWindow(m_window, SW_SHOWNORMAL);
    UpdateWindow(m_window);
}

bool TSearchFrm::designedReadOnly(HWND control) const {
    for (const design::Control& d : design::controls()) {
        if (d.readOnly && m_controls.at(d.name) == control) return true;
    }
    return false;
}

std::string TSearchFrm::text(std::string_view control) { return textOf(m_controls.at(control)); }

void TSearchFrm::setText(std::string_view control, const std::string& text) { setTextOf(m_controls.at(control), text); }

void TSearchFrm::appendLines(std::string_view control, const std::vector<std::string>& lines) {
    HWND memo = m_controls.at(control);
    std::string report = textOf(memo);
    // The break comes before each line, so the first new line does not run on from the old text.
    // An edit control breaks lines at CR LF, not at a bare LF.
    for (const auto& line : lines) report += "\r\n" + line;
    setTextOf(memo, report);
}

void TSearchFrm::setEnabled(std::string_view control, bool enabled) { EnableWindow(m_controls.at(control), enabled); }

void TSearchFrm::setShown(std::string_view control, bool shown) {
    ShowWindow(m_controls.at(control), shown ? SW_SHOW : SW_HIDE);
}

bool TSearchFrm::isChecked(std::string_view control) {
    return SendMessageA(m_controls.at(control), BM_GETCHECK, 0, 0) == BST_CHECKED;
}

void TSearchFrm::setProgress(std::string_view control, int position) {
    SendMessageA(m_controls.at(control), PBM_SETPOS, static_cast<WPARAM>(position), 0);
}

// The argument is not needed: the grid holds a reference to its table from its creation and reads
// that again.
void TSearchFrm::showTable(const discovery::DeviceTable&) { m_grid->reload(); }

int TSearchFrm::currentRow() { return m_grid->currentRow(); }

void TSearchFrm::showRowLooks(const std::vector<std::optional<presenter::RowLook>>& looks) { m_grid->setLooks(looks); }

void TSearchFrm::showDoorLines(const std::vector<presenter::DoorLine>& lines, bool bringForward,
                               const std::optional<design::Rect>& kept) {
    if (!m_siteFrm && !bringForward) return;
    if (!m_siteFrm) {
        m_siteFrm = SiteFrm::create(
            m_window, m_scale, fontOf(design::WindowFont),
            [this](int line) { runHandler([this, line] { m_form->siteDoorChosen(line); }); },
            [this](const design::Rect& frame) { m_form->keepSiteWindowPlace(frame); });
        m_siteFrm->setMenu([this](int line) { return m_form->siteMenu(line); },
                           [this](int line, const protocol::MacAddress& with) {
                               runHandler([this, line, with] { m_form->replaceDoorWith(line, with); });
                           });
    }
    m_siteFrm->showLines(lines);
    if (bringForward) m_siteFrm->bringForward(kept);
}

void TSearchFrm::selectRow(int row) { m_grid->selectRow(row); }

std::optional<std::string> TSearchFrm::askText(const design::TextQuestion& question, const std::string& proposed) {
    return askTextInBox(m_window, m_scale, fontOf(design::WindowFont), question, proposed);
}

void TSearchFrm::askAddresses(presenter::AddressesForm& form) {
    runAddressesDialog(
        m_window, m_scale, [this](const design::Font& font) { return fontOf(font); }, form);
}

// Bounded, so that a stream of messages cannot hold the sweep here.
void TSearchFrm::processPendingEvents() {
    MSG message;
    // Messages beyond the thousandth stay in the queue for the next call.
    for (int handled = 0; handled < 1000 && PeekMessageA(&message, nullptr, 0, 0, PM_REMOVE); ++handled) {
        if (message.message == WM_QUIT) {
            PostQuitMessage(static_cast<int>(message.wParam)); // the main loop's to take
            return;
        }
        // Handlers started from here nest inside the one that is running, which is why WM_CLOSE
        // looks at the depth.
        dispatch(message);
    }
}

void TSearchFrm::closeWindow() {
    // Posted, not sent, so the caller returns before the close is handled, and it goes through the
    // same decision as the user's own close.
    if (m_window) PostMessageA(m_window, WM_CLOSE, 0, 0);
}

} // namespace ombrix::ui
