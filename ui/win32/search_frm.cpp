#include "ui/win32/search_frm.h"

#include "design/window_design.h"
#include "ui/win32/control_ids.h"
#include "ui/win32/device_grid.h"

#include <commctrl.h>

#include <algorithm>

namespace ombrix::ui {
namespace {

std::string textOf(HWND control) {
    const int length = GetWindowTextLengthA(control);
    std::string text(static_cast<std::size_t>(std::max(0, length)) + 1, '\0');
    const int copied = GetWindowTextA(control, text.data(), length + 1);
    text.resize(static_cast<std::size_t>(std::max(0, copied)));
    return text;
}

void setText(HWND control, const std::string& text) { SetWindowTextA(control, text.c_str()); }

// Enabled and shown, and so are all the windows it lies in.
bool canTakeFocus(HWND control, HWND top) {
    for (HWND w = control; w && w != top; w = GetParent(w)) {
        if (!IsWindowEnabled(w) || !IsWindowVisible(w)) return false;
    }
    return true;
}

} // namespace

TSearchFrm::TSearchFrm(SearchFrmServices services, const DpiScale& scale) : m_boxes(services.boxes), m_scale(scale) {
    auto runOnUiThread = [this](std::function<void()> call) { m_postedCalls.post(std::move(call)); };
    session::SessionView& view = *this;
    m_session = std::make_unique<session::Session>(services.session, view, runOnUiThread);
    try {
        createWindow();
        makeControls();
        takeControls();
        m_postedCalls.setWindow(m_window);
        m_session->start();
    } catch (...) {
        // No destructor runs for a half-made window: take it down before its object goes.
        m_postedCalls.setWindow(nullptr);
        if (m_window) DestroyWindow(m_window);
        throw;
    }
}

TSearchFrm::~TSearchFrm() {
    // The grid reads the session's table, so the window goes first; the session then closes
    // the endpoint, and calls the listener posts after that are never run.
    m_postedCalls.setWindow(nullptr);
    if (m_window && IsWindow(m_window)) DestroyWindow(m_window);
    m_grid.reset();
    m_session.reset();
    for (auto& [key, font] : m_fonts) DeleteObject(font);
}

void TSearchFrm::ExitFrmClick() { m_session->exit(); }

void TSearchFrm::IPRefreshClick() { m_session->refresh(chosenMode(), textOf(Edit1)); }

void TSearchFrm::BitBtn1Click() { m_session->stop(); }

void TSearchFrm::RadioButton1Click() { m_session->chooseMode(chosenMode()); }

void TSearchFrm::RadioButton2Click() { m_session->chooseMode(chosenMode()); }

void TSearchFrm::Edit1KeyPress(char& key) { key = session::Session::filterTargetKey(key); }

void TSearchFrm::StringGridClick() { m_session->pickRow(m_grid->currentRow()); }

void TSearchFrm::StringGridDblClick() { m_session->openWebPage(m_grid->currentRow()); }

void TSearchFrm::AlterClick() { m_session->alter(editorFields()); }

LRESULT CALLBACK TSearchFrm::windowProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
    if (message == WM_NCCREATE) {
        auto* frm = static_cast<TSearchFrm*>(reinterpret_cast<CREATESTRUCTA*>(lParam)->lpCreateParams);
        frm->m_window = window;
        SetWindowLongPtrA(window, GWLP_USERDATA, reinterpret_cast<LONG_PTR>(frm));
    }
    auto* frm = reinterpret_cast<TSearchFrm*>(GetWindowLongPtrA(window, GWLP_USERDATA));
    if (!frm) return DefWindowProcA(window, message, wParam, lParam);
    return frm->handle(message, wParam, lParam);
}

