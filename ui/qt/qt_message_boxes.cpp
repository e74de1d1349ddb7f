#include "ui/qt/qt_message_boxes.h"

#include "ui/qt/latin1.h"

#include <QApplication>
#include <QMessageBox>

namespace ombrix::ui {
namespace {

void showModal(QMessageBox::Icon icon, const std::string& text) {
    QMessageBox box(icon, ApplicationTitle, fromBytes(text), QMessageBox::Ok, QApplication::activeWindow());
    box.setTextFormat(Qt::PlainText);
    box.exec();
}

} // namespace

void QtMessageBoxes::showMessage(const std::string& text) { showModal(QMessageBox::NoIcon, text); }

void QtMessageBoxes::showException(const std::string& message) {
    showModal(QMessageBox::Critical, platform::exceptionBoxText(message));
}

} // namespace ombrix::ui
