#pragma once
// The main window. Its controls carry the designer's names; its handlers keep the design's names
// and hand the work to discovery/ and config/. It owns the state the handlers share: the local
// address table, the picked MAC, the reply store and the sweep flag.
//
// Threads: the endpoint's listener calls IdUDPServerUDPRead, which writes the reply store and
// queues acknowledgement texts; it never touches a widget. Everything else runs on the
// user-interface thread.
#include "config/config_change.h"
#include "discovery/acknowledgement_queue.h"
#include "discovery/device_table.h"
#include "discovery/discovery_cycle.h"
#include "discovery/local_addresses.h"
#include "discovery/reply_buffer.h"
#include "discovery/search_controls.h"
#include "platform/adapter_listing.h"
#include "platform/message_boxes.h"
#include "platform/url_opener.h"

#include <QWidget>
#include <functional>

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
    platform::UdpEndpoint& endpoint;
    platform::AdapterListing& adapters;
    platform::Pause& pause;
    platform::MessageBoxes& boxes;
    platform::UrlOpener& urlOpener;
    discovery::CyclePacing pacing{};
};

class TSearchFrm final : public QWidget,
                         private discovery::CycleControls,
                         private discovery::SearchWindow,
                         private config::AlterWindow {
    Q_OBJECT
public:
    // Loads the design, opens the endpoint on 0.0.0.0 and runs FormCreate; an error in FormCreate
    // is shown and the rest of it skipped, but the window is still made. An error opening the
    // endpoint passes to the caller.
    explicit TSearchFrm(SearchFrmServices services, QWidget* parent = nullptr);
    ~TSearchFrm() override;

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

    const discovery::LocalAddressTable& LocalAddresses() const { return m_localAddresses; }
    const std::string& SelectedMac() const { return m_selectedMac; }
    bool ScanRunning() const { return m_scanRunning; }
    const discovery::DeviceTable& DeviceTable() const { return m_table; }
    const discovery::AcknowledgementQueue& Acknowledgements() const { return m_acknowledgements; }

    // The design's handlers and working methods. Called directly they let errors pass; the
    // controls call them through guarded(), which shows an error in the exception box.
    void FormCreate();
    void ExitFrmClick();
    void SearchTOLVA();
    void WriteIP();
    void IPRefreshClick();
    void BitBtn1Click();
    void RadioButton1Click();
    void RadioButton2Click();
    void Edit1KeyPress(char& key);
    void StringGridClick();
    void StringGridDblClick();
    void AlterClick();
    // On the endpoint's listener thread.
    void IdUDPServerUDPRead(protocol::ByteView datagram);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void loadDesign();
    void placeControls();
    void placeLowerGroup();
    void placeEditor();
    void placeGrid();
    void placeSearchGroup();
    void setTabOrder();
    void connectHandlers();
    void guarded(const std::function<void()>& handler);
    void showAcknowledgements();
    int currentTableRow() const;
    void tableChanged();
    void fillEditor(const config::EditorFields& fields);
    // The fields of one editor group, first field first.
    std::vector<QLineEdit*> groupFields(config::FieldGroup group) const;

    // discovery::CycleControls and discovery::SearchWindow
    bool specificMode() override;
    std::string targetText() override;
    int progress() override;
    void setProgress(int position) override;
    void processPendingEvents() override;
    bool scanRunning() override { return m_scanRunning; }
    void setTargetText(const std::string& text) override;
    void setExitEnabled(bool enabled) override;
    void setAlterEnabled(bool enabled) override;
    void setTableEnabled(bool enabled) override;
    void setSearchGroupEnabled(bool enabled) override;
    void setRefreshVisible(bool visible) override;
    void setStopVisible(bool visible) override;
    void setScanRunning(bool running) override { m_scanRunning = running; }
    void showMessage(const std::string& text) override;
    void runSearch() override { SearchTOLVA(); }
    // config::AlterWindow
    config::EditorFields editorFields() override;
    void resetGroup(config::FieldGroup group) override;

    SearchFrmServices m_services;
    discovery::LocalAddressTable m_localAddresses;
    std::string m_selectedMac;
    discovery::ReplyBuffer m_replies;
    bool m_scanRunning = false;
    discovery::DeviceTable m_table;
    discovery::AcknowledgementQueue m_acknowledgements;
    discovery::DiscoveryCycle m_cycle;
    config::ConfigChange m_configChange;
    DeviceTableModel* m_tableModel = nullptr;
    bool m_movingCurrentCell = false;
    bool m_showingAcknowledgement = false;
};

} // namespace ombrix::ui
