// Stateless call tokens, like SYN cookies: a source proves it receives what
// is sent to its address before anything is kept for it. A token names the
// second it was issued and carries an HMAC of that second and the source
// address under a key drawn at start-up, so nothing is stored per source.
#pragma once

#include <array>
#include <cstdint>
#include <span>
#include <string>

#include "../common/net_address.h"
#include "time.h"

namespace iax::protocol {

class CallTokens {
public:
    static constexpr TimeMs LifetimeSeconds = 10;

    // The key comes from the system's random source.
    CallTokens();

    [[nodiscard]] std::string issue(const NetAddress &source, TimeMs now) const;
    [[nodiscard]] bool valid(const NetAddress &source, std::span<const std::uint8_t> token, TimeMs now) const;

private:
    [[nodiscard]] std::string mac(std::string_view seconds, const NetAddress &source) const;

    std::array<std::uint8_t, 32> key_{};
};

} // namespace iax::protocol
