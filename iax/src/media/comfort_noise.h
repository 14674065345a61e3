// Comfort noise at a level given in -dBov, as a ComfortNoise frame carries it.
#pragma once

#include <cstdint>

#include "codec.h"

namespace iax::media {

class ComfortNoise {
public:
    void setLevel(std::uint8_t minusDbov);
    void generate(Frame out);

private:
    float amplitude_ = 0.0f;
    std::uint32_t seed_ = 0x12345678u;
};

// The level to announce for background noise at `db` dBFS, in -dBov (0..127).
[[nodiscard]] std::uint8_t noiseLevelFromDb(float db);

} // namespace iax::media
