/*
 * Searches from several local addresses at the same time and lists the answers in one table. run
 * opens a listener per usable address, sends, waits once, closes, drops the failed listeners and
 * lists the rest, and later steps rely on that order. Each listener's receive handler fills its
 * own reply buffer, so the address of an answer is known from the buffer it lies in. Endpoint
 * errors met while opening or sending stay with their listener.
 */
#include "discovery/joint_search.h"

#include "discovery/receive_handler.h"
#include "discovery/target_check.h"
#include "protocol/ipv4.h"
#include "protocol/mac_address.h"
#include "protocol/requests.h"

#include "platform/socket_error.h"

#include <stdexcept>

namespace ombrix::discovery {
namespace {

// Acknowledgements that reach a search answer some other tool's request: not this search's.
class IgnoredAcknowledgements final : public AcknowledgementSink {
public:
    void post(const Acknowledgement&) override {}
};

} // namespace

// One local address's endpoint and the answers that came to it.
struct JointSearch::Listener {
    protocol::Ipv4 address;
    std::unique_ptr<platform::UdpEndpoint> endpoint;
    ReplyBuffer replies;
    IgnoredAcknowledgements acknowledgements;
    std::optional<std::string> failed; // its endpoint's error: its answers are not this search's

    // The handler keeps `this`, so a listener must not move while it lives. m_listeners holds
    // pointers for that reason: when the vector grows, the listeners stay where they are.
    Listener(const protocol::Ipv4& from, std::unique_ptr<platform::UdpEndpoint> made)
        : address(from), endpoint(std::move(made)) {
        endpoint->setReceiveHandler(
            [this](protocol::ByteView datagram) { receiveDatagram(datagram, replies, acknowledgements); });
    }
    // Closing comes first because it joins the listener thread: after it no datagram can be inside
    // the handler, which uses members that are destroyed next.
    ~Listener() {
        endpoint->close();
        endpoint->setReceiveHandler(nullptr);
    }
    Listener(const Listener&) = delete;
    Listener& operator=(const Listener&) = delete;
};

JointSearch::JointSearch(platform::EndpointMaker& endpoints, platform::Pause& pause, CyclePacing pacing)
    : m_maker(endpoints), m_pause(pause), m_pacing(pacing), m_request(protocol::buildSearchRequest()) {
    m_table.writeHeaders();
}

JointSearch::~JointSearch() = default;

void JointSearch::run(const LocalAddressTable& addresses, const std::string& target,
                      const JointSearchControls& controls) {
    // Last run's results go before the target is checked, so a refused target leaves an empty
    // table and not old rows.
    m_table.clearDevices();
    m_lost = {};
    m_failures.clear();
    if (!target.empty() && !checkTarget(target)) throw std::invalid_argument(TargetRejectedText);
    try {
        openAll(addresses);
        send(target, controls);
        m_pause.sleepMs(m_pacing.answerWaitMs);
        // The reply buffers may be read only after this, since the listener threads append to them
        // until they are joined.
        closeAll();
    } catch (...) {
        m_listeners.clear(); // closes every endpoint before the error passes on
        throw;
    }
    dropFailed();
    list();
}

// A failed listener is skipped in each later step, so its first error is the one kept: an address
// whose open fails is not sent from.
template <typename Step>
void JointSearch::guarded(Listener& listener, Step step) {
    if (listener.failed) return;
    try {
        step(*listener.endpoint);
    } catch (const std::exception& error) {
        listener.failed = error.what();
        listener.endpoint->close();
    }
}

void JointSearch::openAll(const LocalAddressTable& addresses) {
    m_listeners.clear();
    for (int i = 0; i < addresses.count; ++i) {
        if (!addresses.usable(i)) continue;
        auto& listener = m_listeners.emplace_back(std::make_unique<Listener>(*addresses.entry(i), m_maker.make()));
        guarded(*listener, [&](platform::UdpEndpoint& endpoint) {
            endpoint.setBinding(listener->address);
            endpoint.open();
        });
    }
}

void JointSearch::send(const std::string& target, const JointSearchControls& controls) {
    // To every host of the segment when `host` is nullopt.
    const auto toEvery = [&](const std::optional<protocol::Ipv4>& host) {
        for (auto& listener : m_listeners) {
            guarded(*listener, [&](platform::UdpEndpoint& endpoint) {
                if (!host) {
                    endpoint.broadcast(m_request, protocol::DevicePort);
                } else {
                    endpoint.send(*host, m_request, protocol::DevicePort);
                }
            });
        }
    };
    if (target.empty()) return toEvery(std::nullopt);
    // Built from the checked decimal values, so "010" means ten, never octal eight.
    const auto hosts = targetHosts(target);
    if (hosts.empty()) throw std::invalid_argument(TargetRejectedText);
    if (!isSweep(target)) return toEvery(hosts.front());
    for (std::size_t h = 0; h < hosts.size(); ++h) {
        // Ends the sending only: run still waits for answers, closes the endpoints and lists what
        // came.
        if (controls.abandoned && controls.abandoned()) return;
        toEvery(hosts[h]);
        if (controls.hostSent) controls.hostSent(static_cast<int>(h + 1));
        // One pause per host, after all addresses have sent to it, so more adapters add no pauses:
        // 255 hosts at 100 ms take 25.5 s of pauses.
        m_pause.sleepMs(m_pacing.perHostMs);
    }
}

// Every address failed: the search failed, with the first error. Otherwise the failed ones leave,
// named, with their answers.
void JointSearch::dropFailed() {
    for (const auto& listener : m_listeners) {
        if (listener->failed) m_failures.push_back({protocol::ipv4Text(listener->address), *listener->failed});
    }
    // The first test covers a PC without a usable address: both counts are then 0, and without it
    // front() would read an empty list. Such a run ends with an empty table and no error.
    if (!m_failures.empty() && m_failures.size() == m_listeners.size()) {
        const std::string first = m_failures.front().error;
        m_listeners.clear();
        throw platform::SocketError(first);
    }
    std::erase_if(m_listeners, [](const auto& listener) { return listener->failed.has_value(); });
}

void JointSearch::closeAll() {
    for (auto& listener : m_listeners) {
        // guarded has already closed a failed endpoint, and its losses stay out of the sum as its
        // answers stay out of the table.
        if (listener->failed) continue;
        listener->endpoint->close();
        m_lost.add(listener->endpoint->lostDatagrams());
    }
}

// Passes each buffer as a single round that spans all its records, so WriteIP gives them this
// listener's address. A device that answered through two addresses gets one row, under the one
// that comes first in the table. The round's loss is left empty because WriteIP does not read it;
// closeAll has summed the losses.
void JointSearch::list() {
    for (const auto& listener : m_listeners) {
        WriteIP(listener->replies, m_table,
                {{protocol::ipv4Text(listener->address), listener->replies.recordCount(), std::nullopt}});
    }
    m_listeners.clear();
}

} // namespace ombrix::discovery
