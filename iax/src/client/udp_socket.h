// The one UDP socket every dialog shares. Dual-stack where the system allows,
// so IPv4 and IPv6 servers are reached from the same local port.
#pragma once

#include <cstdint>
#include <optional>
#include <span>

#include "common/net_address.h"

namespace iax::client {

class UdpSocket {
public:
    // preferredPort > 0: that port, else any free one; 0: 4569, else any free one;
    // negative: any free port.
    [[nodiscard]] static std::optional<UdpSocket> open(int preferredPort);
    // Exactly this local address (port 0: any free port), for servers.
    [[nodiscard]] static std::optional<UdpSocket> bindTo(const NetAddress &local);
    UdpSocket(UdpSocket &&other) noexcept;
    UdpSocket &operator=(UdpSocket &&other) noexcept;
    UdpSocket(const UdpSocket &) = delete;
    UdpSocket &operator=(const UdpSocket &) = delete;
    ~UdpSocket();

    [[nodiscard]] int fd() const { return fd_; }
    [[nodiscard]] int port() const { return port_; }
    [[nodiscard]] bool dualStack() const { return dualStack_; }
    // True when a datagram sent to `to` would come back to this socket: its
    // port on a loopback, unspecified or local interface address.
    [[nodiscard]] bool reachesItself(const NetAddress &to) const;
    bool sendTo(const NetAddress &to, std::span<const std::uint8_t> bytes) const;
    // Non-blocking; returns the byte count or -1 when nothing is waiting.
    [[nodiscard]] long receiveFrom(std::span<std::uint8_t> buffer, NetAddress &from) const;

private:
    UdpSocket(int fd, int port, bool dualStack, bool ipv6Only = false)
        : fd_(fd), port_(port), dualStack_(dualStack), ipv6Only_(ipv6Only)
    {
    }
    int fd_ = -1;
    int port_ = -1;
    bool dualStack_ = false;
    bool ipv6Only_ = false;
};

} // namespace iax::client
