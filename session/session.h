#pragma once
// The program's behaviour, whichever front end shows it: its state (local addresses, reply
// store, device table, picked MAC, sweep flag), the user's actions in the order the window runs
// them, and the errors each action shows once, in the exception box.
//
// Threads. The session lives on the front's user-interface thread and every call into it comes
// from there. The endpoint's listener thread touches two things only:
//   - the reply store, which changes hands when the endpoint closes (the close joins the
//     listener), so the user-interface thread reads it only while the endpoint is closed;
//   - the acknowledgement queue: the listener posts a text and asks `RunOnUiThread` to have
//     showAcknowledgements() called. That function is the one meeting point. It must return at
//     once without running the call (Qt: a queued call; Windows: a posted window message; the
//     command line: a plain queue), and calls still queued when the front and the session are
//     gone must be dropped.
//
// Boxes. A user action that sends (the first search, Refresh, Alter) shows at most 16
// acknowledgement boxes, however many terminals or other hosts answer; the rest are counted in
// one line of the interface report once the action's handler has returned.
#include "config/config_change.h"
#include "config/settings_check.h"
#include "discovery/device_search.h"
#include "journal/change_journal.h"
#include "platform/adapter_listing.h"
#include "platform/endpoint_maker.h"
#include "platform/neighbour_probe.h"
#include "platform/url_opener.h"
#include "session/adapter_choice.h"
#include "session/inventory.h"
#include "session/platform_services.h"
#include "session/session_view.h"

#include <functional>

namespace ombrix::session {

using RunOnUiThread = std::function<void(std::function<void()>)>;

struct SessionServices : PlatformServices {
    platform::UdpEndpoint& endpoint;
    // Endpoints for the change jobs, which send and verify from every address at once as the
    // command line does; none: the window runs no change job.
    platform::EndpointMaker* endpoints = nullptr;
    // Asks the segment which addresses are free before new terminals are given theirs; none:
    // the window gives no addresses.
    platform::NeighbourProbe* neighbours = nullptr;
};

struct BatchPlan;
struct UndoChoice;
struct UndoOffer;
struct ChangeJobOptions;
struct JobResult;
enum class ChangeJob;

enum class SearchMode { Broadcast, SpecificAddress };

class Session final {
public:
    static constexpr std::size_t AcknowledgementBoxesPerAction = 16;

    Session(SessionServices services, SessionView& view, RunOnUiThread runOnUiThread);
    ~Session();
    Session(const Session&) = delete;
    Session& operator=(const Session&) = delete;

    // Opens the endpoint on every local address (an error there passes to the caller), then takes
    // the interface inventory, proposes a subnet, writes the headers and runs the first search.
    // An error from then on is shown and the rest of the start-up skipped.
    void start();
    // The start-up without its search, for a front that runs its own first search.
    void prepare();
    // Refresh. A broadcast searches at once; a specific address is checked while busy first.
    void refresh(SearchMode mode, const std::string& target);
    // STOP: the sweep ends after the host it is working on.
    void stop() { m_scanRunning = false; }
    void chooseMode(SearchMode mode);
    // The target field's filter: the character to keep, or '\0' to drop the key stroke.
    static char filterTargetKey(char key);
    // A pick of the table's current row (table numbering: row 1 is the first device).
    void pickRow(int row);
    // A terminal named by its MAC text in the table's form, listed or not: the one Alter changes.
    void pickTerminal(const std::string& macText) { m_selectedMac = macText; }
    void openWebPage(int row);
    void alter(const config::EditorFields& fields);
    // A planned change job (an undo, new terminals' addresses) run as the command line runs it
    // (see change_job.h): sent, journalled, and verified by a search after the settle time. The
    // window is busy meanwhile, the settle time runs in the progress bar, and STOP or the close
    // box sends nothing more. Then the grid is searched anew. Needs `endpoints`; an error before
    // anything was sent passes to the caller.
    JobResult runChangeJob(const BatchPlan& plan, ChangeJob job, const ChangeJobOptions& options);
    // The undo the user names, decided on every address searched afresh as Refresh searches them
    // (see undo_offer.h); no search result when the window closes meanwhile.
    UndoOffer offerUndo(const UndoChoice& choice);
    // The journal's entries, oldest first; none without a journal.
    journal::JournalReading journalReading() const;
    // Closes the endpoint, then the window.
    void exit();
    // The window's close box. Outside a search the window may close now (true). During one it
    // acts as STOP and more: no further address or host is sent to, and the session closes the
    // window once the search has ended (false: the front keeps its window until then).
    bool requestClose();
    // Shows each waiting acknowledgement in its own box, in order of arrival; a call made while
    // a box is open returns at once, and the open one's loop shows the rest.
    void showAcknowledgements();

    const discovery::LocalAddressTable& localAddresses() const { return m_localAddresses; }
    const std::string& selectedMac() const { return m_selectedMac; }
    bool scanRunning() const { return m_scanRunning; }
    // The close box was pressed during a search: the window is closing.
    bool closeRequested() const { return m_closeRequested; }
    const discovery::DeviceTable& deviceTable() const { return m_search.table(); }
    // The listed terminals with their findings (shared address, foreign subnet, ...), as the
    // command line's scan reports them.
    Inventory listedTerminals() const;
    // The adapters as listed at start-up (none when the listing failed): the subnets of the findings.
    const std::vector<platform::Adapter>& adapters() const { return m_adapters; }
    // Lists the adapters again and takes their addresses in place of those listed before, without a
    // word to the view: the window lists them once, at start-up; a watch that runs for hours lists
    // them before every search, as cables, leases and adapters come and go. False when the listing
    // failed (the addresses stay as they were).
    bool relistAddresses();
    const discovery::AcknowledgementQueue& acknowledgements() const { return m_search.acknowledgements(); }
    const discovery::DeviceSearch& search() const { return m_search; }

private:
    // The system's adapters; nullopt when it cannot list them.
    std::optional<std::vector<platform::Adapter>> listedAdapters();
    void takeInventory();
    void searchEveryAddress();
    void setBusy(bool busy);
    void setProgress(int position);
    void guarded(const std::function<void()>& action);
    void beginAction();
    void endAction();
    void reportUnshownAcknowledgements();
    void record(journal::ChangeRecord change, discovery::AcknowledgementQueue::Tally before);

    // What the cycle reads and shows: the view's controls and the session's sweep flag.
    class CycleSide;

    SessionServices m_services;
    SessionView& m_view;
    RunOnUiThread m_runOnUiThread;
    discovery::LocalAddressTable m_localAddresses;
    std::vector<platform::Adapter> m_adapters;
    std::string m_selectedMac;
    bool m_scanRunning = false;
    int m_progress = 0;
    bool m_showingAcknowledgement = false;
    bool m_inAction = false;
    bool m_searching = false; // a search or a change job runs: the close box waits for its end
    bool m_closeRequested = false;
    std::size_t m_boxesThisAction = 0;
    std::size_t m_unshownAcknowledgements = 0;
    std::size_t m_droppedReported = 0;
    discovery::DeviceSearch m_search;
    config::ConfigChange m_configChange;
};

} // namespace ombrix::session
