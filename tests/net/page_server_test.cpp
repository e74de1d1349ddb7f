// The page server `ombrix watch --metrics` serves from, over real TCP on loopback: what each kind
// of request gets, and that bad clients (oversized, silent, too many) are cut off by their bounds
// while a good client is still answered.
#include "platform/page_server.h"
#include "platform/sockets/socket_compat.h"
#include "platform/sockets/socket_page_server.h"

#include "testkit/test_network.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <deque>
#include <thread>
#include <vector>

namespace ombrix::platform {
namespace {

using namespace std::chrono_literals;
using Clock = std::chrono::steady_clock;

TEST(PageRequest, OnlyAGetOfThePathIsServed) {
    struct Case {
        const char* head;
        int status;
    };
    const Case cases[] = {
        {"GET /metrics HTTP/1.1\r\nHost: x", 200},
        {"GET /metrics HTTP/1.0", 200},
        {"HEAD /metrics HTTP/1.1", 200},
        {"GET /metrics?name[]=up HTTP/1.1", 200},
        {"GET /metricsx HTTP/1.1", 404},
        {"GET / HTTP/1.1", 404},
        {"GET /metrics/../etc/passwd HTTP/1.1", 404},
        {"POST /metrics HTTP/1.1", 405},
        {"DELETE /metrics HTTP/1.1", 405},
        {"GET /metrics", 400},
        {"GET  HTTP/1.1", 400},
        {"GET /metrics HTTP/2", 400},
        {"", 400},
        {"\x16\x03\x01\x02\x00", 400}, // a TLS hello
    };
    for (const Case& c : cases) EXPECT_EQ(statusFor(c.head, "/metrics"), c.status) << c.head;
}

TEST(PageRequest, OnLoopbackOnlyLocalhostOrAnAddressMayBeTheHost) {
    struct Case {
        const char* head;
        bool allowed;
    };
    const Case cases[] = {
        {"GET /metrics HTTP/1.1\r\nHost: 127.0.0.1:9671", true},
        {"GET /metrics HTTP/1.1\r\nhost:localhost", true},
        {"GET /metrics HTTP/1.1\r\nHOST:  LocalHost:9671 \r\nAccept: */*", true},
        {"GET /metrics HTTP/1.1\r\nHost: [::1]:9671", true},
        {"GET /metrics HTTP/1.1\r\nHost: 10.0.0.5", true},
        {"GET /metrics HTTP/1.0", true}, // no Host at all: not a browser's request
        {"GET /metrics HTTP/1.1\r\nHost: attacker.example:9671", false},
        {"GET /metrics HTTP/1.1\r\nHost: localhost.attacker.example", false},
        {"GET /metrics HTTP/1.1\r\nHost: 127.0.0.1.nip.io", false},
        {"GET /metrics HTTP/1.1\r\nHost: 2130706433", false},
        {"GET /metrics HTTP/1.1\r\nHost: 127.0.0.1:port", false},
        {"GET /metrics HTTP/1.1\r\nHost: [::1", false},
        {"GET /metrics HTTP/1.1\r\nHost:", false},
        {"GET /metrics HTTP/1.1\r\nHost: 127.0.0.1\r\nHost: evil.example", false},
        {"GET /metrics HTTP/1.1\r\nX-Host: evil.example", true},
    };
    for (const Case& c : cases) EXPECT_EQ(hostAllowedOnLoopback(c.head), c.allowed) << c.head;
}

// A TCP client on loopback, blocking, with a receive timeout so that no test can hang.
class Client {
public:
    explicit Client(const std::string& listening) {
        compat::startSockets();
        m_socket = ::socket(AF_INET, SOCK_STREAM, IPPROTO_TCP);
        sockaddr_in to{};
        to.sin_family = AF_INET;
        const auto colon = listening.rfind(':');
        to.sin_port = htons(static_cast<std::uint16_t>(std::stoi(listening.substr(colon + 1))));
        inet_pton(AF_INET, listening.substr(0, colon).c_str(), &to.sin_addr);
#ifdef _WIN32
        DWORD timeout = 10000;
#else
        timeval timeout{10, 0};
#endif
        setsockopt(m_socket, SOL_SOCKET, SO_RCVTIMEO, reinterpret_cast<const char*>(&timeout), sizeof timeout);
        m_connected = ::connect(m_socket, reinterpret_cast<sockaddr*>(&to), sizeof to) == 0;
    }
    ~Client() { compat::closeSocket(m_socket); }
    bool connected() const { return m_connected; }
    void send(const std::string& bytes) {
#ifdef MSG_NOSIGNAL
        ::send(m_socket, bytes.data(), bytes.size(), MSG_NOSIGNAL); // a server that hung up is an error, not a signal
#else
        ::send(m_socket, bytes.data(), static_cast<int>(bytes.size()), 0);
#endif
    }
    // Everything until the server closes (or 10 s pass: then timedOut() says so).
    std::string readAll() {
        std::string all;
        char buffer[4096];
        for (;;) {
            const auto got = ::recv(m_socket, buffer, sizeof buffer, 0);
            if (got <= 0) {
                m_timedOut = got < 0 && receiveTimedOut(compat::lastError());
                return all;
            }
            all.append(buffer, static_cast<std::size_t>(got));
        }
    }
    // The last readAll ended by this client's own timeout, not by the server closing.
    bool timedOut() const { return m_timedOut; }

private:
    static bool receiveTimedOut(int error) {
#ifdef _WIN32
        return error == WSAETIMEDOUT || compat::wouldBlock(error);
#else
        return compat::wouldBlock(error);
#endif
    }
    compat::Socket m_socket;
    bool m_connected = false;
    bool m_timedOut = false;
};

std::string get(const std::string& listening, const std::string& request) {
    Client client(listening);
    client.send(request);
    return client.readAll();
}

class PageServerTest : public ::testing::Test {
protected:
    SocketPageServer server{
        {127, 0, 0, 1}, 0, {"/metrics", "text/plain; version=0.0.4; charset=utf-8", "<p>index</p>"}};
};

TEST_F(PageServerTest, AGetHasThePageLastPublished) {
    EXPECT_EQ(get(server.listening(), "GET /metrics HTTP/1.1\r\nHost: " + server.listening() + "\r\n\r\n"),
              "HTTP/1.1 200 OK\r\nContent-Type: text/plain; version=0.0.4; charset=utf-8\r\nContent-Length: 0\r\n"
              "Connection: close\r\n\r\n");
    server.publish("up 1\n");
    server.publish("up 2\n");
    const std::string answer = get(server.listening(), "GET /metrics HTTP/1.0\n\n");
    EXPECT_NE(answer.find("Content-Length: 5\r\n"), std::string::npos) << answer;
    EXPECT_EQ(answer.substr(answer.size() - 5), "up 2\n");
    const std::string head = get(server.listening(), "HEAD /metrics HTTP/1.1\r\n\r\n");
    EXPECT_EQ(head.substr(head.size() - 4), "\r\n\r\n") << "a HEAD gets no body";
    EXPECT_NE(head.find("Content-Length: 5\r\n"), std::string::npos);
}

TEST_F(PageServerTest, APageOfMegabytesArrivesWhole) {
    std::string page;
    for (int i = 0; page.size() < 4'000'000; ++i) page += "ombrix_terminal_up{mac=\"" + std::to_string(i) + "\"} 1\n";
    server.publish(page);
    const std::string answer = get(server.listening(), "GET /metrics HTTP/1.1\r\n\r\n");
    ASSERT_GT(answer.size(), page.size());
    EXPECT_EQ(answer.substr(answer.size() - page.size()), page);
}

TEST_F(PageServerTest, OtherRequestsGetTheirStatusAndNothingElse) {
    server.publish("secret 1\n");
    const std::pair<std::string, std::string> cases[] = {
        {"GET /other HTTP/1.1\r\n\r\n", "HTTP/1.1 404 Not Found\r\n"},
        {"POST /metrics HTTP/1.1\r\nContent-Length: 3\r\n\r\nabc", "HTTP/1.1 405 Method Not Allowed\r\n"},
        {"hello\r\n\r\n", "HTTP/1.1 400 Bad Request\r\n"},
        {"GET /metrics HTTP/1.1\r\nX: " + std::string(9000, 'a') + "\r\n\r\n",
         "HTTP/1.1 431 Request Header Fields Too Large\r\n"},
    };
    for (const auto& [request, statusLine] : cases) {
        const std::string answer = get(server.listening(), request);
        EXPECT_EQ(answer.rfind(statusLine, 0), 0u) << answer;
        EXPECT_EQ(answer.find("secret"), std::string::npos) << answer;
    }
}

TEST_F(PageServerTest, TheIndexPointsToThePageAndAForeignHostGetsNothing) {
    server.publish("secret 1\n");
    const std::string index = get(server.listening(), "GET / HTTP/1.1\r\nHost: localhost\r\n\r\n");
    EXPECT_EQ(index.rfind("HTTP/1.1 200 OK\r\nContent-Type: text/html; charset=utf-8\r\n", 0), 0u) << index;
    EXPECT_EQ(index.substr(index.size() - 12), "<p>index</p>");
    // A page in the user's browser whose name was pointed at 127.0.0.1 reads neither page.
    for (const char* target : {"/metrics", "/"}) {
        const std::string answer =
            get(server.listening(), std::string("GET ") + target + " HTTP/1.1\r\nHost: rebound.example:9671\r\n\r\n");
        EXPECT_EQ(answer.rfind("HTTP/1.1 421 Misdirected Request\r\n", 0), 0u) << answer;
        EXPECT_EQ(answer.find("secret"), std::string::npos);
        EXPECT_EQ(answer.find("index"), std::string::npos);
    }
}

// Served on every address: a request that arrives on loopback is held to the loopback Host rule,
// one that arrives on the PC's own address (a Prometheus elsewhere, by the PC's name) is not.
TEST(PageServer, OnEveryAddressTheHostRuleFollowsTheAddressTheConnectionArrivedOn) {
    if (!ombrix::testing::insideTestNetwork()) GTEST_SKIP() << "listens on every address: the isolated network only";
    SocketPageServer server{{0, 0, 0, 0}, 0, {"/metrics", "text/plain", ""}};
    server.publish("secret 1\n");
    const std::string port = server.listening().substr(server.listening().rfind(':'));
    const std::string foreign = "GET /metrics HTTP/1.1\r\nHost: attacker.example" + port + "\r\n\r\n";
    const std::string onLoopback = get("127.0.0.1" + port, foreign);
    EXPECT_EQ(onLoopback.rfind("HTTP/1.1 421 Misdirected Request\r\n", 0), 0u) << onLoopback;
    EXPECT_EQ(onLoopback.find("secret"), std::string::npos);
    const std::string onThePc =
        get("10.51.1.1" + port, "GET /metrics HTTP/1.1\r\nHost: door-pc.example" + port + "\r\n\r\n");
    EXPECT_EQ(onThePc.rfind("HTTP/1.1 200 OK\r\n", 0), 0u) << onThePc;
}

TEST_F(PageServerTest, AnEndlessHeadIsCutOffAtItsBound) {
    Client client(server.listening());
    ASSERT_TRUE(client.connected());
    client.send("GET /metrics HTTP/1.1\r\n");
    for (int i = 0; i < 100; ++i) client.send("X-Padding: " + std::string(1000, 'p') + "\r\n");
    const std::string answer = client.readAll();
    EXPECT_EQ(answer.rfind("HTTP/1.1 431 ", 0), 0u) << answer.substr(0, 80);
}

// A deadline far beyond the clients' own 10 s: a good client answered at all was answered while
// the silent ones were still held, so no stopwatch is needed to tell.
constexpr ClientBounds NeverInTime{std::chrono::hours(1), std::chrono::hours(1)};

TEST(PageServer, SilentClientsDoNotDelayOthers) {
    SocketPageServer server{{127, 0, 0, 1}, 0, {"/metrics", "text/plain", ""}, NeverInTime};
    server.publish("up 1\n");
    // More silent connections than the server takes at once, and one that stops mid-line.
    std::vector<std::unique_ptr<Client>> silent;
    for (std::size_t i = 0; i < SocketPageServer::MaxClients + 4; ++i) {
        silent.push_back(std::make_unique<Client>(server.listening()));
    }
    silent.front()->send("GET /met");
    Client good(server.listening());
    good.send("GET /metrics HTTP/1.1\r\n\r\n");
    const std::string answer = good.readAll();
    EXPECT_FALSE(good.timedOut()) << "a silent one did not make room for it";
    ASSERT_GE(answer.size(), 5u) << answer;
    EXPECT_EQ(answer.substr(answer.size() - 5), "up 1\n") << "a good client is answered while the silent ones wait";
}

TEST(PageServer, SilentClientsDoNotStayPastTheirDeadline) {
    SocketPageServer server{{127, 0, 0, 1}, 0, {"/metrics", "text/plain", ""}, {200ms, 200ms}};
    std::vector<std::unique_ptr<Client>> silent;
    for (std::size_t i = 0; i < 8; ++i) silent.push_back(std::make_unique<Client>(server.listening()));
    silent.front()->send("GET /met");
    // The server closes every silent connection: each reads the end, not its own 10 s timeout.
    for (std::size_t i = 0; i < silent.size(); ++i) {
        EXPECT_EQ(silent[i]->readAll(), "");
        EXPECT_FALSE(silent[i]->timedOut()) << "connection " << i << " was left open";
    }
}

// Clients that ask for the page and then neither read nor close, more than the server holds, with
// hundreds of idle ones beside them: a scraper that comes after all of them is still answered,
// whether the page fits the system's send buffer (their answers are out) or not (their answers
// are stuck).
TEST(PageServer, ClientsThatNeverReadOrCloseCannotKeepAScraperOut) {
    struct Case {
        std::size_t pageBytes;
        std::size_t unreading;
        std::size_t idle;
    };
    const Case cases[] = {{5, SocketPageServer::MaxClients, 0},
                          {5, 40, 300},
                          {2'000'000, SocketPageServer::MaxClients + 8, 0},
                          {2'000'000, 40, 300}};
    for (const Case& c : cases) {
        SocketPageServer server{{127, 0, 0, 1}, 0, {"/metrics", "text/plain", ""}, NeverInTime};
        std::string page(c.pageBytes - 1, 'p');
        page += '\n';
        server.publish(page);
        std::vector<std::unique_ptr<Client>> held;
        for (std::size_t i = 0; i < c.unreading; ++i) {
            held.push_back(std::make_unique<Client>(server.listening()));
            held.back()->send("GET /metrics HTTP/1.1\r\nHost: localhost\r\n\r\n");
        }
        for (std::size_t i = 0; i < c.idle; ++i) held.push_back(std::make_unique<Client>(server.listening()));
        // The system hands connections over in the order they came, so the scraper's is taken in
        // after all of these, however far the server is behind.
        Client scraper(server.listening());
        scraper.send("GET /metrics HTTP/1.1\r\nHost: localhost\r\n\r\n");
        const std::string answer = scraper.readAll();
        EXPECT_FALSE(scraper.timedOut()) << "the scraper waited for the held connections";
        ASSERT_GE(answer.size(), page.size()) << c.pageBytes << " bytes, " << c.unreading << " unreading, " << c.idle
                                              << " idle: the scrape got " << answer.size() << " bytes";
        EXPECT_EQ(answer.substr(answer.size() - page.size()), page);
    }
}

// Connections that ask for the page and never read it, opened without pause from a hundred
// loopback addresses, each dropped after a while, as a misbehaving collector does. A scraper among
// them gets every page whole: an answer that fits the system's buffer leaves at once, and one being
// sent is the last to make room.
TEST(PageServer, ScrapesAmongAFloodOfUnreadingConnectionsGetThePageWhole) {
#ifdef _WIN32
    // Under Wine tens of thousands of connections outlast the Wine server's handles and spoil the
    // tests after this one; the server's code is the same on both systems.
    GTEST_SKIP() << "the flood runs on Linux";
#endif
    SocketPageServer server{{127, 0, 0, 1}, 0, {"/metrics", "text/plain", ""}};
    std::string page;
    for (int i = 0; page.size() < 16'000; ++i) page += "ombrix_door_up{door=\"Door " + std::to_string(i) + "\"} 1\n";
    server.publish(page);
    const auto colon = server.listening().rfind(':');
    sockaddr_in to{};
    to.sin_family = AF_INET;
    to.sin_port = htons(static_cast<std::uint16_t>(std::stoi(server.listening().substr(colon + 1))));
    inet_pton(AF_INET, "127.0.0.1", &to.sin_addr);
    const std::string request = "GET /metrics HTTP/1.1\r\nHost: localhost\r\n\r\n";

    std::atomic<bool> stop{false};
    std::atomic<long> opened{0};
    auto flood = [&](int firstSource) {
        std::deque<compat::Socket> open;
        const auto until = Clock::now() + 60s;
        for (int n = 0; !stop && n < 400'000 && Clock::now() < until; ++n) {
            const compat::Socket socket = ::socket(AF_INET, SOCK_STREAM, IPPROTO_TCP);
            if (socket == compat::InvalidSocket) break;
            sockaddr_in from{};
            from.sin_family = AF_INET;
            from.sin_addr.s_addr = htonl((127u << 24) | (1u << 8) | static_cast<unsigned>(firstSource + n % 50));
            if (::bind(socket, reinterpret_cast<sockaddr*>(&from), sizeof from) == 0 &&
                ::connect(socket, reinterpret_cast<sockaddr*>(&to), sizeof to) == 0) {
#ifdef MSG_NOSIGNAL
                ::send(socket, request.data(), request.size(), MSG_NOSIGNAL);
#else
                ::send(socket, request.data(), static_cast<int>(request.size()), 0);
#endif
                ++opened;
            }
            open.push_back(socket);
            if (open.size() > 150) {
                compat::closeSocket(open.front());
                open.pop_front();
            }
        }
        for (const compat::Socket socket : open) compat::closeSocket(socket);
    };
    std::thread first(flood, 1);
    std::thread second(flood, 51);
    // The flood is under way before the first scrape.
    for (int i = 0; i < 10'000 && opened < 2'000; ++i) std::this_thread::sleep_for(1ms);
    const int scrapes = 20;
    int whole = 0;
    for (int i = 0; i < scrapes; ++i) {
        const std::string answer = get(server.listening(), request);
        whole += answer.size() > page.size() && answer.substr(answer.size() - page.size()) == page;
    }
    const long floodedWith = opened;
    stop = true;
    first.join();
    second.join();
    EXPECT_EQ(whole, scrapes) << "of " << scrapes << " scrapes among " << floodedWith << " unreading connections";
}

TEST(PageServer, ListensOnlyWhereAskedAndSaysWhenItCannot) {
    SocketPageServer first{{127, 0, 0, 1}, 0, {"/metrics", "text/plain", ""}};
    EXPECT_EQ(first.listening().rfind("127.0.0.1:", 0), 0u);
    const auto port = static_cast<std::uint16_t>(std::stoi(first.listening().substr(10)));
    EXPECT_THROW((SocketPageServer{{127, 0, 0, 1}, port, {"/metrics", "text/plain", ""}}), std::runtime_error);
    // An address of no adapter of this host.
    EXPECT_THROW((SocketPageServer{{192, 0, 2, 1}, 0, {"/metrics", "text/plain", ""}}), std::runtime_error);
}

} // namespace
} // namespace ombrix::platform
