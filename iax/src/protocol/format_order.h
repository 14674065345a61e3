// The codecs a phone is willing to use, most wanted first, and the choices
// made from such an order when a call is set up.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "../wire/information_elements.h"

namespace iax::protocol {

// IAXC_FORMAT_* bits, one per entry, no repeats.
using FormatOrder = std::vector<std::uint64_t>;

// The order the phone starts with: the wideband codecs, then the narrowband
// ones, restricted to `supported`.
[[nodiscard]] FormatOrder defaultFormatOrder(std::uint64_t supported);
// `preferred` first, then the other formats of `allowed` in the default order.
[[nodiscard]] FormatOrder formatOrderFrom(std::uint64_t preferred, std::uint64_t allowed);
// Keeps the single-bit entries that are supported, first occurrence only.
[[nodiscard]] FormatOrder cleanFormatOrder(const FormatOrder &order, std::uint64_t supported);
[[nodiscard]] std::uint64_t formatsIn(const FormatOrder &order);
// Our first format the other side offers; 0 when none.
[[nodiscard]] std::uint64_t firstOffered(const FormatOrder &ours, std::uint64_t offered);
// The format for a call the other side places. A PBX can carry what it asked
// for: it may have no way to translate our favourite into the codec of the
// leg it bridges us to. So its desired format wins when we allow it, then the
// first of its CODEC_PREFS we allow, then our own order among what it
// offers; 0 when we allow none of them.
[[nodiscard]] std::uint64_t incomingFormat(const FormatOrder &ours, std::uint64_t desired, std::uint64_t capability,
                                           std::string_view prefs);
// The CODEC_PREFS text for an order: one letter per codec, most wanted first.
[[nodiscard]] std::string codecPrefsText(const FormatOrder &order);
// The order a CODEC_PREFS text names; letters of codecs we do not know are skipped.
[[nodiscard]] FormatOrder formatOrderFromPrefs(std::string_view prefs);

// What a NEW offers: FORMAT and CAPABILITY for peers that read only 32 bits
// (FORMAT is our first format below bit 32),
// FORMAT2 and CAPABILITY2 with all 64, and the order as CODEC_PREFS.
void writeFormatOffer(wire::IeWriter &ies, const FormatOrder &order);
// The format a NEW or ACCEPT names, and the formats a NEW offers. The 64-bit
// elements win over the 32-bit ones wherever they stand; a malformed one
// (wrong length or version) counts as absent.
[[nodiscard]] std::uint64_t offeredFormat(const wire::IeList &ies);
[[nodiscard]] std::uint64_t offeredCapability(const wire::IeList &ies);

} // namespace iax::protocol
