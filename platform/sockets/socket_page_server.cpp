#include "platform/sockets/socket_page_server.h"

#include "platform/socket_error.h"

#include <algorithm>
#include <chrono>
#include <cstring>
#include <map>
#include <optional>
#include <tuple>
#include <vector>

namespace ombrix::platform {
namespace {

using Clock = std::chrono::steady_clock;

[[noreturn]] void throwSocketError(int error) {
    throw SocketError("Socket Error # " + std::to_string(error) + "\n" + compat::errorDescription(error));
}

const char* reason(int status) {
    switch (status) {
    case 200: return "OK";
    case 400: return "Bad Request";
    case 404: return "Not Found";
    case 405: return "Method Not Allowed";
    case 421: return "Misdirected Request";
    case 431: return "Request Header Fields Too Large";
    default: return "Service Unavailable";
    }
}

std::string headFor(int status, const std::string& contentType, std::size_t length) {
    std::string head = "HTTP/1.1 ";
    head += std::to_string(status);
    head += ' ';
    head += reason(status);
    head += "\r\nContent-Type: ";
    head += contentType;
    head += "\r\nContent-Length: ";
    head += std::to_string(length);
    if (status == 405) head += "\r\nAllow: GET, HEAD";
    head += "\r\nConnection: close\r\n\r\n";
    return head;
}

// Where a request's head ends (its empty line), or npos while it is still coming.
std::size_t headEnd(const std::string& received) {
    const std::size_t crlf = received.find("\r\n\r\n");
    const std::size_t lf = received.find("\n\n");
    return std::min(crlf, lf);
}

bool sameLetters(std::string_view a, std::string_view b) {
    return a.size() == b.size() && std::equal(a.begin(), a.end(), b.begin(), [](char x, char y) {
               return (x >= 'A' && x <= 'Z' ? x + 32 : x) == (y >= 'A' && y <= 'Z' ? y + 32 : y);
           });
}

std::string_view trimmed(std::string_view text) {
    const auto first = text.find_first_not_of(" \t\r");
    if (first == std::string_view::npos) return {};
    return text.substr(first, text.find_last_not_of(" \t\r") - first + 1);
}

bool isPort(std::string_view text) {
    return !text.empty() && text.size() <= 5 && text.find_first_not_of("0123456789") == std::string_view::npos;
}

bool isIpLiteral(std::string_view host, int family) {
    if (host.empty() || host.size() > 45) return false;
    const std::string text(host);
    unsigned char address[16];
    return inet_pton(family, text.c_str(), address) == 1;
}

// An IPv4 address in network order, as the system gives it: 127.0.0.0/8.
bool isLoopback(std::uint32_t address) { return (ntohl(address) >> 24) == 127; }

#ifdef _WIN32
constexpr int NoSignal = 0;
constexpr int SendSide = SD_SEND;
#else
constexpr int NoSignal = MSG_NOSIGNAL; // a client gone mid-answer is an error, not a signal
constexpr int SendSide = SHUT_WR;
#endif

constexpr const char* PlainText = "text/plain; charset=utf-8";
constexpr const char* Html = "text/html; charset=utf-8";

} // namespace

std::string_view targetOf(std::string_view head) {
    const std::string_view line = head.substr(0, head.find_first_of("\r\n"));
    const std::size_t firstSpace = line.find(' ');
    const std::size_t lastSpace = line.rfind(' ');
    if (firstSpace == std::string_view::npos || firstSpace == lastSpace) return {};
    const std::string_view target = line.substr(firstSpace + 1, lastSpace - firstSpace - 1);
    return target.substr(0, target.find('?'));
}

int statusFor(std::string_view head, std::string_view path) {
    const std::string_view line = head.substr(0, head.find_first_of("\r\n"));
    const std::size_t firstSpace = line.find(' ');
    const std::size_t lastSpace = line.rfind(' ');
    if (firstSpace == std::string_view::npos || firstSpace == lastSpace ||
        line.substr(lastSpace + 1).rfind("HTTP/1.", 0) != 0) {
        return 400;
    }
    const std::string_view method = line.substr(0, firstSpace);
    const std::string_view target = line.substr(firstSpace + 1, lastSpace - firstSpace - 1);
    if (target.empty() || target.find(' ') != std::string_view::npos) return 400;
    if (method != "GET" && method != "HEAD") return 405;
    return target.substr(0, target.find('?')) == path ? 200 : 404;
}

bool hostAllowedOnLoopback(std::string_view head) {
    std::string_view rest = head.substr(std::min(head.size(), head.find('\n')));
    std::optional<std::string_view> host;
    while (!rest.empty()) {
        rest.remove_prefix(1); // the line feed
        const std::string_view line = rest.substr(0, rest.find('\n'));
        rest.remove_prefix(line.size());
        const std::size_t colon = line.find(':');
        if (colon == std::string_view::npos || !sameLetters(trimmed(line.substr(0, colon)), "host")) continue;
        if (host) return false; // two Host headers: which one a proxy would take is anybody's guess
        host = trimmed(line.substr(colon + 1));
    }
    if (!host) return true; // HTTP/1.0 without one; browsers always send it
    std::string_view name = *host;
    if (name.starts_with('[')) {
        const std::size_t close = name.find(']');
        if (close == std::string_view::npos) return false;
        const std::string_view after = name.substr(close + 1);
        return isIpLiteral(name.substr(1, close - 1), AF_INET6) &&
               (after.empty() || (after.front() == ':' && isPort(after.substr(1))));
    }
    if (const std::size_t colon = name.rfind(':'); colon != std::string_view::npos) {
        if (!isPort(name.substr(colon + 1))) return false;
        name = name.substr(0, colon);
    }
    return sameLetters(name, "localhost") || isIpLiteral(name, AF_INET);
}

// What a connection sends: its head, then the page it began with (shared with the server and the
// other connections), or nothing more.
struct SocketPageServer::Answer {
    std::string head;
    std::shared_ptr<const std::string> body;
    std::size_t size() const { return head.size() + (body ? body->size() : 0); }
};

struct SocketPageServer::Client {
    enum class Stage { Reading, Sending, Draining };
    compat::Socket socket = compat::InvalidSocket;
    std::uint32_t peer = 0; // the peer's IPv4 address, as the system gave it
    // It arrived on a loopback address: a browser's page could have been sent here by a name that
    // resolves to 127.0.0.1, so its Host must name this PC. Decided per connection, since a server
    // on 0.0.0.0 takes loopback connections too.
    bool onLoopback = false;
    Clock::time_point accepted;
    Clock::time_point deadline;
    Stage stage = Stage::Reading;
    std::string received;
    Answer answer;
    std::size_t sent = 0;
    bool done = false;
};

SocketPageServer::SocketPageServer(const protocol::Ipv4& address, std::uint16_t port, ServedPages pages,
                                   ClientBounds bounds)
    : m_pages(std::move(pages)), m_bounds(bounds), m_index(std::make_shared<const std::string>(m_pages.index)),
      m_page(std::make_shared<const std::string>()) {
    compat::startSockets();
    sockaddr_in local{};
    local.sin_family = AF_INET;
    local.sin_port = htons(port);
    std::memcpy(&local.sin_addr, address.data(), sizeof local.sin_addr); // already in network order
    m_listener = ::socket(AF_INET, SOCK_STREAM, IPPROTO_TCP);
    if (m_listener == compat::InvalidSocket) throw SocketError("Cannot allocate socket.");
#ifndef _WIN32
    // A watch restarted at once may take its port again while the last one's connections linger.
    const int on = 1;
    setsockopt(m_listener, SOL_SOCKET, SO_REUSEADDR, &on, sizeof on);
#endif
    socklen_t length = sizeof local;
    // The system's longest queue of connections not yet accepted: a burst of them waits there
    // rather than being refused before this server can make room.
    if (::bind(m_listener, reinterpret_cast<sockaddr*>(&local), sizeof local) != 0 ||
        ::listen(m_listener, SOMAXCONN) != 0 ||
        getsockname(m_listener, reinterpret_cast<sockaddr*>(&local), &length) != 0 ||
        !compat::setNonBlocking(m_listener)) {
        const int error = compat::lastError();
        compat::closeSocket(m_listener);
        if (compat::isAddressInUse(error))
            throw SocketError("Could not bind socket. Address and port are already in use.");
        throwSocketError(error);
    }
    if (!m_waker.valid()) {
        compat::closeSocket(m_listener);
        throw SocketError("Cannot allocate socket.");
    }
    char text[INET_ADDRSTRLEN] = {};
    inet_ntop(AF_INET, &local.sin_addr, text, sizeof text);
    m_listening = std::string(text) + ":" + std::to_string(ntohs(local.sin_port));
    m_thread = std::thread([this] { run(); });
}

SocketPageServer::~SocketPageServer() {
    m_stopping = true;
    m_waker.wake();
    if (m_thread.joinable()) m_thread.join();
    compat::closeSocket(m_listener);
}

void SocketPageServer::publish(std::string page) {
    auto next = std::make_shared<const std::string>(std::move(page));
    std::lock_guard<std::mutex> hold(m_pageLock);
    m_page = std::move(next);
}

SocketPageServer::Answer SocketPageServer::answerTo(std::string_view head, bool onLoopback) {
    const bool headOnly = head.rfind("HEAD ", 0) == 0;
    auto whole = [&](int status, const char* type, std::shared_ptr<const std::string> body) {
        Answer answer{headFor(status, type, body->size()), std::move(body)};
        if (headOnly) answer.body = nullptr;
        return answer;
    };
    int status = statusFor(head, m_pages.path);
    if (status == 200 || status == 404) {
        if (onLoopback && !hostAllowedOnLoopback(head)) {
            status = 421;
        } else if (status == 404 && targetOf(head) == "/" && !m_index->empty()) {
            return whole(200, Html, m_index);
        }
    }
    if (status != 200) {
        return whole(status, PlainText,
                     std::make_shared<const std::string>(std::to_string(status) + " " + reason(status) + "\n"));
    }
    std::shared_ptr<const std::string> page;
    {
        std::lock_guard<std::mutex> hold(m_pageLock);
        page = m_page;
    }
    return whole(200, m_pages.contentType.c_str(), std::move(page));
}

// One step of a connection whose socket is ready: read the request, send the answer, or drop
// what comes after it.
void SocketPageServer::serveReady(Client& client, short events) {
    if (events & (POLLERR | POLLNVAL)) client.done = true;
    const bool readable = events & (POLLIN | POLLHUP);
    if (client.stage == Client::Stage::Draining && readable) {
        // What the client still sends after its answer is read and dropped until it closes:
        // closing on unread bytes would reset the connection and could lose the answer on its way.
        char scratch[2048];
        const auto got = ::recv(client.socket, scratch, sizeof scratch, 0);
        client.done = got == 0 || (got < 0 && !compat::wouldBlock(compat::lastError()));
    } else if (client.stage == Client::Stage::Reading && readable) {
        readRequest(client);
    } else if (client.stage == Client::Stage::Sending && (events & POLLOUT)) {
        sendAnswer(client);
    }
}

// Sends as much of the answer as the system takes now, head and body alike: a page that fits
// the send buffer leaves whole in this one step, so a connection evicted later never cuts it.
void SocketPageServer::sendAnswer(Client& client) {
    const std::string& head = client.answer.head;
    while (client.sent < client.answer.size()) {
        const char* from = nullptr;
        std::size_t left = 0;
        if (client.sent < head.size()) {
            from = head.data() + client.sent;
            left = head.size() - client.sent;
        } else {
            const std::string& body = *client.answer.body;
            from = body.data() + (client.sent - head.size());
            left = body.size() - (client.sent - head.size());
        }
        const auto sent = ::send(client.socket, from, static_cast<int>(std::min<std::size_t>(left, 1 << 20)), NoSignal);
        if (sent <= 0) {
            if (sent < 0 && !compat::wouldBlock(compat::lastError())) client.done = true;
            return;
        }
        client.sent += static_cast<std::size_t>(sent);
    }
    // The answer is whole: say so, then give the client a moment to close first.
    ::shutdown(client.socket, SendSide);
    client.answer = Answer{};
    client.stage = Client::Stage::Draining;
    client.deadline = std::min(client.deadline, Clock::now() + m_bounds.drainGrace);
}

void SocketPageServer::readRequest(Client& client) {
    char buffer[2048];
    const auto got = ::recv(client.socket, buffer, sizeof buffer, 0);
    if (got <= 0) {
        client.done = got == 0 || !compat::wouldBlock(compat::lastError());
        return;
    }
    client.received.append(buffer, static_cast<std::size_t>(got));
    const std::size_t end = headEnd(client.received);
    if (end != std::string::npos && end <= MaxRequestBytes) {
        client.answer = answerTo(std::string_view(client.received).substr(0, end), client.onLoopback);
    } else if (client.received.size() > MaxRequestBytes) {
        const std::string body = "431 Request Header Fields Too Large\n";
        client.answer = {headFor(431, PlainText, body.size()) + body, nullptr};
    } else {
        return;
    }
    client.received = std::string();
    client.stage = Client::Stage::Sending;
}

void SocketPageServer::acceptClients(std::vector<Client>& clients) {
    for (;;) {
        sockaddr_in peer{};
        socklen_t length = sizeof peer;
        const compat::Socket accepted = ::accept(m_listener, reinterpret_cast<sockaddr*>(&peer), &length);
        if (accepted == compat::InvalidSocket) return;
        if (!compat::setNonBlocking(accepted)) {
            compat::closeSocket(accepted);
            continue;
        }
        if (clients.size() >= MaxClients) {
            // Full: a newcomer always gets in, so no number of idle, slow or unreading clients can
            // keep a scraper out. An answered connection goes first, then one still without a
            // request, then one not reading its answer; of the peer holding the most, the oldest.
            std::map<std::uint32_t, int> held;
            for (const Client& client : clients) ++held[client.peer];
            auto rank = [&](const Client& client) {
                return std::make_tuple(client.stage == Client::Stage::Draining  ? 0
                                       : client.stage == Client::Stage::Reading ? 1
                                                                                : 2,
                                       -held[client.peer], client.accepted);
            };
            const auto leaving = std::min_element(clients.begin(), clients.end(),
                                                  [&](const Client& a, const Client& b) { return rank(a) < rank(b); });
            compat::closeSocket(leaving->socket);
            clients.erase(leaving);
        }
        Client client;
        client.socket = accepted;
        client.peer = peer.sin_addr.s_addr;
        sockaddr_in arrived{};
        socklen_t arrivedLength = sizeof arrived;
        // Unknown where it arrived: held to the loopback rule, the stricter one.
        client.onLoopback = getsockname(accepted, reinterpret_cast<sockaddr*>(&arrived), &arrivedLength) != 0 ||
                            isLoopback(arrived.sin_addr.s_addr);
        client.accepted = Clock::now();
        client.deadline = client.accepted + m_bounds.deadline;
        // A scraper sends its request with its connection: answered at once, it is out of the way
        // of the connections that come after it.
        readRequest(client);
        if (client.stage == Client::Stage::Sending) sendAnswer(client);
        if (client.done) {
            compat::closeSocket(client.socket);
            continue;
        }
        clients.push_back(std::move(client));
    }
}

void SocketPageServer::run() {
    std::vector<Client> clients;
    std::vector<compat::PollEntry> polled;
    while (!m_stopping) {
        polled.clear();
        polled.push_back({m_waker.readSide(), POLLIN, 0});
        polled.push_back({m_listener, POLLIN, 0});
        const std::size_t first = polled.size();
        auto wait = std::chrono::milliseconds(1000);
        const auto now = Clock::now();
        for (const Client& client : clients) {
            const bool sending = client.stage == Client::Stage::Sending;
            polled.push_back({client.socket, static_cast<short>(sending ? POLLOUT : POLLIN), 0});
            wait = std::min(wait, std::chrono::duration_cast<std::chrono::milliseconds>(client.deadline - now));
        }
        compat::pollSockets(polled.data(), static_cast<unsigned>(polled.size()),
                            static_cast<int>(std::max<std::int64_t>(wait.count(), 0) + 1));
        if (m_stopping) break;
        if (polled[0].revents) {
            char drained[64];
            ::recv(m_waker.readSide(), drained, sizeof drained, 0);
        }
        for (std::size_t i = 0; i < clients.size(); ++i) serveReady(clients[i], polled[first + i].revents);
        const auto later = Clock::now();
        std::erase_if(clients, [&](const Client& client) {
            if (!client.done && client.deadline > later) return false;
            compat::closeSocket(client.socket);
            return true;
        });
        if (polled[1].revents & POLLIN) acceptClients(clients);
    }
    for (const Client& client : clients) compat::closeSocket(client.socket);
}

} // namespace ombrix::platform
