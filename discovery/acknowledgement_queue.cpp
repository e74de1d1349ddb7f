#include "discovery/acknowledgement_queue.h"

namespace ombrix::discovery {

void AcknowledgementQueue::post(const std::string& text) {
    {
        std::lock_guard lock(m_mutex);
        if (m_texts.size() >= Limit) {
            ++m_dropped;
            return;
        }
        m_texts.push_back(text);
    }
    if (m_notifier) m_notifier();
}

std::optional<std::string> AcknowledgementQueue::take() {
    std::lock_guard lock(m_mutex);
    if (m_texts.empty()) return std::nullopt;
    std::string text = std::move(m_texts.front());
    m_texts.pop_front();
    return text;
}

std::size_t AcknowledgementQueue::dropped() const {
    std::lock_guard lock(m_mutex);
    return m_dropped;
}

} // namespace ombrix::discovery
