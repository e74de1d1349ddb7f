#pragma once
#include "config/editor_fields.h"
#include "protocol/bytes.h"
#include "protocol/requests.h"

namespace ombrix::config {

// Converts the fields in the order MAC, address, mask, gateway, Software Port, Software IP,
// Terminal ID and builds the request; the first text that does not convert raises FieldNumberError.
// Every field is converted even for a short request. Expects fields that checkFields passed.
protocol::Bytes buildRequestFromFields(const std::string& selectedMac, const EditorFields& fields, bool shortRequest);
// The settings those fields give, converted as above.
protocol::ConfigSettings settingsFromFields(const std::string& selectedMac, const EditorFields& fields);

} // namespace ombrix::config
