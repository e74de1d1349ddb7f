// The real endpoint against simulated terminals in the isolated network.
#include "platform/socket_error.h"
#include "platform/sockets/socket_udp_endpoint.h"
#include "protocol/classify.h"
#include "protocol/requests.h"
#include "testkit/test_network.h"

#include <gtest/gtest.h>

#include <atomic>
#include <mutex>
#include <thread>

namespace ombrix::platform {
namespace {

using namespace std::chrono_literals;
using testing::SimulatedTerminal;
using testing::terminalDescription;

// Collects what the listener hands over; the mutex belongs to the test, not the product.
class Collector {
public:
    // The returned function keeps a pointer to this collector, which must outlive every call the
    // listener can make. The bytes are copied because the view is only borrowed for the call.
    UdpEndpoint::ReceiveHandler handler() {
        return [this](protocol::ByteView datagram) {
            std::lock_guard lock(m_mutex);
            m_datagrams.emplace_back(datagram.begin(), datagram.end());
        };
    }
    // Returns a copy taken under the lock, so callers can walk it while the listener keeps adding.
    std::vector<protocol::Bytes> datagrams() {
        std::lock_guard lock(m_mutex);
        return m_datagrams;
    }
    // MAC bytes 0..5 of every record received, as the last byte of each MAC (enough to tell them apart).
    std::vector<int> recordMacTails() {
        std::vector<int> tails;
        for (auto& d : datagrams()) {
            auto c = protocol::classifyDatagram(d);
            // One datagram may hold several records of 512 bytes: with two, offsets 0 and 512 give
            // bytes 101 and 613. Testing the kind in the loop condition skips datagrams that are
            // not records.
            for (std::size_t at = 0; c.kind == protocol::DatagramKind::Records && at < c.records.size(); at += 512)
                tails.push_back(c.records[at + 101]);
        }
        return tails;
    }
    // Returns as soon as at least this many datagrams are in, counted since the collector was made
    // and not since the call. A test that expects an exact number must therefore wait a little
    // longer and count again.
    bool waitFor(std::size_t count, std::chrono::milliseconds limit = 3s) {
        const auto deadline = std::chrono::steady_clock::now() + limit;
        while (std::chrono::steady_clock::now() < deadline) {
            if (datagrams().size() >= count) return true;
            std::this_thread::sleep_for(5ms);
        }
        return false;
    }

private:
    std::mutex m_mutex;
    std::vector<protocol::Bytes> m_datagrams;
};

// Sends raw bytes to the endpoint's port from another socket in the pc namespace.
void sendRaw(const std::string& to, std::uint16_t port, const protocol::Bytes& bytes) {
    // Winsock refuses socket calls until it has been started, and this function may run without
    // the endpoint having done so.
    compat::startSockets();
    const compat::Socket s = ::socket(AF_INET, SOCK_DGRAM, 0);
    sockaddr_in target{};
    target.sin_family = AF_INET;
    target.sin_port = htons(port);
    inet_pton(AF_INET, to.c_str(), &target.sin_addr);
    // The casts suit Winsock, which takes a char pointer and an int length; Linux accepts them
    // too. An empty vector still sends a datagram, one of zero length. The result is not checked,
    // so a failed send shows up only as a missing call in the test.
    sendto(s, reinterpret_cast<const char*>(bytes.data()), static_cast<int>(bytes.size()), 0,
           reinterpret_cast<sockaddr*>(&target), sizeof target);
    compat::closeSocket(s);
}

class UdpEndpointTest : public ::testing::Test {
protected:
    void SetUp() override {
        if (!testing::insideTestNetwork()) GTEST_SKIP() << "needs the isolated test network";
        endpoint.setReceiveHandler(collector.handler());
    }
    // Declared before the endpoint and so destroyed after it, because the endpoint's handler
    // points here.
    Collector collector;
    SocketUdpEndpoint endpoint;
};

TEST_F(UdpEndpointTest, BroadcastReachesOnlyTheBoundSegment) {
    SimulatedTerminal a("ta", {"--terminal", terminalDescription("00:00:00:00:00:0a", "10.51.1.10")});
    SimulatedTerminal b("tb", {"--terminal", terminalDescription("00:00:00:00:00:0b", "10.51.2.10")});
    SimulatedTerminal foreign("tf", {"--terminal", terminalDescription("00:00:00:00:00:0f", "172.30.9.10")});
    SimulatedTerminal both("t2", {"--terminal", terminalDescription("00:00:00:00:00:02", "10.51.1.20")});

    endpoint.setBinding({10, 51, 1, 1});
    endpoint.open();
    const auto port = endpoint.boundPort();
    endpoint.broadcast(protocol::buildSearchRequest(), protocol::DevicePort);
    EXPECT_TRUE(collector.waitFor(3));
    EXPECT_TRUE(both.waitForLines("search from", 1));
    endpoint.close();

    auto tails = collector.recordMacTails();
    std::sort(tails.begin(), tails.end());
    EXPECT_EQ(tails, (std::vector<int>{0x02, 0x0a, 0x0f}));
    const std::string from = "search from 10.51.1.1:" + std::to_string(port) + " to 255.255.255.255";
    EXPECT_EQ(a.linesStartingWith("search from"), std::vector<std::string>{from});
    EXPECT_EQ(foreign.linesStartingWith("search from"), std::vector<std::string>{from});
    EXPECT_EQ(both.linesStartingWith("search from"), std::vector<std::string>{from});

    // From segment B's address: B's terminal logs this search as its first and only one, so the
    // broadcast from segment A never reached it (the host on both segments logs both, in order).
    endpoint.setBinding({10, 51, 2, 1});
    endpoint.open();
    endpoint.broadcast(protocol::buildSearchRequest(), protocol::DevicePort);
    EXPECT_TRUE(collector.waitFor(5));
    EXPECT_TRUE(b.waitForLines("search from", 1));
    EXPECT_TRUE(both.waitForLines("search from", 2));
    endpoint.close();
    const auto bSearches = b.linesStartingWith("search from");
    ASSERT_EQ(bSearches.size(), 1u);
    EXPECT_EQ(bSearches.front().rfind("search from 10.51.2.1:", 0), 0u) << bSearches.front();
    EXPECT_EQ(a.linesStartingWith("search from").size(), 1u);
}

TEST_F(UdpEndpointTest, SendReachesOneAddressAndZeroBytesTravel) {
    SimulatedTerminal a("ta");
    SimulatedTerminal both("t2");
    endpoint.setBinding({10, 51, 1, 1});
    endpoint.open();
    endpoint.send({10, 51, 1, 10}, protocol::buildSearchRequest(), protocol::DevicePort);
    EXPECT_TRUE(collector.waitFor(1));
    EXPECT_EQ(a.linesStartingWith("search from").size(), 1u); // the 20 bytes arrived whole, zeros included
    ASSERT_EQ(collector.datagrams().size(), 1u);
    EXPECT_EQ(collector.datagrams()[0].size(), 512u);
    // Then one to the host beside it: its first and only search is that one, so the first went to
    // terminal A alone.
    endpoint.send({10, 51, 1, 20}, protocol::buildSearchRequest(), protocol::DevicePort);
    EXPECT_TRUE(both.waitForLines("search from", 1));
    endpoint.close();
    EXPECT_EQ(both.linesStartingWith("search from").size(), 1u);
    EXPECT_EQ(a.linesStartingWith("search from").size(), 1u);
}

TEST_F(UdpEndpointTest, CloseJoinsTheListenerAndNoHandlerRunsAfterIt) {
    // Atomic because the listener's thread writes these while the test's thread reads them.
    std::atomic<bool> inside{false};
    std::atomic<int> calls{0};
    endpoint.setReceiveHandler([&](protocol::ByteView) {
        inside = true;
        std::this_thread::sleep_for(300ms);
        ++calls;
        inside = false;
    });
    endpoint.setBinding({10, 51, 1, 1});
    endpoint.open();
    const auto port = endpoint.boundPort();
    sendRaw("10.51.1.1", port, protocol::Bytes(512, 1));
    // Waits up to a second for the handler to be entered, so that close comes during its 300 ms
    // sleep. Closing earlier could pass without a handler to wait for.
    for (int i = 0; i < 200 && !inside; ++i) std::this_thread::sleep_for(5ms);
    ASSERT_TRUE(inside);
    endpoint.close();
    // False only if close waited for the handler to finish, since the flag is cleared as its last
    // step.
    EXPECT_FALSE(inside);
    EXPECT_EQ(calls, 1);
    EXPECT_FALSE(endpoint.isOpen());
    // The port is closed now, so this datagram must not reach the handler; the count stays at 1.
    sendRaw("10.51.1.1", port, protocol::Bytes(512, 1));
    std::this_thread::sleep_for(100ms);
    EXPECT_EQ(calls, 1);
}

TEST_F(UdpEndpointTest, AnAddressThatIsNotLocalGivesTheBindError) {
    if (testing::runningUnderWine()) GTEST_SKIP() << "Wine binds datagram sockets to any address";
    endpoint.setBinding({10, 51, 9, 9});
    try {
        endpoint.open();
        // Reached only when open does not throw; the catch below takes nothing but SocketError, so
        // an error of another type fails the test as well.
        FAIL() << "bound to an address the PC does not have";
    } catch (const SocketError& e) {
        // "Socket Error # 99" and "Cannot assign requested address" on Linux; 10049 on Windows
        const int code = compat::AddressNotAvailable;
        EXPECT_EQ(std::string(e.what()),
                  "Socket Error # " + std::to_string(code) + "\n" + compat::errorDescription(code));
    }
    // A failed open must leave the endpoint closed, not half open.
    EXPECT_FALSE(endpoint.isOpen());
}

TEST_F(UdpEndpointTest, OpeningTwiceOnOneAddressWorksBecauseThePortIsChosenEachTime) {
    SocketUdpEndpoint second;
    endpoint.setBinding({10, 51, 1, 1});
    second.setBinding({10, 51, 1, 1});
    endpoint.open();
    second.open();
    // Both are open on the same address at this moment, so equal ports would mean that they share
    // one.
    EXPECT_NE(endpoint.boundPort(), second.boundPort());
}

TEST_F(UdpEndpointTest, GarbageReceiveErrorsAndHandlerFaultsDoNotStopTheListener) {
    std::atomic<int> calls{0};
    std::atomic<int> records{0};
    endpoint.setReceiveHandler([&](protocol::ByteView datagram) {
        // The first datagram to arrive is the 600-byte one sent below. Its exception leaves the
        // handler on the listener's thread, which must go on to the next datagram.
        if (++calls == 1) throw std::runtime_error("fault in the first datagram");
        if (datagram.size() == 512) ++records; // only the simulator sends exactly one record
    });
    endpoint.setBinding({10, 51, 1, 1});
    endpoint.open();
    const auto port = endpoint.boundPort();
    // No listener on ta yet: its port-unreachable report becomes a receive error on our socket.
    endpoint.send({10, 51, 1, 10}, protocol::buildSearchRequest(), protocol::DevicePort);
    // Lets the port-unreachable report come back before the next datagrams, so that the listener
    // has to get past it to receive them.
    std::this_thread::sleep_for(100ms);
    sendRaw("10.51.1.1", port, protocol::Bytes(600, 7));
    sendRaw("10.51.1.1", port, protocol::Bytes{});
    sendRaw("10.51.1.1", port, protocol::Bytes(3000, 0x01));
    // Started only now, because the first send needed a port with nobody listening.
    SimulatedTerminal a("ta");
    endpoint.send({10, 51, 1, 10}, protocol::buildSearchRequest(), protocol::DevicePort);
    for (int i = 0; i < 300 && records == 0; ++i) std::this_thread::sleep_for(10ms);
    endpoint.close();
    EXPECT_EQ(records, 1);
    // Four is reached only if each datagram got to the handler: 600 bytes, the empty one, 3000
    // bytes and the simulator's record. An empty datagram must not be taken for the end of input.
    EXPECT_GE(calls, 4);
}

TEST_F(UdpEndpointTest, TheSimulatorSurvivesGarbageAndStillAnswers) {
    SimulatedTerminal a("ta");
    endpoint.setBinding({10, 51, 1, 1});
    endpoint.open();
    // Lengths just under and at the 20 bytes of a search request, around other sizes, and far
    // beyond them.
    for (std::size_t size : {0, 1, 19, 20, 33, 107, 109, 1500, 60000}) {
        protocol::Bytes garbage(size, 0xA5);
        // Only sizes with room for the signature get it. It is copied before byte 16 is set, so
        // the copy cannot overwrite that byte.
        if (size >= 20) std::copy(protocol::Signature.begin(), protocol::Signature.end(), garbage.begin());
        if (size > 16) garbage[16] = 0x02; // looks like a configuration request of the wrong length
        endpoint.send({10, 51, 1, 10}, garbage, protocol::DevicePort);
    }
    endpoint.send({10, 51, 1, 10}, protocol::buildSearchRequest(), protocol::DevicePort);
    EXPECT_TRUE(collector.waitFor(1));
    endpoint.close();
    EXPECT_EQ(collector.recordMacTails(), std::vector<int>{0xFF});
    // The 20-byte garbage has the length and signature of a search, but its byte 16 is altered, so
    // only the real request is logged as one.
    EXPECT_EQ(a.linesStartingWith("search from").size(), 1u);
}

TEST_F(UdpEndpointTest, ABurstOf2000AnswersIsReceivedWhole) {
    SimulatedTerminal many("ta", {"--count", "2000"});
    endpoint.setBinding({10, 51, 1, 1});
    endpoint.open();
    endpoint.broadcast(protocol::buildSearchRequest(), protocol::DevicePort);
    // The result is left unused: the exact count after close decides, and on a failure it also
    // shows how many answers came in.
    collector.waitFor(2000, 5s);
    endpoint.close();
    EXPECT_EQ(collector.datagrams().size(), 2000u);
}

TEST_F(UdpEndpointTest, AnswersLostToAFullBufferAreCountedAsTheKernelCountsThem) {
    if (testing::runningUnderWine()) GTEST_SKIP() << "Winsock keeps no count of dropped datagrams";
    SimulatedTerminal many("ta", {"--count", "2000"});
    SocketUdpEndpoint small(64 * 1024); // far less than a burst of 2,000 answers needs
    std::atomic<int> received{0};
    const long before = testing::kernelReceiveBufferErrors();
    const auto dropped = [&] { return testing::kernelReceiveBufferErrors() - before; };
    // The handler holds the listener until the kernel drops answers for want of room.
    small.setReceiveHandler([&](protocol::ByteView) {
        if (received++ != 0) return;
        for (int i = 0; i < 2'000 && dropped() == 0; ++i) std::this_thread::sleep_for(5ms);
    });
    small.setBinding({10, 51, 1, 1});
    small.open();
    small.broadcast(protocol::buildSearchRequest(), protocol::DevicePort);
    // Every answer of the burst is accounted for: taken in, or dropped by the kernel.
    for (int i = 0; i < 4'000 && received + dropped() < 2000; ++i) std::this_thread::sleep_for(5ms);
    small.close();
    const long kernel = dropped();
    ASSERT_TRUE(small.lostDatagrams());
    EXPECT_GT(kernel, 0);
    EXPECT_EQ(static_cast<long>(*small.lostDatagrams()), kernel);
    EXPECT_EQ(received + kernel, 2000);
    EXPECT_GT(small.grantedReceiveBuffer(), 0);
}

} // namespace
} // namespace ombrix::platform
