#pragma once
// The checks Alter makes before it builds a request: each group of fields is legal or not, and
// the first illegal one is reported and reset.
#include "config/editor_fields.h"

#include <optional>

namespace ombrix::config {

enum class FieldGroup { IpAddress, SubnetMask, Gateway, SoftwarePort, TerminalId };

// Each text ends with a blank, as the terminals' own tools word it.
const char* illegalGroupText(FieldGroup group);

struct FieldVerdict {
    std::optional<FieldGroup> illegal; // the first illegal group, in the order of FieldGroup
    bool shortRequest = false;         // gateway 0.0.0.0: the request ends after the subnet mask
};

// Texts are compared byte for byte ("00" is not "0"). A field whose text converts to a value that
// its request field cannot hold (an octet outside 0..255; in a full request a port or terminal
// ID outside 0..65535) makes its group illegal. Texts that do not convert are left to the
// conversion, which raises its own error.
FieldVerdict checkFields(const EditorFields& fields);

} // namespace ombrix::config
