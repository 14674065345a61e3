/*
 * Builds and filters codec preference orders, picks one format for a call, and moves orders to and
 * from the elements of an offer. In an order the position carries the preference; formatsIn
 * flattens it into a bit mask that can be tested against what a peer offers. Going out,
 * writeFormatOffer turns one order into a preferred format, a capability mask and a letter text.
 * Coming in, offeredFormat and offeredCapability read the masks back and incomingFormat settles on
 * one bit, with 0 meaning no common format.
 */
#include "format_order.h"

#include <algorithm>
#include <array>
#include <bit>
#include <utility>

#include "common/codec_table.h"
#include "iaxc.h"

namespace iax::protocol {

namespace {

// The letters of the CODEC_PREFS element, a fixed table shared by IAX peers.
constexpr std::array<std::pair<std::uint64_t, char>, 11> kPrefsLetters{{
    {IAXC_FORMAT_G723_1, 'B'},
    {IAXC_FORMAT_GSM, 'C'},
    {IAXC_FORMAT_ULAW, 'D'},
    {IAXC_FORMAT_ALAW, 'E'},
    {IAXC_FORMAT_ADPCM, 'G'},
    {IAXC_FORMAT_SLINEAR, 'H'},
    {IAXC_FORMAT_SPEEX, 'K'},
    {IAXC_FORMAT_SPEEX16, 'L'},
    {IAXC_FORMAT_ILBC, 'M'},
    {IAXC_FORMAT_G722, 'O'},
    {IAXC_FORMAT_OPUS, 'f'},
}};

} // namespace

FormatOrder defaultFormatOrder(std::uint64_t supported)
{
    FormatOrder order;
    // The result follows the row order of kCodecs, so moving a row there changes the phone's
    // default preference.
    for (const CodecInfo &codec : kCodecs)
        if ((codec.format & supported) != 0)
            order.push_back(codec.format);
    return order;
}

FormatOrder formatOrderFrom(std::uint64_t preferred, std::uint64_t allowed)
{
    FormatOrder order;
    // has_single_bit is false for 0, so "no preference" adds nothing here and the default order
    // alone decides.
    if (std::has_single_bit(preferred) && (preferred & allowed) != 0)
        order.push_back(preferred);
    // The preferred bit is masked out so that it cannot appear a second time behind itself.
    for (const std::uint64_t format : defaultFormatOrder(allowed & ~preferred))
        order.push_back(format);
    // Formats the default order does not know keep their bit order.
    for (std::uint64_t rest = allowed & ~formatsIn(order); rest != 0; rest &= rest - 1)
        order.push_back(rest & (~rest + 1));
    return order;
}

FormatOrder cleanFormatOrder(const FormatOrder &order, std::uint64_t supported)
{
    FormatOrder clean;
    // With supported 14, the order {4, 6, 4, 8} becomes {4, 8}: 6 has two bits and the second 4 is
    // a repeat.
    for (const std::uint64_t format : order)
        if (std::has_single_bit(format) && (format & supported) != 0 &&
            std::find(clean.begin(), clean.end(), format) == clean.end())
            clean.push_back(format);
    return clean;
}

std::uint64_t formatsIn(const FormatOrder &order)
{
    std::uint64_t all = 0;
    for (const std::uint64_t format : order)
        all |= format;
    return all;
}

std::uint64_t firstOffered(const FormatOrder &ours, std::uint64_t offered)
{
    // Our order decides, not the bit values: ours {8, 4} against an offer of 12 gives 8, and
    // against an offer of 4 gives 4.
    const auto found = std::find_if(ours.begin(), ours.end(), [offered](std::uint64_t f) { return (f & offered) != 0; });
    return found == ours.end() ? 0 : *found;
}

std::uint64_t incomingFormat(const FormatOrder &ours, std::uint64_t desired, std::uint64_t capability,
                            std::string_view prefs)
{
    const std::uint64_t allowed = formatsIn(ours);
    if (std::has_single_bit(desired) && (desired & allowed) != 0)
        return desired;
    // A peer that names no capability offers just its desired format.
    const std::uint64_t offered = capability | desired;
    // The peer's order outranks ours here. If we hold {G722, ULAW} and the peer desires GSM,
    // offers all three and sends "CDO", GSM is not allowed and ULAW is taken, although we would
    // rather have G722.
    for (const std::uint64_t format : formatOrderFromPrefs(prefs))
        if ((format & allowed & offered) != 0)
            return format;
    return firstOffered(ours, offered);
}

void writeFormatOffer(wire::IeWriter &ies, const FormatOrder &order)
{
    const std::uint64_t preferred = order.empty() ? 0 : order.front();
    const std::uint64_t capability = formatsIn(order);
    // A peer that reads only 32 bits gets the first format it can name:
    // FORMAT 0 would leave it nothing to choose from.
    ies.u32(wire::Ie::Format, static_cast<std::uint32_t>(firstOffered(order, 0xFFFFFFFFu)));
    // The cast drops formats from bit 32 up; those travel in CAPABILITY2 alone.
    ies.u32(wire::Ie::Capability, static_cast<std::uint32_t>(capability));
    ies.versioned64(wire::Ie::Format2, preferred);
    ies.versioned64(wire::Ie::Capability2, capability);
    if (const std::string prefs = codecPrefsText(order); !prefs.empty())
        ies.string(wire::Ie::CodecPrefs, prefs);
}

std::uint64_t offeredCapability(const wire::IeList &ies)
{
    // A readable CAPABILITY2 is final even when its value is 0; the 32-bit element is consulted
    // just when the wide one yields nothing.
    if (const auto wide = ies.versioned64(wire::Ie::Capability2))
        return *wide;
    return ies.u32(wire::Ie::Capability).value_or(0);
}

std::uint64_t offeredFormat(const wire::IeList &ies)
{
    if (const auto wide = ies.versioned64(wire::Ie::Format2))
        return *wide;
    return ies.u32(wire::Ie::Format).value_or(0);
}

std::string codecPrefsText(const FormatOrder &order)
{
    std::string text;
    for (const std::uint64_t format : order) {
        const auto letter = std::find_if(kPrefsLetters.begin(), kPrefsLetters.end(),
                                         [format](const auto &entry) { return entry.first == format; });
        // A format without a letter is left out of the text, which may therefore be shorter than
        // the order; the peer still sees that format in the capability masks.
        if (letter != kPrefsLetters.end())
            text.push_back(letter->second);
    }
    return text;
}

FormatOrder formatOrderFromPrefs(std::string_view prefs)
{
    FormatOrder order;
    for (const char letter : prefs) {
        // Letters are matched by exact case: 'f' names Opus, while 'F' is not in the table and is
        // skipped.
        const auto entry = std::find_if(kPrefsLetters.begin(), kPrefsLetters.end(),
                                        [letter](const auto &known) { return known.second == letter; });
        if (entry != kPrefsLetters.end())
            order.push_back(entry->first);
    }
    return order;
}

} // namespace iax::protocol
