/*
 * Compares live windows with the design tables and returns one line of text per mismatch, so an
 * empty vector means agreement. The public checks share the helpers for client area, place and
 * caption, and font, which append to the caller's vector instead of stopping at the first
 * mismatch. Designed sizes pass through the DpiScale before they meet real pixels, so the scale
 * must be the one the window was built at. Controls are looked up by identifier whenever they are
 * needed and no handle is kept between calls.
 */
#include "tests/win32/window_checks.h"

#include "design/window_design.h"
#include "ui/win32/control_ids.h"

#include <algorithm>
#include <map>
#include <sstream>

namespace ombrix::testing {
namespace {

// MapWindowPoints takes the RECT as two points, hence the count of 2, and moves both corners from
// screen to parent client coordinates, the system the design uses. A control at screen 110,220 in
// a parent whose client area starts at 100,200 comes out at 10,20.
RECT rectInParent(HWND control) {
    RECT r;
    GetWindowRect(control, &r);
    MapWindowPoints(HWND_DESKTOP, GetParent(control), reinterpret_cast<POINT*>(&r), 2);
    return r;
}

// Gives a corner and a size, not two corners: {10, 20, 110, 45} reads "10,20 100x25".
std::string describe(const RECT& r) {
    std::ostringstream out;
    out << r.left << "," << r.top << " " << (r.right - r.left) << "x" << (r.bottom - r.top);
    return out.str();
}

// Kinds whose window text is compared with the design and measured for room; the text of other
// kinds, such as an edit's content, is left alone.
bool hasCaption(design::Kind kind) {
    return kind == design::Kind::Label || kind == design::Kind::Button || kind == design::Kind::RadioButton ||
           kind == design::Kind::GroupBox;
}

// A window's client area against its designed size at 96 dpi.
void checkClientArea(HWND window, std::string_view name, int width, int height, const ui::DpiScale& scale,
                     std::vector<std::string>& out) {
    // GetClientRect sets left and top to zero, so right and bottom are the width and height.
    RECT client;
    GetClientRect(window, &client);
    if (client.right != scale.px(width) || client.bottom != scale.px(height)) {
        out.push_back(std::string(name) + ": client area " + describe(client));
    }
}

// A control's place in its parent and its caption against its design.
void checkPlaceAndCaption(HWND control, const design::Control& d, const ui::DpiScale& scale,
                          std::vector<std::string>& out) {
    const auto expected = scale.rect(d.rect);
    // The design holds a size and RECT holds edges: left 10 with width 100 gives a right edge of
    // 110, one past the last pixel, as GetWindowRect reports it.
    const RECT wanted{expected.left, expected.top, expected.left + expected.width, expected.top + expected.height};
    const RECT actual = rectInParent(control);
    if (!EqualRect(&wanted, &actual)) {
        out.push_back(std::string(d.name) + ": at " + describe(actual) + ", designed " + describe(wanted));
    }
    if (hasCaption(d.kind) && windowText(control) != d.caption) {
        out.push_back(std::string(d.name) + ": caption \"" + windowText(control) + "\"");
    }
}

void checkFont(HWND control, const design::Control& d, const ui::DpiScale& scale, std::vector<std::string>& out) {
    auto differ = [&](const std::string& what) { out.push_back(std::string(d.name) + ": " + what); };
    LOGFONTA font{};
    auto handle = reinterpret_cast<HFONT>(SendMessageA(control, WM_GETFONT, 0, 0));
    // WM_GETFONT answers null for a control left on the system font, and GetObject fails on a
    // handle this process cannot read. Either way there are no fields to compare, so the check
    // ends here.
    if (!handle || !GetObjectA(handle, sizeof font, &font)) return differ("no font");
    // A negative lfHeight asks for character height without internal leading, so a scaled design
    // height of 13 must read -13.
    if (font.lfHeight != -scale.px(d.font.pixelHeight)) differ("font height " + std::to_string(font.lfHeight));
    // Only bold or not bold counts: 400 and 500 both pass as not bold, 700 and above as bold.
    if ((font.lfWeight >= FW_BOLD) != d.font.bold) differ("font weight " + std::to_string(font.lfWeight));
    // The bitmap face is expected at 96 dpi alone; other scales expect the TrueType face, which
    // can be drawn at their sizes.
    const std::string face = scale.dotsPerInch() == 96 ? "MS Sans Serif" : "Microsoft Sans Serif";
    if (face != font.lfFaceName) differ(std::string("font ") + font.lfFaceName);
}

} // namespace

// Sends WM_GETTEXT itself because GetWindowText does not fetch the text of a control in another
// process. The buffer has one character more than the length for the closing null, which the
// returned count leaves out: "Scan" needs 5 and returns 4, and the resize drops the rest.
std::string windowText(HWND window) {
    const auto length = SendMessageA(window, WM_GETTEXTLENGTH, 0, 0);
    std::string text(static_cast<std::size_t>(length) + 1, '\0');
    const auto copied = SendMessageA(window, WM_GETTEXT, text.size(), reinterpret_cast<LPARAM>(text.data()));
    text.resize(static_cast<std::size_t>(copied));
    return text;
}

// Names longer than 63 characters are cut, and a failed call leaves the zeroed buffer, so the
// result is then empty.
std::string classOf(HWND window) {
    char name[64] = {};
    GetClassNameA(window, name, sizeof name);
    return name;
}

// The window's own design name gives back the window itself, so a control's designed parent can be
// looked up by the same call whether it is the window or another control. Null means no descendant
// has the identifier.
HWND controlIn(HWND mainWindow, std::string_view name) {
    if (name == design::WindowName) return mainWindow;
    struct Search {
        int id;
        HWND found;
    } search{ui::controlIdOf(name), nullptr};
    // EnumChildWindows also visits children of children, so a control inside a group is found,
    // where GetDlgItem would see direct children only. Returning FALSE stops at the first match.
    EnumChildWindows(
        mainWindow,
        [](HWND child, LPARAM data) -> BOOL {
            auto* s = reinterpret_cast<Search*>(data);
            if (GetDlgCtrlID(child) != s->id) return TRUE;
            s->found = child;
            return FALSE;
        },
        reinterpret_cast<LPARAM>(&search));
    return search.found;
}

std::vector<std::string> geometryDifferences(HWND window, const ui::DpiScale& scale, FontCheck fonts) {
    std::vector<std::string> differences;
    auto differ = [&](std::string_view control, const std::string& what) {
        differences.push_back(std::string(control) + ": " + what);
    };
    checkClientArea(window, design::WindowName, design::ClientWidth, design::ClientHeight, scale, differences);
    const LONG style = GetWindowLongA(window, GWL_STYLE);
    // WS_THICKFRAME is the sizing border and must be absent; the other three bits must all be set.
    if ((style & WS_THICKFRAME) || !(style & WS_MAXIMIZEBOX) || !(style & WS_MINIMIZEBOX) || !(style & WS_SYSMENU)) {
        differ(design::WindowName, "frame is not single and fixed with system menu, minimise and maximise");
    }
    const auto all = design::controls();
    // Keyed by the parent each control really has, with design indices added in ascending order.
    std::map<HWND, std::vector<std::size_t>> siblingsByParent;
    for (std::size_t i = 0; i < all.size(); ++i) {
        const design::Control& d = all[i];
        HWND control = controlIn(window, d.name);
        if (!control) {
            differ(d.name, "missing");
            continue;
        }
        // If the designed parent is itself missing, the lookup gives null and this reports the
        // child as well.
        if (GetParent(control) != controlIn(window, d.parent)) differ(d.name, "parent is not " + std::string(d.parent));
        siblingsByParent[GetParent(control)].push_back(i);
        checkPlaceAndCaption(control, d, scale, differences);
        if (fonts == FontCheck::Check) checkFont(control, d, scale, differences);
        const LONG controlStyle = GetWindowLongA(control, GWL_STYLE);
        // Reads the control's own style bit; IsWindowVisible would also demand that its parents
        // are shown.
        if (((controlStyle & WS_VISIBLE) != 0) != d.visible) differ(d.name, "shown is not as designed");
        if (((controlStyle & WS_DISABLED) == 0) != d.enabled) differ(d.name, "enabled is not as designed");
        // The read-only bit and EM_GETLIMITTEXT have this meaning for edit controls only. An edit
        // reports some limit even when none was set, so "no limit" is accepted from 30000
        // characters up.
        if (d.kind == design::Kind::Edit || d.kind == design::Kind::Memo) {
            if (((controlStyle & ES_READONLY) != 0) != d.readOnly) differ(d.name, "read-only is not as designed");
            const auto limit = static_cast<int>(SendMessageA(control, EM_GETLIMITTEXT, 0, 0));
            if (d.maxLength != design::NoLimit && limit != d.maxLength)
                differ(d.name, "limit " + std::to_string(limit));
            if (d.maxLength == design::NoLimit && limit < 30000) differ(d.name, "limit " + std::to_string(limit));
        }
    }
    // Where siblings overlap, a later one lies above: the stacking is the design's order reversed.
    for (auto& [parent, indices] : siblingsByParent) {
        std::vector<std::size_t> stacked; // top first
        // GW_CHILD starts at the top of the stacking and GW_HWNDNEXT goes down. Children whose
        // identifier is not among the parent's design indices are passed over.
        for (HWND child = GetWindow(parent, GW_CHILD); child; child = GetWindow(child, GW_HWNDNEXT)) {
            const auto at = std::find_if(indices.begin(), indices.end(), [&](std::size_t i) {
                return GetDlgCtrlID(child) == ui::FirstControlId + static_cast<int>(i);
            });
            if (at != indices.end()) stacked.push_back(*at);
        }
        // Read from the bottom up, the indices must ascend: design children 3, 5 and 8 must be met
        // as 8, 5, 3 from the top.
        if (!std::is_sorted(stacked.rbegin(), stacked.rend())) {
            differ(all[indices.front()].parent, "children stacked out of the design's order");
        }
    }
    return differences;
}

// Looks controls up with GetDlgItem, so they must be direct children of the dialog. Fonts,
// visibility and stacking are not compared.
std::vector<std::string> addressesDialogDifferences(HWND dialog, const ui::DpiScale& scale) {
    namespace d = design::addresses;
    std::vector<std::string> differences;
    auto differ = [&](std::string_view control, const std::string& what) {
        differences.push_back(std::string(control) + ": " + what);
    };
    checkClientArea(dialog, d::DialogName, d::Width, d::Height, scale, differences);
    for (const design::Control& c : d::controls()) {
        HWND control = GetDlgItem(dialog, ui::addressesControlIdOf(c.name));
        if (!control) {
            differ(c.name, "missing");
            continue;
        }
        checkPlaceAndCaption(control, c, scale, differences);
        if ((IsWindowEnabled(control) != 0) != c.enabled) differ(c.name, "enabled is not as designed");
    }
    return differences;
}

std::vector<std::string> siteWindowDifferences(HWND site, const ui::DpiScale& scale) {
    std::vector<std::string> differences;
    RECT client;
    GetClientRect(site, &client);
    // As designed; or, where the screen left no room for that beside the main window, smaller and
    // lying over none of it.
    if (client.right != scale.px(design::SiteWindowWidth) || client.bottom != scale.px(design::SiteWindowHeight)) {
        // Whole windows in screen coordinates, frames included, since it is the frames that could
        // cover each other.
        RECT owner, frame, overlap;
        GetWindowRect(GetWindow(site, GW_OWNER), &owner);
        GetWindowRect(site, &frame);
        const bool smaller =
            client.right <= scale.px(design::SiteWindowWidth) && client.bottom <= scale.px(design::SiteWindowHeight);
        // Rectangles that only touch do not intersect: an owner ending at x 500 beside a frame
        // starting at 500 passes.
        if (!smaller || IntersectRect(&overlap, &owner, &frame)) {
            differences.push_back(std::string(design::SiteWindowName) + ": client area " + describe(client));
        }
    }
    // The topmost child is taken as the list. Its rectangle in parent coordinates can be compared
    // directly with the client area, which starts at 0,0.
    HWND doors = GetWindow(site, GW_CHILD);
    RECT list{};
    if (doors) list = rectInParent(doors);
    if (!doors || !EqualRect(&list, &client)) {
        differences.push_back(std::string(design::SiteWindowName) + ": the list does not fill the window");
    }
    return differences;
}

std::vector<std::string> cutOffCaptions(HWND window) {
    std::vector<std::string> cut;
    HDC dc = GetDC(window);
    for (const design::Control& d : design::controls()) {
        if (d.caption.empty() || !hasCaption(d.kind)) continue;
        HWND control = controlIn(window, d.name);
        // Captions are measured on the window's device context with each control's own font; the
        // previous font goes back before the next control and before the context is released.
        const HGDIOBJ previous = SelectObject(dc, reinterpret_cast<HFONT>(SendMessageA(control, WM_GETFONT, 0, 0)));
        RECT client;
        GetClientRect(control, &client);
        const std::string text(d.caption);
        const bool wraps = d.name == design::WrappingLabel;
        // The width given here is where a wrapping label breaks its lines, so its height grows; a
        // single line instead widens the rectangle to the text's full width. DT_NOPREFIX measures
        // an ampersand as a character.
        RECT needed{0, 0, client.right, 0};
        DrawTextA(dc, text.c_str(), static_cast<int>(text.size()), &needed,
                  DT_CALCRECT | DT_NOPREFIX | (wraps ? DT_WORDBREAK : DT_SINGLELINE));
        // Room beside a radio button's circle, and inside a button's or a group's edges.
        int room = client.right;
        if (d.kind == design::Kind::RadioButton) room -= GetSystemMetrics(SM_CXMENUCHECK) + 2;
        // A button 75 pixels wide leaves 67, so a caption needing 70 is reported although it is
        // narrower than the control.
        if (d.kind == design::Kind::Button || d.kind == design::Kind::GroupBox) room -= 8;
        if (needed.right > room || needed.bottom > client.bottom) {
            cut.push_back(std::string(d.name) + ": needs " + std::to_string(needed.right) + "x" +
                          std::to_string(needed.bottom) + ", has " + std::to_string(room) + "x" +
                          std::to_string(client.bottom));
        }
        SelectObject(dc, previous);
    }
    ReleaseDC(window, dc);
    return cut;
}

} // namespace ombrix::testing
