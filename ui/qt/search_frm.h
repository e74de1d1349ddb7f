#pragma once
// The Linux window: the design's controls under their designer names, built from design/. Qt's
// events go to the form's handlers (presenter/), and the form writes to the widgets by their
// names. It holds no state of the program's own.
#include "platform/message_boxes.h"
#include "presenter/search_form.h"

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
class QString;

namespace ombrix::ui {

class DeviceTableModel;
class SiteFrm;

// The face the window's controls use: the design's own when the system has it (see the builder).
QString designedFaceFamily();

struct SearchFrmServices {
    session::SessionServices session;
    platform::MessageBoxes& boxes;
    presenter::UserFiles files{};
};

class TSearchFrm final : public QWidget, private presenter::FormControls {
    Q_OBJECT
public:
    // Builds the design and starts the session: an error opening the endpoint passes to the
    // caller; a later error of the start-up is shown, and the window is still made.
    explicit TSearchFrm(SearchFrmServices services, QWidget* parent = nullptr);
    ~TSearchFrm() override;

    const session::Session& session() const { return m_form->session(); }
    // The Site window, once a site file has been opened; nullptr before.
    SiteFrm* siteFrm() const { return m_siteFrm; }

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
    void loadDesign();
    void makeControls();
    void takeControls();
    void finishGrid();
    void finishControls();
    void setTabOrder();
    void connectHandlers();
    QWidget* widget(std::string_view name) const;

    // presenter::FormControls
    std::string text(std::string_view control) override;
    void setText(std::string_view control, const std::string& text) override;
    void appendLines(std::string_view control, const std::vector<std::string>& lines) override;
    void setEnabled(std::string_view control, bool enabled) override;
    void setShown(std::string_view control, bool shown) override;
    bool isChecked(std::string_view control) override;
    void setProgress(std::string_view control, int position) override;
    void showTable(const discovery::DeviceTable& table) override;
    int currentRow() override;
    void processPendingEvents() override;
    void closeWindow() override;
    void copyToClipboard(const std::string& text) override;
    std::optional<std::filesystem::path> askSavePath(const design::FileQuestion& question) override;
    std::optional<std::string> askText(const design::TextQuestion& question, const std::string& proposed) override;
    std::optional<std::filesystem::path> askOpenPath(const design::FileQuestion& question,
                                                     const std::optional<std::filesystem::path>& proposed) override;
    void showRowLooks(const std::vector<std::optional<presenter::RowLook>>& looks) override;
    void showDoorLines(const std::vector<presenter::DoorLine>& lines, bool bringForward,
                       const std::optional<design::Rect>& kept) override;
    void selectRow(int row) override;
    void askAddresses(presenter::AddressesForm& form) override;
    void showDoorTip();

    std::unique_ptr<presenter::SearchForm> m_form;
    DeviceTableModel* m_tableModel = nullptr;
    SiteFrm* m_siteFrm = nullptr;
    bool m_sitePlaced = false; // placed once, the first time it showed
    bool m_movingCurrentCell = false;
};

} // namespace ombrix::ui
