// A UDP relay on loopback that loses and delays the datagrams going from the
// server to the client at random, the way `tc qdisc ... netem delay D J loss L`
// on that way does: each is dropped with probability `loss` or sent on after D
// plus or minus J (uniform), so datagrams may overtake one another. The other
// way passes untouched. A fixed seed gives every run the same drop and delay
// for the n-th datagram.
#pragma once

#include <atomic>
#include <chrono>
#include <cstdint>
#include <thread>

namespace vesk::bench {

struct Impairment {
    double loss = 0.05;
    std::chrono::milliseconds delay{40};
    std::chrono::milliseconds jitter{40};
    std::uint32_t seed = 18;
};

class LossyRelay {
public:
    // Relays between the one client that talks to port() and the server.
    LossyRelay(int serverPort, Impairment impairment);
    ~LossyRelay();
    LossyRelay(const LossyRelay &) = delete;
    LossyRelay &operator=(const LossyRelay &) = delete;

    [[nodiscard]] int port() const { return port_; }
    // Datagrams from the server sent on to the client, and those dropped.
    [[nodiscard]] std::uint64_t relayed() const { return relayed_; }
    [[nodiscard]] std::uint64_t dropped() const { return dropped_; }

private:
    void run();

    Impairment impairment_;
    int clientSide_ = -1;
    int serverSide_ = -1;
    int port_ = 0;
    std::atomic<bool> stop_{false};
    std::atomic<std::uint64_t> relayed_{0};
    std::atomic<std::uint64_t> dropped_{0};
    std::thread thread_;
};

} // namespace vesk::bench
