#pragma once
// The Linux window: the design's controls under their designer names, built from design/, and
// the design's handlers, each of which hands its event to the session. It implements the
// session's view by writing to its widgets. It holds no state of the program's own.
#include "platform/message_boxes.h"
#include "session/session.h"

#include <QWidget>
#include <memory>

class QFrame;
class QGroupBox;
class QLabel;
class QLineEdit;
class QPlainTextEdit;
class QProgressBar;
class QPushButton;
class QRadioButton;
class QTableView;

namespace ombrix::ui {

class DeviceTableModel;

struct SearchFrmServices {
    session::SessionServices session;
    platform::MessageBoxes& boxes;
};

class TSearchFrm final : public QWidget, private session::SessionView {
    Q_OBJECT
public:
    // Builds the design and starts the session: an error opening the endpoint passes to the
    // caller; a later error of the start-up is shown, and the window is still made.
    explicit TSearchFrm(SearchFrmServices services, QWidget* parent = nullptr);
    ~TSearchFrm() override;

    const session::Session& session() const { return *m_session; }

    QGroupBox* GroupBox = nullptr;
    QFrame* Panel1 = nullptr;
    QPlainTextEdit* Memo = nullptr;
    QFrame* Panel2 = nullptr;
    QLineEdit *IP1 = nullptr, *IP2 = nullptr, *IP3 = nullptr, *IP4 = nullptr;
    QLineEdit *Mask1 = nullptr, *Mask2 = nullptr, *Mask3 = nullptr, *Mask4 = nullptr;
    QLineEdit *GW1 = nullptr, *GW2 = nullptr, *GW3 = nullptr, *GW4 = nullptr;
    QPushButton* Alter = nullptr;
    QLineEdit* MacS = nullptr;
    QLineEdit* SIP1 = nullptr;
    QLineEdit* Edit6 = nullptr;
    QLineEdit* Edit7 = nullptr;
    QLabel *Label1 = nullptr, *Label2 = nullptr, *Label3 = nullptr, *Label4 = nullptr, *Label5 = nullptr,
           *Label6 = nullptr, *Label7 = nullptr, *Label8 = nullptr, *Label9 = nullptr, *Label10 = nullptr,
           *Label11 = nullptr, *Label12 = nullptr, *Label13 = nullptr, *Label14 = nullptr, *Label15 = nullptr,
           *Label16 = nullptr, *Label17 = nullptr;
    QPushButton* IPRefresh = nullptr;
    QPushButton* ExitFrm = nullptr;
    QPushButton* BitBtn1 = nullptr;
    QTableView* StringGrid = nullptr;
    QGroupBox* GroupBox1 = nullptr;
    QRadioButton* RadioButton1 = nullptr;
    QRadioButton* RadioButton2 = nullptr;
    QLineEdit* Edit1 = nullptr;
    QProgressBar* ProgressBar1 = nullptr;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
    // During a search the session stops it first and closes the window once it has ended.
    void closeEvent(QCloseEvent* event) override;

private:
    // The design's handlers.
    void ExitFrmClick();
    void IPRefreshClick();
    void BitBtn1Click();
    void RadioButton1Click();
    void RadioButton2Click();
    void Edit1KeyPress(char& key);
    void StringGridClick();
    void StringGridDblClick();
    void AlterClick();

    void loadDesign();
    void makeControls();
    void takeControls();
    void finishGrid();
    void finishControls();
    void setTabOrder();
    void connectHandlers();
    int currentTableRow() const;
    session::SearchMode chosenMode() const;
    // The fields of one editor group, first field first.
    std::vector<QLineEdit*> groupFields(config::FieldGroup group) const;
    config::EditorFields editorFields() const;

    // session::SessionView
    bool specificMode() override;
    std::string targetText() override;
    void appendMemoLines(const std::vector<std::string>& lines) override;
    void setTargetText(const std::string& text) override;
    void setTargetEnabled(bool enabled) override;
    void showTable(const discovery::DeviceTable& table) override;
    void showEditorFields(const config::EditorFields& fields) override;
    void resetGroup(config::FieldGroup group) override;
    void clearMacField() override;
    void setProgress(int position) override;
    void setBusy(bool busy) override;
    void processPendingEvents() override;
    void showMessage(const std::string& text) override;
    void showException(const std::string& message) override;
    void closeWindow() override;

    platform::MessageBoxes& m_boxes;
    std::unique_ptr<session::Session> m_session;
    DeviceTableModel* m_tableModel = nullptr;
    bool m_movingCurrentCell = false;
};

} // namespace ombrix::ui
