#include "session/session.h"

#include "session/undo_offer.h"

#include "config/config_change.h"
#include "config/selection.h"
#include "discovery/acknowledgement.h"
#include "discovery/interface_inventory.h"
#include "discovery/joint_sending.h"
#include "discovery/target_check.h"
#include "protocol/requests.h"
#include "session/change_job.h"
#include "session/error_guard.h"

#include <algorithm>
#include <stdexcept>
#include <utility>

namespace ombrix::session {
namespace {

// The progress bar's range: a sweep's hosts.
constexpr int ProgressSteps = 255;

// Sets the flag for as long as it lives.
struct Raised {
    // The destructor writes false, not the earlier value, so two of these on one flag must not
    // overlap. runChangeJob therefore ends its block before searchEveryAddress raises m_searching
    // again.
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
// Lets `OnExit idle{...}` take its type from the lambda, whose type has no name to write.
template <typename Action>
OnExit(Action) -> OnExit<Action>;

} // namespace

// What one searchOnce brought. With an entry in errors the other members stay empty;
// failedAddresses can stand beside good devices.
struct Session::SearchRun {
    std::vector<discovery::ListedDevice> devices;
    std::uint64_t lost = 0;
    std::vector<std::string> errors;
    std::vector<Inventory::FailedAddress> failedAddresses;
};

// The cycle's way to ask and steer the session while it collects. Events are handled inside
// processPendingEvents, so a close can arrive in the middle of a search; the cycle then learns of
// it through scanRunning and abandoned. It holds a bare reference and lives on the stack of
// searchEveryAddress.
class Session::CycleSide final : public discovery::CycleControls {
public:
    explicit CycleSide(Session& session) : m_session(session) {}
    bool specificMode() override { return m_session.m_view->specificMode(); }
    std::string targetText() override { return m_session.m_view->targetText(); }
    int progress() override { return m_session.m_progress; }
    void setProgress(int position) override { m_session.setProgress(position); }
    void processPendingEvents() override { m_session.m_view->processPendingEvents(); }
    bool scanRunning() override { return m_session.m_scanRunning; }
    bool abandoned() override { return m_session.m_closeRequested; }

private:
    Session& m_session;
};

// Needs the single endpoint. The maker of endpoints is optional: without it m_joint stays empty
// and runChangeJob throws.
Session::Session(SessionServices services, SessionView& view, RunOnUiThread runOnUiThread)
    : m_services(services), m_view(&view), m_runOnUiThread(std::move(runOnUiThread)) {
    if (!services.endpoint) throw std::invalid_argument("A window's session needs its endpoint");
    m_cycle.emplace(*services.endpoint, services.pause, services.pacing);
    m_configChange.emplace(*services.endpoint, services.pause);
    if (services.endpoints) m_joint.emplace(*services.endpoints, services.pause, services.pacing);
    // The notifier does no more than hand showAcknowledgements to the UI runner, so the view and
    // the box counts are not touched from wherever the queue calls it.
    m_cycle->acknowledgements().setNotifier([this] { m_runOnUiThread([this] { showAcknowledgements(); }); });
}

// Sets up neither cycle nor view, so the methods that use them (start, refresh, alter,
// runChangeJob and the like) must not be called on such a session. A failed listing is not
// reported here; the session then has no address to send from.
Session::Session(SessionServices services, ProgressShown progress)
    : m_services(services), m_progressShown(std::move(progress)) {
    if (!services.endpoints) throw std::invalid_argument("A session without a window needs its endpoints");
    m_joint.emplace(*services.endpoints, services.pause, services.pacing);
    listAdapters();
}

Session::~Session() {
    if (m_services.endpoint) m_services.endpoint->close();
}

// An error ends the action where it stands and goes to the view, so the caller's next steps, such
// as endAction, still run.
void Session::guarded(const std::function<void()>& action) {
    showingErrors(action, [this](const std::string& message) { m_view->showException(message); });
}

// Binding and opening stand outside the guard: their errors reach the caller, while those of the
// listing and the search are shown and start goes on.
void Session::start() {
    m_services.endpoint->setBinding(protocol::AnyAddress);
    m_services.endpoint->open();
    beginAction();
    guarded([this] {
        takeInventory();
        searchEveryAddress();
    });
    endAction();
}

// Reports what came in since the last action before the count restarts, so late acknowledgements
// are not mixed into the new action's share.
void Session::beginAction() {
    reportUnshownAcknowledgements();
    m_inAction = true;
    m_boxesThisAction = 0;
}

void Session::endAction() {
    m_inAction = false;
    reportUnshownAcknowledgements();
}

// The queue's dropped() is a running total, so just the growth since the last report counts. With
// 5 dropped, 3 of them reported before, and 4 taken but not shown, the memo says 6.
void Session::reportUnshownAcknowledgements() {
    const std::size_t dropped = m_cycle->acknowledgements().dropped();
    const std::size_t unshown = m_unshownAcknowledgements + (dropped - m_droppedReported);
    m_unshownAcknowledgements = 0;
    m_droppedReported = dropped;
    if (unshown == 0) return;
    // Acknowledgements past an action's share of boxes are noted in the report.
    m_view->appendMemoLines({std::to_string(unshown) + " more acknowledgements arrived; not shown in boxes"});
}

// Like start, but without a search: the table is shown with its headers and the target field may
// get a proposed subnet.
void Session::prepare() {
    m_services.endpoint->setBinding(protocol::AnyAddress);
    m_services.endpoint->open();
    guarded([this] { takeInventory(); });
}

// Turns a listing error into nullopt; other exceptions pass on.
std::optional<std::vector<platform::Adapter>> Session::listedAdapters() {
    try {
        return m_services.adapters.list();
    } catch (const platform::AdapterListingError&) {
        return std::nullopt;
    }
}

// On failure the previous adapters and addresses stay in place, unlike takeInventory, which
// empties them. m_adapters keeps the adapters not chosen as well, because findings test an address
// against all of the PC's subnets, while requests leave from the chosen ones.
bool Session::listAdapters() {
    auto adapters = listedAdapters();
    if (!adapters) return false;
    m_adapters = std::move(*adapters);
    m_localAddresses = discovery::takeInventory(chosenAdapters(m_adapters, m_services.adapterChoice)).addresses;
    return true;
}

void Session::takeInventory() {
    // A listing that fails has nothing to report beyond the empty interface list.
    m_adapters = listedAdapters().value_or(std::vector<platform::Adapter>{});
    const auto inventory = discovery::takeInventory(chosenAdapters(m_adapters, m_services.adapterChoice));
    m_localAddresses = inventory.addresses;
    m_view->appendMemoLines(inventory.reportLines);
    if (auto subnet = discovery::proposeSubnet(m_localAddresses)) m_view->setTargetText(*subnet);
    m_cycle->writeHeaders();
    m_view->showTable(m_cycle->table());
}

// One whole discovery cycle (a search from every local address in turn); an endpoint error ends
// it with the table empty and passes on.
void Session::searchEveryAddress() {
    // The old rows, editor groups and selected MAC go before the search starts, so an alter that
    // follows does not carry a MAC picked from the former list.
    m_cycle->clearDevices();
    m_view->showTable(m_cycle->table());
    for (auto group : {config::FieldGroup::IpAddress, config::FieldGroup::SubnetMask, config::FieldGroup::Gateway}) {
        m_view->resetGroup(group);
    }
    m_view->clearMacField();
    m_selectedMac.clear();
    CycleSide controls(*this);
    // While this is raised, requestClose puts the close off, because the cycle is still on the
    // stack and using the endpoint.
    const Raised searching(m_searching);
    m_cycle->collect(m_localAddresses, controls);
    m_cycle->listDevices();
    m_view->showTable(m_cycle->table());
}

// m_scanRunning follows the busy state: setting it to false is also what the cycle and a change
// job read as a wish to stop.
void Session::setBusy(bool busy) {
    m_view->setBusy(busy);
    m_scanRunning = busy;
}

// The busy state is cleared inside the guarded action, also after an error.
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
        // A rejected target leaves the old table standing, since searchEveryAddress has not run
        // yet. The check is on `target`, while the cycle takes mode and target text from the view
        // through CycleSide.
        if (!discovery::checkTarget(target)) {
            m_view->showMessage(discovery::TargetRejectedText);
            m_view->setTargetText("");
            return;
        }
        searchEveryAddress();
    });
    endAction();
    // Done last, when neither the cycle nor the guarded action is on the stack any more: exit
    // closes the endpoint they use.
    if (m_closeRequested) exit();
}

