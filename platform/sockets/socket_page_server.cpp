#include "platform/sockets/socket_page_server.h"

#include "platform/socket_error.h"

#include <algorithm>
#include <chrono>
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

#ifdef _WIN32
constexpr int NoSignal = 0;
constexpr int SendSide = SD_SEND;
#else
constexpr int NoSignal = MSG_NOSIGNAL; // a client gone mid-answer is an error, not a signal
constexpr int SendSide = SHUT_WR;
#endif

} // namespace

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

struct SocketPageServer::Client {
    compat::Socket socket = compat::InvalidSocket;
    Clock::time_point deadline;
    std::string received;
    std::string answer; // empty while the request is still coming
    std::size_t sent = 0;
    bool draining = false; // answered; reading what comes until the client closes
    bool done = false;
};

SocketPageServer::SocketPageServer(const std::string& address, std::uint16_t port, std::string path,
                                   std::string contentType)
    : m_path(std::move(path)), m_contentType(std::move(contentType)), m_page(std::make_shared<const std::string>()) {
    compat::startSockets();
    sockaddr_in local{};
    local.sin_family = AF_INET;
    local.sin_port = htons(port);
    if (inet_pton(AF_INET, address.c_str(), &local.sin_addr) != 1) throwSocketError(compat::InvalidArgument);
    m_listener = ::socket(AF_INET, SOCK_STREAM, IPPROTO_TCP);
    if (m_listener == compat::InvalidSocket) throw SocketError("Cannot allocate socket.");
#ifndef _WIN32
    // A watch restarted at once may take its port again while the last one's connections linger.
    const int on = 1;
    setsockopt(m_listener, SOL_SOCKET, SO_REUSEADDR, &on, sizeof on);
#endif
    socklen_t length = sizeof local;
    if (::bind(m_listener, reinterpret_cast<sockaddr*>(&local), sizeof local) != 0 ||
        ::listen(m_listener, static_cast<int>(MaxClients)) != 0 ||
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

std::string SocketPageServer::responseTo(std::string_view head) {
    const int status = statusFor(head, m_path);
    if (status != 200) {
        const std::string body = std::to_string(status) + " " + reason(status) + "\n";
        return headFor(status, "text/plain; charset=utf-8", body.size()) + body;
    }
    std::shared_ptr<const std::string> page;
    {
        std::lock_guard<std::mutex> hold(m_pageLock);
        page = m_page;
    }
    const bool headOnly = head.rfind("HEAD ", 0) == 0;
    return headFor(200, m_contentType, page->size()) + (headOnly ? std::string() : *page);
}

// One step of a connection whose socket is ready: read the request, send the answer, or drop
// what comes after it.
void SocketPageServer::serveReady(Client& client, short events) {
    if (events & (POLLERR | POLLNVAL)) client.done = true;
    const bool readable = events & (POLLIN | POLLHUP);
    if (client.draining && readable) {
        // What the client still sends after its answer is read and dropped until it closes:
        // closing on unread bytes would reset the connection and could lose the answer on its way.
        char scratch[2048];
        const auto got = ::recv(client.socket, scratch, sizeof scratch, 0);
        client.done = got == 0 || (got < 0 && !compat::wouldBlock(compat::lastError()));
    } else if (client.answer.empty() && readable) {
        readRequest(client);
    } else if (!client.draining && !client.answer.empty() && (events & POLLOUT)) {
        const auto sent = ::send(client.socket, client.answer.data() + client.sent,
                                 static_cast<int>(client.answer.size() - client.sent), NoSignal);
        if (sent < 0 && !compat::wouldBlock(compat::lastError())) client.done = true;
        if (sent > 0) client.sent += static_cast<std::size_t>(sent);
        if (client.sent == client.answer.size()) {
            // The answer is whole: say so, then wait for the client to close.
            ::shutdown(client.socket, SendSide);
            client.answer = std::string();
            client.draining = true;
        }
    }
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
        client.answer = responseTo(std::string_view(client.received).substr(0, end));
    } else if (client.received.size() > MaxRequestBytes) {
        const std::string body = "431 Request Header Fields Too Large\n";
        client.answer = headFor(431, "text/plain; charset=utf-8", body.size()) + body;
    }
    if (!client.answer.empty()) client.received = std::string();
}

void SocketPageServer::acceptClients(std::vector<Client>& clients) {
    for (;;) {
        const compat::Socket accepted = ::accept(m_listener, nullptr, nullptr);
        if (accepted == compat::InvalidSocket) return;
        if (!compat::setNonBlocking(accepted)) {
            compat::closeSocket(accepted);
            continue;
        }
        if (clients.size() >= MaxClients) {
            // Full: the connection that has waited longest without a whole request makes room, so
            // idle connections cannot keep a scraper out; with none such, the newcomer goes.
            auto idlest = clients.end();
            for (auto it = clients.begin(); it != clients.end(); ++it) {
                if (it->answer.empty() && !it->draining &&
                    (idlest == clients.end() || it->deadline < idlest->deadline)) {
                    idlest = it;
                }
            }
            if (idlest == clients.end()) {
                compat::closeSocket(accepted);
                continue;
            }
            compat::closeSocket(idlest->socket);
            clients.erase(idlest);
        }
        Client client;
        client.socket = accepted;
        client.deadline = Clock::now() + std::chrono::milliseconds(ClientDeadlineMs);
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
            const bool reading = client.draining || client.answer.empty();
            polled.push_back({client.socket, static_cast<short>(reading ? POLLIN : POLLOUT), 0});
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
