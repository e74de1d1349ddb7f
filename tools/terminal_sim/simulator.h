#pragma once
// Plays the terminals on one UDP socket: answers searches with records, applies configuration
// requests addressed to one of its MACs, and ignores anything else it receives.
#include "protocol/records.h"

#include <chrono>
#include <cstdio>
#include <random>
#include <string>
#include <vector>

namespace ombrix::sim {

struct SimulatorOptions {
    std::vector<protocol::DeviceRecord> terminals;
    std::string bindAddress = "0.0.0.0";
    std::uint16_t port = 5051;
    bool pairRecords = false; // two records per 1024-byte datagram
    int answerCopies = 1;     // every answer datagram sent this many times
    int garbageDatagrams = 0; // hostile peer: datagrams of random bytes sent among the records
    unsigned seed = 1;
    int delayMs = 0;
    bool refuseConfig = false;
    bool ignoreConfig = false; // acknowledges success, changes nothing
    int searchAckCode = -1;    // >= 0: answer a search with this acknowledgement code instead of records
    int sprayPerSearch = 0;    // hostile peer: this many records of made-up MACs, new ones each search
    std::string logPath;
    int lifetimeSeconds = 3600;
};

class Simulator {
public:
    explicit Simulator(SimulatorOptions options);
    ~Simulator();
    // Runs until the lifetime is over; returns the process exit code.
    int run();

private:
    struct Peer;
    bool receive(std::uint8_t* buffer, std::size_t capacity, std::size_t& size, Peer& peer);
    void handle(const std::uint8_t* data, std::size_t size, const Peer& peer);
    void answerSearch(const Peer& peer);
    void sendGarbage(const Peer& peer, int count);
    void sendSpray(const Peer& peer);
    void applyConfig(const std::uint8_t* data, std::size_t size, const Peer& peer);
    void sendTo(const Peer& peer, const std::uint8_t* data, std::size_t size);
    void log(const std::string& line);
    static std::string hexText(const std::uint8_t* data, std::size_t size);

    SimulatorOptions m_options;
    int m_socket = -1;
    std::FILE* m_log = nullptr;
    std::mt19937 m_random{m_options.seed};
    std::uint32_t m_sprayed = 0;
};

} // namespace ombrix::sim
