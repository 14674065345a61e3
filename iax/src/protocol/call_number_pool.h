// Local call numbers: random start, no reuse within a minute of release, so
// a server still holding an old dialog never mistakes a new one for it.
#pragma once

#include <cstdint>
#include <map>
#include <optional>
#include <random>
#include <set>

#include "time.h"

namespace iax::protocol {

class CallNumberPool {
public:
    static constexpr TimeMs Quarantine = 60000;
    static constexpr std::uint16_t First = 2; // 0 is "unknown", 1 answers stateless requests
    static constexpr std::uint16_t Last = 0x7FFF;

    explicit CallNumberPool(std::uint32_t seed);

    [[nodiscard]] std::optional<std::uint16_t> allocate(TimeMs now);
    void release(std::uint16_t number, TimeMs now);
    [[nodiscard]] bool inUse(std::uint16_t number) const { return used_.contains(number); }

private:
    std::mt19937 random_;
    std::set<std::uint16_t> used_;
    std::map<std::uint16_t, TimeMs> quarantine_; // number -> released at
};

} // namespace iax::protocol
