/*
 * Opens, uses and closes one non-blocking UDP descriptor. open() and bindTo() fix the socket's
 * kind, and sendTo() relies on it to put the target in the form the kernel takes for that socket.
 * receiveFrom() does the reverse, so callers see IPv4 peers as plain IPv4 whatever the socket. The
 * object owns its descriptor, and fd_ is -1 once it has been moved from.
 */
#include "udp_socket.h"

#include <fcntl.h>
#include <ifaddrs.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <utility>

namespace iax::client {

namespace {

constexpr int IaxPort = 4569;

// Any local address of the family; an IPv6 socket also takes IPv4 where the system allows.
int bindAny(int family, int port)
{
    const int fd = ::socket(family, SOCK_DGRAM | SOCK_NONBLOCK | SOCK_CLOEXEC, 0);
    if (fd < 0)
        return -1;
    sockaddr_storage local{};
    socklen_t length = 0;
    if (family == AF_INET6) {
        int off = 0;
        ::setsockopt(fd, IPPROTO_IPV6, IPV6_V6ONLY, &off, sizeof off);
        auto *v6 = reinterpret_cast<sockaddr_in6 *>(&local);
        v6->sin6_family = AF_INET6;
        v6->sin6_addr = in6addr_any;
        v6->sin6_port = htons(static_cast<std::uint16_t>(port));
        length = sizeof *v6;
    } else {
        auto *v4 = reinterpret_cast<sockaddr_in *>(&local);
        v4->sin_family = AF_INET;
        v4->sin_addr.s_addr = htonl(INADDR_ANY);
        v4->sin_port = htons(static_cast<std::uint16_t>(port));
        length = sizeof *v4;
    }
    if (::bind(fd, reinterpret_cast<sockaddr *>(&local), length) != 0) {
        ::close(fd);
        return -1;
    }
    return fd;
}

// Asks the kernel, since the caller of a bind to port 0 does not know which port was picked; -1
// when the query fails.
int boundPort(int fd)
{
    sockaddr_storage local{};
    socklen_t length = sizeof local;
    if (::getsockname(fd, reinterpret_cast<sockaddr *>(&local), &length) != 0)
        return -1;
    return NetAddress::fromSockaddr(reinterpret_cast<sockaddr *>(&local), length).port();
}

// 127.0.0.0/8, ::1, and the unspecified addresses, which Linux delivers locally.
bool loopbackOrUnspecified(const NetAddress &address)
{
    if (address.family() == AF_INET) {
        const auto ip = ntohl(reinterpret_cast<const sockaddr_in *>(address.sockaddrPtr())->sin_addr.s_addr);
        return (ip >> 24) == 127 || ip == INADDR_ANY;
    }
    if (address.family() == AF_INET6) {
        const in6_addr &ip = reinterpret_cast<const sockaddr_in6 *>(address.sockaddrPtr())->sin6_addr;
        return IN6_IS_ADDR_LOOPBACK(&ip) || IN6_IS_ADDR_UNSPECIFIED(&ip);
    }
    return false;
}

// The interface list is read anew on each call, so addresses gained or lost since the socket
// opened are taken into account. If it cannot be read, the answer is false.
bool localInterfaceAddress(const NetAddress &address)
{
    ifaddrs *interfaces = nullptr;
    if (::getifaddrs(&interfaces) != 0)
        return false;
    bool local = false;
    for (const ifaddrs *i = interfaces; i != nullptr && !local; i = i->ifa_next) {
        if (i->ifa_addr == nullptr)
            continue;
        const int family = i->ifa_addr->sa_family;
        if (family == AF_INET)
            local = NetAddress::fromSockaddr(i->ifa_addr, sizeof(sockaddr_in)).sameHost(address);
        else if (family == AF_INET6)
            local = NetAddress::fromSockaddr(i->ifa_addr, sizeof(sockaddr_in6)).sameHost(address);
    }
    ::freeifaddrs(interfaces);
    return local;
}

} // namespace

bool UdpSocket::reachesItself(const NetAddress &to) const
{
    // The port test comes first, which spares walking the interfaces for a target on another port.
    if (to.port() != port_)
        return false;
    const NetAddress target = to.unmapped();
    return loopbackOrUnspecified(target) || localInterfaceAddress(target);
}

std::optional<UdpSocket> UdpSocket::open(int preferredPort)
{
    const int wanted = preferredPort == 0 ? IaxPort : preferredPort;
    // For 5000 the tries run IPv6 5000, IPv4 5000, IPv6 any, IPv4 any: keeping the port outranks
    // keeping both families. A negative wish skips the first round and goes straight to 0, where
    // the kernel picks the port.
    for (const int port : {wanted, 0}) {
        if (port < 0)
            continue;
        if (const int fd = bindAny(AF_INET6, port); fd >= 0)
            return UdpSocket(fd, boundPort(fd), true);
        if (const int fd = bindAny(AF_INET, port); fd >= 0)
            return UdpSocket(fd, boundPort(fd), false);
    }
    return std::nullopt;
}

std::optional<UdpSocket> UdpSocket::bindTo(const NetAddress &local)
{
    const int fd = ::socket(local.family(), SOCK_DGRAM | SOCK_NONBLOCK | SOCK_CLOEXEC, 0);
    if (fd < 0)
        return std::nullopt;
    if (::bind(fd, local.sockaddrPtr(), local.sockaddrLength()) != 0) {
        ::close(fd);
        return std::nullopt;
    }
    // Not marked dual-stack even for an IPv6 address, so sendTo() refuses IPv4 targets on this
    // socket.
    return UdpSocket(fd, boundPort(fd), false, local.family() == AF_INET6);
}

// The source's fd_ becomes -1, or its destructor would close the descriptor now held here.
UdpSocket::UdpSocket(UdpSocket &&other) noexcept
    : fd_(std::exchange(other.fd_, -1)), port_(other.port_), dualStack_(other.dualStack_),
      ipv6Only_(other.ipv6Only_)
{
}

UdpSocket &UdpSocket::operator=(UdpSocket &&other) noexcept
{
    // Moving an object onto itself would otherwise close the descriptor and keep its dead number.
    if (this != &other) {
        if (fd_ >= 0)
            ::close(fd_);
        fd_ = std::exchange(other.fd_, -1);
        port_ = other.port_;
        dualStack_ = other.dualStack_;
        ipv6Only_ = other.ipv6Only_;
    }
    return *this;
}

UdpSocket::~UdpSocket()
{
    if (fd_ >= 0)
        ::close(fd_);
}

bool UdpSocket::sendTo(const NetAddress &to, std::span<const std::uint8_t> bytes) const
{
    // An AF_INET6 socket is given IPv6 addresses, so on a dual-stack one IPv4 goes out as
    // ::ffff:a.b.c.d. Other sockets get the plain form, and a target of the other family is
    // refused before the system call.
    const NetAddress target = dualStack_ ? to.asMappedIpv6() : to.unmapped();
    if (!dualStack_ && target.family() != (ipv6Only_ ? AF_INET6 : AF_INET))
        return false;
    return ::sendto(fd_, bytes.data(), bytes.size(), MSG_NOSIGNAL, target.sockaddrPtr(), target.sockaddrLength()) ==
           static_cast<ssize_t>(bytes.size());
}

long UdpSocket::receiveFrom(std::span<std::uint8_t> buffer, NetAddress &from) const
{
    sockaddr_storage source{};
    socklen_t length = sizeof source;
    // A datagram longer than the buffer is cut and its rest lost. Zero is a valid result, an empty
    // datagram; on -1, which covers real errors too, the sender's address is left as it was.
    const ssize_t n = ::recvfrom(fd_, buffer.data(), buffer.size(), 0, reinterpret_cast<sockaddr *>(&source), &length);
    if (n < 0)
        return -1;
    from = NetAddress::fromSockaddr(reinterpret_cast<sockaddr *>(&source), length).unmapped();
    return n;
}

} // namespace iax::client
