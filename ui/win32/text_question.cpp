/*
 * Asks for one line of text in a modal box centred over its owner and returns it as UTF-8, or
 * nothing when the box is cancelled or closed. run builds the window and its controls and then
 * waits in runModal, while handle receives the window's messages and records the outcome in
 * m_answer and m_closed. Only OK fills m_answer, so an empty text confirmed with OK differs from a
 * cancelled question.
 */
#include "ui/win32/text_question.h"

#include "ui/win32/modal_loop.h"
#include "ui/win32/wide_text.h"
#include "ui/win32/window_class.h"

#include <stdexcept>

namespace ombrix::ui {
namespace {

constexpr const char* ClassName = "OmbrixTextQuestion";
constexpr int FieldId = 100;
// In pixels at 96 dots per inch.
constexpr int Width = 360, Height = 104, Margin = 12, ButtonWidth = 89, ButtonHeight = 25;

class TextQuestionBox {
public:
    std::optional<std::string> run(HWND owner, const DpiScale& scale, HFONT font, const design::TextQuestion& question,
                                   const std::string& proposed) {
        registerWindowClass(ClassName, OwnedWindow<TextQuestionBox>::procedure, 0,
                            reinterpret_cast<HBRUSH>(COLOR_BTNFACE + 1));
        constexpr DWORD Style = WS_POPUP | WS_CAPTION | WS_SYSMENU;
        RECT frame{0, 0, scale.px(Width), scale.px(Height)};
        AdjustWindowRectEx(&frame, Style, FALSE, WS_EX_DLGMODALFRAME);
        const int width = frame.right - frame.left, height = frame.bottom - frame.top;
        // Half the difference in size goes on each side: over an owner from 100 to 900, a box 370
        // wide starts at 100 + (800 - 370) / 2 = 315.
        RECT over{};
        GetWindowRect(owner, &over);
        const std::string title(question.title); // the design's, ASCII
        CreateWindowExA(WS_EX_DLGMODALFRAME | WS_EX_CONTROLPARENT, ClassName, title.c_str(), Style,
                        over.left + (over.right - over.left - width) / 2,
                        over.top + (over.bottom - over.top - height) / 2, width, height, owner, nullptr,
                        GetModuleHandleA(nullptr), this);
        // m_window is filled during the creation call, through the `this` passed to it, and add
        // needs it as the parent of every control.
        if (!m_window) throw std::runtime_error("The box for the text could not be created");
        const int inner = Width - 2 * Margin;
        add(L"STATIC", wideFromUtf8(std::string(question.prompt)), 0, 0, {Margin, Margin, inner, 16}, scale, font);
        HWND field = add(L"EDIT", wideFromUtf8(proposed), WS_TABSTOP | ES_AUTOHSCROLL, FieldId,
                         {Margin, Margin + 20, inner, 21}, scale, font, WS_EX_CLIENTEDGE);
        // The limit counts UTF-16 units, not bytes of the UTF-8 answer, and binds only what the
        // user enters: a longer proposed text stays whole.
        SendMessageW(field, EM_SETLIMITTEXT, static_cast<WPARAM>(question.maxLength), 0);
        // The buttons are laid out from the right edge: Cancel starts at 360 - 12 - 89 = 259, OK
        // at 360 - 12 - 178 - 6 = 164 and ends at 253, which leaves a gap of 6.
        add(L"BUTTON", L"OK", WS_TABSTOP | BS_DEFPUSHBUTTON, IDOK,
            {Width - Margin - 2 * ButtonWidth - 6, Height - Margin - ButtonHeight, ButtonWidth, ButtonHeight}, scale,
            font);
        add(L"BUTTON", L"Cancel", WS_TABSTOP | BS_PUSHBUTTON, IDCANCEL,
            {Width - Margin - ButtonWidth, Height - Margin - ButtonHeight, ButtonWidth, ButtonHeight}, scale, font);
        runModal(owner, m_window, field, m_closed);
        return m_answer;
    }

private:
    // Takes the rectangle in unscaled pixels and scales it here, so callers must not scale it
    // themselves. It throws rather than return null, so run uses the field without a test.
    HWND add(const wchar_t* kind, const std::wstring& text, DWORD style, int id, design::Rect rect,
             const DpiScale& scale, HFONT font, DWORD extended = 0) {
        const auto r = scale.rect(rect);
        HWND control = CreateWindowExW(extended, kind, text.c_str(), WS_CHILD | WS_VISIBLE | style, r.left, r.top,
                                       r.width, r.height, m_window, reinterpret_cast<HMENU>(static_cast<INT_PTR>(id)),
                                       GetModuleHandleW(nullptr), nullptr);
        if (!control) throw std::runtime_error("A control of the box for the text could not be created");
        SendMessageW(control, WM_SETFONT, reinterpret_cast<WPARAM>(font), FALSE);
        return control;
    }

    LRESULT handle(UINT message, WPARAM wParam, LPARAM lParam) {
        switch (message) {
        // Only the flag is set; the default handling would destroy the window at once.
        case WM_CLOSE: m_closed = true; return 0;
        case WM_COMMAND:
            if (LOWORD(wParam) == IDOK) {
                HWND field = GetDlgItem(m_window, FieldId);
                // One place more than the length, for the terminating null that GetWindowTextW
                // writes. The resize then keeps the count it returns, without the null: "abc"
                // needs four places and keeps three.
                std::wstring text(static_cast<std::size_t>(GetWindowTextLengthW(field)) + 1, L'\0');
                text.resize(
                    static_cast<std::size_t>(GetWindowTextW(field, text.data(), static_cast<int>(text.size()))));
                m_answer = utf8FromWide(text);
                m_closed = true;
            }
            // m_answer stays empty, which run returns as no answer.
            if (LOWORD(wParam) == IDCANCEL) m_closed = true;
            return 0;
        default: break;
        }
        return DefWindowProcA(m_window, message, wParam, lParam);
    }

    friend struct OwnedWindow<TextQuestionBox>;
    HWND m_window = nullptr;
    bool m_closed = false;
    std::optional<std::string> m_answer;
};

} // namespace

std::optional<std::string> askTextInBox(HWND owner, const DpiScale& scale, HFONT font,
                                        const design::TextQuestion& question, const std::string& proposed) {
    // A new box for each question starts with m_closed false and no earlier answer.
    TextQuestionBox box;
    return box.run(owner, scale, font, question, proposed);
}

} // namespace ombrix::ui
