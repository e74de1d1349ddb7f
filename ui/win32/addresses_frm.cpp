/*
 * Shows a modal dialog made from a design table and turns its window messages into calls on a form
 * object. run creates the window, then the controls, then stays in a modal loop until m_closed is
 * set. Messages reach handle, which calls the form; the form reads and writes controls through the
 * DialogControls overrides. addressesControlIdOf gives the same id for a name at creation, lookup
 * and dispatch.
 */
#include "ui/win32/addresses_frm.h"

#include "design/window_design.h"
#include "ui/win32/control_ids.h"
#include "ui/win32/modal_loop.h"
#include "ui/win32/wide_text.h"
#include "ui/win32/window_class.h"

#include <stdexcept>

namespace ombrix::ui {
namespace {

constexpr const char* ClassName = "OmbrixAddressesFrm";
constexpr UINT_PTR TickTimer = 1;
namespace d = design::addresses;

class AddressesDialog final : public presenter::DialogControls {
public:
    AddressesDialog(presenter::AddressesForm& form) : m_form(form) {}

    void run(HWND owner, const DpiScale& scale, const FontOf& fontOf) {
        // Win32 takes a system colour index plus one as a class background brush, so that index 0
        // is not mistaken for no brush.
        registerWindowClass(ClassName, OwnedWindow<AddressesDialog>::procedure, 0,
                            reinterpret_cast<HBRUSH>(COLOR_BTNFACE + 1));
        constexpr DWORD Style = WS_POPUP | WS_CAPTION | WS_SYSMENU;
        // The design gives the client area. AdjustWindowRectEx grows the rectangle outwards by
        // caption and borders, leaving left and top negative, so the outer size is taken as
        // differences. It needs the same styles as the window is created with.
        RECT frame{0, 0, scale.px(d::Width), scale.px(d::Height)};
        AdjustWindowRectEx(&frame, Style, FALSE, WS_EX_DLGMODALFRAME);
        const int width = frame.right - frame.left, height = frame.bottom - frame.top;
        RECT over{};
        GetWindowRect(owner, &over);
        const std::string caption(d::Caption);
        // Centred over the owner: with an owner from 100 to 900 and a width of 400, left is 100 +
        // (800 - 400) / 2 = 300. Style lacks WS_VISIBLE, so creation alone does not show the
        // window and the controls can be made first.
        m_window = CreateWindowExA(WS_EX_DLGMODALFRAME | WS_EX_CONTROLPARENT, ClassName, caption.c_str(), Style,
                                   over.left + (over.right - over.left - width) / 2,
                                   over.top + (over.bottom - over.top - height) / 2, width, height, owner, nullptr,
                                   GetModuleHandleA(nullptr), this);
        if (!m_window) throw std::runtime_error("The Give addresses dialog could not be created");
        makeControls(scale, fontOf);
        runModal(owner, m_window, GetDlgItem(m_window, addressesControlIdOf(d::First)), m_closed);
    }

    std::string text(std::string_view control) override {
        HWND field = item(control);
        // One extra place holds the terminator that GetWindowTextW writes; the count it returns
        // leaves the terminator out, so the resize cuts it off again.
        std::wstring text(static_cast<std::size_t>(GetWindowTextLengthW(field)) + 1, L'\0');
        text.resize(static_cast<std::size_t>(GetWindowTextW(field, text.data(), static_cast<int>(text.size()))));
        return utf8FromWide(text);
    }
    // Edit controls break lines at CR LF, hence the conversion. Setting a single-line edit sends
    // EN_CHANGE before this returns, so the form's fieldChanged can run inside its own setText
    // call.
    void setText(std::string_view control, const std::string& utf8) override {
        SetWindowTextW(item(control), withCrLf(wideFromUtf8(utf8)).c_str());
    }
    void setEnabled(std::string_view control, bool enabled) override { EnableWindow(item(control), enabled); }
    // Only raises the flag; the window stays, so the event that called this can still use the
    // controls.
    void close() override { m_closed = true; }
    // A second call under the same timer id replaces the running timer instead of adding one.
    void startTicking(int ms) override { SetTimer(m_window, TickTimer, static_cast<UINT>(ms), nullptr); }
    void stopTicking() override { KillTimer(m_window, TickTimer); }

private:
    // Throws std::out_of_range for a name the design table does not have.
    HWND item(std::string_view control) const { return GetDlgItem(m_window, addressesControlIdOf(control)); }

