#pragma once
// Stand-ins for the platform in tests, benchmarks and fuzzing: they record what was asked of them.
#include "platform/adapter_listing.h"
#include "platform/document_opener.h"
#include "platform/endpoint_maker.h"
#include "platform/message_boxes.h"
#include "platform/pause.h"
#include "platform/socket_error.h"
#include "platform/udp_endpoint.h"
#include "platform/url_opener.h"
#include "platform/web_page_address.h"
#include "protocol/ipv4.h"

#include <algorithm>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

namespace ombrix::testing {

// Every call as one line: "open 10.0.0.1", "broadcast 20 5051", "send 10.0.0.7 20 5051", "close".
// failOn: a call line prefix whose n-th occurrence (failAt, counting from 1) raises a SocketError.
// answers: datagrams handed to the receive handler, on the caller's thread, after each send.
class RecordingEndpoint final : public platform::UdpEndpoint {
public:
    std::vector<std::string> calls;
    std::vector<protocol::Bytes> sent;
    std::vector<protocol::Bytes> answers;
    std::optional<std::uint64_t> lost = 0; // what lostDatagrams() reports after each close
    std::string failOn;
    int failAt = 1;
    std::function<void(const std::string&)> onCall;

    void setReceiveHandler(ReceiveHandler handler) override { m_handler = std::move(handler); }
    void setBinding(const protocol::Ipv4& address) override { m_binding = address; }
    void open() override {
        record("open " + protocol::ipv4Text(m_binding));
        m_open = true;
    }
    void close() override {
        if (!m_open) return;
        record("close");
        m_open = false;
    }
    bool isOpen() const override { return m_open; }
    std::optional<std::uint64_t> lostDatagrams() const override { return lost; }
    void broadcast(protocol::ByteView datagram, std::uint16_t port) override {
        sent.emplace_back(datagram.begin(), datagram.end());
        record("broadcast " + std::to_string(datagram.size()) + " " + std::to_string(port));
        answer();
    }
    void send(const protocol::Ipv4& host, protocol::ByteView datagram, std::uint16_t port) override {
        sent.emplace_back(datagram.begin(), datagram.end());
        record("send " + protocol::ipv4Text(host) + " " + std::to_string(datagram.size()) + " " + std::to_string(port));
        answer();
    }
    std::vector<std::string> callsStartingWith(const std::string& prefix) const {
        std::vector<std::string> matching;
        for (auto& c : calls) {
            if (c.rfind(prefix, 0) == 0) matching.push_back(c);
        }
        return matching;
    }

private:
    void answer() {
        if (!m_handler) return;
        for (const auto& datagram : answers) m_handler(datagram);
    }
    void record(const std::string& call) {
        calls.push_back(call);
        if (onCall) onCall(call);
        if (!failOn.empty() && call.rfind(failOn, 0) == 0 && --failAt == 0) {
            throw platform::SocketError("Socket Error # 101\nNetwork is unreachable");
        }
    }
    protocol::Ipv4 m_binding = protocol::AnyAddress;
    bool m_open = false;
    ReceiveHandler m_handler;
};

// Makes recording endpoints that log every call, after the address they were bound to, into one
// list ("10.0.0.1: broadcast 20 5051"), and answer what `answersTo` holds for that address.
class RecordingEndpointMaker final : public platform::EndpointMaker {
public:
    std::vector<std::string> calls;
    std::map<std::string, std::vector<protocol::Bytes>> answersTo;
    std::map<std::string, std::optional<std::uint64_t>> lostAt;
    std::string failOn; // "10.0.0.2: open" fails that endpoint's open; any call's start will do
    std::function<void(const std::string&)> onCall;

