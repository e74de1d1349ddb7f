// ombrix-bench-watch: `ombrix watch`'s own loop (the command as runProgram runs it, the session's
// search, the site watch, the lines it prints, the metrics it serves) over 100,000 searches of a
// site whose terminals appear, change and vanish: at one search every 30 s, more than a month.
// The network is a scripted endpoint that answers each broadcast at once and the pauses do not
// sleep, so months of watching take minutes; what is measured is the program's memory, not the
// network's. Prints the resident memory after 100, 10,000 and 100,000 searches, the heap in use
// at the same points (what the allocator holds for the program, without what it keeps free), and
// the events against those the script makes. With --metrics the watch also serves its metrics,
// whose status keeps every terminal seen (a vanished one reads 0), up to its bound of 10,000.
#include "cli/program.h"
#include "platform/process_figures.h"
#include "platform/sockets/socket_page_server.h"
#include "testkit/answers.h"
#include "testkit/doubles.h"

#ifdef __GLIBC__
#include <malloc.h>
#endif

#include <cstdio>
#include <fstream>
#include <sstream>
#include <streambuf>

namespace {

using namespace ombrix;

constexpr int Searches = 100'000;
constexpr int Steady = 40;      // always there, each with its own address
constexpr int Stay = 5;         // searches a churning terminal answers
constexpr int GoneAfter = 3;    // the watch's default
constexpr int ChangeEvery = 10; // terminal 1 changes its terminal ID this often

long residentKiB() {
    std::ifstream status("/proc/self/status");
    for (std::string line; std::getline(status, line);) {
        if (line.rfind("VmRSS:", 0) == 0) return std::stol(line.substr(6));
    }
    return -1;
}

// The bytes the program holds in allocated blocks, as glibc's allocator counts them; -1 elsewhere.
long heapInUseKiB() {
#ifdef __GLIBC__
    const struct mallinfo2 info = mallinfo2();
    return static_cast<long>((info.uordblks + info.hblkhd) / 1024);
#else
    return -1;
#endif
}

protocol::Bytes answer(int index, int terminalId) {
    protocol::DeviceRecord r = testing::deviceRecord(
        0, {10, 60, static_cast<std::uint8_t>(index / 250), static_cast<std::uint8_t>(index % 250 + 1)});
    r.mac = {0x00, 0x0E, 0xC6, 0x01, static_cast<std::uint8_t>(index >> 8), static_cast<std::uint8_t>(index)};
    r.terminalId = static_cast<std::uint16_t>(terminalId);
    return protocol::encodeDeviceRecord(r);
}

// Answers the n-th broadcast with the site as it is at search n: the steady terminals, and the
// churning ones that began at searches n-4 to n (each a MAC of its own, reused after 1,000).
class SiteEndpoint final : public platform::UdpEndpoint {
public:
    int searches = 0;
    long firstKiB = 0, middleKiB = 0, lastKiB = 0;
    long firstHeapKiB = 0, middleHeapKiB = 0, lastHeapKiB = 0;

    void setReceiveHandler(ReceiveHandler handler) override { m_handler = std::move(handler); }
    void setBinding(const protocol::Ipv4&) override {}
    void open() override { m_open = true; }
    void close() override { m_open = false; }
    bool isOpen() const override { return m_open; }
    std::optional<std::uint64_t> lostDatagrams() const override { return 0; }
    void send(const protocol::Ipv4&, protocol::ByteView, std::uint16_t) override {}
    void broadcast(protocol::ByteView, std::uint16_t) override {
        const int n = searches++;
        if (n == 100) {
            firstKiB = residentKiB();
            firstHeapKiB = heapInUseKiB();
        }
        if (n == 10'000) {
            middleKiB = residentKiB();
            middleHeapKiB = heapInUseKiB();
        }
        for (int t = 0; t < Steady; ++t) m_handler(answer(t, t == 1 ? 1 + n / ChangeEvery % 2 : t));
        for (int began = std::max(0, n - Stay + 1); began <= n; ++began) m_handler(answer(100 + began % 1000, 0));
        if (n + 1 == Searches) {
            lastKiB = residentKiB();
            lastHeapKiB = heapInUseKiB();
        }
    }

private:
    ReceiveHandler m_handler;
    bool m_open = false;
};

// The site seen from the one local address: each search's endpoint passes its calls to the site.
class SiteEndpoints final : public platform::EndpointMaker {
public:
    explicit SiteEndpoints(SiteEndpoint& site) : m_site(site) {}

