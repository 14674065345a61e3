// iax-flooder: a hostile peer for tests only, never installed. Sprays a UDP
// port on loopback with what scanners and spoofers send: junk, truncated
// frames, NEWs without tokens, and frames naming every possible call number
// (HANGUP, REJECT, ACCEPT, TRANSFER, INVAL, full voice, mini voice), so a live
// call's real numbers are among them without knowing them.
//
//   iax-flooder --port N [--rate DATAGRAMS_PER_SECOND] [--seconds S]
//
// Prints {"sent":COUNT} when done.
#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <chrono>
#include <cstdint>
#include <cstdlib>
#include <iostream>
#include <random>
#include <string>
#include <thread>
#include <vector>

namespace {

std::vector<std::uint8_t> fullFrame(std::uint16_t source, std::uint16_t dest, std::uint8_t type,
                                    std::uint8_t subclass, std::uint8_t oseqno, std::uint8_t iseqno)
{
    return {static_cast<std::uint8_t>(0x80 | (source >> 8)), static_cast<std::uint8_t>(source),
            static_cast<std::uint8_t>(dest >> 8), static_cast<std::uint8_t>(dest), 0, 0, 0x10, 0, oseqno, iseqno,
            type, subclass};
}

// One hostile datagram; `n` walks through every kind and every call number.
std::vector<std::uint8_t> hostile(std::uint64_t n, std::mt19937 &random)
{
    // Kinds and numbers advance together (8 and 32767 share no factor), so every
    // number is named by each kind in turn within a few seconds.
    const auto call = static_cast<std::uint16_t>(1 + n % 32767);
    const auto seq = static_cast<std::uint8_t>(random());
    switch (n % 8) {
    case 0: { // NEW without a token, from a fresh call number
        auto frame = fullFrame(call, 0, 6, 1, 0, 0);
        const std::uint8_t ies[] = {11, 2, 0, 2, 9, 4, 0, 0, 0, 4};
        frame.insert(frame.end(), std::begin(ies), std::end(ies));
        return frame;
    }
    case 1: return fullFrame(call, call, 6, 5, seq, seq);                          // HANGUP
    case 2: return fullFrame(call, call, 6, 6, seq, seq);                          // REJECT
    case 3: return fullFrame(static_cast<std::uint16_t>(random() % 32768), call, 6, 7, 0, 1); // ACCEPT
    case 4: return fullFrame(call, call, 6, 34, seq, seq);                         // TRANSFER
    case 5: { // full voice with a payload, then the same call's mini voice
        auto frame = fullFrame(call, call, 2, 4, seq, seq);
        frame.resize(frame.size() + 160, 0x55);
        return frame;
    }
    case 6: {
        std::vector<std::uint8_t> mini{static_cast<std::uint8_t>(call >> 8), static_cast<std::uint8_t>(call), 0, 20};
        mini.resize(mini.size() + 160, 0x55);
        return mini;
    }
    default: { // junk of any length, including too short to be a frame
        std::vector<std::uint8_t> junk(random() % 64);
        for (auto &byte : junk)
            byte = static_cast<std::uint8_t>(random());
        return junk;
    }
    }
}

} // namespace

int main(int argc, char **argv)
{
    int port = 0;
    double rate = 20000;
    double seconds = 10;
    for (int i = 1; i + 1 < argc; i += 2) {
        const std::string name = argv[i];
        if (name == "--port")
            port = std::atoi(argv[i + 1]);
        else if (name == "--rate")
            rate = std::atof(argv[i + 1]);
        else if (name == "--seconds")
            seconds = std::atof(argv[i + 1]);
    }
    if (port <= 0 || port > 65535 || rate <= 0) {
        std::cerr << "usage: iax-flooder --port N [--rate DATAGRAMS_PER_SECOND] [--seconds S]\n";
        return 1;
    }
    const int fd = ::socket(AF_INET, SOCK_DGRAM, 0);
    sockaddr_in to{};
    to.sin_family = AF_INET;
    to.sin_port = htons(static_cast<std::uint16_t>(port));
    to.sin_addr.s_addr = htonl(INADDR_LOOPBACK);

    std::mt19937 random(12345);
    using Clock = std::chrono::steady_clock;
    const auto start = Clock::now();
    const auto end = start + std::chrono::duration_cast<Clock::duration>(std::chrono::duration<double>(seconds));
    std::uint64_t sent = 0;
    while (Clock::now() < end) {
        // Send in bursts of one millisecond's worth, then catch up with the clock.
        const double elapsed = std::chrono::duration<double>(Clock::now() - start).count();
        const auto due = static_cast<std::uint64_t>(elapsed * rate);
        while (sent < due) {
            const auto datagram = hostile(sent, random);
            (void)::sendto(fd, datagram.data(), datagram.size(), 0, reinterpret_cast<const sockaddr *>(&to),
                           sizeof to);
            ++sent;
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    ::close(fd);
    std::cout << "{\"sent\":" << sent << "}" << std::endl;
    return 0;
}
