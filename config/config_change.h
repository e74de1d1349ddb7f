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

// What Alter's request carried (protocol::settingsCarried), for the journal.
struct SentRequest {
    protocol::ConfigSettings settings;
    bool shortRequest = false;
};

class ConfigChange {
public:
    static constexpr int AnswerWaitMs = 300;

    ConfigChange(platform::UdpEndpoint& endpoint, platform::Pause& pause) : m_endpoint(endpoint), m_pause(pause) {}

    // Does nothing without a picked terminal. Returns the first illegal group, if any, and sends
    // nothing then; the caller reports it and resets it. A conversion or endpoint error passes to
    // the caller. In all these cases selectedMac stays, so the installer can correct and try
    // again; it is cleared once the request has been sent from every address.
    // `sent`, if given, gets what the request carries and `sentFrom` each address it left from, as
    // it leaves.
    std::optional<FieldGroup> run(std::string& selectedMac, const EditorFields& fields,
                                  const discovery::LocalAddressTable& addresses, SentRequest* sent = nullptr,
                                  std::vector<std::string>* sentFrom = nullptr);

private:
    platform::UdpEndpoint& m_endpoint;
    platform::Pause& m_pause;
};

} // namespace ombrix::config
