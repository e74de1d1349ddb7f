#include "ui/qt/desktop_url_opener.h"

#include <QDesktopServices>
#include <QUrl>

namespace ombrix::ui {

void DesktopUrlOpener::open(const std::string& url) {
    // Strict parsing: the address comes from the table's own cells (digits, dots and a port);
    // anything else is not a web address and is not handed on.
    const QUrl address(QString::fromLatin1(url.c_str()), QUrl::StrictMode);
    if (!address.isValid() || address.scheme() != QLatin1String("http")) return;
    QDesktopServices::openUrl(address);
}

} // namespace ombrix::ui