// True means the window may close now. False means a search or job is running: it is told to stop,
// and refresh or runChangeJob calls exit once it has unwound.
bool Session::requestClose() {
    if (!m_searching) return true;
    m_closeRequested = true;
    m_scanRunning = false;
    return false;
}

void Session::chooseMode(SearchMode mode) { m_view->setTargetEnabled(mode == SearchMode::SpecificAddress); }

char Session::filterTargetKey(char key) { return discovery::filterTargetKey(key); }

// A row without fields leaves the earlier selection and editor as they were.
void Session::pickRow(int row) {
    const auto fields = config::selectRow(m_cycle->table(), row);
    if (!fields) return;
    m_selectedMac = fields->mac;
    m_view->showEditorFields(*fields);
}

// The window's cycle has no repeat, so lostOnRepeat stays unset, and an unknown number of lost
// answers counts as 0.
Inventory Session::listedTerminals() const {
    return makeInventory(m_cycle->table().devices(), nullptr, m_adapters, m_cycle->lostAnswers().value_or(0),
                         std::nullopt);
}

void Session::openWebPage(int row) {
    guarded([&] {
        if (auto address = config::webPageAddress(m_cycle->table(), row)) m_services.urlOpener.open(*address);
    });
}

// Sends the editor's fields to the selected MAC and journals what left. An illegal group is named
// to the user and reset.
void Session::alter(const config::EditorFields& fields) {
    beginAction();
    config::SentRequest sent; // filled before the request leaves
    std::vector<std::string> sentFrom;
    // Taken before sending, so that record can tell this change's acknowledgements from earlier
    // ones.
    const auto acksBefore = m_cycle->acknowledgements().tally();
    std::optional<std::string> error;
    showingErrors(
        [&] {
            const auto illegal = m_configChange->run(m_selectedMac, fields, m_localAddresses, &sent, &sentFrom);
            if (!illegal) return;
            m_view->showMessage(config::illegalGroupText(*illegal));
            m_view->resetGroup(*illegal);
        },
        [&](const std::string& message) {
            error = message;
            m_view->showException(message);
        });
    // What left is recorded, also when the round ended early.
    if (!sentFrom.empty()) {
        // The journal's "before" is the terminal as the table lists it, or nothing when its MAC is
        // not there. The two zeros are placeholders that record replaces with the real counts.
        const auto* listed = m_cycle->table().findDevice(sent.settings.mac);
        record({windowJournalFront(ChangeJob::Set), listed ? std::optional(listed->record) : std::nullopt,
                sent.settings, sent.shortRequest, sentFrom, 0, 0, error},
               acksBefore);
    }
    endAction();
}

