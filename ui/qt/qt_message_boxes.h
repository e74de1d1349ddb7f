#pragma once
#include "design/window_design.h"
#include "platform/message_boxes.h"

#include <QString>

class QWidget;

namespace ombrix::ui {

// The application title: caption of every box and the task bar's text.
inline const QString ApplicationTitle =
    QString::fromLatin1(design::ApplicationTitle.data(), static_cast<qsizetype>(design::ApplicationTitle.size()));

class QtMessageBoxes final : public platform::MessageBoxes {
public:
    void showMessage(const std::string& text) override;
    void showException(const std::string& message) override;
    void showNote(const std::string& utf8) override;
    bool confirm(const std::string& utf8) override;
};

} // namespace ombrix::ui
