/*
 * Runs the dialog as a small state machine around one background question. planClicked copies the
 * fields and starts offerAssignment on another thread, tick polls for its result on the dialog's
 * thread, and sendClicked hands the plan over through m_chosen. m_shown holds a value only while a
 * sendable plan is on show, and Send is enabled along with it. A valid m_asking means that a
 * question is still out.
 */
#include "presenter/addresses_form.h"

#include "design/window_design.h"
#include "text/shown_text.h"

namespace ombrix::presenter {

AddressesForm::AddressesForm(session::Inventory listed, std::vector<platform::Adapter> adapters,
                             platform::NeighbourProbe& probe, std::vector<session::BatchEntry> site)
    : m_listed(std::move(listed)), m_adapters(std::move(adapters)), m_probe(probe), m_site(std::move(site)) {}

AddressesForm::~AddressesForm() {
    if (m_asking.valid()) m_asking.wait();
}

namespace {

namespace d = design::addresses;
// Send is left out because its state depends on the plan, not on whether a question is out.
constexpr std::string_view Fields[] = {d::First, d::Last, d::Gateway, d::Mask, d::PlanButton};

} // namespace

// A mask left empty becomes that of the PC's subnet holding the first address, shown in its field.
// The segment is asked on a thread of its own, the fields and Plan disabled meanwhile so that the
// plan shown is the plan of the fields on show.
void AddressesForm::planClicked(DialogControls& controls) {
    if (m_asking.valid()) return;
    AddressFields fields{controls.text(d::First), controls.text(d::Last), controls.text(d::Gateway),
                         controls.text(d::Mask)};
    if (fields.mask.empty()) {
        fields.mask = proposedMask(fields.first, m_adapters);
        // Setting the text may raise the field's change event; the flag makes fieldChanged ignore
        // it.
        m_filling = true;
        controls.setText(d::Mask, fields.mask);
        m_filling = false;
    }
    m_shown.reset();
    controls.setEnabled(d::Send, false);
    for (const auto field : Fields) controls.setEnabled(field, false);
    controls.setText(d::Plan, "Asking the segment which addresses of the range are free...");
    // The thread works on copies of everything but the probe, which it shares by reference. The
    // async policy matters: a deferred task would never report ready to tick.
    m_asking = std::async(std::launch::async,
                          [fields, listed = m_listed, adapters = m_adapters, &probe = m_probe, site = m_site] {
                              return offerAssignment(fields, listed, adapters, probe, site);
                          });
    controls.startTicking(50);
}

void AddressesForm::tick(DialogControls& controls) {
    if (!m_asking.valid() || m_asking.wait_for(std::chrono::seconds(0)) != std::future_status::ready) return;
    controls.stopTicking();
    // get() leaves m_asking invalid, which lets Plan be clicked again.
    const AssignmentOffer offer = m_asking.get();
    for (const auto field : Fields) controls.setEnabled(field, true);
    std::vector<std::string> lines = offer.plan;
    if (!offer.refusal.empty()) {
        if (!lines.empty()) lines.emplace_back();
        lines.insert(lines.end(), offer.refusal.begin(), offer.refusal.end());
    } else {
        // Only an offer without refusals becomes sendable; a refused one shows its plan lines, a
        // blank line and the reasons.
        m_shown = offer.changes;
    }
    controls.setText(d::Plan, text::joined(lines, "\n"));
    controls.setEnabled(d::Send, m_shown.has_value());
}

void AddressesForm::fieldChanged(DialogControls& controls) {
    if (m_filling || !m_shown) return;
    m_shown.reset();
    controls.setEnabled(d::Send, false);
}

void AddressesForm::sendClicked(DialogControls& controls) {
    if (!m_shown) return;
    m_chosen = m_shown;
    controls.close();
}

} // namespace ombrix::presenter
