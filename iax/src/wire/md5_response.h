// The challenge/response of MD5 authentication, for calls and registrations alike.
#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>

namespace iax::wire {

using Md5Digest = std::array<std::uint8_t, 16>;

// MD5(challenge || secret): the raw digest is also the key of an encrypted call.
// Empty only when the crypto library cannot compute MD5.
[[nodiscard]] std::optional<Md5Digest> md5Digest(std::span<const std::uint8_t> challenge, std::string_view secret);

// 32 lowercase hex characters of MD5(challenge || secret); empty when MD5 is unavailable.
[[nodiscard]] std::string md5Response(std::span<const std::uint8_t> challenge, std::string_view secret);

} // namespace iax::wire