LRESULT TSearchFrm::handle(UINT message, WPARAM wParam, LPARAM lParam) {
    switch (message) {
    case WM_COMMAND:
        if (lParam != 0) command(LOWORD(wParam), HIWORD(wParam));
        return 0;
    case WM_CTLCOLORSTATIC: {
        // Read-only fields keep the field colour, as the design's fields do; the system would grey them.
        if (reinterpret_cast<HWND>(lParam) == MacS || reinterpret_cast<HWND>(lParam) == Memo) {
            SetBkColor(reinterpret_cast<HDC>(wParam), GetSysColor(COLOR_WINDOW));
            SetTextColor(reinterpret_cast<HDC>(wParam), GetSysColor(COLOR_WINDOWTEXT));
            return reinterpret_cast<LRESULT>(GetSysColorBrush(COLOR_WINDOW));
        }
        auto ink = m_labelInk.find(reinterpret_cast<HWND>(lParam));
        if (ink == m_labelInk.end()) break;
        auto dc = reinterpret_cast<HDC>(wParam);
        SetTextColor(dc, ink->second);
        SetBkColor(dc, GetSysColor(COLOR_BTNFACE));
        return reinterpret_cast<LRESULT>(GetSysColorBrush(COLOR_BTNFACE));
    }
    case PostedCalls::Message: runHandler([this] { m_postedCalls.runAll(); }); return 0;
    case WM_CLOSE:
        if (m_handlerDepth == 0) {
            DestroyWindow(m_window);
        } else if (m_session->requestClose()) {
            m_closeWanted = true; // after the running handler, as the design's loop does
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
        SetWindowLongPtrA(m_window, GWLP_USERDATA, 0);
        m_window = nullptr;
        return 0;
    default: break;
    }
    return DefWindowProcA(m_window, message, wParam, lParam);
}

void TSearchFrm::command(int id, int code) {
    if (id == controlIdOf("StringGrid")) {
        if (code == GridPickedCode) runHandler(&TSearchFrm::StringGridClick);
        if (code == GridDoubleClickedCode) runHandler(&TSearchFrm::StringGridDblClick);
        return;
    }
    if (code != BN_CLICKED) return;
    struct Binding {
        std::string_view control;
        void (TSearchFrm::*handler)();
    };
    static constexpr Binding Clicks[] = {
        {"ExitFrm", &TSearchFrm::ExitFrmClick},           {"IPRefresh", &TSearchFrm::IPRefreshClick},
        {"BitBtn1", &TSearchFrm::BitBtn1Click},           {"RadioButton1", &TSearchFrm::RadioButton1Click},
        {"RadioButton2", &TSearchFrm::RadioButton2Click}, {"Alter", &TSearchFrm::AlterClick},
    };
    for (const Binding& click : Clicks) {
        if (id == controlIdOf(click.control)) runHandler(click.handler);
    }
}

void TSearchFrm::runHandler(void (TSearchFrm::*handler)()) {
    runHandler([this, handler] { (this->*handler)(); });
}

void TSearchFrm::runHandler(const std::function<void()>& handler) {
    ++m_handlerDepth;
    try {
        handler();
    } catch (const std::exception& error) {
        m_boxes.showException(error.what());
    } catch (...) {
        m_boxes.showException("");
    }
    --m_handlerDepth;
    if (m_handlerDepth == 0 && m_closeWanted && m_window) {
        m_closeWanted = false;
        DestroyWindow(m_window);
    }
}

LRESULT CALLBACK TSearchFrm::targetFieldProc(HWND field, UINT message, WPARAM wParam, LPARAM lParam) {
    auto* frm = static_cast<TSearchFrm*>(GetPropA(field, "OmbrixSearchFrm"));
    if (message == WM_CHAR && frm) {
        char key = static_cast<char>(wParam);
        frm->Edit1KeyPress(key);
        if (key == '\0') return 0;
        wParam = static_cast<unsigned char>(key);
    }
    const WNDPROC next = frm ? frm->m_targetFieldDefault : DefWindowProcA;
    if (message == WM_NCDESTROY) RemovePropA(field, "OmbrixSearchFrm");
    return CallWindowProcA(next, field, message, wParam, lParam);
}

void TSearchFrm::dispatch(MSG& message) {
    const bool tab = message.message == WM_KEYDOWN && message.wParam == VK_TAB && m_window &&
                     (message.hwnd == m_window || IsChild(m_window, message.hwnd));
    if (tab && moveFocusAlongTabOrder(GetKeyState(VK_SHIFT) < 0)) return;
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
    std::size_t next = 0;
    if (at != chain.end()) {
        const std::size_t here = static_cast<std::size_t>(at - chain.begin());
        next = backwards ? (here + chain.size() - 1) % chain.size() : (here + 1) % chain.size();
    } else if (backwards) {
        next = chain.size() - 1;
    }
    SetFocus(chain[next]);
    // A field reached by Tab has its text selected, as in the system's dialogs; the report does not.
    char className[16] = {};
    GetClassNameA(chain[next], className, sizeof className);
    const bool singleLine = (GetWindowLongA(chain[next], GWL_STYLE) & ES_MULTILINE) == 0;
    if (lstrcmpiA(className, "Edit") == 0 && singleLine) SendMessageA(chain[next], EM_SETSEL, 0, -1);
    return true;
}

void TSearchFrm::show() {
    RECT frame;
    GetWindowRect(m_window, &frame);
    const int width = frame.right - frame.left, height = frame.bottom - frame.top;
    const int left = (GetSystemMetrics(SM_CXSCREEN) - width) / 2;
    const int top = (GetSystemMetrics(SM_CYSCREEN) - height) / 2;
    SetWindowPos(m_window, nullptr, std::max(0, left), std::max(0, top), 0, 0, SWP_NOSIZE | SWP_NOZORDER);
    m_shown = true;
    ShowWindow(m_window, SW_SHOWNORMAL);
    UpdateWindow(m_window);
}

session::SearchMode TSearchFrm::chosenMode() const {
    return SendMessageA(RadioButton1, BM_GETCHECK, 0, 0) == BST_CHECKED ? session::SearchMode::Broadcast
                                                                        : session::SearchMode::SpecificAddress;
}

std::vector<HWND> TSearchFrm::groupFields(config::FieldGroup group) const {
    std::vector<HWND> fields;
    for (std::string_view name : design::editorGroupFields(group)) fields.push_back(m_controls.at(name));
    return fields;
}

config::EditorFields TSearchFrm::editorFields() const {
    config::EditorFields fields;
    fields.mac = textOf(MacS);
    auto read = [](const std::vector<HWND>& from, std::array<std::string, 4>& into) {
        for (std::size_t i = 0; i < into.size(); ++i) into[i] = textOf(from[i]);
    };
    read(groupFields(config::FieldGroup::IpAddress), fields.ip);
    read(groupFields(config::FieldGroup::SubnetMask), fields.mask);
    read(groupFields(config::FieldGroup::Gateway), fields.gateway);
    fields.softwareIp = textOf(SIP1);
    fields.softwarePort = textOf(Edit6);
    fields.terminalId = textOf(Edit7);
    return fields;
}

bool TSearchFrm::specificMode() { return SendMessageA(RadioButton2, BM_GETCHECK, 0, 0) == BST_CHECKED; }

std::string TSearchFrm::targetText() { return textOf(Edit1); }

void TSearchFrm::appendMemoLines(const std::vector<std::string>& lines) {
    std::string report = textOf(Memo);
    for (const auto& line : lines) report += "\r\n" + line;
    setText(Memo, report);
}

void TSearchFrm::setTargetText(const std::string& text) { setText(Edit1, text); }

void TSearchFrm::setTargetEnabled(bool enabled) { EnableWindow(Edit1, enabled); }

void TSearchFrm::showTable(const discovery::DeviceTable&) { m_grid->reload(); }

void TSearchFrm::showEditorFields(const config::EditorFields& fields) {
    auto show = [](const std::vector<HWND>& to, const std::array<std::string, 4>& texts) {
        for (std::size_t i = 0; i < texts.size(); ++i) setText(to[i], texts[i]);
    };
    setText(MacS, fields.mac);
    show(groupFields(config::FieldGroup::IpAddress), fields.ip);
    show(groupFields(config::FieldGroup::SubnetMask), fields.mask);
    setText(SIP1, fields.softwareIp);
    setText(Edit6, fields.softwarePort);
    setText(Edit7, fields.terminalId);
    show(groupFields(config::FieldGroup::Gateway), fields.gateway);
}

void TSearchFrm::resetGroup(config::FieldGroup group) {
    for (HWND field : groupFields(group)) setText(field, "0");
}

void TSearchFrm::clearMacField() { setText(MacS, ""); }

void TSearchFrm::setProgress(int position) { SendMessageA(ProgressBar1, PBM_SETPOS, static_cast<WPARAM>(position), 0); }

void TSearchFrm::setBusy(bool busy) {
    EnableWindow(ExitFrm, !busy);
    EnableWindow(Alter, !busy);
    EnableWindow(StringGrid, !busy);
    EnableWindow(GroupBox1, !busy);
    ShowWindow(IPRefresh, busy ? SW_HIDE : SW_SHOW);
    ShowWindow(BitBtn1, busy ? SW_SHOW : SW_HIDE);
}

// Bounded, so that a stream of messages cannot hold the sweep here.
void TSearchFrm::processPendingEvents() {
    MSG message;
    for (int handled = 0; handled < 1000 && PeekMessageA(&message, nullptr, 0, 0, PM_REMOVE); ++handled) {
        if (message.message == WM_QUIT) {
            PostQuitMessage(static_cast<int>(message.wParam)); // the main loop's to take
            return;
        }
        dispatch(message);
    }
}

void TSearchFrm::showMessage(const std::string& text) { m_boxes.showMessage(text); }

void TSearchFrm::showException(const std::string& message) { m_boxes.showException(message); }

void TSearchFrm::closeWindow() {
    if (m_window) PostMessageA(m_window, WM_CLOSE, 0, 0);
}

} // namespace ombrix::ui
