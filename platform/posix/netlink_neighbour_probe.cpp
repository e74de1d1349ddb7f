// Linux: a datagram to each address makes the kernel resolve it (ARP), then the kernel's
// neighbour table, read over netlink, tells what became of each. Neither needs privileges.
// Only the entry on the adapter the route to the address leaves by is read, and a failed one
// counts as silence only when it failed after this probe's own datagram went out: an entry left
// from before, or one on another adapter of the same subnet, says nothing of the address now.
// The kernel's neighbour events are read beside the table: once its table holds more than a few
// entries (over all the PC's namespaces) the kernel drops failed ones at its next collection,
// which may come before the table is read again, and only the event then tells the failure.
#include "platform/neighbour_probe.h"
#include "platform/system.h"
#include "protocol/mac_address.h"

#include <arpa/inet.h>
#include <cerrno>
#include <chrono>
#include <cstring>
#include <linux/neighbour.h>
#include <linux/netlink.h>
#include <linux/rtnetlink.h>
#include <map>
#include <netinet/in.h>
#include <optional>
#include <sys/socket.h>
#include <thread>
#include <unistd.h>

namespace ombrix::platform {
namespace {

// The kernel gives up on an address after three unanswered requests a second apart; the wait
// covers that with room, and a table read that fails is tried again until then.
constexpr auto ResolutionWait = std::chrono::milliseconds(4500);
constexpr auto ReadEvery = std::chrono::milliseconds(150);
constexpr std::uint16_t DiscardPort = 9;
constexpr std::size_t MaxReplyBytes = 1 << 20;
// An entry's age comes in clock ticks (10 ms): one that began its asking within two of the
// probe's datagram began it for that datagram. The kernel marks the time asking began, not when
// it failed.
constexpr std::int64_t AgeGrainMs = 20;

class Descriptor {
public:
    explicit Descriptor(int fd) : m_fd(fd) {}
    ~Descriptor() {
        if (m_fd >= 0) ::close(m_fd);
    }
    Descriptor(const Descriptor&) = delete;
    Descriptor& operator=(const Descriptor&) = delete;
    int get() const { return m_fd; }

private:
    int m_fd;
};

struct Entry {
    std::uint16_t state = 0;
    std::string mac;
    std::optional<std::int64_t> updatedAgoMs; // when the kernel last changed it, when it says
};

// An IPv4 neighbour entry is the kernel's per adapter: the address and the adapter's index.
using EntryKey = std::pair<std::uint32_t, int>;

// One neighbour message: its address, adapter, state and age, when it is an IPv4 one.
// A deletion's message carries the state the entry had when it went.
void readNeighbour(const nlmsghdr* message, std::map<EntryKey, Entry>& entries) {
    if ((message->nlmsg_type != RTM_NEWNEIGH && message->nlmsg_type != RTM_DELNEIGH) ||
        message->nlmsg_len < NLMSG_LENGTH(sizeof(ndmsg)))
        return;
    const auto* neighbour = static_cast<const ndmsg*>(NLMSG_DATA(message));
    if (neighbour->ndm_family != AF_INET) return;
    Entry entry{neighbour->ndm_state, {}, {}};
    std::optional<std::uint32_t> address;
    int length = static_cast<int>(message->nlmsg_len - NLMSG_LENGTH(sizeof(ndmsg)));
    for (const rtattr* attribute = RTM_RTA(neighbour); RTA_OK(attribute, length);
         attribute = RTA_NEXT(attribute, length)) {
        const auto size = RTA_PAYLOAD(attribute);
        if (attribute->rta_type == NDA_DST && size == 4) {
            std::uint32_t value;
            std::memcpy(&value, RTA_DATA(attribute), 4);
            address = value;
        } else if (attribute->rta_type == NDA_LLADDR && size <= 32) {
            entry.mac = protocol::hardwareAddressText({static_cast<const std::uint8_t*>(RTA_DATA(attribute)), size});
        } else if (attribute->rta_type == NDA_CACHEINFO && size >= sizeof(nda_cacheinfo)) {
            nda_cacheinfo cache{};
            std::memcpy(&cache, RTA_DATA(attribute), sizeof cache);
            // Ages in the clock ticks the kernel shows user space.
            const long ticks = sysconf(_SC_CLK_TCK);
            if (ticks > 0) entry.updatedAgoMs = static_cast<std::int64_t>(cache.ndm_updated) * 1000 / ticks;
        }
    }
    if (address) entries[{*address, neighbour->ndm_ifindex}] = entry;
}

// Whether the `length` bytes at `message` hold the whole message (NLMSG_OK, without its mixed signs).
bool holdsMessage(const nlmsghdr* message, std::size_t length) {
    return length >= sizeof(nlmsghdr) && message->nlmsg_len >= sizeof(nlmsghdr) && message->nlmsg_len <= length;
}

// A netlink socket to the kernel's routing tables that waits at most a second for an answer.
int routingSocket() {
    const int link = ::socket(AF_NETLINK, SOCK_RAW | SOCK_CLOEXEC, NETLINK_ROUTE);
    if (link < 0) return -1;
    timeval limit{1, 0};
    ::setsockopt(link, SOL_SOCKET, SO_RCVTIMEO, &limit, sizeof limit);
    return link;
}

// The adapter (its index) the kernel's route to the address leaves by; nullopt when it has none.
std::optional<int> routeAdapter(std::uint32_t address) {
    Descriptor link(routingSocket());
    if (link.get() < 0) return std::nullopt;
    struct {
        nlmsghdr header;
        rtmsg body;
        rtattr destination;
        std::uint32_t value;
    } request{};
    request.header.nlmsg_len = sizeof request;
    request.header.nlmsg_type = RTM_GETROUTE;
    request.header.nlmsg_flags = NLM_F_REQUEST;
    request.header.nlmsg_seq = 1;
    request.body.rtm_family = AF_INET;
    request.body.rtm_dst_len = 32;
    request.destination.rta_type = RTA_DST;
    request.destination.rta_len = RTA_LENGTH(sizeof request.value);
    request.value = address;
    sockaddr_nl kernel{};
    kernel.nl_family = AF_NETLINK;
    if (::sendto(link.get(), &request, sizeof request, 0, reinterpret_cast<sockaddr*>(&kernel), sizeof kernel) < 0) {
        return std::nullopt;
    }
    alignas(nlmsghdr) char buffer[8192];
    const ssize_t received = ::recv(link.get(), buffer, sizeof buffer, 0);
    if (received <= 0) return std::nullopt;
    const auto* message = reinterpret_cast<const nlmsghdr*>(buffer);
    if (message->nlmsg_type != RTM_NEWROUTE || message->nlmsg_len > static_cast<std::size_t>(received) ||
        message->nlmsg_len < NLMSG_LENGTH(sizeof(rtmsg))) {
        return std::nullopt;
    }
    const auto* route = static_cast<const rtmsg*>(NLMSG_DATA(message));
    int length = static_cast<int>(message->nlmsg_len - NLMSG_LENGTH(sizeof(rtmsg)));
    for (const rtattr* attribute = RTM_RTA(route); RTA_OK(attribute, length); attribute = RTA_NEXT(attribute, length)) {
        if (attribute->rta_type == RTA_OIF && RTA_PAYLOAD(attribute) == sizeof(int)) {
            int adapter = 0;
            std::memcpy(&adapter, RTA_DATA(attribute), sizeof adapter);
            return adapter;
        }
    }
    return std::nullopt;
}

// Hands each whole message of the `length` bytes at `buffer` to `take`, in order, until `take`
// returns false; whether all were taken.
template <typename Take>
bool eachMessage(const char* buffer, std::size_t length, Take take) {
    for (const auto* message = reinterpret_cast<const nlmsghdr*>(buffer); holdsMessage(message, length);) {
        if (!take(message)) return false;
        const std::size_t step = NLMSG_ALIGN(message->nlmsg_len);
        if (step >= length) break;
        length -= step;
        message = reinterpret_cast<const nlmsghdr*>(reinterpret_cast<const char*>(message) + step);
    }
    return true;
}

// The kernel's IPv4 neighbour table; false when it could not be read.
bool readNeighbourTable(std::map<EntryKey, Entry>& entries) {
    Descriptor link(routingSocket());
    if (link.get() < 0) return false;
    struct {
        nlmsghdr header;
        ndmsg body;
    } request{};
    request.header.nlmsg_len = NLMSG_LENGTH(sizeof(ndmsg));
    request.header.nlmsg_type = RTM_GETNEIGH;
    request.header.nlmsg_flags = NLM_F_REQUEST | NLM_F_DUMP;
    request.header.nlmsg_seq = 1;
    request.body.ndm_family = AF_INET;
    sockaddr_nl kernel{};
    kernel.nl_family = AF_NETLINK;
    if (::sendto(link.get(), &request, request.header.nlmsg_len, 0, reinterpret_cast<sockaddr*>(&kernel),
                 sizeof kernel) < 0) {
        return false;
    }
    alignas(nlmsghdr) static thread_local char buffer[64 * 1024];
    for (std::size_t total = 0; total < MaxReplyBytes;) {
        const ssize_t received = ::recv(link.get(), buffer, sizeof buffer, 0);
        if (received <= 0) return false;
        total += static_cast<std::size_t>(received);
        bool done = false;
        const bool taken = eachMessage(buffer, static_cast<std::size_t>(received), [&](const nlmsghdr* message) {
            done = message->nlmsg_type == NLMSG_DONE;
            if (done || message->nlmsg_type == NLMSG_ERROR) return false;
            readNeighbour(message, entries);
            return true;
        });
        if (!taken) return done;
    }
    return false;
}

// A socket that hears the kernel's neighbour events from the moment it is made, never waiting for
// them; -1 when it cannot be made.
int neighbourEvents() {
    const int link = ::socket(AF_NETLINK, SOCK_RAW | SOCK_CLOEXEC | SOCK_NONBLOCK, NETLINK_ROUTE);
    if (link < 0) return -1;
    sockaddr_nl local{};
    local.nl_family = AF_NETLINK;
    local.nl_groups = RTMGRP_NEIGH;
    if (::bind(link, reinterpret_cast<sockaddr*>(&local), sizeof local) != 0) {
        ::close(link);
        return -1;
    }
    return link;
}

using Clock = std::chrono::steady_clock;

// An entry as an event showed it, and when the event was read.
struct Heard {
    Entry entry;
    Clock::time_point at;
};

// The events waiting on the socket: the last failure heard of each entry. Events lost to a full
// buffer are lost; the table is still read.
void readEvents(int link, std::map<EntryKey, Heard>& failures) {
    if (link < 0) return;
    alignas(nlmsghdr) static thread_local char buffer[64 * 1024];
    for (std::size_t total = 0, reads = 0; total < MaxReplyBytes && reads < 4096; ++reads) {
        const ssize_t received = ::recv(link, buffer, sizeof buffer, 0);
        if (received < 0 && errno == ENOBUFS) continue;
        if (received <= 0) return;
        total += static_cast<std::size_t>(received);
        const auto at = Clock::now();
        std::map<EntryKey, Entry> entries;
        eachMessage(buffer, static_cast<std::size_t>(received), [&](const nlmsghdr* message) {
            readNeighbour(message, entries);
            return true;
        });
        for (const auto& [key, entry] : entries) {
            if (entry.state & NUD_FAILED) failures[key] = {entry, at};
        }
    }
}

bool answered(std::uint16_t state) { return state & (NUD_REACHABLE | NUD_PERMANENT | NUD_NOARP); }

// A failure that began its asking for the probe's datagram (within the age's grain) is silence.
bool failedSince(const Entry& entry, Clock::time_point sentAt, Clock::time_point seenAt) {
    const auto sinceSentMs = std::chrono::duration_cast<std::chrono::milliseconds>(seenAt - sentAt).count();
    return (entry.state & NUD_FAILED) && entry.updatedAgoMs && *entry.updatedAgoMs <= sinceSentMs + AgeGrainMs;
}

// What the probe asked for one address: where the kernel's entry for it is, and when the datagram
// that makes the kernel ask went out.
struct Asked {
    EntryKey key;
    Clock::time_point sentAt;
};

class NetlinkNeighbourProbe final : public NeighbourProbe {
public:
    std::vector<NeighbourResult> probe(const std::vector<protocol::Ipv4>& addresses) override {
        std::vector<NeighbourResult> results;
        std::vector<std::optional<Asked>> asked;
        Descriptor events(neighbourEvents()); // before the first datagram, so that no failure goes unheard
        Descriptor udp(::socket(AF_INET, SOCK_DGRAM | SOCK_CLOEXEC | SOCK_NONBLOCK, 0));
        for (const auto& address : addresses) {
            results.push_back({address, NeighbourAnswer::Unknown, {}});
            asked.emplace_back();
            in_addr parsed{};
            std::memcpy(&parsed.s_addr, address.data(), sizeof parsed.s_addr); // already in network order
            const auto adapter = routeAdapter(parsed.s_addr);
            if (!adapter) {
                results.back().detail = "the system has no route to it";
                continue;
            }
            sockaddr_in to{};
            to.sin_family = AF_INET;
            to.sin_port = htons(DiscardPort);
            to.sin_addr = parsed;
            const char nothing = 0;
            const auto sentAt = Clock::now();
            // An unresolved address queues the datagram; an error here means it never left (no
            // route, a firewall's rule): the system was not made to ask, so nothing it shows of
            // the address may be taken for an answer.
            if (udp.get() < 0 ||
                (::sendto(udp.get(), &nothing, 0, 0, reinterpret_cast<sockaddr*>(&to), sizeof to) < 0 &&
                 errno != EAGAIN)) {
                results.back().detail = std::string("could not be asked: ") + std::strerror(errno);
                continue;
            }
            results.back().detail = "the system made no neighbour entry for it";
            asked.back() = Asked{{parsed.s_addr, *adapter}, sentAt};
        }
        waitForAnswers(results, asked, events.get());
        return results;
    }

private:
    static void waitForAnswers(std::vector<NeighbourResult>& results, const std::vector<std::optional<Asked>>& asked,
                               int events) {
        const auto deadline = Clock::now() + ResolutionWait;
        bool everRead = false;
        // A host that answered lately leaves a stale entry, which the kernel confirms only after
        // its delay (5 s by default): when the wait ends first, the address counts as taken.
        std::vector<std::string> answeredLately(results.size());
        std::map<EntryKey, Heard> failures;
        for (;;) {
            std::this_thread::sleep_for(ReadEvery);
            std::map<EntryKey, Entry> entries;
            const bool read = readNeighbourTable(entries);
            const auto now = Clock::now();
            readEvents(events, failures);
            everRead = everRead || read;
            std::size_t pending = 0;
            for (std::size_t i = 0; read && i < results.size(); ++i) {
                if (!asked[i] || results[i].answer != NeighbourAnswer::Unknown) continue;
                const auto found = entries.find(asked[i]->key);
                const auto heard = failures.find(asked[i]->key);
                // The asking this probe's datagram began failed: the event tells it even when the
                // kernel has dropped the entry since.
                const bool heardFailing =
                    heard != failures.end() && failedSince(heard->second.entry, asked[i]->sentAt, heard->second.at);
                if (found == entries.end()) {
                    if (heardFailing) {
                        results[i] = {results[i].address, NeighbourAnswer::Silent, {}};
                    } else {
                        ++pending; // not made yet, or already dropped
                    }
                    continue;
                }
                const Entry& entry = found->second;
                if (answered(entry.state)) {
                    results[i] = {results[i].address, NeighbourAnswer::Answered, entry.mac};
                } else if (heardFailing || failedSince(entry, asked[i]->sentAt, now)) {
                    results[i] = {results[i].address, NeighbourAnswer::Silent, {}};
                } else {
                    ++pending; // incomplete, a stale entry being confirmed, or a failure from before
                    results[i].detail = "the system had not finished asking for it";
                    if (entry.state & (NUD_STALE | NUD_DELAY | NUD_PROBE)) answeredLately[i] = entry.mac;
                }
            }
            if ((read && pending == 0) || Clock::now() >= deadline) break;
        }
        for (std::size_t i = 0; i < results.size(); ++i) {
            if (results[i].answer != NeighbourAnswer::Unknown || answeredLately[i].empty()) continue;
            results[i] = {results[i].address, NeighbourAnswer::Answered, answeredLately[i] + ", lately"};
        }
        if (everRead) return;
        for (std::size_t i = 0; i < results.size(); ++i) {
            if (asked[i]) results[i].detail = "the system's neighbour table could not be read";
        }
    }
};

} // namespace

std::unique_ptr<NeighbourProbe> makeSystemNeighbourProbe() { return std::make_unique<NetlinkNeighbourProbe>(); }

} // namespace ombrix::platform
