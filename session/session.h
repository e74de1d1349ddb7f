#pragma once
// The program's behaviour, whichever front shows it: the PC's adapters and addresses, the search
// at the pace the front needs, the user's picks and changes, the offers the fronts word (undo,
// changes, addresses), and the journal below. Every result is a value or a call on the view.
//
// Two paces, one session. A window searches one local address after another through its one
// endpoint, with the waits its progress bar and STOP follow (refresh); a front without a window
// (the command line), and every change job, searches and sends from every usable address at once,
// an endpoint each, and gets the result as a value (search). Both send to the hosts
// discovery::targetHosts names.
//
// Threads. The session lives on the front's user-interface thread and every call into it comes
// from there. The window's endpoint's listener thread touches two things only:
//   - the reply store, which changes hands when the endpoint closes (the close joins the
//     listener), so the user-interface thread reads it only while the endpoint is closed;
//   - the acknowledgement queue: the listener posts a text and asks `RunOnUiThread` to have
//     showAcknowledgements() called. That function is the one meeting point. It must return at
//     once without running the call (Qt: a queued call; Windows: a posted window message), and
//     calls still queued when the front and the session are gone must be dropped.
// The searches and changes from every address join their listeners before they return.
//
// Boxes. A user action that sends (the first search, Refresh, Alter) shows at most 16
// acknowledgement boxes, however many terminals or other hosts answer; the rest are counted in
// one line of the interface report once the action's handler has returned.
#include "config/config_change.h"
#include "config/settings_check.h"
#include "discovery/device_search.h"
#include "discovery/joint_search.h"
#include "journal/change_journal.h"
#include "platform/adapter_listing.h"
#include "platform/endpoint_maker.h"
#include "platform/neighbour_probe.h"
#include "platform/url_opener.h"
#include "session/adapter_choice.h"
#include "session/change_outcome.h"
#include "session/inventory.h"
#include "session/platform_services.h"
#include "session/session_view.h"

#include <functional>
#include <optional>

namespace ombrix::session {

using RunOnUiThread = std::function<void(std::function<void()>)>;

struct SessionServices : PlatformServices {
    // The window's one endpoint, bound to every local address: its searches one address after
    // another, and Alter. None: a front without a window.
    platform::UdpEndpoint* endpoint = nullptr;
    // Endpoints for the searches and changes from every address at once (a front without a window,
    // every change job); none: a window that runs no change job.
    platform::EndpointMaker* endpoints = nullptr;
    // Asks the segment which addresses are free before new terminals are given theirs; none: no
    // addresses are given.
    platform::NeighbourProbe* neighbours = nullptr;
};

struct BatchPlan;
struct UndoChoice;
struct UndoOffer;
struct ChangeJobOptions;
struct JobResult;
enum class ChangeJob;

enum class SearchMode { Broadcast, SpecificAddress };

// What a search asks: everyone, or one address; A.B.C.0 sweeps A.B.C.1 to A.B.C.255.
struct SearchTarget {
    SearchMode mode = SearchMode::Broadcast;
    std::string address;
};

// Where a search from every address at once stands, for a front that shows its waits: the local
// addresses it sends from, and, in a sweep, the host (1 to 255; 0 outside a sweep).
struct SearchProgress {
    std::vector<std::string> from;
    int host = 0;
    std::string target;
};

// The usable addresses that came and those that went between two listings of the adapters.
struct AddressChange {
    std::vector<std::string> came;
    std::vector<std::string> went;
    bool any() const { return !came.empty() || !went.empty(); }
};

// What the journal says of a request beyond its settings: for an undo the entries it puts back,
// for a replacement the door's terminal before, and the job the request belongs to.
struct RequestMarks {
    std::vector<std::string> undoes{};
    std::optional<journal::Replaced> replaces{};
    std::string job{};
};

class Session final {
public:
    static constexpr std::size_t AcknowledgementBoxesPerAction = 16;
    using ProgressShown = std::function<void(const SearchProgress&)>;

