/*
 * Ends a message with a full stop: "Failed" becomes "Failed.", while "Done!" stays, as "!" sorts
 * before ".".
 */
#include "platform/message_boxes.h"

namespace ombrix::platform {

std::string exceptionBoxText(const std::string& message) {
    if (!message.empty() && static_cast<unsigned char>(message.back()) > static_cast<unsigned char>('.')) {
        return message + ".";
    }
    return message;
}

} // namespace ombrix::platform
