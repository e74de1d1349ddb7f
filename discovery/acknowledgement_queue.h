#pragma once
// Carries acknowledgements from the listener thread to the user-interface thread.
//
// The listener posts and returns at once; it never waits for the user-interface thread. The
// notifier (a queued call into the window) tells that thread to take the texts, one box each, in
// order of arrival. At most 16 wait at a time: a flood from the network neither grows memory
// nor buries the installer under boxes.
#include "discovery/acknowledgement.h"

#include <deque>
#include <functional>
#include <mutex>
#include <optional>

namespace ombrix::discovery {

class AcknowledgementSink {
public:
    virtual ~AcknowledgementSink() = default;
    virtual void post(const Acknowledgement& ack) = 0;
};

class AcknowledgementQueue final : public AcknowledgementSink {
public:
    static constexpr std::size_t Limit = 16;

    // Runs on the posting thread after each accepted acknowledgement; must not block.
    void setNotifier(std::function<void()> notifier) { m_notifier = std::move(notifier); }

    void post(const Acknowledgement& ack) override;
    std::optional<Acknowledgement> take();
    std::size_t dropped() const;

    // Every acknowledgement posted so far, shown or dropped, by kind: a change compares two tallies.
    struct Tally {
        std::size_t successes = 0;
        std::size_t failures = 0;
    };
    Tally tally() const;

private:
    mutable std::mutex m_mutex;
    std::deque<Acknowledgement> m_waiting;
    std::size_t m_dropped = 0;
    Tally m_tally;
    std::function<void()> m_notifier;
};

} // namespace ombrix::discovery
