/*
 * Shows the addresses dialog in Qt and leaves what happens in it to presenter::AddressesForm. The
 * widgets are built from the design's list of controls and carry its names, by which the form
 * reads and changes them through DialogControls. Clicks, typing and timer ticks go to the form,
 * which is handed the dialog itself each time.
 */
#include "ui/qt/addresses_frm.h"

#include "design/window_design.h"
#include "ui/qt/search_frm.h"

#include <QDialog>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTimer>
#include <algorithm>
#include <vector>

namespace ombrix::ui {
namespace {

// Passes the length along, because a string_view need not end in a null.
QString qtText(std::string_view text) { return QString::fromUtf8(text.data(), static_cast<qsizetype>(text.size())); }

class AddressesDialog final : public QDialog, public presenter::DialogControls {
public:
    AddressesDialog(QWidget* owner, presenter::AddressesForm& form) : QDialog(owner), m_form(form) {
        namespace d = design::addresses;
        setObjectName(qtText(d::DialogName));
        setWindowTitle(qtText(d::Caption));
        setFixedSize(d::Width, d::Height);
        std::vector<std::pair<int, QWidget*>> tabs;
        for (const design::Control& c : d::controls()) {
            QWidget* made = make(c);
            made->setObjectName(qtText(c.name));
            made->setGeometry(c.rect.left, c.rect.top, c.rect.width, c.rect.height);
            QFont font(designedFaceFamily());
            font.setPixelSize(c.font.pixelHeight);
            font.setBold(c.font.bold);
            made->setFont(font);
            made->setEnabled(c.enabled);
            if (c.tab != design::NoTab) tabs.emplace_back(c.tab, made);
        }
        // The design's list need not be in tab order, and setTabOrder links only two widgets at a
        // time, so the sorted list is chained pair by pair.
        std::sort(tabs.begin(), tabs.end(), [](const auto& a, const auto& b) { return a.first < b.first; });
        for (std::size_t i = 1; i < tabs.size(); ++i) QWidget::setTabOrder(tabs[i - 1].second, tabs[i].second);
        if (!tabs.empty()) tabs.front().second->setFocus();
        // Connected once here; startTicking and stopTicking only start and stop the timer.
        connect(&m_ticks, &QTimer::timeout, this, [this] { m_form.tick(*this); });
    }

    std::string text(std::string_view control) override {
        if (auto* field = qobject_cast<QLineEdit*>(widget(control))) return field->text().toStdString();
        return {};
    }
    // Controls other than line edits and memos are left as they are.
    void setText(std::string_view control, const std::string& utf8) override {
        QWidget* w = widget(control);
        if (auto* field = qobject_cast<QLineEdit*>(w)) field->setText(QString::fromStdString(utf8));
        if (auto* memo = qobject_cast<QPlainTextEdit*>(w)) memo->setPlainText(QString::fromStdString(utf8));
    }
    // The name has to be one from the design's list, since widget returns null for an unknown one
    // and the result is used unchecked.
    void setEnabled(std::string_view control, bool enabled) override { widget(control)->setEnabled(enabled); }
    // Ends the exec call in runAddressesDialog.
    void close() override { accept(); }
    void startTicking(int ms) override { m_ticks.start(ms); }
    void stopTicking() override { m_ticks.stop(); }

private:
    // The dialog is passed as parent to each widget, so Qt deletes them with it.
    QWidget* make(const design::Control& c) {
        namespace d = design::addresses;
        switch (c.kind) {
        case design::Kind::Label: return new QLabel(qtText(c.caption), this);
        case design::Kind::Memo: {
            auto* memo = new QPlainTextEdit(this);
            memo->setReadOnly(c.readOnly);
            memo->setLineWrapMode(c.wrapsLines ? QPlainTextEdit::WidgetWidth : QPlainTextEdit::NoWrap);
            return memo;
        }
        case design::Kind::Button: {
            auto* button = new QPushButton(qtText(c.caption), this);
            // Return plans; it never sends: Send is only ever a click or Space on it.
            button->setAutoDefault(c.name == d::PlanButton);
            button->setDefault(c.name == d::PlanButton);
            // The name is copied into the lambda, because c is a reference that may not outlive
            // this call.
            connect(button, &QPushButton::clicked, this, [this, name = c.name] { clicked(name); });
            return button;
        }
        default: {
            auto* field = new QLineEdit(qtText(c.caption), this);
            if (c.maxLength != design::NoLimit) field->setMaxLength(c.maxLength);
            // textEdited fires for the user's typing but not for setText, so a form that fills a
            // field does not trigger its own fieldChanged.
            connect(field, &QLineEdit::textEdited, this, [this] { m_form.fieldChanged(*this); });
            return field;
        }
        }
    }
    void clicked(std::string_view name) {
        namespace d = design::addresses;
        if (name == d::PlanButton) m_form.planClicked(*this);
        if (name == d::Send) m_form.sendClicked(*this);
        if (name == d::Cancel) m_form.cancelClicked(*this);
    }
    // Finds the object name set in the constructor, so names in the design have to be unique.
    QWidget* widget(std::string_view name) const { return findChild<QWidget*>(qtText(name)); }

    // Held by reference: the form has to outlive the dialog.
    presenter::AddressesForm& m_form;
    QTimer m_ticks;
};

} // namespace

// Blocks until the dialog is closed. The timer is a member of the dialog, so no tick reaches the
// form after the return.
void runAddressesDialog(QWidget* owner, presenter::AddressesForm& form) {
    AddressesDialog dialog(owner, form);
    dialog.exec();
}

} // namespace ombrix::ui
