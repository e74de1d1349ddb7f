#pragma once
// One search's parts wired together: the listener's intake (reply store and acknowledgement
// queue), the sending cycle, and the device table that WriteIP builds from the replies.
//
// Threads: receive() runs on the endpoint's listener thread, everything else on the thread that
// opens and closes the endpoint. The reply store changes hands when the endpoint closes (the
// close joins the listener); acknowledgements cross through their queue.
#include "discovery/acknowledgement_queue.h"
#include "discovery/device_table.h"
#include "discovery/discovery_cycle.h"
#include "discovery/reply_buffer.h"

namespace ombrix::discovery {

class DeviceSearch {
public:
    // Becomes the endpoint's receive handler; the endpoint must be closed.
    DeviceSearch(platform::UdpEndpoint& endpoint, platform::Pause& pause, CyclePacing pacing = {});
    // Closes the endpoint, so no datagram reaches this object once it is gone.
    ~DeviceSearch();
    DeviceSearch(const DeviceSearch&) = delete;
    DeviceSearch& operator=(const DeviceSearch&) = delete;

    // A search step by step, for a caller that shows the empty table before sending.
    void clearDevices() { m_table.clearDevices(); }
    // Sends from every usable address and collects the answers; endpoint errors pass on.
    void collect(const LocalAddressTable& addresses, CycleControls& controls);
    void listDevices() { WriteIP(m_replies, m_table, m_cycle.rounds()); }
    // The three steps in a row.
    void run(const LocalAddressTable& addresses, CycleControls& controls);

    // The listener's handler.
    void receive(protocol::ByteView datagram);

    void writeHeaders() { m_table.writeHeaders(); }
    const DeviceTable& table() const { return m_table; }
    // Answers of the last search lost to a full receive buffer; nullopt where the system does not tell.
    std::optional<std::uint64_t> lostAnswers() const { return m_cycle.lostAnswers(); }
    const ReplyBuffer& replies() const { return m_replies; }
    AcknowledgementQueue& acknowledgements() { return m_acknowledgements; }
    const AcknowledgementQueue& acknowledgements() const { return m_acknowledgements; }

private:
    platform::UdpEndpoint& m_endpoint;
    ReplyBuffer m_replies;
    AcknowledgementQueue m_acknowledgements;
    DeviceTable m_table;
    DiscoveryCycle m_cycle;
};

} // namespace ombrix::discovery
