// Program entry on Windows: the main window on the system's platform, the message loop.
#include "app/system_services.h"
#include "ui/win32/search_frm.h"
#include "ui/win32/win32_message_boxes.h"

#include <windows.h>

#include <commctrl.h>

namespace {

// The manifest declares the program aware of the system's scale, so this is the real figure.
int systemDotsPerInch() {
    HDC screen = GetDC(nullptr);
    const int dpi = GetDeviceCaps(screen, LOGPIXELSY);
    ReleaseDC(nullptr, screen);
    return dpi;
}

} // namespace

int WINAPI WinMain(HINSTANCE, HINSTANCE, LPSTR, int) {
    using namespace ombrix;
    INITCOMMONCONTROLSEX controls{};
    controls.dwSize = sizeof controls;
    controls.dwICC = ICC_PROGRESS_CLASS | ICC_STANDARD_CLASSES;
    InitCommonControlsEx(&controls);
    ui::Win32MessageBoxes boxes;
    try {
        app::SystemServices system([&boxes](const std::string& problem) { boxes.showMessage(problem); });
        const auto reportOpener = platform::makeSystemDocumentOpener();
        ui::TSearchFrm SearchFrm(
            {system.session(), boxes, {system.dataFolder(), platform::computerName(), reportOpener.get()}},
            ui::DpiScale(systemDotsPerInch()));
        boxes.setOwner(SearchFrm.window());
        SearchFrm.show();
        MSG message;
        while (GetMessageA(&message, nullptr, 0, 0) > 0) SearchFrm.dispatch(message);
        boxes.setOwner(nullptr);
    } catch (const std::exception& error) {
        boxes.showException(error.what());
    } catch (...) {
        boxes.showException("");
    }
    return 0;
}
