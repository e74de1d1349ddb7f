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

// "http://IP:PORT" for a terminal's web page, from its answer's values.
std::string webPageAddress(const protocol::DeviceRecord& record);
// The same for a device row; nullopt where selectRow would do nothing.
std::optional<std::string> webPageAddress(const discovery::DeviceTable& table, int row);

} // namespace ombrix::config
