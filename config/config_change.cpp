#include "config/config_change.h"

#include "config/config_request.h"

namespace ombrix::config {

void ConfigChange::run(std::string& selectedMac, const discovery::LocalAddressTable& addresses,
                       AlterWindow& window) {
    if (selectedMac.empty()) return;
    const EditorFields fields = window.editorFields();
    const FieldVerdict verdict = checkFields(fields);
    if (verdict.illegal) {
        window.showMessage(illegalGroupText(*verdict.illegal));
        window.resetGroup(*verdict.illegal);
        return;
    }
    const protocol::Bytes request = buildRequestFromFields(selectedMac, fields, verdict.shortRequest);
    for (int i = 0; i < addresses.count; ++i) {
        if (!addresses.usable(i)) continue;
        m_endpoint.close();
        m_endpoint.setBinding(addresses.entries[static_cast<std::size_t>(i)]);
        m_endpoint.open();
        m_endpoint.broadcast(request, protocol::DevicePort);
        m_pause.sleepMs(AnswerWaitMs);
        m_endpoint.close();
    }
    selectedMac.clear();
}

} // namespace ombrix::config
