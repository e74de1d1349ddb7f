// Program entry: the application object, the main window on the system's platform, the message loop.
#include "app/system_services.h"
#include "ui/qt/desktop_document_opener.h"
#include "ui/qt/desktop_url_opener.h"
#include "ui/qt/qt_message_boxes.h"
#include "ui/qt/search_frm.h"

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
        app::SystemServices system([&boxes](const std::string& problem) { boxes.showMessage(problem); });
        ui::DesktopUrlOpener urlOpener;
        ui::DesktopDocumentOpener reportOpener;
        ui::TSearchFrm SearchFrm(
            {system.session(urlOpener), boxes, {system.dataFolder(), platform::computerName(), &reportOpener}});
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
