// A loopback UDP port for a test to name where nothing listens.
#pragma once

namespace vesk::testing {

// Nothing listens on the port once this returns.
[[nodiscard]] int freeUdpPort();

} // namespace vesk::testing