    std::unique_ptr<platform::UdpEndpoint> make() override {
        auto made = std::make_unique<RecordingEndpoint>();
        made->onCall = [this, endpoint = made.get(), bound = std::string()](const std::string& call) mutable {
            if (call.starts_with("open ")) bound = call.substr(5);
            std::string line = bound;
            line.append(": ").append(call);
            if (!failOn.empty() && line.starts_with(failOn))
                throw platform::SocketError("Socket Error # 10049\nCannot bind");
            calls.push_back(line);
            if (onCall) onCall(line);
            // Taken after onCall, so that a test can script what each opening is answered with.
            if (call.starts_with("open ")) {
                endpoint->answers = answersTo[bound];
                if (lostAt.contains(bound)) endpoint->lost = lostAt[bound];
            }
        };
        return made;
    }

    // How many calls began with `call`, whichever address made them ("broadcast 34 5051").
    std::size_t count(const std::string& call) const {
        return static_cast<std::size_t>(std::count_if(calls.begin(), calls.end(), [&call](const std::string& line) {
            const auto at = line.find(": ");
            return at != std::string::npos && line.compare(at + 2, call.size(), call) == 0;
        }));
    }
};

class RecordingPause final : public platform::Pause {
public:
    std::vector<int> pauses;
    std::function<void(int)> onPause;
    void sleepMs(int milliseconds) override {
        pauses.push_back(milliseconds);
        if (onPause) onPause(milliseconds);
    }
};

class RecordingBoxes final : public platform::MessageBoxes {
public:
    std::vector<std::string> messages;
    std::vector<std::string> exceptions;
    std::function<void(const std::string&)> onMessage;
    void showMessage(const std::string& text) override {
        messages.push_back(text);
        if (onMessage) onMessage(text);
    }
    void showException(const std::string& message) override { exceptions.push_back(message); }
    std::vector<std::string> notes;     // showNote's texts
    std::vector<std::string> questions; // confirm's texts
    bool answersYes = false;
    void showNote(const std::string& utf8) override { notes.push_back(utf8); }
    bool confirm(const std::string& utf8) override {
        questions.push_back(utf8);
        return answersYes;
    }
};

// The desktop's browser, noting each address it is handed; like the real openers it refuses what
// isWebPageAddress refuses.
class RecordingUrlOpener final : public platform::UrlOpener {
public:
    std::vector<std::string> opened;
    bool succeeds = true;
    bool open(const std::string& url) override {
        if (!platform::isWebPageAddress(url)) return false;
        opened.push_back(url);
        return succeeds;
    }
};

// The desktop's opener of saved pages, noting each file it hands on; like the real ones it refuses
// whatever isOpenableDocument refuses.
class RecordingDocumentOpener final : public platform::DocumentOpener {
public:
    std::vector<std::filesystem::path> opened;
    bool succeeds = true;
    bool open(const std::filesystem::path& file) override {
        if (!platform::isOpenableDocument(file)) return false;
        opened.push_back(file);
        return succeeds;
    }
};

class FixedAdapterListing final : public platform::AdapterListing {
public:
    std::vector<platform::Adapter> adapters;
    bool fails = false;
    std::vector<platform::Adapter> list() override {
        if (fails) throw platform::AdapterListingError("no adapters");
        return adapters;
    }
};

// An adapter written as a listing shows it: dotted addresses and masks, "0.0.0.0" for an adapter
// without an address or a gateway.
struct AddressText {
    std::string address;
    std::string mask;
};

inline protocol::Ipv4 ipv4(const std::string& text) {
    const auto address = protocol::parseIpv4(text);
    if (!address) throw std::invalid_argument("not an address: " + text);
    return *address;
}

inline std::vector<platform::AdapterAddress> adapterAddresses(const std::vector<AddressText>& texts) {
    std::vector<platform::AdapterAddress> addresses;
    for (const auto& text : texts) {
        if (text.address != "0.0.0.0") addresses.push_back({ipv4(text.address), ipv4(text.mask)});
    }
    return addresses;
}

inline platform::Adapter adapter(const std::vector<AddressText>& addresses, const std::string& gateway = "0.0.0.0") {
    return platform::Adapter{"eth", adapterAddresses(addresses),
                             gateway == "0.0.0.0" ? std::nullopt : std::optional<protocol::Ipv4>(ipv4(gateway))};
}

} // namespace ombrix::testing
