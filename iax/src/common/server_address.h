// A server's address as people write it: HOST, HOST:PORT, [IPv6] or
// [IPv6]:PORT (a bare IPv6 address, with more than one colon, is taken
// whole as the host). The one reading of it for the library, the phone's
// settings, its links and iaxcall; each says a problem in its own words.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

namespace iax {

inline constexpr std::uint16_t defaultIaxPort = 4569;

struct HostPort {
    std::string host;
    std::uint16_t port = defaultIaxPort;
    bool operator==(const HostPort &) const = default;
};

enum class ServerAddressProblem {
    None,
    Blank,           // a space or other blank anywhere
    NoHost,          // nothing before the colon, or empty brackets
    UnclosedBracket, // "[" without "]"
    AfterBracket,    // something other than ":PORT" after "]"
    BadPort,         // the port is missing, not a number or not 1-65535
};

struct ParsedServerAddress {
    HostPort address; // meaningful when `problem` is None
    ServerAddressProblem problem = ServerAddressProblem::None;
    bool bracketed = false; // the host was written in brackets
};

[[nodiscard]] ParsedServerAddress parseServerAddress(std::string_view text);

} // namespace iax
