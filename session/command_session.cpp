#include "session/command_session.h"

#include "config/config_change.h"
#include "config/selection.h"
#include "discovery/joint_sending.h"
#include "protocol/requests.h"
#include "session/error_guard.h"

#include <algorithm>
#include <utility>

namespace ombrix::session {

// The window a command has not: it answers the cycle's reads with the search asked for and keeps
// what a window would show in boxes, typed.
class CommandSession::View final : public SessionView {
public:
    View(CallQueue& calls, ProgressShown progress) : m_calls(calls), m_progress(std::move(progress)) {}

    SearchSpec spec;
    SearchProgress progress;
    std::vector<std::string> messages;
    std::vector<std::string> exceptions;
    std::vector<discovery::Acknowledgement> acknowledgements;
    std::size_t unshown = 0;

    bool specificMode() override { return spec.mode == SearchMode::SpecificAddress; }
    std::string targetText() override { return spec.target; }
    void appendMemoLines(const std::vector<std::string>&) override {}
    void setTargetText(const std::string&) override {}
    void setTargetEnabled(bool) override {}
    void showTable(const discovery::DeviceTable&) override {}
    void showEditorFields(const config::EditorFields&) override {}
    void resetGroup(config::FieldGroup) override {}
    void clearMacField() override {}
    void showSearchingFrom(const std::string& address) override {
        progress.from = address;
        ++progress.round;
        progress.host = 0;
        progress.target = spec.target;
        if (m_progress) m_progress(progress);
    }
    void setProgress(int position) override {
        progress.host = position;
        if (m_progress) m_progress(progress);
    }
    void setBusy(bool) override {}
    void processPendingEvents() override { m_calls.runAll(); }
    void showMessage(const std::string& text) override { messages.push_back(text); }
    void showException(const std::string& message) override { exceptions.push_back(message); }
    void showAcknowledgement(const discovery::Acknowledgement& ack) override { acknowledgements.push_back(ack); }
    void countUnshownAcknowledgements(std::size_t count) override { unshown += count; }
    void closeWindow() override {}