// Counts by difference: 2 successes before and 3 after give 1. Acknowledgements that arrive after
// this call are not in the entry.
void Session::record(journal::ChangeRecord change, discovery::AcknowledgementQueue::Tally before) {
    if (!m_services.journal) return;
    const auto after = m_cycle->acknowledgements().tally();
    change.successes = after.successes - before.successes;
    change.failures = after.failures - before.failures;
    m_services.journal->recordChange(change);
}

// Works through a plan with the window busy, then searches again so the grid shows the outcome.
// The missing maker is checked before anything changes state.
JobResult Session::runChangeJob(const BatchPlan& plan, ChangeJob job, const ChangeJobOptions& options) {
    if (!m_joint) throw std::logic_error("This window cannot send change jobs");
    beginAction();
    setBusy(true);
    JobResult result;
    {
        const OnExit idle{[this] {
            setProgress(0);
            setBusy(false);
        }};
        // Makes requestClose wait for the job as it does for a search. The inner block lowers the
        // flag again before the closing search.
        const Raised working(m_searching);
        // A job sends from the adapters as they are now: a laptop's may have come or gone since start-up.
        listAdapters();
        ChangeJobHooks hooks;
        hooks.sending = [this](const PlannedChange&, std::size_t index, std::size_t count) {
            // The second of 4 changes (index 1) puts the bar at 255 * 1 / 4 = 63. The max keeps an
            // empty count from dividing by zero.
            setProgress(static_cast<int>(ProgressSteps * index / std::max<std::size_t>(count, 1)));
            m_view->processPendingEvents();
        };
        hooks.settling = [this, &options](int left) {
            // At least 1, since it is a divisor. With 10 seconds to settle and 4 left, the bar
            // stands at 255 * 6 / 10 = 153.
            const int settle = std::max(options.settleSeconds, 1);
            setProgress(ProgressSteps * (settle - left) / settle);
            m_view->processPendingEvents();
        };
        hooks.interrupted = [this] {
            // Events go first, so that a stop or close waiting in the queue is seen by the test
            // that follows.
            m_view->processPendingEvents();
            return !m_scanRunning || m_closeRequested;
        };
        result = session::runChangeJob(*this, plan, job, options, hooks);
    }
    // The grid as the terminals now report themselves; a close asked for meanwhile goes first.
    if (!m_closeRequested) guarded([this] { searchEveryAddress(); });
    endAction();
    if (m_closeRequested) exit();
    return result;
}

