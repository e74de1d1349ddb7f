#include "config/config_change.h"

#include "config/config_request.h"
#include "discovery/sending_round.h"

namespace ombrix::config {

std::optional<FieldGroup> ConfigChange::run(std::string& selectedMac, const EditorFields& fields,
                                            const discovery::LocalAddressTable& addresses, protocol::Bytes* request,
                                            std::vector<std::string>* sentFrom) {
    if (selectedMac.empty()) return std::nullopt;
    const FieldVerdict verdict = checkFields(fields);
    if (verdict.illegal) return verdict.illegal;
    const protocol::Bytes built = buildRequestFromFields(selectedMac, fields, verdict.shortRequest);
    if (request) *request = built;
    sendRequest(built, addresses, sentFrom);
    selectedMac.clear();
    return std::nullopt;
}

void ConfigChange::send(const protocol::ConfigSettings& settings, bool shortRequest,
                        const discovery::LocalAddressTable& addresses, std::vector<std::string>& sentFrom) {
    sendRequest(protocol::buildConfigRequest(settings, shortRequest), addresses, &sentFrom);
}

void ConfigChange::sendRequest(const protocol::Bytes& request, const discovery::LocalAddressTable& addresses,
                               std::vector<std::string>* sentFrom) {
    discovery::runSendingRound(m_endpoint, m_pause, addresses, AnswerWaitMs, [&](const std::string& address) {
        m_endpoint.broadcast(request, protocol::DevicePort);
        if (sentFrom) sentFrom->push_back(address);
    });
}

} // namespace ombrix::config
