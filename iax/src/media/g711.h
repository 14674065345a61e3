// G.711 companding (ITU-T G.711), sample by sample.
#pragma once

#include <cstdint>

namespace iax::media::g711 {

[[nodiscard]] std::uint8_t linearToUlaw(std::int16_t sample);
[[nodiscard]] std::int16_t ulawToLinear(std::uint8_t code);
[[nodiscard]] std::uint8_t linearToAlaw(std::int16_t sample);
[[nodiscard]] std::int16_t alawToLinear(std::uint8_t code);

} // namespace iax::media::g711