// The position is kept because the cycle reads it back through CycleSide::progress.
void Session::setProgress(int position) {
    m_progress = position;
    m_view->setProgress(position);
}

// When a close came during the search, refresh has already called exit, so no list is handed out
// to decide on.
std::optional<Inventory> Session::searchAfresh() {
    refresh(SearchMode::Broadcast, "");
    if (m_closeRequested) return std::nullopt;
    return listedTerminals();
}

// The search goes along as a callback, so the offer itself settles when to make it.
UndoOffer Session::offerUndo(const UndoChoice& choice) {
    return session::offerUndo(m_services.journal, choice, [this] { return searchAfresh(); });
}

journal::JournalReading Session::journalReading() const {
    return m_services.journal ? m_services.journal->read() : journal::JournalReading{};
}

AddressChange Session::relistAddresses() {
    // Copied before listAdapters replaces the addresses. With A and B before and B and C now, C
    // came and A went; a failed listing gives an empty change.
    const auto before = usableAddresses();
    AddressChange change;
    if (!listAdapters()) return change;
    const auto now = usableAddresses();
    const auto missingFrom = [](const std::vector<std::string>& from, const std::vector<std::string>& in) {
        std::vector<std::string> missing;
        for (const auto& address : from) {
            if (std::find(in.begin(), in.end(), address) == in.end()) missing.push_back(address);
        }
        return missing;
    };
    change.came = missingFrom(now, before);
    change.went = missingFrom(before, now);
    return change;
}

// One search from all usable addresses, its error caught into the result. Progress is shown once
// before sending, with host 0, and again for each host a sweep reports; the callback refers to
// locals here, so it is valid during this call alone.
Session::SearchRun Session::searchOnce(const SearchTarget& target) {
    if (!m_joint) throw std::logic_error("This session cannot search from every address at once");
    SearchProgress progress{usableAddresses(), 0, target.address};
    if (m_progressShown && !progress.from.empty()) m_progressShown(progress);
    discovery::JointSearchControls controls;
    controls.hostSent = [&](int host) {
        progress.host = host;
        if (m_progressShown) m_progressShown(progress);
    };
    SearchRun run;
    // Outside SpecificAddress mode an address in the target is not passed on to the search.
    const std::string asked = target.mode == SearchMode::SpecificAddress ? target.address : std::string();
    showingErrors([&] { m_joint->run(m_localAddresses, asked, controls); },
                  [&](const std::string& error) { run.errors.push_back(error); });
    // An error voids the whole run. A failure of single addresses does not: the devices the others
    // found are kept beside it.
    if (!run.errors.empty()) return run;
    for (const auto& failure : m_joint->failures()) run.failedAddresses.push_back({failure.address, failure.error});
    run.devices = m_joint->table().devices();
    run.lost = m_joint->lostAnswers().value_or(0);
    return run;
}

