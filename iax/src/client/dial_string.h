// "user:password@host:port/number", "host/number", "[v6]:port" or a bare number.
#pragma once

#include <optional>
#include <string>
#include <string_view>

#include "common/server_address.h"

namespace iax::client {

using iax::HostPort;

// Empty for an address that is not one (see parseServerAddress).
[[nodiscard]] std::optional<HostPort> parseHostPort(std::string_view text);

struct DialString {
    std::string user;
    std::string password;
    std::optional<HostPort> server; // empty: a bare number
    std::string number;
};

[[nodiscard]] std::optional<DialString> parseDialString(std::string_view text);

} // namespace iax::client
