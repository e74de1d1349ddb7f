#pragma once
// Picking a device row: what it copies into the editor, and the address of its web page.
#include "config/editor_fields.h"
#include "discovery/device_table.h"

#include <optional>

namespace ombrix::config {

// Before the first ".", between the dots, and all after the third ".".
std::array<std::string, 4> splitAddress(const std::string& text);

// The row's settings for the editor; nullopt when no device is listed or the row has no MAC.
std::optional<EditorFields> selectRow(const discovery::DeviceTable& table, int row);

// "http://IP:PORT" from the row's own cells; nullopt where selectRow would do nothing.
std::optional<std::string> webPageAddress(const discovery::DeviceTable& table, int row);

} // namespace ombrix::config
