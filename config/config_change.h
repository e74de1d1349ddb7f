#pragma once
// Alter: send the edited settings to the picked terminal from every usable local address.
#include "config/editor_fields.h"
#include "config/field_checks.h"
#include "discovery/local_addresses.h"
#include "platform/pause.h"
#include "platform/udp_endpoint.h"
#include "protocol/requests.h"

#include <optional>
#include <vector>

namespace ombrix::config {

class ConfigChange {
public:
    static constexpr int AnswerWaitMs = 300;

    ConfigChange(platform::UdpEndpoint& endpoint, platform::Pause& pause) : m_endpoint(endpoint), m_pause(pause) {}

    // Does nothing without a picked terminal. Returns the first illegal group, if any, and sends
    // nothing then; the caller reports it and resets it. A conversion or endpoint error passes to
    // the caller. In all these cases selectedMac stays, so the installer can correct and try
    // again; it is cleared once the request has been sent from every address.
    // `sent`, if given, gets the request and each address it left from, as it leaves.
    std::optional<FieldGroup> run(std::string& selectedMac, const EditorFields& fields,
                                  const discovery::LocalAddressTable& addresses, protocol::Bytes* request = nullptr,
                                  std::vector<std::string>* sentFrom = nullptr);

    // Sends settings that checkSettings passed from every usable address, as Alter sends what
    // the fields gave. `sentFrom` gets each address the request left from as it leaves, so it
    // tells the truth also when an endpoint error passes on midway.
    void send(const protocol::ConfigSettings& settings, bool shortRequest,
              const discovery::LocalAddressTable& addresses, std::vector<std::string>& sentFrom);

private:
    void sendRequest(const protocol::Bytes& request, const discovery::LocalAddressTable& addresses,
                     std::vector<std::string>* sentFrom);

    platform::UdpEndpoint& m_endpoint;
    platform::Pause& m_pause;
};

} // namespace ombrix::config