    std::unique_ptr<platform::UdpEndpoint> make() override { return std::make_unique<Passing>(m_site); }

private:
    class Passing final : public platform::UdpEndpoint {
    public:
        explicit Passing(SiteEndpoint& site) : m_site(site) {}
        void setReceiveHandler(ReceiveHandler handler) override { m_site.setReceiveHandler(std::move(handler)); }
        void setBinding(const protocol::Ipv4& address) override { m_site.setBinding(address); }
        void open() override { m_site.open(); }
        void close() override { m_site.close(); }
        bool isOpen() const override { return m_site.isOpen(); }
        std::optional<std::uint64_t> lostDatagrams() const override { return m_site.lostDatagrams(); }
        void send(const protocol::Ipv4& to, protocol::ByteView data, std::uint16_t port) override {
            m_site.send(to, data, port);
        }
        void broadcast(protocol::ByteView data, std::uint16_t port) override { m_site.broadcast(data, port); }

    private:
        SiteEndpoint& m_site;
    };
    SiteEndpoint& m_site;
};

// Keeps only the last line written: the summary.
class LastLine final : public std::streambuf {
public:
    std::string last, current;
    long lines = 0;

protected:
    int_type overflow(int_type c) override {
        if (c == '\n') {
            last = std::move(current);
            current.clear();
            ++lines;
        } else if (c != traits_type::eof()) {
            current.push_back(static_cast<char>(c));
        }
        return c;
    }
};

} // namespace

int main(int argc, char** argv) {
    const bool metrics = argc > 1 && std::string(argv[1]) == "--metrics";
    SiteEndpoint endpoint;
    testing::FixedAdapterListing adapters;
    adapters.adapters = {testing::adapter({{"10.60.0.1", "255.255.0.0"}})};
    testing::RecordingPause pause; // its list grows by the pauses; cleared below
    pause.onPause = [&](int) { pause.pauses.clear(); };
    testing::RecordingUrlOpener opener;
    LastLine printed;
    std::ostream out(&printed);
    std::ostringstream err;
    SiteEndpoints endpoints(endpoint);
    cli::Environment env{endpoints, adapters, pause, opener, out, err, false, nullptr, true, nullptr};
    std::vector<std::string> words = {"ombrix",     "watch", "--count",      std::to_string(Searches),
                                      "--interval", "1",     "--gone-after", std::to_string(GoneAfter)};
    // With --metrics, the metrics are written after every search and served on loopback, as a
    // watch left at a site runs; nobody scrapes them here.
    platform::SocketPageServerMaker pages;
    if (metrics) {
        env.pages = &pages;
        env.processFigures = &platform::readProcessFigures;
        words.insert(words.end(), {"--metrics", "127.0.0.1:39671"});
    }
    std::vector<char*> arguments;
    for (auto& word : words) arguments.push_back(word.data());
    const int status = cli::runProgram(static_cast<int>(arguments.size()), arguments.data(), env);

    // Every search brings one churning terminal; each goes after its last answer and three misses.
    const long appeared = Steady + Searches;
    const long gone = Searches - Stay - GoneAfter + 1;
    const long changed = (Searches - 1) / ChangeEvery;
    char expected[200];
    std::snprintf(expected, sizeof expected, "%ld appeared, %ld changed, %ld gone", appeared, changed, gone);
    const bool correct = status == 0 && printed.last.find(expected) != std::string::npos;
    std::printf("watch over %d searches: %s\n", endpoint.searches, printed.last.c_str());
    std::printf("expected: %s\n", expected);
    const std::string key = metrics ? "watch_metrics_" : "watch_";
    std::printf("RESULT %ssearches %d\n", key.c_str(), endpoint.searches);
    std::printf("RESULT %srss_first_kib %ld\n", key.c_str(), endpoint.firstKiB);
    std::printf("RESULT %srss_middle_kib %ld\n", key.c_str(), endpoint.middleKiB);
    std::printf("RESULT %srss_last_kib %ld\n", key.c_str(), endpoint.lastKiB);
    std::printf("RESULT %sheap_first_kib %ld\n", key.c_str(), endpoint.firstHeapKiB);
    std::printf("RESULT %sheap_middle_kib %ld\n", key.c_str(), endpoint.middleHeapKiB);
    std::printf("RESULT %sheap_last_kib %ld\n", key.c_str(), endpoint.lastHeapKiB);
    std::printf("RESULT %slines %ld\n", key.c_str(), printed.lines);
    std::printf("RESULT %sevents_correct %s\n", key.c_str(), correct ? "yes" : "no");
    return correct ? 0 : 1;
}
