/*
 * Finds a free number by probing in a circle from a random start, passing over numbers in use or
 * in quarantine; a release moves a number from the one group to the other.
 */
#include "call_number_pool.h"

namespace iax::protocol {

CallNumberPool::CallNumberPool(std::uint32_t seed) : random_(seed)
{
}

std::optional<std::uint16_t> CallNumberPool::allocate(TimeMs now)
{
    std::erase_if(quarantine_, [now](const auto &entry) { return now - entry.second >= Quarantine; });
    constexpr int span = Last - First + 1;
    const int start = std::uniform_int_distribution<int>(0, span - 1)(random_);
    for (int i = 0; i < span; ++i) {
        // The search wraps inside the range: from start 32765 the first candidate is 32767 and the
        // next is 2.
        const auto candidate = static_cast<std::uint16_t>(First + (start + i) % span);
        if (!used_.contains(candidate) && !quarantine_.contains(candidate)) {
            used_.insert(candidate);
            return candidate;
        }
    }
    return std::nullopt;
}

void CallNumberPool::release(std::uint16_t number, TimeMs now)
{
    // Releasing a number that is not in use changes nothing, so a second release cannot extend its
    // quarantine.
    if (used_.erase(number) != 0)
        quarantine_[number] = now;
}

} // namespace iax::protocol
