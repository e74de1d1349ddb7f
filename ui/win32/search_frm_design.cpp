// Builds the window from design/: each control of the table becomes its Windows control under
// its designer name and identifier, in the table's order. A later sibling is put above an
// earlier one, as the design overlaps them, so the Tab key follows the design's tab order
// rather than the windows' stacking (search_frm.cpp). Sizes are the design's pixels times the
// screen's scale (dpi_scale.h).
#include "design/window_design.h"
#include "ui/win32/container_window.h"
#include "ui/win32/control_ids.h"
#include "ui/win32/device_grid.h"
#include "ui/win32/search_frm.h"

#include <commctrl.h>

#include <stdexcept>
#include <string>

namespace ombrix::ui {
namespace {

// Without WS_THICKFRAME the border cannot be dragged. WS_CLIPCHILDREN keeps the window's own
// painting off its controls. createWindow uses this one constant both to work out the frame and to
// make the window; two differing styles would give a client area of the wrong size.
constexpr DWORD FrameStyle =
    WS_OVERLAPPED | WS_CAPTION | WS_SYSMENU | WS_MINIMIZEBOX | WS_MAXIMIZEBOX | WS_CLIPCHILDREN;
constexpr int IconResource = 1;

// A colour with no fixed RGB value takes the system's window text colour, read once, when the
// label is made.
COLORREF inkOf(design::Colour colour) {
    if (auto rgb = design::fixedRgb(colour)) return RGB(rgb->red, rgb->green, rgb->blue);
    return GetSysColor(COLOR_WINDOWTEXT);
}

// Win32 wants edges where the design keeps sizes: left 10 and width 50 give right 60, the first
// pixel outside. makeControl subtracts the edges again to get the width and height.
RECT windowRect(const design::Rect& r) { return {r.left, r.top, r.left + r.width, r.top + r.height}; }

// The static runs the registration on the first call only; later calls reuse its result and ignore
// their argument. A failed registration is remembered too, so each later call throws again without
// a new try.
const char* registerMainClass(WNDPROC procedure) {
    static const bool registered = [procedure] {
        HINSTANCE instance = GetModuleHandleA(nullptr);
        WNDCLASSEXA windowClass{};
        windowClass.cbSize = sizeof windowClass;
        windowClass.lpfnWndProc = procedure;
        windowClass.hInstance = instance;
        windowClass.hIcon = static_cast<HICON>(LoadImageA(instance, MAKEINTRESOURCEA(IconResource), IMAGE_ICON,
                                                          GetSystemMetrics(SM_CXICON), GetSystemMetrics(SM_CYICON), 0));
        windowClass.hIconSm =
            static_cast<HICON>(LoadImageA(instance, MAKEINTRESOURCEA(IconResource), IMAGE_ICON,
                                          GetSystemMetrics(SM_CXSMICON), GetSystemMetrics(SM_CYSMICON), 0));
        windowClass.hCursor = LoadCursorA(nullptr, IDC_ARROW);
        // A system colour stands in for a class brush as its index plus one, which keeps index 0
        // apart from a null brush.
        windowClass.hbrBackground = reinterpret_cast<HBRUSH>(COLOR_BTNFACE + 1);
        windowClass.lpszClassName = WindowClassName;
        return RegisterClassExA(&windowClass) != 0;
    }();
    if (!registered) throw std::runtime_error("The window class could not be registered");
    return WindowClassName;
}

} // namespace

// At 96 dots per inch the design's own face; scaled, its TrueType form, which has every size.
HFONT TSearchFrm::fontOf(const design::Font& font) {
    // The key is the unscaled height and the weight. The face depends on the scale alone, and the
    // colour is no part of a font (labels keep theirs in m_labelInk), so neither needs a place in
    // the key.
    const auto key = std::make_pair(font.pixelHeight, font.bold);
    if (auto found = m_fonts.find(key); found != m_fonts.end()) return found->second;
    const char* face = m_scale.dotsPerInch() == 96 ? "MS Sans Serif" : "Microsoft Sans Serif";
    // A negative height asks for the height of the characters rather than of the whole cell: 12
    // design pixels at 144 dots per inch are passed as -18.
    HFONT made = CreateFontA(-m_scale.px(font.pixelHeight), 0, 0, 0, font.bold ? FW_BOLD : FW_NORMAL, FALSE, FALSE,
                             FALSE, DEFAULT_CHARSET, OUT_DEFAULT_PRECIS, CLIP_DEFAULT_PRECIS, DEFAULT_QUALITY,
                             DEFAULT_PITCH | FF_SWISS, face);
    // Controls with the same height and weight share this handle, so none of them may delete the
    // font it was given.
    m_fonts.emplace(key, made);
    return made;
}

void TSearchFrm::createWindow() {
    const char* className = registerMainClass(&TSearchFrm::windowProc);
    // The design gives the size of the client area; AdjustWindowRectEx adds the caption and
    // borders around it, which moves left and top below zero. Hence the differences, not the right
    // and bottom edges, are passed on as the window's size.
    RECT frame{0, 0, m_scale.px(design::ClientWidth), m_scale.px(design::ClientHeight)};
    AdjustWindowRectEx(&frame, FrameStyle, FALSE, 0);
    const std::string caption(design::WindowCaption);
    // The returned handle is not taken here. `this` travels as the creation parameter, and the
    // check below relies on the window procedure having set m_window while this call ran.
    CreateWindowExA(0, className, caption.c_str(), FrameStyle, CW_USEDEFAULT, CW_USEDEFAULT, frame.right - frame.left,
                    frame.bottom - frame.top, nullptr, nullptr, GetModuleHandleA(nullptr), this);
    if (!m_window) throw std::runtime_error("The window could not be created");
    SendMessageA(m_window, WM_SETFONT, reinterpret_cast<WPARAM>(fontOf(design::WindowFont)), FALSE);
}

void TSearchFrm::makeControls() {
    // The window goes in first, under its own design name, so that outermost controls find their
    // parent in the same map. A parent must stand before its children in the table, or at()
    // throws.
    m_controls.emplace(design::WindowName, m_window);
    for (const design::Control& d : design::controls()) {
        HWND control = makeControl(d, m_controls.at(d.parent));
        if (!control) throw std::runtime_error("The control " + std::string(d.name) + " could not be created");
        SetWindowPos(control, HWND_TOP, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE | SWP_NOACTIVATE);
        SendMessageA(control, WM_SETFONT, reinterpret_cast<WPARAM>(fontOf(d.font)), FALSE);
        // The map keeps views of the names, not copies, so the design's name strings must outlive
        // it.
        m_controls.emplace(d.name, control);
    }
}

// Positions are relative to the parent, which may be a container. A null result means that
// creation failed, and makeControls turns it into an exception naming the control.
HWND TSearchFrm::makeControl(const design::Control& d, HWND parent) {
    const RECT rect = windowRect(m_scale.rect(d.rect));
    const int id = controlIdOf(d.name);
    const std::string caption(d.caption);
    // Siblings overlap in the design; WS_CLIPSIBLINGS stops a lower one from painting over those
    // above it. This style reaches only the controls built through `make` below.
    DWORD style = WS_CHILD | WS_CLIPSIBLINGS | (d.visible ? WS_VISIBLE : 0) | (d.enabled ? 0 : WS_DISABLED);
    // For a child window the menu parameter carries the control's identifier, widened through
    // INT_PTR to the size of a handle.
    auto make = [&](DWORD exStyle, const char* className, DWORD ownStyle) {
        return CreateWindowExA(exStyle, className, caption.c_str(), style | ownStyle, rect.left, rect.top,
                               rect.right - rect.left, rect.bottom - rect.top, parent,
                               reinterpret_cast<HMENU>(static_cast<INT_PTR>(id)), GetModuleHandleA(nullptr), nullptr);
    };
    switch (d.kind) {
    case design::Kind::GroupBox:
        return createContainer(parent, id, rect, caption.c_str(), ContainerFrame::GroupBox, fontOf(d.font));
    case design::Kind::Panel:
        return createContainer(parent, id, rect, caption.c_str(), ContainerFrame::Panel, fontOf(d.font));
    case design::Kind::Memo: {
        // The design's one empty line is the empty text.
        return make(WS_EX_CLIENTEDGE, "EDIT",
                    ES_MULTILINE | ES_AUTOVSCROLL | ES_OEMCONVERT | WS_VSCROLL | (d.readOnly ? ES_READONLY : 0));
    }
    case design::Kind::Edit: {
        HWND field = make(WS_EX_CLIENTEDGE, "EDIT", WS_TABSTOP | ES_AUTOHSCROLL | (d.readOnly ? ES_READONLY : 0));
        // The limit holds for what the user types or pastes; text set by the program is not cut by
        // it.
        if (field && d.maxLength != design::NoLimit) SendMessageA(field, EM_LIMITTEXT, d.maxLength, 0);
        return field;
    }
    case design::Kind::Label: {
        // The usage note wraps at spaces; the captions are sized to their text and do not.
        const bool wraps = d.name == design::WrappingLabel;
        HWND label = make(0, "STATIC", SS_NOPREFIX | (wraps ? SS_LEFT : SS_LEFTNOWORDWRAP));
        // A static control stores no text colour; its parent supplies one when asked by
        // WM_CTLCOLORSTATIC, which names the label by its handle. So the ink is filed under the
        // handle.
        if (label) m_labelInk.emplace(label, inkOf(d.font.colour));
        return label;
    }
    case design::Kind::Button: return make(0, "BUTTON", WS_TABSTOP | BS_PUSHBUTTON);
    case design::Kind::RadioButton: {
        const bool first = d.name == design::FirstRadioButton;
        // WS_GROUP opens the group within which BS_AUTORADIOBUTTON clears the other button when
        // one is chosen, so only the first button carries it.
        HWND radio = make(0, "BUTTON", WS_TABSTOP | BS_AUTORADIOBUTTON | (first ? WS_GROUP : 0));
        if (radio) SendMessageA(radio, BM_SETCHECK, d.checked ? BST_CHECKED : BST_UNCHECKED, 0);
        return radio;
    }
    case design::Kind::ProgressBar: {
        HWND bar = make(0, PROGRESS_CLASSA, 0);
        if (bar) {
            // The 32-bit message takes the limits whole, where PBM_SETRANGE would cut them to 16
            // bits.
            SendMessageA(bar, PBM_SETRANGE32, 0, design::ProgressMaximum);
            SendMessageA(bar, PBM_SETPOS, 0, 0);
        }
        return bar;
    }
    case design::Kind::Grid: {
        // The grid is built on the session's device table, so m_form must exist before
        // makeControls runs.
        m_grid = DeviceGrid::create(parent, id, rect, m_scale, fontOf(d.font), m_form->session().deviceTable());
        // The style with WS_VISIBLE is not passed to the grid, so a grid the design hides is
        // hidden afterwards.
        if (!d.visible) ShowWindow(m_grid->window(), SW_HIDE);
        return m_grid->window();
    }
    }
    // A kind without a case ends here and is reported by makeControls like a failed creation.
    return nullptr;
}

// The designer names as members, for the handlers; and Edit1's key filter.
void TSearchFrm::takeControls() {
// The name serves as both member and key: OMBRIX_TAKE(IP1) becomes IP1 = m_controls.at("IP1"). A
// name absent from the design therefore throws at start-up instead of leaving a null handle for a
// later handler.
#define OMBRIX_TAKE(name) name = m_controls.at(#name)
    OMBRIX_TAKE(Memo);
    OMBRIX_TAKE(IP1), OMBRIX_TAKE(IP2), OMBRIX_TAKE(IP3), OMBRIX_TAKE(IP4);
    OMBRIX_TAKE(Mask1), OMBRIX_TAKE(Mask2), OMBRIX_TAKE(Mask3), OMBRIX_TAKE(Mask4);
    OMBRIX_TAKE(GW1), OMBRIX_TAKE(GW2), OMBRIX_TAKE(GW3), OMBRIX_TAKE(GW4);
    OMBRIX_TAKE(Alter), OMBRIX_TAKE(MacS), OMBRIX_TAKE(SIP1), OMBRIX_TAKE(Edit6), OMBRIX_TAKE(Edit7);
    OMBRIX_TAKE(IPRefresh), OMBRIX_TAKE(ExitFrm), OMBRIX_TAKE(BitBtn1), OMBRIX_TAKE(StringGrid);
    OMBRIX_TAKE(GroupBox1), OMBRIX_TAKE(RadioButton1), OMBRIX_TAKE(RadioButton2), OMBRIX_TAKE(Edit1);
    OMBRIX_TAKE(ProgressBar1);
#undef OMBRIX_TAKE
    // A static procedure receives only the field's handle; the property ties that handle to this
    // object. It is set before the procedure is swapped, so it is there from the first message the
    // new procedure gets.
    SetPropA(Edit1, "OmbrixSearchFrm", this);
    m_targetFieldDefault = reinterpret_cast<WNDPROC>(
        SetWindowLongPtrA(Edit1, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(&TSearchFrm::targetFieldProc)));
}

} // namespace ombrix::ui
