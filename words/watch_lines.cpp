/*
 * Renders what a watch sees as single lines, in a text form and a JSON form: events, a site's
 * expectations and the closing summary. Both forms of an event draw on kindName, valueOf and
 * namedSharing, so they name the same things and cut long lists at the same length. Text with
 * outside content passes through text::visible, and JSON keeps its keys in the order they are
 * added. The caller supplies the time, which is copied in unchanged apart from that.
 */
#include "words/watch_lines.h"

#include "protocol/ipv4.h"
#include "protocol/mac_address.h"
#include "text/shown_text.h"
#include "words/inventory_report.h"

#include <nlohmann/json.hpp>

#include <algorithm>

namespace ombrix::words {

using session::SiteCheck;
using session::SiteMark;
using session::WatchTally;

namespace {

using protocol::ipv4Text;
using protocol::macText;
using session::WatchEventKind;
using json = nlohmann::ordered_json;

// These names appear in the text lines and as the JSON "event" value, so renaming one changes what
// a program reading the JSON has to match.
const char* kindName(WatchEventKind kind) {
    switch (kind) {
    case WatchEventKind::Appeared: return "appeared";
    case WatchEventKind::Changed: return "changed";
    case WatchEventKind::Gone: return "gone";
    case WatchEventKind::SharedIpBegun: return "shared_ip_begun";
    case WatchEventKind::SharedIpEnded: return "shared_ip_ended";
    case WatchEventKind::AnswersLost: return "answers_lost";
    }
    return "";
}

// A setting of a record by the name the watch reports, in UTF-8.
std::string valueOf(const protocol::DeviceRecord& r, const std::string& name) {
    // The model and web_port are read straight from the record, the rest through the setting
    // table. A name that is none of these gives an empty text, not an error.
    if (name == "model") return text::utf8FromBytes(r.modelName);
    if (const auto setting = config::settingKeyed(name)) {
        return config::valueText(config::valueIn(*setting, protocol::settingsReported(r)));
    }
    if (name == "web_port") return std::to_string(r.webPort);
    return {};
}

// The terminals sharing an address that the watch names: one more than a finding's others, as the
// event lists all of them.
std::vector<protocol::MacAddress> namedSharing(const std::vector<protocol::MacAddress>& sharing) {
    // The minimum keeps the end iterator within the list. With a SharedMacsNamed of 3, five
    // sharing terminals would give four names, and two would give both.
    const std::size_t named = std::min(sharing.size(), session::SharedMacsNamed + 1);
    return {sharing.begin(), sharing.begin() + static_cast<std::ptrdiff_t>(named)};
}

// " (Main entrance, ground floor)" after a MAC whose door the site file names.
std::string doorText(const session::Door* door) {
    // A door with neither name nor location is treated like no door, which avoids an empty pair of
    // brackets.
    if (!door || (door->name.empty() && door->location.empty())) return {};
    if (door->location.empty()) return " (" + door->name + ")";
    // The location is known to be filled here: it stands alone when the name is empty, and
    // otherwise follows it after a comma.
    return " (" + (door->name.empty() ? door->location : door->name + ", " + door->location) + ")";
}

void putDoor(json& line, const session::Door* door) {
    // Without a door neither key is written; with one both are, even if one of them is empty.
    if (!door) return;
    line["name"] = door->name;
    line["location"] = door->location;
}

} // namespace

std::string watchText(const std::string& time, const session::WatchEvent& e, const session::DoorBook& doors) {
    // Looked up for any kind, but used only in the cases that print a MAC.
    const std::string door = doorText(session::doorOf(doors, e.mac));
    std::string line = time + "  " + kindName(e.kind);
    switch (e.kind) {
    case WatchEventKind::Appeared:
    case WatchEventKind::Gone:
        line += "  " + protocol::macText(e.mac) + door + "  " + protocol::ipv4Text(e.record.ipAddress) + "  " +
                text::utf8FromBytes(e.record.modelName);
        break;
    case WatchEventKind::Changed:
        line += "  " + protocol::macText(e.mac) + door;
        for (const auto& name : e.changedSettings) {
            line += "  " + name + " " + valueOf(e.previous, name) + " -> " + valueOf(e.record, name);
        }
        break;
    case WatchEventKind::SharedIpBegun:
        // The list may have been cut, so the full number of sharing terminals is passed beside it.
        line += "  " + protocol::ipv4Text(e.ip) + " by " + macsText(namedSharing(e.sharing), e.sharing.size());
        break;
    case WatchEventKind::SharedIpEnded: line += "  " + protocol::ipv4Text(e.ip); break;
    case WatchEventKind::AnswersLost:
        line += "  " + std::to_string(e.lost) + " answers lost to a full receive buffer; the list may be short";
        break;
    }
    // Applied to the finished line, so the model, the setting values and the door's words are all
    // covered at once.
    return text::visible(line);
}

std::string watchJsonLine(const std::string& time, const session::WatchEvent& e, const session::DoorBook& doors) {
    // A braced list of pairs that each start with a string becomes a JSON object, not an array.
    json line = {{"time", time}, {"event", kindName(e.kind)}};
    const auto* door = session::doorOf(doors, e.mac);
    switch (e.kind) {
    case WatchEventKind::Appeared:
    case WatchEventKind::Gone:
        line["mac"] = protocol::macText(e.mac);
        putDoor(line, door);
        line["ip"] = protocol::ipv4Text(e.record.ipAddress);
        line["model"] = text::utf8FromBytes(e.record.modelName);
        break;
    case WatchEventKind::Changed:
        line["mac"] = protocol::macText(e.mac);
        putDoor(line, door);
        // Created before the loop, so the key is there as an empty object even if no setting is
        // named.
        line["changes"] = json::object();
        for (const auto& name : e.changedSettings) {
            // Two plain strings in braces become an array: the value before, then the value after.
            line["changes"][name] = {valueOf(e.previous, name), valueOf(e.record, name)};
        }
        break;
    case WatchEventKind::SharedIpBegun:
        line["ip"] = protocol::ipv4Text(e.ip);
        line["macs"] = json::array();
        for (const auto& mac : namedSharing(e.sharing)) line["macs"].push_back(protocol::macText(mac));
        // The full number, which can be larger than the length of "macs".
        line["count"] = e.sharing.size();
        break;
    case WatchEventKind::SharedIpEnded: line["ip"] = protocol::ipv4Text(e.ip); break;
    case WatchEventKind::AnswersLost: line["lost"] = e.lost; break;
    }
    // An indent of -1 keeps the object on one line, and false leaves UTF-8 characters unescaped.
    // The replace handler puts a replacement character where bytes are not valid UTF-8; the
    // default handler would throw there and the event would be lost.
    return line.dump(-1, ' ', false, json::error_handler_t::replace);
}

std::string expectationText(const std::string& time, const SiteCheck& check) {
    std::string line = time;
    // A check without an expected change, as for a terminal the site does not plan, has no door to
    // name. The pointer refers into `check` and is used only in this call.
    const session::Door* door = check.expected ? &check.expected->door : nullptr;
    line.append("  expected  ")
        .append(protocol::macText(check.mac))
        .append(doorText(door))
        .append("  ")
        .append(siteMarkText(check));
    return text::visible(line);
}

std::string expectationJsonLine(const std::string& time, const SiteCheck& check) {
    json line = {{"time", time},
                 {"event", "expected"},
                 {"mac", protocol::macText(check.mac)},
                 {"mark", siteMarkName(check.mark)}};
    // putDoor would write two empty strings for a door that names nothing, so such a door is left
    // out here.
    if (check.expected && !check.expected->door.namesNothing()) putDoor(line, &check.expected->door);
    // The "settings" key exists only for this mark, so a reader must not count on it for the
    // others.
    if (check.mark == SiteMark::Different) {
        line["settings"] = json::array();
        for (const auto setting : check.differing) line["settings"].push_back(config::settingName(setting));
    }
    return line.dump(-1, ' ', false, json::error_handler_t::replace);
}

std::string watchSummaryText(const WatchTally& t) {
    std::string summary = "watched: " + std::to_string(t.searches) + " searches; " + std::to_string(t.listed) +
                          " terminals listed now; " + std::to_string(t.appeared) + " appeared, " +
                          std::to_string(t.changed) + " changed, " + std::to_string(t.gone) + " gone";
    // Failures are mentioned only if there were some, and the last search only as part of that: ";
    // 2 searches failed, the last one too".
    if (t.failed > 0) {
        summary += "; " + std::to_string(t.failed) + " searches failed" + (t.lastFailed ? ", the last one too" : "");
    }
    // Without a site to compare with, zero missing would read as a passed check, so both numbers
    // are left out.
    if (t.expected) {
        summary +=
            "; expected and now missing " + std::to_string(t.missing) + ", different " + std::to_string(t.different);
    }
    return summary;
}

std::string watchSummaryJsonLine(const std::string& time, const WatchTally& t) {
    // Unlike the text form, "failed" and "last_failed" are written even when nothing failed, which
    // gives readers a fixed set of keys; only "missing" and "different" depend on a site.
    json line = {{"time", time},       {"event", "summary"},     {"searches", t.searches},
                 {"listed", t.listed}, {"appeared", t.appeared}, {"changed", t.changed},
                 {"gone", t.gone},     {"failed", t.failed},     {"last_failed", t.lastFailed}};
    if (t.expected) {
        line["missing"] = t.missing;
        line["different"] = t.different;
    }
    return line.dump();
}

std::string addressChangeText(const session::AddressChange& change, const std::vector<std::string>& now) {
    std::string words;
    if (!change.went.empty()) words += text::joined(change.went) + (change.went.size() == 1 ? " is" : " are") + " gone";
    if (!change.came.empty()) words += (words.empty() ? "" : "; ") + text::joined(change.came) + " came";
    return words +
           (now.empty() ? "; no usable address is left to search from" : "; searching from " + text::joined(now));
}

} // namespace ombrix::words
