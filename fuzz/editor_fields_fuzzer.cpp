// The editor fields: any sixteen texts (lines of the input) go through the checks and the
// request building; a request that is built carries exactly the values the fields denote.
#include "config/config_request.h"
#include "config/field_checks.h"
#include "protocol/integer_text.h"

#include <cstdlib>
#include <sstream>
#include <vector>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    using namespace ombrix;
    std::vector<std::string> texts;
    std::istringstream lines(std::string(reinterpret_cast<const char*>(data), size));
    for (std::string line; texts.size() < 16 && std::getline(lines, line);) texts.push_back(line);
    // Missing lines become empty texts, so every index up to 15 exists and short input tries empty
    // fields.
    texts.resize(16);

    config::EditorFields fields;
    for (std::size_t i = 0; i < 4; ++i) {
        fields.ip[i] = texts[i];
        fields.mask[i] = texts[4 + i];
        fields.gateway[i] = texts[8 + i];
    }
    fields.softwareIp = texts[12];
    fields.softwarePort = texts[13];
    fields.terminalId = texts[14];
    const std::string& mac = texts[15];

    const auto verdict = config::checkFields(fields);
    if (verdict.illegal) return 0;
    protocol::Bytes request;
    try {
        request = config::buildRequestFromFields(mac, fields, verdict.shortRequest);
    } catch (const protocol::FieldNumberError&) {
        // A number the builder refuses is an accepted outcome; any other exception escapes and
        // counts as a crash.
        return 0;
    }
    if (request.size() != (verdict.shortRequest ? 34u : 108u)) std::abort();
    // The address at 26 to 29 and the mask at 30 to 33 just fit the 34-byte short request, so both
    // lengths are checked. The whole number is compared: 300 cut to the byte 44 would abort.
    for (std::size_t i = 0; i < 4; ++i) {
        if (request[26 + i] != protocol::fieldNumber(fields.ip[i])) std::abort();
        if (request[30 + i] != protocol::fieldNumber(fields.mask[i])) std::abort();
    }
    if (!verdict.shortRequest) {
        // High byte first: 8080 is 31 and 144, since 31 * 256 + 144 = 8080. Only the 108-byte
        // request reaches these offsets.
        if (((request[38] << 8) | request[39]) != protocol::fieldNumber(fields.softwarePort)) std::abort();
        if (((request[104] << 8) | request[105]) != protocol::fieldNumber(fields.terminalId)) std::abort();
    }
    return 0;
}
