/*
 * Carries out searches, changes and journal entries for a front, at once and on the calling
 * thread. The constructor lists the adapters, and the local addresses taken from them serve every
 * later search and request until relistAddresses refreshes them. A search is repeated once when
 * answers were lost, and both runs go into one inventory. A change is checked, sent from the local
 * addresses, its acknowledgements sorted, and then journalled if it left any address.
 */
#include "session/command_session.h"

#include "config/config_change.h"
#include "config/selection.h"
#include "discovery/interface_inventory.h"
#include "discovery/joint_sending.h"
#include "protocol/requests.h"
#include "session/error_guard.h"

#include <algorithm>
#include <utility>

namespace ombrix::session {

// The pick keeps the pointer that find returned, not a copy, so the inventory must stay alive
// while the pick is used.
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
        // Settings outside a short request may differ from the report without this being a failure
        // of the change.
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
    // Only the first difference is kept, in the order of the table, although several settings may
    // differ.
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

CommandSession::CommandSession(CommandServices services, ProgressShown progress)
    : m_services(services), m_progress(std::move(progress)),
      m_joint(services.endpoints, services.pause, services.pacing) {
    // The result is not looked at: when the listing fails the session still comes up, with no
    // adapters taken in, and relistAddresses can try again later.
    listAdapters();
}

CommandSession::~CommandSession() = default;

// The members are assigned only after the listing has succeeded, so a failure returns false and
// leaves the former adapters and addresses in use. Other exceptions than AdapterListingError pass
// through to the caller.
bool CommandSession::listAdapters() {
    try {
        m_adapters = m_services.adapters.list();
    } catch (const platform::AdapterListingError&) {
        return false;
    }
    // The adapter choice narrows only the addresses to send from; m_adapters keeps the full list,
    // which search hands to makeInventory.
    m_localAddresses = discovery::takeInventory(chosenAdapters(m_adapters, m_services.adapterChoice)).addresses;
    return true;
}

std::vector<std::string> CommandSession::usableAddresses() const { return m_localAddresses.usableTexts(); }

// Compares the usable addresses from before and after a new listing. If A and B were usable and
// now B and C are, C came and A went. A failed listing returns two empty lists, the same as no
// change.
CommandSession::AddressChange CommandSession::relistAddresses() {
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

// One run of the joint search, with its results copied out of m_joint. When the run ends in an
// error, only the error texts are returned and no devices.
CommandSession::SearchRun CommandSession::searchOnce(const SearchSpec& spec) {
    SearchProgress progress{usableAddresses(), 0, spec.target};
    // Shown once before the first host, so that a front can name the addresses at the start;
    // skipped when there are none.
    if (m_progress && !progress.from.empty()) m_progress(progress);
    discovery::JointSearchControls controls;
    // Captures locals by reference, so it may be called only while m_joint.run below is working.
    controls.hostSent = [&](int host) {
        progress.host = host;
        if (m_progress) m_progress(progress);
    };
    SearchRun run;
    const std::string target = spec.mode == SearchMode::SpecificAddress ? spec.target : std::string();
    showingErrors([&] { m_joint.run(m_localAddresses, target, controls); },
                  [&](const std::string& error) { run.errors.push_back(error); });
    if (!run.errors.empty()) return run;
    // An address that failed does not fail the run: it is listed beside the devices that the other
    // addresses found.
    for (const auto& failure : m_joint.failures()) run.failedAddresses.push_back({failure.address, failure.error});
    run.devices = m_joint.table().devices();
    // An unknown number of lost answers counts as 0, so it does not cause a second search.
    run.lost = m_joint.lostAnswers().value_or(0);
    return run;
}

// Searches once, and a second time only when the first lost answers. An error in the first run
// gives an inventory with errors and no terminals.
Inventory CommandSession::search(const SearchSpec& spec) {
    SearchRun first = searchOnce(spec);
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
    SearchRun again = searchOnce(spec);
    if (!again.errors.empty()) {
        // The second run failed, so the terminals come from the first alone, together with its
        // count of lost answers and the errors of the second.
        Inventory inventory = makeInventory(first.devices, nullptr, m_adapters, first.lost, std::nullopt);
        inventory.errors = std::move(again.errors);
        return inventory;
    }
    Inventory inventory = makeInventory(first.devices, &again.devices, m_adapters, first.lost, again.lost);
    inventory.failedAddresses = std::move(first.failedAddresses);
    // Failures of both runs are kept one after the other, so an address that failed twice is
    // listed twice.
    for (auto& failure : again.failedAddresses) inventory.failedAddresses.push_back(std::move(failure));
    return inventory;
}

// Settings refused by the check return before anything is built, sent or journalled. The same
// shortRequest value shapes the request and goes into the journal, so the two agree on what was
// carried.
ChangeOutcome CommandSession::change(const protocol::ConfigSettings& settings, const std::string& front,
                                     const protocol::DeviceRecord* before, const std::vector<std::string>& undoes,
                                     const std::string& job) {
    ChangeOutcome outcome;
    outcome.sent.refused = config::checkSettings(settings);
    if (outcome.sent.refused) return outcome;
    const bool shortRequest = config::isShortRequest(settings);
    discovery::JointSending sending(m_services.endpoints, m_services.pause);
    auto result = sending.send(m_localAddresses, protocol::buildConfigRequest(settings, shortRequest),
                               config::ConfigChange::AnswerWaitMs);
    outcome.sent.sentFrom = std::move(result.sentFrom);
    outcome.sent.error = std::move(result.error);
    // Counts successes over all acknowledgements, before the share cuts the list, because the
    // journal is given full totals. With five acknowledgements of which four are successes, it
    // gets 4 and 1 however many the outcome keeps.
    std::size_t successes = 0;
    for (const auto& ack : result.acknowledgements) {
        if (ack.kind == discovery::AckKind::Success) ++successes;
        if (outcome.acknowledgements.size() < Session::AcknowledgementBoxesPerAction) {
            outcome.acknowledgements.push_back(ack);
        } else {
            ++outcome.unshownAcknowledgements;
        }
    }
    // A request that left no address is not journalled. One that left some before an error is,
    // together with the error. The journal is optional and may be null.
    if (!outcome.sent.sentFrom.empty() && m_services.journal) {
        // `before` is copied into the entry when given, and a null pointer becomes nullopt: the
        // settings from before are unknown.
        m_services.journal->recordChange({front, before ? std::optional(*before) : std::nullopt, settings, shortRequest,
                                          outcome.sent.sentFrom, successes, result.acknowledgements.size() - successes,
                                          outcome.sent.error, undoes, job});
    }
    return outcome;
}

void CommandSession::pause(int ms) { m_services.pause.sleepMs(ms); }

void CommandSession::recordVerification(const std::string& front, const protocol::MacAddress& mac,
                                        const std::string& result) {
    // Without a journal the result is simply not recorded; the caller still has it in its row.
    if (m_services.journal) m_services.journal->recordVerification({front, mac, result});
}

// The web port is not looked at here; webPageOf tells beforehand whether the terminal reports one.
bool CommandSession::openWebPage(const protocol::DeviceRecord& record) {
    return m_services.urlOpener.open(config::webPageAddress(record));
}

} // namespace ombrix::session
