/*
 * Passes UDP datagrams between a client and a server on one background thread, using one loopback
 * socket for each side. Each datagram received is given a due time and put in a queue ordered by
 * that time; the loop sends what is due, then polls the sockets until more arrives or falls due.
 * Datagrams from the client are due at once, while those from the server are first dropped or
 * delayed by Fate. The constructor opens both sockets before it starts the thread, and the
 * destructor joins the thread before it closes them.
 */
#include "lossy_relay.h"

#include <arpa/inet.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <optional>
#include <queue>
#include <random>
#include <vector>

namespace vesk::bench {

namespace {

using Clock = std::chrono::steady_clock;

// Binds to port 0, so the system picks a free port. With a positive connectTo the socket is also
// connected, which lets run() use send without an address and limits what it receives to that
// peer.
int loopbackSocket(int connectTo)
{
    const int fd = ::socket(AF_INET, SOCK_DGRAM, 0);
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    if (fd < 0 || ::bind(fd, reinterpret_cast<sockaddr *>(&address), sizeof address) != 0)
        return fd;
    if (connectTo > 0) {
        address.sin_port = htons(static_cast<std::uint16_t>(connectTo));
        (void)::connect(fd, reinterpret_cast<sockaddr *>(&address), sizeof address);
    }
    return fd;
}

// Asks the system which port it picked; 0 stands for failure, and the constructor then starts no
// thread.
int boundPort(int fd)
{
    sockaddr_in address{};
    socklen_t length = sizeof address;
    if (::getsockname(fd, reinterpret_cast<sockaddr *>(&address), &length) != 0)
        return 0;
    return ntohs(address.sin_port);
}

struct Pending {
    Clock::time_point due;
    bool toServer;
    std::vector<std::uint8_t> bytes;
    // With std::greater this turns the priority queue into one with the earliest due time on top.
    bool operator>(const Pending &other) const { return due > other.due; }
};

// What happens to each datagram on the impaired way: the n-th meets the same
// chance in every run, whatever the other way carries meanwhile.
class Fate {
public:
    // Delays are uniform from delay - jitter to delay + jitter: 40 and 40 give 0 to 80 ms.
    Fate(const Impairment &impairment, std::uint32_t seed)
        : random_(seed), lose_(impairment.loss),
          delay_(static_cast<double>((impairment.delay - impairment.jitter).count()),
                 static_cast<double>((impairment.delay + impairment.jitter).count()))
    {
    }
    // Nothing when the datagram is lost, else how long it travels.
    [[nodiscard]] std::optional<std::chrono::microseconds> next()
    {
        // Both draws are made before the loss is acted on, so a lost datagram uses up its delay
        // too and the following ones keep their place in the random sequence.
        const bool lost = lose_(random_);
        // A jitter above the delay would give negative times: 10 +/- 40 ms starts at -30, which
        // becomes 0.
        const double ms = std::max(0.0, delay_(random_));
        if (lost)
            return std::nullopt;
        return std::chrono::microseconds(static_cast<std::int64_t>(ms * 1000.0));
    }

private:
    std::mt19937 random_;
    std::bernoulli_distribution lose_;
    std::uniform_real_distribution<double> delay_;
};

} // namespace

LossyRelay::LossyRelay(int serverPort, Impairment impairment)
    : impairment_(impairment), clientSide_(loopbackSocket(0)), serverSide_(loopbackSocket(serverPort)),
      port_(boundPort(clientSide_))
{
    if (clientSide_ >= 0 && serverSide_ >= 0 && port_ > 0)
        thread_ = std::thread([this] { run(); });
}

LossyRelay::~LossyRelay()
{
    // The loop sees the flag on its next pass, and poll waits at most 5 ms, so the join is short.
    stop_ = true;
    if (thread_.joinable())
        thread_.join();
    for (const int fd : {clientSide_, serverSide_})
        if (fd >= 0)
            ::close(fd);
}

void LossyRelay::run()
{
    Fate toClient(impairment_, impairment_.seed);
    std::priority_queue<Pending, std::vector<Pending>, std::greater<>> pending;
    sockaddr_in client{};
    bool clientKnown = false;
    std::array<std::uint8_t, 2048> buffer{};
    while (!stop_) {
        const auto now = Clock::now();
        while (!pending.empty() && pending.top().due <= now) {
            // A reference into the queue, so the pop has to come after the send.
            const Pending &next = pending.top();
            if (next.toServer)
                (void)::send(serverSide_, next.bytes.data(), next.bytes.size(), 0);
            else if (clientKnown)
                (void)::sendto(clientSide_, next.bytes.data(), next.bytes.size(), 0,
                               reinterpret_cast<const sockaddr *>(&client), sizeof client);
            pending.pop();
        }
        // Waits until the next datagram is due but no longer than 5 ms, so that stop_ is noticed.
        // Whole milliseconds are rounded down: 3.7 ms waits 3, and under 1 ms poll returns at
        // once.
        int waitMs = 5;
        if (!pending.empty())
            waitMs = static_cast<int>(std::clamp<std::int64_t>(
                std::chrono::duration_cast<std::chrono::milliseconds>(pending.top().due - now).count(), 0, 5));
        std::array<pollfd, 2> fds{{{clientSide_, POLLIN, 0}, {serverSide_, POLLIN, 0}}};
        if (::poll(fds.data(), fds.size(), waitMs) <= 0)
            continue;
        for (const auto &fd : fds) {
            if ((fd.revents & POLLIN) == 0)
                continue;
            const bool fromClient = fd.fd == clientSide_;
            sockaddr_in from{};
            socklen_t length = sizeof from;
            const ssize_t size = ::recvfrom(fd.fd, buffer.data(), buffer.size(), 0,
                                            reinterpret_cast<sockaddr *>(&from), &length);
            if (size <= 0)
                continue;
            if (fromClient) {
                // Taken from every client datagram, so replies follow a client that changes its
                // port.
                client = from;
                clientKnown = true;
            }
            // The client's way gets a zero delay without drawing from Fate, so its traffic can't
            // shift the server's random sequence.
            const auto travel = fromClient ? std::chrono::microseconds(0) : toClient.next();
            if (!travel) {
                ++dropped_;
                continue;
            }
            if (!fromClient)
                ++relayed_;
            // The bytes are copied because the next recvfrom overwrites the buffer.
            pending.push({Clock::now() + *travel, fromClient,
                          std::vector<std::uint8_t>(buffer.begin(), buffer.begin() + size)});
        }
    }
}

} // namespace vesk::bench