    // A window's session: needs `services.endpoint`. Lists the adapters as it starts.
    Session(SessionServices services, SessionView& view, RunOnUiThread runOnUiThread);
    // The session of a front without a window: needs `services.endpoints`. Lists the adapters now;
    // a listing that fails leaves none (and says so where a command needs them).
    explicit Session(SessionServices services, ProgressShown progress = {});
    ~Session();
    Session(const Session&) = delete;
    Session& operator=(const Session&) = delete;

    // ---- The window: its search one address after another, its picks and Alter.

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
    // Every address searched afresh as Refresh searches them, and the terminals listed: a change is
    // decided on what the terminals report now, never on a grid that may be older than the last
    // change (made here, or by another PC). nullopt when the window closes meanwhile.
    std::optional<Inventory> searchAfresh();
    // The undo the user names, decided on a search afresh (see undo_offer.h).
    UndoOffer offerUndo(const UndoChoice& choice);
    // Closes the endpoint, then the window.
    void exit();
    // The window's close box. Outside a search the window may close now (true). During one it
    // acts as STOP and more: no further address or host is sent to, and the session closes the
    // window once the search has ended (false: the front keeps its window until then).
    bool requestClose();
    // Shows each waiting acknowledgement in its own box, in order of arrival; a call made while
    // a box is open returns at once, and the open one's loop shows the rest.
    void showAcknowledgements();

    const std::string& selectedMac() const { return m_selectedMac; }
    bool scanRunning() const { return m_scanRunning; }
    // The close box was pressed during a search: the window is closing.
    bool closeRequested() const { return m_closeRequested; }
    const discovery::DeviceTable& deviceTable() const { return m_cycle->table(); }
    // The listed terminals with their findings (shared address, foreign subnet, ...), as the
    // command line's scan reports them.
    Inventory listedTerminals() const;
    const discovery::AcknowledgementQueue& acknowledgements() const { return m_cycle->acknowledgements(); }

    // ---- Every front.

    const discovery::LocalAddressTable& localAddresses() const { return m_localAddresses; }
    // The local addresses a search or a change sends from, in the order it uses them.
    std::vector<std::string> usableAddresses() const { return m_localAddresses.usableTexts(); }
    // The adapters as last listed (none when the listing failed): the subnets of the findings.
    const std::vector<platform::Adapter>& adapters() const { return m_adapters; }
    // The adapters listed again, as a watch does before every search while cables, leases and
    // adapters come and go, without a word to the view: the usable addresses that came and those
    // that went. Nothing changes when the listing fails.
    AddressChange relistAddresses();

    // One search from every usable address at once (see discovery::JointSearch). When the system
    // dropped answers for want of buffer room, once more, merged (see makeInventory).
    Inventory search(const SearchTarget& target);
    // Settings checked as Alter checks them and sent from every usable address at once (see
    // discovery::JointSending), and the acknowledgements that came back; the journal gets the
    // front's name, the terminal as it was listed and the request's marks.
    ChangeOutcome change(const protocol::ConfigSettings& settings, const std::string& front,
                         const protocol::DeviceRecord* before, const RequestMarks& marks = {});
    // The session's pause (a settle time).
    void pause(int ms);
    // A verification's result, into the journal.
    void recordVerification(const std::string& front, const protocol::MacAddress& mac, const std::string& result);
    // Hands the terminal's page to the platform's opener: whether it could; its error passes on.
    bool openWebPage(const protocol::DeviceRecord& record);
    // The journal's entries, oldest first; none without a journal.
    journal::JournalReading journalReading() const;

private:
    struct SearchRun;
    // The system's adapters; nullopt when it cannot list them.
    std::optional<std::vector<platform::Adapter>> listedAdapters();
    bool listAdapters();
    SearchRun searchOnce(const SearchTarget& target);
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
    SessionView* m_view = nullptr; // none without a window
    RunOnUiThread m_runOnUiThread;
    ProgressShown m_progressShown;
    std::vector<platform::Adapter> m_adapters; // every adapter, chosen or not
    discovery::LocalAddressTable m_localAddresses;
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
    std::optional<discovery::DeviceSearch> m_cycle;     // the window's pace, on its endpoint
    std::optional<config::ConfigChange> m_configChange; // Alter, on the window's endpoint
    std::optional<discovery::JointSearch> m_joint;      // every address at once
};

} // namespace ombrix::session
