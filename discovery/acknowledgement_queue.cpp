/*
 * Holds acknowledgements first in, first out under one mutex: each post is tallied, then either
 * stored and announced through the notifier or counted as dropped.
 */
#include "discovery/acknowledgement_queue.h"

namespace ombrix::discovery {

void AcknowledgementQueue::post(const Acknowledgement& ack) {
    {
        std::lock_guard lock(m_mutex);
        ++(ack.kind == AckKind::Success ? m_tally.successes : m_tally.failures);
        // When full, the newcomer is dropped and those waiting stay; the early return also skips
        // the notifier.
        if (m_waiting.size() >= Limit) {
            ++m_dropped;
            return;
        }
        m_waiting.push_back(ack);
    }
    // Runs after the lock is released, so a notifier that calls take() does not deadlock on the
    // mutex.
    if (m_notifier) m_notifier();
}

std::optional<Acknowledgement> AcknowledgementQueue::take() {
    std::lock_guard lock(m_mutex);
    if (m_waiting.empty()) return std::nullopt;
    const Acknowledgement ack = m_waiting.front();
    m_waiting.pop_front();
    return ack;
}

AcknowledgementQueue::Tally AcknowledgementQueue::tally() const {
    std::lock_guard lock(m_mutex);
    return m_tally;
}

std::size_t AcknowledgementQueue::dropped() const {
    std::lock_guard lock(m_mutex);
    return m_dropped;
}

} // namespace ombrix::discovery
