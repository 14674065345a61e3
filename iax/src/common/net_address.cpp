#include "net_address.h"

#include <arpa/inet.h>

#include <cstring>
#include <tuple>

namespace iax {

namespace {

auto comparable(const NetAddress &a)
{
    const NetAddress plain = a.unmapped();
    std::string bytes;
    if (plain.family() == AF_INET) {
        const auto *v4 = reinterpret_cast<const sockaddr_in *>(plain.sockaddrPtr());
        bytes.assign(reinterpret_cast<const char *>(&v4->sin_addr), sizeof v4->sin_addr);
    } else if (plain.family() == AF_INET6) {
        const auto *v6 = reinterpret_cast<const sockaddr_in6 *>(plain.sockaddrPtr());
        bytes.assign(reinterpret_cast<const char *>(&v6->sin6_addr), sizeof v6->sin6_addr);
    }
    return std::make_tuple(plain.family(), bytes, plain.port());
}

} // namespace

NetAddress NetAddress::fromSockaddr(const sockaddr *sa, socklen_t length)
{
    NetAddress a;
    // The length also bounds the memcpy below, so it must not exceed storage_. Refused input gives
    // an empty address, not an error.
    if (!sa || length > static_cast<socklen_t>(sizeof a.storage_))
        return a;
    if ((sa->sa_family == AF_INET && length >= static_cast<socklen_t>(sizeof(sockaddr_in))) ||
        (sa->sa_family == AF_INET6 && length >= static_cast<socklen_t>(sizeof(sockaddr_in6)))) {
        std::memcpy(&a.storage_, sa, length);
        a.length_ = length;
    }
    return a;
}

std::optional<NetAddress> NetAddress::fromNumeric(std::string_view host, std::uint16_t port)
{
    // inet_pton needs a terminated string, which a string_view does not promise.
    const std::string text(host);
    sockaddr_in v4{};
    if (inet_pton(AF_INET, text.c_str(), &v4.sin_addr) == 1) {
        v4.sin_family = AF_INET;
        v4.sin_port = htons(port);
        return fromSockaddr(reinterpret_cast<const sockaddr *>(&v4), sizeof v4);
    }
    sockaddr_in6 v6{};
    if (inet_pton(AF_INET6, text.c_str(), &v6.sin6_addr) == 1) {
        v6.sin6_family = AF_INET6;
        v6.sin6_port = htons(port);
        return fromSockaddr(reinterpret_cast<const sockaddr *>(&v6), sizeof v6);
    }
    // Host names end up here, and so do bracketed addresses; the resolver takes the empty result
    // as its cue to call getaddrinfo.
    return std::nullopt;
}

std::uint16_t NetAddress::port() const
{
    if (family() == AF_INET)
        return ntohs(reinterpret_cast<const sockaddr_in *>(&storage_)->sin_port);
    if (family() == AF_INET6)
        return ntohs(reinterpret_cast<const sockaddr_in6 *>(&storage_)->sin6_port);
    return 0;
}

NetAddress NetAddress::asMappedIpv6() const
{
    if (family() != AF_INET)
        return *this;
    const auto *v4 = reinterpret_cast<const sockaddr_in *>(&storage_);
    sockaddr_in6 v6{};
    v6.sin6_family = AF_INET6;
    v6.sin6_port = v4->sin_port;
    v6.sin6_addr.s6_addr[10] = 0xFF;
    v6.sin6_addr.s6_addr[11] = 0xFF;
    std::memcpy(&v6.sin6_addr.s6_addr[12], &v4->sin_addr, 4);
    return fromSockaddr(reinterpret_cast<const sockaddr *>(&v6), sizeof v6);
}

NetAddress NetAddress::unmapped() const
{
    if (family() != AF_INET6)
        return *this;
    const auto *v6 = reinterpret_cast<const sockaddr_in6 *>(&storage_);
    if (!IN6_IS_ADDR_V4MAPPED(&v6->sin6_addr))
        return *this;
    sockaddr_in v4{};
    v4.sin_family = AF_INET;
    v4.sin_port = v6->sin6_port;
    std::memcpy(&v4.sin_addr, &v6->sin6_addr.s6_addr[12], 4);
    return fromSockaddr(reinterpret_cast<const sockaddr *>(&v4), sizeof v4);
}

std::string NetAddress::toString() const
{
    const NetAddress plain = unmapped();
    char text[INET6_ADDRSTRLEN] = {};
    if (plain.family() == AF_INET) {
        inet_ntop(AF_INET, &reinterpret_cast<const sockaddr_in *>(&plain.storage_)->sin_addr, text, sizeof text);
        return std::string(text) + ":" + std::to_string(plain.port());
    }
    if (plain.family() == AF_INET6) {
        inet_ntop(AF_INET6, &reinterpret_cast<const sockaddr_in6 *>(&plain.storage_)->sin6_addr, text, sizeof text);
        // Brackets keep the port's colon apart from those of the address.
        return "[" + std::string(text) + "]:" + std::to_string(plain.port());
    }
    return "(none)";
}

bool NetAddress::sameHost(const NetAddress &other) const
{
    const auto mine = comparable(*this);
    const auto theirs = comparable(other);
    // The port is left out, which lets UdpSocket match a target against interface addresses, which
    // carry no port of the socket's.
    return std::get<0>(mine) == std::get<0>(theirs) && std::get<1>(mine) == std::get<1>(theirs);
}

bool operator==(const NetAddress &a, const NetAddress &b)
{
    return comparable(a) == comparable(b);
}

bool operator<(const NetAddress &a, const NetAddress &b)
{
    // Uses the same key as ==, so two addresses are equal exactly when neither sorts before the
    // other, as ordered containers need.
    return comparable(a) < comparable(b);
}

} // namespace iax