    const ProgressShown& progressShown() const { return m_progress; }

private:
    CallQueue& m_calls;
    ProgressShown m_progress;
};

Pick pickTerminal(const Inventory& inventory, const protocol::MacAddress& mac) {
    const Terminal* terminal = inventory.find(mac);
    if (!terminal) return {PickKind::NotListed, nullptr};
    if (terminal->has(FindingKind::AnsweredDifferently)) return {PickKind::AnsweredDifferently, terminal};
    return {PickKind::Listed, terminal};
}

ChangeResult ChangeOutcome::result() const {
    if (sent.refused) return ChangeResult::Refused;
    if (sent.sentFrom.empty()) return ChangeResult::NotSent;
    if (acknowledgements.empty() && unshownAcknowledgements == 0) return ChangeResult::NoAcknowledgement;
    for (const auto& ack : acknowledgements) {
        if (ack.kind != discovery::AckKind::Success) return ChangeResult::Failed;
    }
    return ChangeResult::Acknowledged;
}

std::vector<config::Setting> unverifiedSettings(const protocol::DeviceRecord& reported,
                                                const protocol::ConfigSettings& sent) {
    const protocol::ConfigSettings now = protocol::settingsReported(reported);
    const bool shortRequest = config::isShortRequest(sent);
    std::vector<config::Setting> differing;
    for (const auto& row : config::SettingRows) {
        if (shortRequest && !row.inShortRequest) continue; // not carried: nothing to verify
        if (config::valueIn(row.setting, now) != config::valueIn(row.setting, sent)) differing.push_back(row.setting);
    }
    return differing;
}

Verification verifyChange(const std::optional<Inventory>& after, const protocol::ConfigSettings& sent) {
    if (!after) return {VerificationKind::SearchFailed};
    const Pick pick = pickTerminal(*after, sent.mac);
    if (pick.kind == PickKind::NotListed) return {VerificationKind::NotListed};
    if (pick.kind == PickKind::AnsweredDifferently) return {VerificationKind::AnsweredDifferently};
    const auto differing = unverifiedSettings(pick.terminal->record(), sent);
    if (differing.empty()) return {};
    return {VerificationKind::Differs, pick.terminal->record(), differing.front()};
}

WebPage webPageOf(const Inventory& inventory, const protocol::MacAddress& mac) {
    const Pick pick = pickTerminal(inventory, mac);
    if (pick.kind == PickKind::NotListed) return {WebPageKind::NotListed};
    if (pick.kind == PickKind::AnsweredDifferently) return {WebPageKind::AnsweredDifferently};
    WebPage page{WebPageKind::Open, pick.terminal};
    if (pick.terminal->record().webPort == 0) page.kind = WebPageKind::NoWebPage;
    for (const auto& finding : pick.terminal->findings) {
        if (finding.kind == FindingKind::ForeignSubnet) page.foreignSubnet = &finding;
    }
    return page;
}

CommandSession::CommandSession(SessionServices services, ProgressShown progress)
    : m_services(services), m_view(std::make_unique<View>(m_calls, std::move(progress))),
      m_session(std::make_unique<Session>(services, *m_view,
                                          [this](std::function<void()> call) { m_calls.push(std::move(call)); })) {
    if (services.endpoints) {
        m_joint = std::make_unique<discovery::JointSearch>(*services.endpoints, services.pause, services.pacing);
    }
    m_session->prepare();
}

CommandSession::~CommandSession() {
    // The session closes the endpoint, so no call is queued once the view goes.
    m_session.reset();
}

std::vector<std::string> CommandSession::takeStartErrors() { return std::exchange(m_view->exceptions, {}); }

std::vector<std::string> CommandSession::usableAddresses() const {
    std::vector<std::string> usable;
    const auto& addresses = m_session->localAddresses();
    for (int i = 0; i < addresses.count; ++i) {
        if (addresses.usable(i)) usable.push_back(addresses.entry(i));
    }
    return usable;
}

CommandSession::AddressChange CommandSession::relistAddresses() {
    const auto before = usableAddresses();
    AddressChange change;
    if (!m_session->relistAddresses()) return change;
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

CommandSession::SearchRun CommandSession::searchTogether(const SearchSpec& spec) {
    SearchProgress progress;
    progress.together = true;
    progress.target = spec.target;
    for (const auto& address : usableAddresses()) {
        if (!progress.from.empty()) progress.from.append(", ");
        progress.from.append(address);
        ++progress.rounds;
    }
    progress.round = progress.rounds;
    const ProgressShown& shown = m_view->progressShown();
    if (shown && progress.rounds > 0) shown(progress);
    discovery::JointSearchControls controls;
    controls.hostSent = [&](int host) {
        progress.host = host;
        if (shown) shown(progress);
    };
    SearchRun run;
    const std::string target = spec.mode == SearchMode::SpecificAddress ? spec.target : std::string();
    showingErrors([&] { m_joint->run(localAddresses(), target, controls); },
                  [&](const std::string& error) { run.errors.push_back(error); });
    if (!run.errors.empty()) return run;
    for (const auto& failure : m_joint->failures()) run.failedAddresses.push_back({failure.address, failure.error});
    run.devices = m_joint->table().devices();
    run.lost = m_joint->lostAnswers().value_or(0);
    return run;
}

CommandSession::SearchRun CommandSession::searchOnce(const SearchSpec& spec) {
    if (m_joint) return searchTogether(spec);
    m_view->spec = spec;
    m_view->progress = {};
    m_view->progress.rounds = static_cast<int>(usableAddresses().size());
    m_session->refresh(spec.mode, spec.target);
    m_calls.runAll();
    // Acknowledgements during a search answer other tools' requests, and the target was checked
    // by the front: neither is this search's result.
    m_view->messages.clear();
    m_view->acknowledgements.clear();
    m_view->unshown = 0;
    SearchRun run;
    run.errors = std::exchange(m_view->exceptions, {});
    run.devices = m_session->deviceTable().devices();
    run.lost = m_session->search().lostAnswers().value_or(0);
    return run;
}

Inventory CommandSession::search(const SearchSpec& spec) {
    SearchRun first = searchOnce(spec);
    if (!first.errors.empty()) {
        Inventory failed;
        failed.errors = std::move(first.errors);
        return failed;
    }
    if (first.lost == 0) {
        Inventory inventory = makeInventory(first.devices, nullptr, m_session->adapters(), 0, std::nullopt);
        inventory.failedAddresses = std::move(first.failedAddresses);
        return inventory;
    }
    SearchRun again = searchOnce(spec);
    if (!again.errors.empty()) {
        Inventory inventory = makeInventory(first.devices, nullptr, m_session->adapters(), first.lost, std::nullopt);
        inventory.errors = std::move(again.errors);
        return inventory;
    }
    Inventory inventory = makeInventory(first.devices, &again.devices, m_session->adapters(), first.lost, again.lost);
    inventory.failedAddresses = std::move(first.failedAddresses);
    for (auto& failure : again.failedAddresses) inventory.failedAddresses.push_back(std::move(failure));
    return inventory;
}

ChangeOutcome CommandSession::change(const protocol::ConfigSettings& settings, const std::string& front,
                                     const protocol::DeviceRecord* before, const std::vector<std::string>& undoes) {
    if (m_services.endpoints) return changeTogether(settings, front, before, undoes);
    m_calls.runAll(); // what came before the request is no answer to it
    m_view->acknowledgements.clear();
    m_view->unshown = 0;
    ChangeOutcome outcome;
    outcome.sent = m_session->sendSettings(settings, front, before, undoes);
    m_calls.runAll();
    outcome.acknowledgements = std::exchange(m_view->acknowledgements, {});
    outcome.unshownAcknowledgements = std::exchange(m_view->unshown, 0);
    return outcome;
}

ChangeOutcome CommandSession::changeTogether(const protocol::ConfigSettings& settings, const std::string& front,
                                             const protocol::DeviceRecord* before,
                                             const std::vector<std::string>& undoes) {
    ChangeOutcome outcome;
    outcome.sent.refused = config::checkSettings(settings);
    if (outcome.sent.refused) return outcome;
    const bool shortRequest = config::isShortRequest(settings);
    discovery::JointSending sending(*m_services.endpoints, m_services.pause);
    auto result = sending.send(localAddresses(), protocol::buildConfigRequest(settings, shortRequest),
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
                                          outcome.sent.error, undoes});
    }
    return outcome;
}

void CommandSession::pause(int ms) { m_services.pause.sleepMs(ms); }

void CommandSession::recordVerification(const std::string& front, const protocol::MacAddress& mac,
                                        const std::string& result) {
    if (m_services.journal) m_services.journal->recordVerification({front, mac, result});
}

bool CommandSession::openWebPage(const protocol::DeviceRecord& record) {
    return m_services.urlOpener.open(config::webPageAddress(record));
}

} // namespace ombrix::session
