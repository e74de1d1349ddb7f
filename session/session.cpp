#include "session/session.h"

#include "session/undo_offer.h"

#include "config/selection.h"
#include "discovery/acknowledgement.h"
#include "discovery/interface_inventory.h"
#include "discovery/target_check.h"
#include "protocol/requests.h"
#include "session/change_job.h"
#include "session/command_session.h"
#include "session/error_guard.h"

#include <stdexcept>

namespace ombrix::session {
namespace {

// The progress bar's range: a sweep's hosts.
constexpr int ProgressSteps = 255;

// Sets the flag for as long as it lives.
struct Raised {
    bool& flag;
    explicit Raised(bool& f) : flag(f) { flag = true; }
    ~Raised() { flag = false; }
    Raised(const Raised&) = delete;
    Raised& operator=(const Raised&) = delete;
};

// Runs its action when it goes, however the scope is left.
template <typename Action>
struct OnExit {
    Action action;
    ~OnExit() { action(); }
};
template <typename Action>
OnExit(Action) -> OnExit<Action>;

} // namespace

class Session::CycleSide final : public discovery::CycleControls {
public:
    explicit CycleSide(Session& session) : m_session(session) {}
    bool specificMode() override { return m_session.m_view.specificMode(); }
    std::string targetText() override { return m_session.m_view.targetText(); }
    int progress() override { return m_session.m_progress; }
    void setProgress(int position) override { m_session.setProgress(position); }
    void processPendingEvents() override { m_session.m_view.processPendingEvents(); }
    bool scanRunning() override { return m_session.m_scanRunning; }
    bool abandoned() override { return m_session.m_closeRequested; }

private:
    Session& m_session;
};

Session::Session(SessionServices services, SessionView& view, RunOnUiThread runOnUiThread)
    : m_services(services), m_view(view), m_runOnUiThread(std::move(runOnUiThread)),
      m_search(services.endpoint, services.pause, services.pacing), m_configChange(services.endpoint, services.pause) {
    m_search.acknowledgements().setNotifier([this] { m_runOnUiThread([this] { showAcknowledgements(); }); });
}

Session::~Session() { m_services.endpoint.close(); }

void Session::guarded(const std::function<void()>& action) {
    showingErrors(action, [this](const std::string& message) { m_view.showException(message); });
}

void Session::start() {
    m_services.endpoint.setBinding(protocol::AnyAddress);
    m_services.endpoint.open();
    beginAction();
    guarded([this] {
        takeInventory();
        searchEveryAddress();
    });
    endAction();
}

void Session::beginAction() {
    reportUnshownAcknowledgements();
    m_inAction = true;
    m_boxesThisAction = 0;
}

void Session::endAction() {
    m_inAction = false;
    reportUnshownAcknowledgements();
}

void Session::reportUnshownAcknowledgements() {
    const std::size_t dropped = m_search.acknowledgements().dropped();
    const std::size_t unshown = m_unshownAcknowledgements + (dropped - m_droppedReported);
    m_unshownAcknowledgements = 0;
    m_droppedReported = dropped;
    if (unshown == 0) return;
    // Acknowledgements past an action's share of boxes are noted in the report.
    m_view.appendMemoLines({std::to_string(unshown) + " more acknowledgements arrived; not shown in boxes"});
}

void Session::prepare() {
    m_services.endpoint.setBinding(protocol::AnyAddress);
    m_services.endpoint.open();
    guarded([this] { takeInventory(); });
}

std::optional<std::vector<platform::Adapter>> Session::listedAdapters() {
    try {
        return m_services.adapters.list();
    } catch (const platform::AdapterListingError&) {
        return std::nullopt;
    }
}

void Session::takeInventory() {
    // A listing that fails has nothing to report beyond the empty interface list.
    m_adapters = listedAdapters().value_or(std::vector<platform::Adapter>{});
    const auto inventory = discovery::takeInventory(chosenAdapters(m_adapters, m_services.adapterChoice));
    m_localAddresses = inventory.addresses;
    m_view.appendMemoLines(inventory.reportLines);
    if (auto subnet = discovery::proposeSubnet(m_localAddresses)) m_view.setTargetText(*subnet);
    m_search.writeHeaders();
    m_view.showTable(m_search.table());
}

bool Session::relistAddresses() {
    auto adapters = listedAdapters();
    if (!adapters) return false;
    m_adapters = std::move(*adapters);
    m_localAddresses = discovery::takeInventory(chosenAdapters(m_adapters, m_services.adapterChoice)).addresses;
    return true;
}

// One whole discovery cycle (a search from every local address in turn); an endpoint error ends
// it with the table empty and passes on.
void Session::searchEveryAddress() {
    m_search.clearDevices();
    m_view.showTable(m_search.table());
    for (auto group : {config::FieldGroup::IpAddress, config::FieldGroup::SubnetMask, config::FieldGroup::Gateway}) {
        m_view.resetGroup(group);
    }
    m_view.clearMacField();
    m_selectedMac.clear();
    CycleSide controls(*this);
    const Raised searching(m_searching);
    m_search.collect(m_localAddresses, controls);
    m_search.listDevices();
    m_view.showTable(m_search.table());
}

void Session::setBusy(bool busy) {
    m_view.setBusy(busy);
    m_scanRunning = busy;
}

void Session::refresh(SearchMode mode, const std::string& target) {
    beginAction();
    guarded([&] {
        if (mode == SearchMode::Broadcast) {
            const OnExit idle{[this] { setBusy(false); }};
            searchEveryAddress();
            return;
        }
        setBusy(true);
        const OnExit idle{[this] { setBusy(false); }};
        if (!discovery::checkTarget(target)) {
            m_view.showMessage(discovery::TargetRejectedText);
            m_view.setTargetText("");
            return;
        }
        searchEveryAddress();
    });
    endAction();
    if (m_closeRequested) exit();
}

bool Session::requestClose() {
    if (!m_searching) return true;
    m_closeRequested = true;
    m_scanRunning = false;
    return false;
}

void Session::chooseMode(SearchMode mode) { m_view.setTargetEnabled(mode == SearchMode::SpecificAddress); }

char Session::filterTargetKey(char key) { return discovery::filterTargetKey(key); }

void Session::pickRow(int row) {
    const auto fields = config::selectRow(m_search.table(), row);
    if (!fields) return;
    m_selectedMac = fields->mac;
    m_view.showEditorFields(*fields);
}

Inventory Session::listedTerminals() const {
    return makeInventory(m_search.table().devices(), nullptr, m_adapters, m_search.lostAnswers().value_or(0),
                         std::nullopt);
}

void Session::openWebPage(int row) {
    guarded([&] {
        if (auto address = config::webPageAddress(m_search.table(), row)) m_services.urlOpener.open(*address);
    });
}

void Session::alter(const config::EditorFields& fields) {
    beginAction();
    protocol::Bytes request;
    std::vector<std::string> sentFrom;
    const auto acksBefore = m_search.acknowledgements().tally();
    std::optional<std::string> error;
    showingErrors(
        [&] {
            const auto illegal = m_configChange.run(m_selectedMac, fields, m_localAddresses, &request, &sentFrom);
            if (!illegal) return;
            m_view.showMessage(config::illegalGroupText(*illegal));
            m_view.resetGroup(*illegal);
        },
        [&](const std::string& message) {
            error = message;
            m_view.showException(message);
        });
    // What left is recorded, also when the round ended early.
    if (const auto sent = protocol::parseConfigRequest(request); sent && !sentFrom.empty()) {
        const auto* listed = m_search.table().findDevice(sent->settings.mac);
        record({windowJournalFront(ChangeJob::Set), listed ? std::optional(listed->record) : std::nullopt,
                sent->settings, sent->shortRequest, sentFrom, 0, 0, error},
               acksBefore);
    }
    endAction();
}

void Session::record(journal::ChangeRecord change, discovery::AcknowledgementQueue::Tally before) {
    if (!m_services.journal) return;
    const auto after = m_search.acknowledgements().tally();
    change.successes = after.successes - before.successes;
    change.failures = after.failures - before.failures;
    m_services.journal->recordChange(change);
}

JobResult Session::runChangeJob(const BatchPlan& plan, ChangeJob job, const ChangeJobOptions& options) {
    if (!m_services.endpoints) throw std::logic_error("This window cannot send change jobs");
    beginAction();
    setBusy(true);
    JobResult result;
    {
        const OnExit idle{[this] {
            setProgress(0);
            setBusy(false);
        }};
        const Raised working(m_searching);
        CommandSession command({static_cast<const PlatformServices&>(m_services), *m_services.endpoints});
        ChangeJobHooks hooks;
        hooks.sending = [this](const PlannedChange&, std::size_t index, std::size_t count) {
            setProgress(static_cast<int>(ProgressSteps * index / std::max<std::size_t>(count, 1)));
            m_view.processPendingEvents();
        };
        hooks.settling = [this, &options](int left) {
            const int settle = std::max(options.settleSeconds, 1);
            setProgress(ProgressSteps * (settle - left) / settle);
            m_view.processPendingEvents();
        };
        hooks.interrupted = [this] {
            m_view.processPendingEvents();
            return !m_scanRunning || m_closeRequested;
        };
        result = session::runChangeJob(command, plan, job, options, hooks);
    }
    // The grid as the terminals now report themselves; a close asked for meanwhile goes first.
    if (!m_closeRequested) guarded([this] { searchEveryAddress(); });
    endAction();
    if (m_closeRequested) exit();
    return result;
}

void Session::setProgress(int position) {
    m_progress = position;
    m_view.setProgress(position);
}

UndoOffer Session::offerUndo(const UndoChoice& choice) {
    return session::offerUndo(m_services.journal, choice, [this]() -> std::optional<Inventory> {
        refresh(SearchMode::Broadcast, "");
        if (m_closeRequested) return std::nullopt;
        return listedTerminals();
    });
}

journal::JournalReading Session::journalReading() const {
    return m_services.journal ? m_services.journal->read() : journal::JournalReading{};
}

void Session::exit() {
    m_services.endpoint.close();
    m_view.closeWindow();
}

void Session::showAcknowledgements() {
    if (m_showingAcknowledgement) return;
    m_showingAcknowledgement = true;
    while (auto ack = m_search.acknowledgements().take()) {
        if (m_boxesThisAction < AcknowledgementBoxesPerAction) {
            ++m_boxesThisAction;
            m_view.showMessage(discovery::ackText(*ack));
        } else {
            ++m_unshownAcknowledgements;
        }
    }
    m_showingAcknowledgement = false;
    if (!m_inAction) reportUnshownAcknowledgements();
}

} // namespace ombrix::session
