/*
 * Turns the typed fields into a plan in words and the changes behind it, or into the reasons for
 * refusing. offerAssignment first checks the fields alone, then has the session plan the range
 * with the probe's help, and finally words the result. An offer carries changes only if its
 * refusal list is empty, so callers must look there first.
 */
#include "presenter/assignment_offer.h"

#include "files/batch_file.h"
#include "protocol/ipv4.h"
#include "session/assignment_offer.h"
#include "text/shown_text.h"
#include "words/assignment_words.h"
#include "words/plan_words.h"

namespace ombrix::presenter {
namespace {

// The field's address, or the refusal that names it.
std::optional<protocol::Ipv4> fieldAddress(const std::string& name, const std::string& text,
                                           std::vector<std::string>& refusal) {
    // Nothing is returned without a line being added to refusal; offerAssignment relies on this
    // when it dereferences the results.
    const auto address = session::readSettingAddress(text);
    if (!address) refusal.push_back(name + " \"" + text::bytesText(text) + "\" is not an address");
    return address;
}

} // namespace

bool addressesShared(const session::Inventory& listed, const std::vector<session::BatchEntry>& site) {
    return !session::terminalsToAssign(listed, site).empty();
}

std::string proposedMask(const std::string& first, const std::vector<platform::Adapter>& adapters) {
    const auto address = session::readSettingAddress(first);
    // An unreadable first address or one with no matching subnet gives an empty text, so the mask
    // field stays empty and offerAssignment has to report the reason.
    const auto mask = address ? session::assignmentMask(std::nullopt, *address, adapters) : std::nullopt;
    return mask ? protocol::ipv4Text(*mask) : std::string();
}

AssignmentOffer offerAssignment(const AddressFields& fields, const session::Inventory& listed,
                                const std::vector<platform::Adapter>& adapters, platform::NeighbourProbe& probe,
                                const std::vector<session::BatchEntry>& site) {
    AssignmentOffer offer;
    const auto range = session::readAddressRange(fields.first, fields.last);
    // A bad range does not end the checks: the gateway and a typed mask are still read, so the
    // user sees their problems together.
    if (range.problem)
        offer.refusal.push_back(words::rangeProblemText(fields.first + "-" + fields.last, *range.problem));
    const auto gateway = fieldAddress("Gateway", fields.gateway, offer.refusal);
    std::optional<protocol::Ipv4> mask;
    if (!fields.mask.empty()) {
        mask = fieldAddress("Mask", fields.mask, offer.refusal);
    } else if (!range.problem) {
        mask = session::assignmentMask(std::nullopt, range.range.first, adapters);
        if (!mask) offer.refusal.push_back(words::noSubnetForRangeText(words::Audience::Window));
    }
    // Past this point the range is valid and both gateway and mask hold a value, which the
    // dereferences below need. The probe has not been used before it.
    if (!offer.refusal.empty()) return offer;
    // Planned on the list the dialog was opened on, searched afresh just before it opened.
    const auto planned =
        session::offerAssignment({range.range, *mask, *gateway, {}, {}}, site, listed, adapters, probe, {false, false});
    if (!planned.request.terminals.empty()) {
        offer.plan = words::assignmentPlanLines(planned.request, planned.assignment, listed, session::doorsOf(site));
    }
    for (const auto& line : words::elsewhereLines(planned)) offer.plan.push_back(line);
    offer.refusal = words::assignmentRefusalLines(planned);
    // A refused plan keeps the lines gathered so far, so the dialog can show both what was planned
    // and why it cannot be sent.
    if (!offer.refusal.empty()) return offer;
    // Advice is added only for a plan that can be sent.
    for (const auto& change : planned.plan.changes) {
        for (const auto& line : words::adviceLines("", change, words::Audience::Window)) offer.plan.push_back(line);
    }
    offer.changes = planned.plan;
    return offer;
}

} // namespace ombrix::presenter
