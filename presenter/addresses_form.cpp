#include "presenter/addresses_form.h"

#include "design/window_design.h"
#include "lists/shown_text.h"

namespace ombrix::presenter {

AddressesForm::AddressesForm(session::Inventory listed, std::vector<platform::Adapter> adapters,
                             platform::NeighbourProbe& probe, std::vector<session::BatchEntry> site)
    : m_listed(std::move(listed)), m_adapters(std::move(adapters)), m_probe(probe), m_site(std::move(site)) {}

// A mask left empty becomes that of the PC's subnet holding the first address, shown in its field.
void AddressesForm::PlanBtnClick(DialogControls& controls) {
    namespace d = design::addresses;
    AddressFields fields{controls.text(d::First), controls.text(d::Last), controls.text(d::Gateway),
                         controls.text(d::Mask)};
    if (fields.mask.empty()) {
        fields.mask = proposedMask(fields.first, m_adapters);
        m_filling = true;
        controls.setText(d::Mask, fields.mask);
        m_filling = false;
    }
    const auto offer = offerAssignment(fields, m_listed, m_adapters, m_probe, m_site);
    std::vector<std::string> lines = offer.plan;
    if (!offer.refusal.empty()) {
        if (!lines.empty()) lines.emplace_back();
        lines.insert(lines.end(), offer.refusal.begin(), offer.refusal.end());
        m_shown.reset();
    } else {
        m_shown = offer.changes;
    }
    controls.setText(d::Plan, lists::joined(lines, "\n"));
    controls.setEnabled(d::Send, m_shown.has_value());
}

void AddressesForm::FieldChange(DialogControls& controls) {
    if (m_filling || !m_shown) return;
    m_shown.reset();
    controls.setEnabled(design::addresses::Send, false);
}

void AddressesForm::SendBtnClick(DialogControls& controls) {
    if (!m_shown) return;
    m_chosen = m_shown;
    controls.close();
}

} // namespace ombrix::presenter
