#pragma once
// The Give addresses dialog's logic, written once for every window: Plan asks the segment which
// addresses are free on a thread of its own, saying so meanwhile (Cancel still closes the dialog),
// then shows who gets which address (or why nothing can be sent) and enables Send only then; any
// edit of a field takes Send away again, so what is sent is always the plan on show. Send closes
// the dialog with that plan; the form then runs it as a change job.
#include "platform/adapter_listing.h"
#include "platform/neighbour_probe.h"
#include "presenter/assignment_offer.h"
#include "session/batch_plan.h"

#include <future>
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
    // The form's tick every `ms` on the dialog's own thread, until stopTicking or the dialog closes.
    virtual void startTicking(int ms) = 0;
    virtual void stopTicking() = 0;
};

class AddressesForm {
public:
    // `site`: the site file open in the window, planned with as `assign --expect` plans.
    AddressesForm(session::Inventory listed, std::vector<platform::Adapter> adapters, platform::NeighbourProbe& probe,
                  std::vector<session::BatchEntry> site = {});
    // Waits for a question still out to the segment (a few seconds at most): the probe is the
    // window's, and the thread asking it must end before the form does.
    ~AddressesForm();
    AddressesForm(const AddressesForm&) = delete;
    AddressesForm& operator=(const AddressesForm&) = delete;

    // The design's handlers.
    void planClicked(DialogControls& controls);
    void fieldChanged(DialogControls& controls);
    void sendClicked(DialogControls& controls);
    void cancelClicked(DialogControls& controls) { controls.close(); }
    // While Plan asks the segment: once the answer is in, the plan is shown.
    void tick(DialogControls& controls);

    // Once the dialog has closed: the plan Send closed it with; nullopt after Cancel.
    const std::optional<session::BatchPlan>& chosen() const { return m_chosen; }

private:
    session::Inventory m_listed;
    std::vector<platform::Adapter> m_adapters;
    platform::NeighbourProbe& m_probe;
    std::vector<session::BatchEntry> m_site;
    std::optional<session::BatchPlan> m_shown; // the plan on show, when it can be sent
    std::optional<session::BatchPlan> m_chosen;
    std::future<AssignmentOffer> m_asking; // Plan's question to the segment, while it is out
    bool m_filling = false;                // the form writes a field: not the user's edit
};

} // namespace ombrix::presenter
