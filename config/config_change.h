#pragma once
// Alter: send the edited settings to the picked terminal from every usable local address.
#include "config/editor_fields.h"
#include "config/field_checks.h"
#include "discovery/local_addresses.h"
#include "platform/pause.h"
#include "platform/udp_endpoint.h"

namespace ombrix::config {

class AlterWindow {
public:
    virtual ~AlterWindow() = default;
    virtual EditorFields editorFields() = 0;
    // Sets the group's fields to "0", first field first.
    virtual void resetGroup(FieldGroup group) = 0;
    virtual void showMessage(const std::string& text) = 0;
};

class ConfigChange {
public:
    static constexpr int AnswerWaitMs = 300;

    ConfigChange(platform::UdpEndpoint& endpoint, platform::Pause& pause) : m_endpoint(endpoint), m_pause(pause) {}

    // Does nothing without a picked terminal. An illegal group is reported and reset; a conversion
    // or endpoint error passes to the caller. Either way selectedMac stays, so the installer can
    // correct and try again; it is cleared once the request has been sent from every address.
    void run(std::string& selectedMac, const discovery::LocalAddressTable& addresses, AlterWindow& window);

private:
    platform::UdpEndpoint& m_endpoint;
    platform::Pause& m_pause;
};

} // namespace ombrix::config
