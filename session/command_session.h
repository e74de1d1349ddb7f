#pragma once
// The session for a front without a window (the command line): searches from every usable address
// at once with their findings and the repeat after lost answers, a terminal picked by MAC, a change
// and what became of it, a web page. Every result is a value; the front only words it.
//
// Threads: one. Each search's and change's listeners are joined before it returns (JointSearch,
// JointSending), so every answer is in the result.
#include "discovery/joint_search.h"
#include "discovery/local_addresses.h"
#include "journal/change_journal.h"
#include "platform/endpoint_maker.h"
#include "platform/url_opener.h"
#include "session/adapter_choice.h"
#include "session/inventory.h"
#include "session/session.h"

#include <functional>
#include <memory>

namespace ombrix::session {

struct SearchSpec {
    SearchMode mode = SearchMode::Broadcast;
    std::string target; // an address; A.B.C.0 sweeps A.B.C.1 to A.B.C.255
};

enum class PickKind { Listed, NotListed, AnsweredDifferently };

struct Pick {
    PickKind kind = PickKind::NotListed;
    const Terminal* terminal = nullptr; // set unless NotListed
};

// A terminal to change: listed, with every answer of its MAC agreeing. One that answered with
// different settings is never picked: its row cannot say which host would take the request.
Pick pickTerminal(const Inventory& inventory, const protocol::MacAddress& mac);

enum class ChangeResult {
    Refused,           // checkSettings refused it: nothing was sent
    NotSent,           // an error before the request left any address
    Acknowledged,      // every acknowledgement said success
    Failed,            // a terminal answered failure
    NoAcknowledgement, // sent, and nothing answered within the waits
};

// What became of settings given by value: refused before sending, or sent from these addresses
// (all of them, unless `error` says why the round ended early).
struct SentSettings {
    std::optional<config::SettingProblem> refused;
    std::vector<std::string> sentFrom;
    std::optional<std::string> error;
};

struct ChangeOutcome {
    SentSettings sent;
    std::vector<discovery::Acknowledgement> acknowledgements; // in order of arrival
    std::size_t unshownAcknowledgements = 0;                  // past the action's share
    ChangeResult result() const;
};

// The settings a request carried that the terminal's report does not show (a short request
// carries the address and mask only).
std::vector<config::Setting> unverifiedSettings(const protocol::DeviceRecord& reported,
                                                const protocol::ConfigSettings& sent);

// What the search after the settle time shows of a change.
enum class VerificationKind {
    Verified,            // the terminal reports every setting the request carried
    SearchFailed,        // the verification search failed
    NotListed,           // the terminal did not answer it
    AnsweredDifferently, // its MAC answered with conflicting settings
    Differs,             // it reports `setting` otherwise than sent
};

struct Verification {
    VerificationKind kind = VerificationKind::Verified;
    std::optional<protocol::DeviceRecord> reported{}; // Differs: as the terminal reports it
    config::Setting setting = config::Setting::Ip;    // Differs: the first setting in the table's order
    bool verified() const { return kind == VerificationKind::Verified; }
};

Verification verifyChange(const std::optional<Inventory>& after, const protocol::ConfigSettings& sent);

// Whether a terminal's web page can be opened, and where.
enum class WebPageKind {
    Open,                // `record` has a web page; `foreignSubnet` when none of this PC's subnets holds it
    NotListed,           // the terminal did not answer
    AnsweredDifferently, // its MAC answered with conflicting settings: whose page is unknown
    NoWebPage,           // it reports web port 0
};

struct WebPage {
    WebPageKind kind = WebPageKind::NotListed;
    const Terminal* terminal = nullptr; // Open and NoWebPage
    const Finding* foreignSubnet = nullptr;
};

WebPage webPageOf(const Inventory& inventory, const protocol::MacAddress& mac);

// Where a search stands, for a front that shows its waits: the local addresses it sends from, all
// at once, and, in a sweep, the host (1 to 255; 0 outside a sweep).
struct SearchProgress {
    std::vector<std::string> from;
    int host = 0;
    std::string target;
};

// What a session without a window runs on.
struct CommandServices : PlatformServices {
    platform::EndpointMaker& endpoints; // one endpoint per local address, for each search and change
};

class CommandSession {
public:
    using ProgressShown = std::function<void(const SearchProgress&)>;

    // Lists the adapters; a listing that fails leaves none (and says so where a command needs them).
    CommandSession(CommandServices services, ProgressShown progress = {});
    ~CommandSession();
    CommandSession(const CommandSession&) = delete;
    CommandSession& operator=(const CommandSession&) = delete;

    const discovery::LocalAddressTable& localAddresses() const { return m_localAddresses; }
    // The local addresses a search or a change sends from, in the order it uses them.
    std::vector<std::string> usableAddresses() const;

    // The adapters listed again, as a watch does before every search while cables, leases and
    // adapters come and go: the usable addresses that came and those that went since the last
    // listing. Nothing changes when the listing fails.
    struct AddressChange {
        std::vector<std::string> came;
        std::vector<std::string> went;
        bool any() const { return !came.empty() || !went.empty(); }
    };
    AddressChange relistAddresses();

    // One search from every usable address at once (see discovery::JointSearch). When the system
    // dropped answers for want of buffer room, once more, merged (see makeInventory).
    Inventory search(const SearchSpec& spec);
    // Settings checked as Alter checks them and sent from every usable address at once (see
    // discovery::JointSending), and the acknowledgements that came back; the journal gets the
    // front's name, the terminal as it was listed, for an undo the entries it undoes, and the job
    // the request belongs to.
    ChangeOutcome change(const protocol::ConfigSettings& settings, const std::string& front,
                         const protocol::DeviceRecord* before, const std::vector<std::string>& undoes = {},
                         const std::string& job = {});
    // The session's pause (a settle time).
    void pause(int ms);
    // A verification's result, into the journal.
    void recordVerification(const std::string& front, const protocol::MacAddress& mac, const std::string& result);
    // Hands the address to the platform's opener: whether it could; its error passes on.
    bool openWebPage(const protocol::DeviceRecord& record);

private:
    struct SearchRun {
        std::vector<discovery::ListedDevice> devices;
        std::uint64_t lost = 0;
        std::vector<std::string> errors;
        std::vector<Inventory::FailedAddress> failedAddresses;
    };
    bool listAdapters();
    SearchRun searchOnce(const SearchSpec& spec);

    CommandServices m_services;
    ProgressShown m_progress;
    std::vector<platform::Adapter> m_adapters; // every adapter, chosen or not
    discovery::LocalAddressTable m_localAddresses;
    discovery::JointSearch m_joint;
};

} // namespace ombrix::session
