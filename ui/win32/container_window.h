#pragma once
// The design's group boxes and panels as windows of their own, so their children are placed,
// clipped and hidden with them as the design nests them. A container draws its frame (a group
// box's etched line and caption, or a panel's single line) and passes its children's
// notifications up to the window that handles them.
#include <windows.h>

namespace ombrix::ui {

enum class ContainerFrame { GroupBox, Panel };

// Registers the window class once per process; the frame is chosen per window at creation.
const char* containerClassName();
HWND createContainer(HWND parent, int id, const RECT& rect, const char* caption, ContainerFrame frame, HFONT font);

} // namespace ombrix::ui
