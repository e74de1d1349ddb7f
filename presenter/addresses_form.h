#pragma once
// The Give addresses dialog's logic, written once for every window: Plan shows who gets which
// address (or why nothing can be sent) and enables Send only then; any edit of a field takes Send
// away again, so what is sent is always the plan on show. Send closes the dialog with that plan;
// the form then runs it as a change job.
#include "platform/adapter_listing.h"
#include "platform/neighbour_probe.h"
#include "presenter/assignment_offer.h"
#include "session/batch_plan.h"

#include <optional>
#include <string>
#include <string_view>

namespace ombrix::presenter {

// The dialog's controls, by the design's names (design::addresses); texts are UTF-8.
class DialogControls {
public:
    virtual ~DialogControls() = default;
    virtual std::string text(std::string_view control) = 0;
    virtual void setText(std::string_view control, const std::string& utf8) = 0;
    virtual void setEnabled(std::string_view control, bool enabled) = 0;
    virtual void close() = 0;
};

class AddressesForm {
public:
    // `site`: the site file open in the window, planned with as `assign --expect` plans.
    AddressesForm(session::Inventory listed, std::vector<platform::Adapter> adapters, platform::NeighbourProbe& probe,
                  std::vector<session::BatchEntry> site = {});

    // The design's handlers.
    void PlanBtnClick(DialogControls& controls);
    void FieldChange(DialogControls& controls);
    void SendBtnClick(DialogControls& controls);
    void CancelBtnClick(DialogControls& controls) { controls.close(); }

    // Once the dialog has closed: the plan Send closed it with; nullopt after Cancel.
    const std::optional<session::BatchPlan>& chosen() const { return m_chosen; }

private:
    session::Inventory m_listed;
    std::vector<platform::Adapter> m_adapters;
    platform::NeighbourProbe& m_probe;
    std::vector<session::BatchEntry> m_site;
    std::optional<session::BatchPlan> m_shown; // the plan on show, when it can be sent
    std::optional<session::BatchPlan> m_chosen;
    bool m_filling = false; // the form writes a field: not the user's edit
};

} // namespace ombrix::presenter
