// The challenge/response of MD5 authentication, for calls and registrations alike.
#pragma once

#include <cstdint>
#include <span>
#include <string>
#include <string_view>

namespace iax::wire {

// 32 lowercase hex characters of MD5(challenge || secret).
[[nodiscard]] std::string md5Response(std::span<const std::uint8_t> challenge, std::string_view secret);

} // namespace iax::wire
