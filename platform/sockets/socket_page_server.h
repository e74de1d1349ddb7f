#pragma once
// The page server on BSD sockets or Winsock: one listening TCP socket and up to MaxClients
// connections, all non-blocking, handled by one thread in a poll loop. A request's head may be at
// most MaxRequestBytes. A connection is closed its bounds' deadline after it was accepted, or
// their drain grace after its answer went out whole, whichever comes first. When all are taken, a new
// connection always gets in: one that was answered already makes room first, then one that has
// not sent a whole request, then one whose answer is not being read; among them the oldest of the
// peer address that holds the most. The pages are shared, not copied, by the connections.
#include "platform/page_server.h"
#include "platform/sockets/socket_compat.h"

#include <atomic>
#include <chrono>
#include <mutex>
#include <thread>
#include <vector>

namespace ombrix::platform {

// How long a connection may stay: a watch serves with the defaults; a test of a bound sets its own,
// so that what it shows does not depend on how fast the machine is.
struct ClientBounds {
    std::chrono::milliseconds deadline{5000};  // from its acceptance
    std::chrono::milliseconds drainGrace{500}; // after its answer went out whole
};

class SocketPageServer final : public PageServer {
public:
    static constexpr std::size_t MaxRequestBytes = 8192;
    static constexpr std::size_t MaxClients = 64;

    SocketPageServer(const protocol::Ipv4& address, std::uint16_t port, ServedPages pages, ClientBounds bounds = {});
    ~SocketPageServer() override;
    SocketPageServer(const SocketPageServer&) = delete;
    SocketPageServer& operator=(const SocketPageServer&) = delete;

    void publish(std::string page) override;
    std::string listening() const override { return m_listening; }

private:
    struct Client;
    struct Answer;
    void run();
    void acceptClients(std::vector<Client>& clients);
    void serveReady(Client& client, short events);
    void readRequest(Client& client);
    void sendAnswer(Client& client);
    Answer answerTo(std::string_view head, bool onLoopback);

    ServedPages m_pages;
    ClientBounds m_bounds;
    std::shared_ptr<const std::string> m_index;
    std::string m_listening;
    compat::Socket m_listener = compat::InvalidSocket;
    compat::Waker m_waker;
    std::atomic<bool> m_stopping{false};
    std::mutex m_pageLock; // guards m_page
    std::shared_ptr<const std::string> m_page;
    std::thread m_thread;
};

class SocketPageServerMaker final : public PageServerMaker {
public:
    std::unique_ptr<PageServer> serve(const protocol::Ipv4& address, std::uint16_t port,
                                      const ServedPages& pages) override {
        return std::make_unique<SocketPageServer>(address, port, pages);
    }
};

} // namespace ombrix::platform