// Searches once, and once more if answers were lost, never a third time. With 7 lost first and 2
// on the repeat, both numbers are in the result and incomplete() is true; with 0 on the repeat it
// is true only if an address failed.
Inventory Session::search(const SearchTarget& target) {
    SearchRun first = searchOnce(target);
    if (!first.errors.empty()) {
        Inventory failed;
        failed.errors = std::move(first.errors);
        return failed;
    }
    if (first.lost == 0) {
        Inventory inventory = makeInventory(first.devices, nullptr, m_adapters, 0, std::nullopt);
        inventory.failedAddresses = std::move(first.failedAddresses);
        return inventory;
    }
    SearchRun again = searchOnce(target);
    if (!again.errors.empty()) {
        // The first list is still given, but the error makes failed() true, and lostOnRepeat stays
        // unset because the repeat brought no count.
        Inventory inventory = makeInventory(first.devices, nullptr, m_adapters, first.lost, std::nullopt);
        inventory.errors = std::move(again.errors);
        return inventory;
    }
    Inventory inventory = makeInventory(first.devices, &again.devices, m_adapters, first.lost, again.lost);
    inventory.failedAddresses = std::move(first.failedAddresses);
    // Appended without comparing: an address that failed in both searches is named twice.
    for (auto& failure : again.failedAddresses) inventory.failedAddresses.push_back(std::move(failure));
    return inventory;
}

ChangeOutcome Session::change(const protocol::ConfigSettings& settings, const std::string& front,
                              const protocol::DeviceRecord* before, const RequestMarks& marks) {
    ChangeOutcome outcome;
    outcome.sent.refused = config::checkSettings(settings);
    if (outcome.sent.refused) return outcome;
    if (!m_services.endpoints) throw std::logic_error("This session cannot send from every address at once");
    const bool shortRequest = config::isShortRequest(settings);
    discovery::JointSending sending(*m_services.endpoints, m_services.pause);
    auto result = sending.send(m_localAddresses, protocol::buildConfigRequest(settings, shortRequest),
                               config::ConfigChange::AnswerWaitMs);
    outcome.sent.sentFrom = std::move(result.sentFrom);
    outcome.sent.error = std::move(result.error);
    std::size_t successes = 0;
    for (const auto& ack : result.acknowledgements) {
        if (ack.kind == discovery::AckKind::Success) ++successes;
        if (outcome.acknowledgements.size() < Session::AcknowledgementBoxesPerAction) {
            outcome.acknowledgements.push_back(ack);
        } else {
            ++outcome.unshownAcknowledgements;
        }
    }
    if (!outcome.sent.sentFrom.empty() && m_services.journal) {
        m_services.journal->recordChange({front, before ? std::optional(*before) : std::nullopt, settings, shortRequest,
                                          outcome.sent.sentFrom, successes, result.acknowledgements.size() - successes,
                                          outcome.sent.error, marks.undoes, marks.job, marks.replaces});
    }
    return outcome;
}

void Session::pause(int ms) { m_services.pause.sleepMs(ms); }

void Session::recordVerification(const std::string& front, const protocol::MacAddress& mac, const std::string& result) {
    if (m_services.journal) m_services.journal->recordVerification({front, mac, result});
}

// Unguarded, unlike the overload taking a row: the opener's error reaches the caller.
bool Session::openWebPage(const protocol::DeviceRecord& record) {
    return m_services.urlOpener.open(config::webPageAddress(record));
}

void Session::exit() {
    m_services.endpoint->close();
    m_view->closeWindow();
}

// Empties the queue, one box at a time. Further calls may come in while a box is open; the flag
// turns them away, and the loop takes their acknowledgements once the box closes.
void Session::showAcknowledgements() {
    if (m_showingAcknowledgement) return;
    m_showingAcknowledgement = true;
    while (auto ack = m_cycle->acknowledgements().take()) {
        // The count restarts in beginAction, so acknowledgements arriving after an action still
        // use up that action's share.
        if (m_boxesThisAction < AcknowledgementBoxesPerAction) {
            ++m_boxesThisAction;
            m_view->showMessage(discovery::ackText(*ack));
        } else {
            ++m_unshownAcknowledgements;
        }
    }
    m_showingAcknowledgement = false;
    // Within an action the report waits for endAction, so it comes as one line; outside there is
    // no later step to rely on.
    if (!m_inAction) reportUnshownAcknowledgements();
}

} // namespace ombrix::session
