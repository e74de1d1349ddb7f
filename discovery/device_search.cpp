/*
 * Connects the endpoint's datagrams to the reply store and acknowledgement queue, and runs a
 * search as clear, collect, list; the listing reads the replies that the collecting left behind.
 */
#include "discovery/device_search.h"

#include "discovery/receive_handler.h"

namespace ombrix::discovery {

DeviceSearch::DeviceSearch(platform::UdpEndpoint& endpoint, platform::Pause& pause, CyclePacing pacing)
    : m_endpoint(endpoint), m_cycle(endpoint, pause, m_replies, pacing) {
    m_endpoint.setReceiveHandler([this](protocol::ByteView datagram) { receive(datagram); });
}

DeviceSearch::~DeviceSearch() {
    // Closing comes first because it joins the listener thread; only then can the handler, which
    // captures this object, be taken away without a call still running in it.
    m_endpoint.close();
    m_endpoint.setReceiveHandler(nullptr);
}

void DeviceSearch::collect(const LocalAddressTable& addresses, CycleControls& controls) {
    m_cycle.run(addresses, controls);
}

void DeviceSearch::run(const LocalAddressTable& addresses, CycleControls& controls) {
    clearDevices();
    collect(addresses, controls);
    listDevices();
}

void DeviceSearch::receive(protocol::ByteView datagram) { receiveDatagram(datagram, m_replies, m_acknowledgements); }

} // namespace ombrix::discovery
