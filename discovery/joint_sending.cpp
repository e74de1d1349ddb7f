/*
 * Broadcasts one request from several local addresses and gathers the acknowledgements that come
 * back. send opens the endpoints, broadcasts from each, waits in short slices and closes them all
 * before it takes the result. The handlers of all endpoints post to one shared collector; during
 * the wait the sending thread reads only its atomic count, not the list.
 */
#include "discovery/joint_sending.h"

#include "discovery/receive_handler.h"

#include <atomic>
#include <memory>
#include <mutex>

namespace ombrix::discovery {
namespace {

// The acknowledgements of every address, in order of arrival.
class Collected final : public AcknowledgementSink {
public:
    void post(const Acknowledgement& ack) override {
        const std::lock_guard lock(m_mutex);
        m_acks.push_back(ack);
        // Stored after the append and under the lock, so the count never runs ahead of the list.
        m_count.store(m_acks.size());
    }
    std::size_t count() const { return m_count.load(); }
    std::vector<Acknowledgement> take() {
        const std::lock_guard lock(m_mutex);
        return std::move(m_acks);
    }

private:
    std::mutex m_mutex;
    std::vector<Acknowledgement> m_acks;
    std::atomic<std::size_t> m_count{0};
};

// One address's endpoint; answers to searches that reach it are some other tool's and dropped.
struct Sender {
    protocol::Ipv4 address;
    std::unique_ptr<platform::UdpEndpoint> endpoint;
    ReplyBuffer ignored;

    Sender(const protocol::Ipv4& from, std::unique_ptr<platform::UdpEndpoint> made, Collected& acks)
        : address(from), endpoint(std::move(made)) {
        endpoint->setReceiveHandler(
            [this, &acks](protocol::ByteView datagram) { receiveDatagram(datagram, ignored, acks); });
    }
    ~Sender() {
        endpoint->close();
        endpoint->setReceiveHandler(nullptr);
    }
    Sender(const Sender&) = delete;
    Sender& operator=(const Sender&) = delete;
};

} // namespace

JointSendingResult JointSending::send(const LocalAddressTable& addresses, const protocol::Bytes& request,
                                      int answerWaitMs) {
    JointSendingResult result;
    // Declared before the senders, whose handlers refer to it, so it is destroyed after them even
    // when an exception leaves send.
    Collected acks;
    std::vector<std::unique_ptr<Sender>> senders;
    const auto failed = [&](const std::exception& error) {
        if (!result.error) result.error = error.what();
    };
    for (int i = 0; i < addresses.count; ++i) {
        if (!addresses.usable(i)) continue;
        auto sender = std::make_unique<Sender>(*addresses.entry(i), m_maker.make(), acks);
        try {
            sender->endpoint->setBinding(sender->address);
            sender->endpoint->open();
            // Reached only when the endpoint is open. Otherwise the sender is still owned by the
            // loop's local pointer and is destroyed, and its endpoint closed, at the end of this
            // pass.
            senders.push_back(std::move(sender));
        } catch (const std::exception& error) {
            failed(error);
        }
    }
    for (auto& sender : senders) {
        try {
            sender->endpoint->broadcast(request, protocol::DevicePort);
            result.sentFrom.push_back(protocol::ipv4Text(sender->address));
        } catch (const std::exception& error) {
            failed(error);
        }
    }
    // When no broadcast went out there is nothing to wait for.
    if (!result.sentFrom.empty()) {
        std::size_t seen = 0;
        int quiet = 0;
        for (int waited = 0; waited < answerWaitMs; waited += SliceMs) {
            m_pause.sleepMs(SliceMs);
            const std::size_t now = acks.count();
            // A new acknowledgement sets the quiet time back to 0. If the last one is seen at 40
            // ms, five slices of 20 ms without another end the wait at 140 ms. Quiet time also
            // grows before the first one, but the test for seen > 0 then keeps the loop going up
            // to answerWaitMs.
            quiet = now == seen ? quiet + SliceMs : 0;
            seen = now;
            if (seen > 0 && quiet >= QuietMs) break;
        }
    }
    senders.clear(); // joins the listeners: every acknowledgement that came is collected
    result.acknowledgements = acks.take();
    return result;
}

} // namespace ombrix::discovery
