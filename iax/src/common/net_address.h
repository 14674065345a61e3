// A UDP peer address, IPv4 or IPv6, comparable and printable.
#pragma once

#include <netinet/in.h>
#include <sys/socket.h>

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace iax {

class NetAddress {
public:
    NetAddress() = default;
    [[nodiscard]] static NetAddress fromSockaddr(const sockaddr *sa, socklen_t length);
    // Numeric literal only ("127.0.0.1", "::1"); no name lookup.
    [[nodiscard]] static std::optional<NetAddress> fromNumeric(std::string_view host, std::uint16_t port);

    [[nodiscard]] bool valid() const { return length_ != 0; }
    [[nodiscard]] int family() const { return storage_.ss_family; }
    [[nodiscard]] std::uint16_t port() const;
    [[nodiscard]] const sockaddr *sockaddrPtr() const { return reinterpret_cast<const sockaddr *>(&storage_); }
    [[nodiscard]] socklen_t sockaddrLength() const { return length_; }
    // An IPv4 address as an IPv4-mapped IPv6 address, for sending on a dual-stack socket.
    [[nodiscard]] NetAddress asMappedIpv6() const;
    // The reverse: an IPv4-mapped IPv6 address as plain IPv4; others unchanged.
    [[nodiscard]] NetAddress unmapped() const;
    [[nodiscard]] std::string toString() const;
    // The same machine, whatever the port.
    [[nodiscard]] bool sameHost(const NetAddress &other) const;

    friend bool operator==(const NetAddress &a, const NetAddress &b);
    friend bool operator<(const NetAddress &a, const NetAddress &b);

private:
    sockaddr_storage storage_{};
    socklen_t length_ = 0;
};

} // namespace iax
