#pragma once
// The page server on BSD sockets or Winsock: one listening TCP socket and up to MaxClients
// connections, all non-blocking, handled by one thread in a poll loop. A request's head may be at
// most MaxRequestBytes; each connection is closed at most ClientDeadlineMs after it was accepted,
// answered or not, and when all are taken a new one replaces the longest idle. Memory is bounded
// by MaxClients copies of the page.
#include "platform/page_server.h"
#include "platform/sockets/socket_compat.h"

#include <atomic>
#include <mutex>
#include <thread>
#include <vector>

namespace ombrix::platform {

class SocketPageServer final : public PageServer {
public:
    static constexpr std::size_t MaxRequestBytes = 8192;
    static constexpr std::size_t MaxClients = 16;
    static constexpr int ClientDeadlineMs = 5000;

    SocketPageServer(const std::string& address, std::uint16_t port, std::string path, std::string contentType);
    ~SocketPageServer() override;
    SocketPageServer(const SocketPageServer&) = delete;
    SocketPageServer& operator=(const SocketPageServer&) = delete;

    void publish(std::string page) override;
    std::string listening() const override { return m_listening; }

private:
    struct Client;
    void run();
    void acceptClients(std::vector<Client>& clients);
    void serveReady(Client& client, short events);
    void readRequest(Client& client);
    std::string responseTo(std::string_view head);

    std::string m_path;
    std::string m_contentType;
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
    std::unique_ptr<PageServer> serve(const std::string& address, std::uint16_t port, const std::string& path,
                                      const std::string& contentType) override {
        return std::make_unique<SocketPageServer>(address, port, path, contentType);
    }
};

} // namespace ombrix::platform
