#pragma once
// The design is drawn in pixels at 96 dots per inch. On a screen set to more, every size is
// multiplied by one factor, the system's dots per inch over 96, so the window keeps its
// proportions and no text outgrows its control.
#include "design/window_design.h"

namespace ombrix::ui {

class DpiScale {
public:
    explicit DpiScale(int dotsPerInch) : m_dpi(dotsPerInch > 0 ? dotsPerInch : 96) {}
    int dotsPerInch() const { return m_dpi; }
    int px(int designPixels) const { return (designPixels * m_dpi + 48) / 96; }
    // Edges are scaled, not sizes, so controls that touch at 96 dots per inch still touch and
    // never overlap.
    design::Rect rect(const design::Rect& r) const {
        const int left = px(r.left), top = px(r.top);
        return {left, top, px(r.left + r.width) - left, px(r.top + r.height) - top};
    }

private:
    int m_dpi;
};

} // namespace ombrix::ui
