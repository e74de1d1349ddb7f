/*
 * Sends a search from each usable local address in turn, then turns the stored replies into table
 * rows. For each address, run gives runSendingRound one callback that sends in the mode the
 * controls ask for and one that notes how many records are stored by then. WriteIP finds each
 * record's address from those counts, so it needs the rounds of the same run that filled the
 * buffer.
 */
#include "discovery/discovery_cycle.h"

#include "discovery/lost_answers.h"
#include "discovery/sending_round.h"
#include "discovery/target_check.h"
#include "protocol/ipv4.h"
#include "protocol/mac_address.h"
#include "protocol/requests.h"

#include <stdexcept>

namespace ombrix::discovery {

DiscoveryCycle::DiscoveryCycle(platform::UdpEndpoint& endpoint, platform::Pause& pause, ReplyBuffer& replies,
                               CyclePacing pacing)
    : m_endpoint(endpoint), m_pause(pause), m_replies(replies), m_pacing(pacing),
      m_request(protocol::buildSearchRequest()) {}

void DiscoveryCycle::run(const LocalAddressTable& addresses, CycleControls& controls) {
    // Closed before the buffer is emptied: a run that ended in an error can leave the endpoint
    // open, and its listener could still append.
    m_endpoint.close();
    m_replies.reset();
    m_rounds.clear();
    runSendingRound(
        m_endpoint, m_pause, addresses, m_pacing.answerWaitMs,
        [&](const std::string&) { sendFromCurrentAddress(controls); },
        [&](const std::string& address) {
            // The count is cumulative, as the buffer is emptied only at the start of run: 3
            // answers to one address and 2 to the next give 3 and 5.
            m_rounds.push_back({address, m_replies.recordCount(), m_endpoint.lostDatagrams()});
        },
        [&] { return controls.abandoned(); });
    controls.setProgress(0);
}

std::optional<std::uint64_t> DiscoveryCycle::lostAnswers() const {
    LostAnswers lost;
    for (const RoundEnd& round : m_rounds) lost.add(round.lost);
    return lost.total();
}

void DiscoveryCycle::sendFromCurrentAddress(CycleControls& controls) {
    if (!controls.specificMode()) {
        m_endpoint.broadcast(m_request, protocol::DevicePort);
        return;
    }
    const std::string target = controls.targetText();
    // Built from the checked decimal values, so "010" means ten, never octal eight.
    const auto hosts = targetHosts(target);
    if (hosts.empty()) {
        // Refresh checks the target first, so this is a text changed behind its back: nothing is
        // sent to what is not an address.
        throw std::invalid_argument(TargetRejectedText);
    }
    if (isSweep(target)) {
        sweep(hosts, controls);
    } else {
        m_endpoint.send(hosts.front(), m_request, protocol::DevicePort);
    }
}

void DiscoveryCycle::sweep(const std::vector<protocol::Ipv4>& hosts, CycleControls& controls) {
    controls.setProgress(0);
    for (const protocol::Ipv4& host : hosts) {
        controls.setProgress(controls.progress() + 1);
        m_endpoint.send(host, m_request, protocol::DevicePort);
        controls.processPendingEvents();
        m_pause.sleepMs(m_pacing.perHostMs);
        if (!controls.scanRunning()) return;
    }
}

void WriteIP(const ReplyBuffer& replies, DeviceTable& table, const std::vector<RoundEnd>& rounds) {
    // With counts 3, 3 and 5, records 0 to 2 belong to the first address and 3 and 4 to the third;
    // a round that stored nothing is stepped over. Without rounds the local address stays empty.
    auto round = rounds.begin();
    for (std::size_t k = 0; k < replies.recordCount(); ++k) {
        while (round != rounds.end() && k >= round->recordCount) ++round;
        const auto record = protocol::decodeDeviceRecord(replies.record(k));
        table.appendDevice(record, {round != rounds.end() ? round->address : std::string(), record.ipAddress});
    }
}

} // namespace ombrix::discovery
