#include "config/config_change.h"

#include "config/config_request.h"
#include "discovery/sending_round.h"

namespace ombrix::config {

std::optional<FieldGroup> ConfigChange::run(std::string& selectedMac, const EditorFields& fields,
                                            const discovery::LocalAddressTable& addresses) {
    if (selectedMac.empty()) return std::nullopt;
    const FieldVerdict verdict = checkFields(fields);
    if (verdict.illegal) return verdict.illegal;
    const protocol::Bytes request = buildRequestFromFields(selectedMac, fields, verdict.shortRequest);
    discovery::runSendingRound(m_endpoint, m_pause, addresses, AnswerWaitMs,
                               [&] { m_endpoint.broadcast(request, protocol::DevicePort); });
    selectedMac.clear();
    return std::nullopt;
}

} // namespace ombrix::config
