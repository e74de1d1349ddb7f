/*
 * Passes an address to the desktop only if platform::isWebPageAddress accepts it, parsing it
 * strictly rather than repairing it.
 */
#include "ui/qt/desktop_url_opener.h"

#include "platform/web_page_address.h"

#include <QDesktopServices>
#include <QUrl>

namespace ombrix::ui {

bool DesktopUrlOpener::open(const std::string& url) {
    if (!platform::isWebPageAddress(url)) return false;
    return QDesktopServices::openUrl(QUrl(QString::fromLatin1(url.c_str()), QUrl::StrictMode));
}

} // namespace ombrix::ui
