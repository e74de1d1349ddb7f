/*
 * Hands a file to the desktop's own handler for it, but only once platform::isOpenableDocument
 * accepts it; a refused file returns false.
 */
#include "ui/qt/desktop_document_opener.h"

#include <QDesktopServices>
#include <QUrl>

namespace ombrix::ui {

bool DesktopDocumentOpener::open(const std::filesystem::path& file) {
    if (!platform::isOpenableDocument(file)) return false;
    const std::u8string utf8 = file.u8string();
    const QString path = QString::fromUtf8(reinterpret_cast<const char*>(utf8.data()), qsizetype(utf8.size()));
    return QDesktopServices::openUrl(QUrl::fromLocalFile(path));
}

} // namespace ombrix::ui
