/*
 * Shows modal boxes over the active window, each holding its caller until answered. Messages and
 * exceptions are read as Latin-1, notes and questions as UTF-8, so a text must go to the method
 * for its encoding.
 */
#include "ui/qt/qt_message_boxes.h"

#include "ui/qt/latin1.h"

#include <QApplication>
#include <QMessageBox>

namespace ombrix::ui {
namespace {

void showModal(QMessageBox::Icon icon, const QString& text) {
    QMessageBox box(icon, ApplicationTitle, text, QMessageBox::Ok, QApplication::activeWindow());
    // Otherwise Qt would render a text that looks like markup as rich text.
    box.setTextFormat(Qt::PlainText);
    box.exec();
}

QString utf8Text(const std::string& utf8) {
    return QString::fromUtf8(utf8.data(), static_cast<qsizetype>(utf8.size()));
}

} // namespace

void QtMessageBoxes::showMessage(const std::string& text) { showModal(QMessageBox::NoIcon, fromBytes(text)); }

void QtMessageBoxes::showException(const std::string& message) {
    showModal(QMessageBox::Critical, fromBytes(platform::exceptionBoxText(message)));
}

void QtMessageBoxes::showNote(const std::string& utf8) { showModal(QMessageBox::NoIcon, utf8Text(utf8)); }

bool QtMessageBoxes::confirm(const std::string& utf8) {
    QMessageBox box(QMessageBox::Question, ApplicationTitle, utf8Text(utf8), QMessageBox::Yes | QMessageBox::No,
                    QApplication::activeWindow());
    box.setTextFormat(Qt::PlainText);
    // Enter at once, Escape and closing the box all mean No.
    box.setDefaultButton(QMessageBox::No);
    box.setEscapeButton(QMessageBox::No);
    return box.exec() == QMessageBox::Yes;
}

} // namespace ombrix::ui
