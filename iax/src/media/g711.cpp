/*
 * Converts single samples between 16-bit linear and the G.711 byte codes by arithmetic, without
 * tables or state. A code holds a sign bit, a three-bit segment and a four-bit mantissa, so steps
 * grow with loudness.
 */
#include "g711.h"

namespace iax::media::g711 {

namespace {
constexpr int kUlawBias = 0x84;
// 32635 plus the bias of 132 is 32767, the most that still fits the 15 bits searched below.
constexpr int kUlawClip = 32635;

int segmentOf(int magnitude, int firstLimit)
{
    int segment = 0;
    for (int limit = firstLimit; segment < 8 && magnitude > limit; limit = (limit << 1) | 1)
        ++segment;
    return segment;
}
} // namespace

std::uint8_t linearToUlaw(std::int16_t sample)
{
    int value = sample;
    const int sign = value < 0 ? 0x80 : 0x00;
    int magnitude = value < 0 ? -value : value;
    if (magnitude > kUlawClip)
        magnitude = kUlawClip;
    // The bias guarantees a set bit at 0x80 or above, so the search ends on the leading one.
    // Sample 1000 becomes 1132: exponent 3, mantissa 1, code 0xCE, which decodes to 988.
    magnitude += kUlawBias;
    int exponent = 7;
    for (int mask = 0x4000; exponent > 0 && (magnitude & mask) == 0; mask >>= 1)
        --exponent;
    const int mantissa = (magnitude >> (exponent + 3)) & 0x0F;
    return static_cast<std::uint8_t>(~(sign | (exponent << 4) | mantissa));
}

std::int16_t ulawToLinear(std::uint8_t code)
{
    const int inverted = static_cast<std::uint8_t>(~code);
    const int exponent = (inverted >> 4) & 0x07;
    const int mantissa = inverted & 0x0F;
    const int magnitude = (((mantissa << 3) + kUlawBias) << exponent) - kUlawBias;
    return static_cast<std::int16_t>((inverted & 0x80) ? -magnitude : magnitude);
}

std::uint8_t linearToAlaw(std::int16_t sample)
{
    int value = sample >> 3; // A-law works on 13-bit magnitudes
    int mask = 0xD5;         // sign bit set, even bits inverted
    if (value < 0) {
        mask = 0x55;
        // Maps -1 to 0 and -4096 to 4095, so both signs share one magnitude range.
        value = -value - 1;
    }
    // Sample 800 gives value 100, above 31 and 63 but not 127: segment 2, mantissa 9, code 0xFC.
    const int segment = segmentOf(value, 0x1F);
    int code;
    if (segment >= 8) {
        code = 0x7F;
    } else {
        code = segment << 4;
        code |= segment < 2 ? (value >> 1) & 0x0F : (value >> segment) & 0x0F;
    }
    return static_cast<std::uint8_t>(code ^ mask);
}

std::int16_t alawToLinear(std::uint8_t code)
{
    const int value = code ^ 0x55;
    const int segment = (value & 0x70) >> 4;
    // The added 8 puts the result mid-step: 0xFC decodes to 816, the centre of 800 to 831.
    int magnitude = (value & 0x0F) << 4;
    if (segment == 0)
        magnitude += 8;
    else if (segment == 1)
        magnitude += 0x108;
    else
        magnitude = (magnitude + 0x108) << (segment - 1);
    return static_cast<std::int16_t>((value & 0x80) ? magnitude : -magnitude);
}

} // namespace iax::media::g711
