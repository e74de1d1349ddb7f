/*
 * Answers datagrams on one UDP socket as a set of terminals would, in a single thread. run opens
 * the log and the socket, then polls until the lifetime ends; a datagram goes through receive to
 * handle, which picks answerSearch or applyConfig by its request code. Both work on the list in
 * m_options.terminals: applyConfig changes it in place, so the next search reports the new
 * settings. Since nothing runs in parallel, a delayed answer holds up the requests behind it.
 */
#include "tools/terminal_sim/simulator.h"

#include "protocol/classify.h"
#include "protocol/requests.h"
#include "tools/terminal_sim/terminal_description.h"

#include <arpa/inet.h>
#include <netinet/in.h>
#include <poll.h>
#include <random>
#include <sys/socket.h>
#include <thread>
#include <unistd.h>

namespace ombrix::sim {

struct Simulator::Peer {
    sockaddr_in address{};
    in_addr destination{}; // the address the datagram was sent to, so logs show sweeps host by host
    std::string text() const {
        char ip[INET_ADDRSTRLEN] = {};
        char to[INET_ADDRSTRLEN] = {};
        inet_ntop(AF_INET, &address.sin_addr, ip, sizeof ip);
        inet_ntop(AF_INET, &destination, to, sizeof to);
        return std::string(ip) + ":" + std::to_string(ntohs(address.sin_port)) + " to " + to;
    }
};

// m_random is seeded from m_options.seed by its initialiser in the class, which works because
// m_options is declared before it and is therefore filled first. Keep that order of members.
Simulator::Simulator(SimulatorOptions options) : m_options(std::move(options)) {}

Simulator::~Simulator() {
    if (m_socket >= 0) ::close(m_socket);
    if (m_log) std::fclose(m_log);
}

// Returns 2 if the log cannot be opened or the address cannot be bound, and 0 when the lifetime is
// over. The early returns leave whatever is open to the destructor.
int Simulator::run() {
    if (!m_options.logPath.empty()) {
        m_log = std::fopen(m_options.logPath.c_str(), "a");
        if (!m_log) {
            std::perror(m_options.logPath.c_str());
            return 2;
        }
    }
    m_socket = ::socket(AF_INET, SOCK_DGRAM | SOCK_CLOEXEC, 0);
    const int on = 1;
    const int sendBuffer = 8 * 1024 * 1024;
    setsockopt(m_socket, SOL_SOCKET, SO_BROADCAST, &on, sizeof on);
    setsockopt(m_socket, SOL_SOCKET, SO_REUSEADDR, &on, sizeof on);
    // SO_SNDBUFFORCE needs the CAP_NET_ADMIN capability; without it the socket keeps its default
    // send buffer and the simulator carries on.
    setsockopt(m_socket, SOL_SOCKET, SO_SNDBUFFORCE, &sendBuffer, sizeof sendBuffer);
    // Makes the kernel attach the destination address to each datagram. Without it receive would
    // find no IP_PKTINFO and Peer::destination would stay 0.0.0.0.
    setsockopt(m_socket, IPPROTO_IP, IP_PKTINFO, &on, sizeof on);
    sockaddr_in local{};
    local.sin_family = AF_INET;
    local.sin_port = htons(m_options.port);
    if (inet_pton(AF_INET, m_options.bindAddress.c_str(), &local.sin_addr) != 1 ||
        bind(m_socket, reinterpret_cast<sockaddr*>(&local), sizeof local) != 0) {
        std::perror("bind");
        return 2;
    }
    // Written only after bind, so a script can wait for this line before it sends its first
    // request.
    log("ready " + std::to_string(m_options.terminals.size()) + " terminals");

    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(m_options.lifetimeSeconds);
    // Larger than the biggest UDP payload over IPv4 (65507 bytes), so no datagram is cut short.
    std::vector<std::uint8_t> buffer(65536);
    while (std::chrono::steady_clock::now() < deadline) {
        pollfd entry{m_socket, POLLIN, 0};
        // Waits at most 200 ms, so the deadline is checked again even when nothing arrives. A
        // timeout and an interrupted call both just go round the loop.
        if (poll(&entry, 1, 200) <= 0) continue;
        Peer peer;
        std::size_t size = 0;
        if (receive(buffer.data(), buffer.size(), size, peer)) handle(buffer.data(), size, peer);
    }
    log("lifetime over");
    return 0;
}

// Uses recvmsg because recvfrom cannot deliver the control data that holds the destination. False
// means that nothing was read; an empty datagram is a success with size 0.
bool Simulator::receive(std::uint8_t* buffer, std::size_t capacity, std::size_t& size, Peer& peer) {
    iovec data{buffer, capacity};
    // The CMSG macros read this buffer as cmsghdr, hence the alignment; CMSG_SPACE adds room for
    // the header and padding to that of in_pktinfo.
    alignas(cmsghdr) char control[CMSG_SPACE(sizeof(in_pktinfo))];
    msghdr message{};
    message.msg_name = &peer.address;
    message.msg_namelen = sizeof peer.address;
    message.msg_iov = &data;
    message.msg_iovlen = 1;
    message.msg_control = control;
    message.msg_controllen = sizeof control;
    const auto received = recvmsg(m_socket, &message, 0);
    if (received < 0) return false;
    for (cmsghdr* c = CMSG_FIRSTHDR(&message); c != nullptr; c = CMSG_NXTHDR(&message, c)) {
        if (c->cmsg_level == IPPROTO_IP && c->cmsg_type == IP_PKTINFO) {
            peer.destination = reinterpret_cast<const in_pktinfo*>(CMSG_DATA(c))->ipi_addr;
        }
    }
    size = static_cast<std::size_t>(received);
    return true;
}

// Every byte as two lower-case hexadecimal digits, so a test can compare what arrived.
std::string Simulator::hexText(const std::uint8_t* data, std::size_t size) {
    static constexpr char Digits[] = "0123456789abcdef";
    std::string text;
    for (std::size_t i = 0; i < size; ++i) {
        text += Digits[data[i] >> 4];
        text += Digits[data[i] & 0x0F];
    }
    return text;
}

void Simulator::handle(const std::uint8_t* data, std::size_t size, const Peer& peer) {
    const auto code = protocol::requestCodeOf(protocol::ByteView(data, size));
    if (!code) {
        log("ignored " + std::to_string(size) + " bytes from " + peer.text());
        return;
    }
    if (*code == protocol::RequestCode::Search) {
        answerSearch(peer);
    } else if (*code == protocol::RequestCode::Config) {
        applyConfig(data, size, peer);
    }
}

void Simulator::answerSearch(const Peer& peer) {
    log("search from " + peer.text());
    if (m_options.delayMs > 0) std::this_thread::sleep_for(std::chrono::milliseconds(m_options.delayMs));
    const int copies = m_options.answerCopies;
    // An acknowledgement code replaces the whole answer: records, garbage and spray are all left
    // out.
    if (m_options.searchAckCode >= 0) {
        const auto ack = protocol::buildConfigAck(static_cast<std::uint8_t>(m_options.searchAckCode));
        for (int copy = 0; copy < copies; ++copy) sendTo(peer, ack.data(), ack.size());
        return;
    }
    const std::size_t perDatagram = m_options.pairRecords ? 2 : 1;
    const auto& terminals = m_options.terminals;
    // Rounded up, so an odd last record gets a datagram of its own: 3 terminals in pairs give (3 +
    // 1) / 2 = 2.
    const std::size_t datagrams = (terminals.size() + perDatagram - 1) / perDatagram;
    int garbageLeft = m_options.garbageDatagrams;
    for (std::size_t d = 0, first = 0; first < terminals.size(); ++d, first += perDatagram) {
        protocol::Bytes datagram;
        for (std::size_t i = first; i < std::min(terminals.size(), first + perDatagram); ++i) {
            const auto record = protocol::encodeDeviceRecord(terminals[i]);
            datagram.insert(datagram.end(), record.begin(), record.end());
        }
        for (int copy = 0; copy < copies; ++copy) sendTo(peer, datagram.data(), datagram.size());
        // The garbage due by the end of datagram d, less what has already gone out, so rounding
        // loses none. With 5 garbage and 2 answer datagrams the shares are 5 * 1 / 2 = 2 and then
        // 5 * 2 / 2 - 2 = 3. The product is taken in std::size_t because 100000 * 65535 does not
        // fit an int.
        const int share =
            static_cast<int>((static_cast<std::size_t>(m_options.garbageDatagrams) * (d + 1)) / datagrams) -
            (m_options.garbageDatagrams - garbageLeft);
        sendGarbage(peer, share);
        garbageLeft -= share;
    }
    // Without terminals the loop does not run and all the garbage goes out here; otherwise none is
    // left by now.
    sendGarbage(peer, garbageLeft);
    sendSpray(peer);
}

// Records of MACs never sent before (locally administered, random), as a host that makes up
// terminals would send them; each has an address of its own in 10.99.0.0/16.
void Simulator::sendSpray(const Peer& peer) {
    protocol::DeviceRecord record = protocol::DeviceRecord{};
    record.modelName = "SPRAY";
    for (int i = 0; i < m_options.sprayPerSearch; ++i) {
        // The counter runs on from search to search and fills the last three MAC bytes, which
        // keeps the MACs apart whatever the noise is. For n = 300 the MAC ends in 00:01:2C and the
        // address is 10.99.1.44.
        const std::uint32_t n = m_sprayed++;
        const std::uint32_t noise = static_cast<std::uint32_t>(m_random());
        record.mac = {0x02,
                      static_cast<std::uint8_t>(noise),
                      static_cast<std::uint8_t>(noise >> 8),
                      static_cast<std::uint8_t>(n >> 16),
                      static_cast<std::uint8_t>(n >> 8),
                      static_cast<std::uint8_t>(n)};
        record.ipAddress = {10, 99, static_cast<std::uint8_t>(n >> 8), static_cast<std::uint8_t>(n)};
        const auto bytes = protocol::encodeDeviceRecord(record);
        sendTo(peer, bytes.data(), bytes.size());
    }
}

// Random bytes of random length up to 1,500, none of which the PC may take for a record or an
// acknowledgement: lengths that would be read as records are drawn again, and byte 16 is never
// an acknowledgement code. Record and acknowledgement floods are played by --count and --repeat.
void Simulator::sendGarbage(const Peer& peer, int count) {
    // Static, so the sequence continues over later calls instead of starting again; the seed is
    // read at the first call only.
    static std::mt19937 random(m_options.seed);
    std::uniform_int_distribution<int> length(0, 1500);
    std::uniform_int_distribution<int> byte(0, 255);
    for (int i = 0; i < count; ++i) {
        int size = length(random);
        while (size % 512 == 0 || size > 1024) size = length(random);
        protocol::Bytes datagram(static_cast<std::size_t>(size));
        for (auto& b : datagram) b = static_cast<std::uint8_t>(byte(random));
        if (size > 16 && (datagram[16] == protocol::AckSuccessCode || datagram[16] == protocol::AckFailureCode)) {
            datagram[16] = 0;
        }
        sendTo(peer, datagram.data(), datagram.size());
    }
}

void Simulator::applyConfig(const std::uint8_t* data, std::size_t size, const Peer& peer) {
    log("config bytes " + hexText(data, size));
    const auto request = protocol::parseConfigRequest(protocol::ByteView(data, size));
    if (!request) {
        log("ignored malformed config from " + peer.text());
        return;
    }
    const auto& wanted = request->settings;
    for (auto& terminal : m_options.terminals) {
        if (terminal.mac != wanted.mac) continue;
        // Refusing wins over ignoring when both are set, here as in the acknowledgement below.
        const char* outcome = m_options.refuseConfig ? "refused" : m_options.ignoreConfig ? "ignored" : "applied";
        log(std::string("config ") + macText(wanted.mac) + (request->shortRequest ? " short " : " full ") + outcome +
            " from " + peer.text());
        if (!m_options.refuseConfig && !m_options.ignoreConfig) {
            terminal.ipAddress = wanted.ipAddress;
            terminal.subnetMask = wanted.subnetMask;
            // A short request changes only the address and the mask; the terminal keeps its
            // gateway, software address, software port and ID.
            if (!request->shortRequest) {
                terminal.gateway = wanted.gateway;
                terminal.softwarePort = wanted.softwarePort;
                terminal.softwareIp = wanted.softwareIp;
                terminal.terminalId = wanted.terminalId;
            }
        }
        const auto ack =
            protocol::buildConfigAck(m_options.refuseConfig ? protocol::AckFailureCode : protocol::AckSuccessCode);
        sendTo(peer, ack.data(), ack.size());
        // Stops at the first match, so a second terminal with the same MAC neither changes nor
        // answers.
        return;
    }
    log("config for unknown " + macText(wanted.mac) + " from " + peer.text());
}

void Simulator::sendTo(const Peer& peer, const std::uint8_t* data, std::size_t size) {
    sendto(m_socket, data, size, 0, reinterpret_cast<const sockaddr*>(&peer.address), sizeof peer.address);
}

// Does nothing without a log file. Each line is flushed, so a test that reads the file during the
// run sees the event at once.
void Simulator::log(const std::string& line) {
    if (!m_log) return;
    std::fprintf(m_log, "%s\n", line.c_str());
    std::fflush(m_log);
}

} // namespace ombrix::sim
