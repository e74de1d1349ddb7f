// Program entry: the application object, the main window, the message loop.
#include "platform/adapter_listing.h"
#include "platform/pause.h"
#include "platform/socket_udp_endpoint.h"
#include "ui/desktop_url_opener.h"
#include "ui/qt_message_boxes.h"
#include "ui/search_frm.h"

#include <QApplication>
#include <QIcon>
#include <QScreen>

int main(int argc, char** argv) {
    using namespace ombrix;
    // The window is laid out in pixels and does not follow the system's scale setting.
    qputenv("QT_ENABLE_HIGHDPI_SCALING", "0");
    QApplication application(argc, argv);
    QApplication::setWindowIcon(QIcon(QStringLiteral(":/icons/ombrix-search.png")));
    // The title goes to the task bar and the boxes' captions; it is deliberately not Qt's
    // application display name, which Qt would append to every window title.
    QGuiApplication::setApplicationName(QStringLiteral("ombrix-search"));
    ui::QtMessageBoxes boxes;
    try {
        platform::SocketUdpEndpoint endpoint;
        const auto adapters = platform::makeSystemAdapterListing();
        platform::SleepingPause pause;
        ui::DesktopUrlOpener urlOpener;
        ui::TSearchFrm SearchFrm({endpoint, *adapters, pause, boxes, urlOpener});
        if (QScreen* screen = SearchFrm.screen()) {
            QRect frame = SearchFrm.frameGeometry();
            frame.moveCenter(screen->availableGeometry().center());
            SearchFrm.move(frame.topLeft());
        }
        SearchFrm.show();
        application.exec();
    } catch (const std::exception& error) {
        boxes.showException(error.what());
    } catch (...) {
        boxes.showException("");
    }
    return 0;
}