    void makeControls(const DpiScale& scale, const FontOf& fontOf) {
        for (const design::Control& c : d::controls()) {
            const auto r = scale.rect(c.rect);
            const std::wstring caption = wideFromUtf8(c.caption);
            const wchar_t* kind = L"EDIT";
            DWORD style = WS_CHILD | WS_VISIBLE;
            DWORD extended = 0;
            switch (c.kind) {
            case design::Kind::Label: kind = L"STATIC"; break;
            case design::Kind::Button:
                kind = L"BUTTON";
                style |= WS_TABSTOP | (c.name == d::PlanButton ? BS_DEFPUSHBUTTON : BS_PUSHBUTTON);
                break;
            case design::Kind::Memo:
                // Without a sideways scroll the edit control breaks lines at its width.
                style |= WS_TABSTOP | WS_VSCROLL | ES_MULTILINE | ES_AUTOVSCROLL |
                         (c.wrapsLines ? 0 : WS_HSCROLL | ES_AUTOHSCROLL) | (c.readOnly ? ES_READONLY : 0);
                extended = WS_EX_CLIENTEDGE;
                break;
            default:
                style |= WS_TABSTOP | ES_AUTOHSCROLL;
                extended = WS_EX_CLIENTEDGE;
                break;
            }
            if (!c.enabled) style |= WS_DISABLED;
            HWND control =
                CreateWindowExW(extended, kind, caption.c_str(), style, r.left, r.top, r.width, r.height, m_window,
                                reinterpret_cast<HMENU>(static_cast<INT_PTR>(addressesControlIdOf(c.name))),
                                GetModuleHandleW(nullptr), nullptr);
            if (!control) throw std::runtime_error("The control " + std::string(c.name) + " could not be created");
            SendMessageW(control, WM_SETFONT, reinterpret_cast<WPARAM>(fontOf(c.font)), FALSE);
            // The limit holds for typing only; setText can put in longer text.
            if (c.kind == design::Kind::Edit && c.maxLength != design::NoLimit) {
                SendMessageW(control, EM_SETLIMITTEXT, static_cast<WPARAM>(c.maxLength), 0);
            }
        }
    }

    LRESULT handle(UINT message, WPARAM wParam, LPARAM lParam) {
        switch (message) {
        // Return presses Plan, never Send.
        case DM_GETDEFID: return MAKELRESULT(addressesControlIdOf(d::PlanButton), DC_HASDEFID);
        // Kept from DefWindowProc, which would destroy the window while the modal loop still runs
        // on it.
        case WM_CLOSE: m_form.cancelClicked(*this); return 0;
        case WM_TIMER:
            if (wParam == TickTimer) m_form.tick(*this);
            return 0;
        case WM_COMMAND: {
            const int id = LOWORD(wParam), code = HIWORD(wParam);
            // IDOK and IDCANCEL are the system's ids for Return and Escape; they lie below
            // FirstControlId, so no design control shares them.
            if (id == IDCANCEL) m_form.cancelClicked(*this); // Escape
            if (code == BN_CLICKED || (id == IDOK && lParam == 0)) {
                if (id == addressesControlIdOf(d::PlanButton) || id == IDOK) m_form.planClicked(*this);
                if (id == addressesControlIdOf(d::Send)) m_form.sendClicked(*this);
                if (id == addressesControlIdOf(d::Cancel)) m_form.cancelClicked(*this);
            }
            // A change in the Plan field is left out, so filling it does not call fieldChanged.
            if (code == EN_CHANGE && id != addressesControlIdOf(d::Plan)) m_form.fieldChanged(*this);
            return 0;
        }
        default: break;
        }
        return DefWindowProcA(m_window, message, wParam, lParam);
    }

    friend struct OwnedWindow<AddressesDialog>;
    presenter::AddressesForm& m_form;
    HWND m_window = nullptr;
    bool m_closed = false;
};

} // namespace

void runAddressesDialog(HWND owner, const DpiScale& scale, const FontOf& fontOf, presenter::AddressesForm& form) {
    AddressesDialog dialog(form);
    dialog.run(owner, scale, fontOf);
}

} // namespace ombrix::ui
