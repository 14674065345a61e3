// "user:password@host:port/number", "host/number", "[v6]:port" or a bare number.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace iax::client {

struct HostPort {
    std::string host;
    std::uint16_t port = 4569;
};

// Empty for an empty host, a bad port or an unclosed bracket.
[[nodiscard]] std::optional<HostPort> parseHostPort(std::string_view text);

struct DialString {
    std::string user;
    std::string password;
    std::optional<HostPort> server; // empty: a bare number
    std::string number;
};

[[nodiscard]] std::optional<DialString> parseDialString(std::string_view text);

} // namespace iax::client
