/*
 * Both directions pass an explicit length, so a zero byte inside a text does not cut it short.
 */
#include "ui/qt/latin1.h"

namespace ombrix::ui {

QString fromBytes(const std::string& bytes) {
    return QString::fromLatin1(bytes.data(), static_cast<qsizetype>(bytes.size()));
}

std::string toBytes(const QString& text) {
    const QByteArray bytes = text.toLatin1();
    return std::string(bytes.constData(), static_cast<std::size_t>(bytes.size()));
}

} // namespace ombrix::ui
