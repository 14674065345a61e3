#pragma once

#include <cstdint>

namespace iax::protocol {

// Milliseconds on a monotonic clock chosen by whoever drives the core.
using TimeMs = std::int64_t;

inline constexpr TimeMs Never = INT64_MAX;

} // namespace iax::protocol
