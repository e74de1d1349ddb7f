/*
 * Checks the editor's fields, builds one request and broadcasts it from each address the sending
 * round visits. An illegal group returns, and a failed conversion throws, before anything is sent.
 * The selection is cleared only after the round has returned.
 */
#include "config/config_change.h"

#include "config/config_request.h"
#include "discovery/sending_round.h"

namespace ombrix::config {

std::optional<FieldGroup> ConfigChange::run(std::string& selectedMac, const EditorFields& fields,
                                            const discovery::LocalAddressTable& addresses, SentRequest* sent,
                                            std::vector<std::string>* sentFrom) {
    if (selectedMac.empty()) return std::nullopt;
    const FieldVerdict verdict = checkFields(fields);
    if (verdict.illegal) return verdict.illegal;
    const protocol::ConfigSettings settings = settingsFromFields(selectedMac, fields);
    const protocol::Bytes request = protocol::buildConfigRequest(settings, verdict.shortRequest);
    // Filled before the round, so the caller knows what the request carried even if the round
    // throws partway.
    if (sent) *sent = {protocol::settingsCarried(settings, verdict.shortRequest), verdict.shortRequest};
    discovery::runSendingRound(m_endpoint, m_pause, addresses, AnswerWaitMs, [&](const std::string& address) {
        m_endpoint.broadcast(request, protocol::DevicePort);
        // Comes after the broadcast, so an address whose broadcast threw is not listed.
        if (sentFrom) sentFrom->push_back(address);
    });
    selectedMac.clear();
    return std::nullopt;
}

} // namespace ombrix::config
