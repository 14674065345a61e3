// Every codec the phone knows, in one table: the name settings, command
// lines and configuration files write, its IAXC_FORMAT_* bit, the clock of
// its audio, the bits per second our encoder sends, what it costs a call in
// the E-model of ITU-T G.107, and whether this library carries it. The
// table's order is the phone's default preference (HD voice first; among
// the narrowband codecs G.711 first, the one every peer speaks), which is
// also the order the settings list them in.
#pragma once

#include <array>
#include <cstdint>
#include <string_view>

#include "iaxc.h"

namespace iax {

// A codec's equipment impairment Ie and packet-loss robustness Bpl; for a
// wideband codec on the wideband scale of G.107.1 (where the best call
// rates 129, not 93.2).
struct CodecImpairment {
    double ie = 0;
    double bpl = 25.1;
    bool wideband = false;
};

struct CodecInfo {
    std::string_view name;
    std::uint64_t format = 0;
    int rate = 8000;  // Hz
    int bitrate = 0;  // of our encoder; 0 where we have none
    double ie = 0;
    double bpl = 25.1;
    bool carried = false;

    // HD voice: a 16 kHz clock.
    [[nodiscard]] constexpr bool wideband() const { return rate > 8000; }
    [[nodiscard]] constexpr CodecImpairment impairment() const { return {ie, bpl, wideband()}; }
};

// G.711, GSM and G.722 impairments as ITU-T G.113 lists them, G.711 with
// concealment. G.113 has no figures for Speex and Opus: theirs are set from
// published listening tests at the bitrates we use (Speex about G.729's,
// Opus better than G.722 and sturdier under loss, for its forward error
// correction). Speex runs at quality 8 (speex_codec.cpp); iLBC is known by
// name only, so a stored choice of it reads, but no call uses it.
inline constexpr std::array<CodecInfo, 8> kCodecs{{
    {"opus", IAXC_FORMAT_OPUS, 16000, 32000, 11, 30, true},
    {"g722", IAXC_FORMAT_G722, 16000, 64000, 13, 21, true},
    {"speex16", IAXC_FORMAT_SPEEX16, 16000, 27800, 20, 15, true},
    {"ulaw", IAXC_FORMAT_ULAW, 8000, 64000, 0, 25.1, true},
    {"alaw", IAXC_FORMAT_ALAW, 8000, 64000, 0, 25.1, true},
    {"gsm", IAXC_FORMAT_GSM, 8000, 13200, 20, 10, true},
    {"speex", IAXC_FORMAT_SPEEX, 8000, 15000, 11, 15, true},
    {"ilbc", IAXC_FORMAT_ILBC, 8000, 0, 0, 25.1, false},
}};

// The entry of a single format bit, or null.
[[nodiscard]] constexpr const CodecInfo *codecInfo(std::uint64_t format)
{
    for (const CodecInfo &codec : kCodecs)
        if (codec.format == format)
            return &codec;
    return nullptr;
}

// The entry of a name, or null; names are matched exactly.
[[nodiscard]] constexpr const CodecInfo *codecNamed(std::string_view name)
{
    for (const CodecInfo &codec : kCodecs)
        if (codec.name == name)
            return &codec;
    return nullptr;
}

// The name of a single format bit, empty for one the table lacks.
[[nodiscard]] constexpr std::string_view codecName(std::uint64_t format)
{
    const CodecInfo *codec = codecInfo(format);
    return codec ? codec->name : std::string_view();
}

// The format bit of a codec this library carries, named as the table does; 0 for any other name.
[[nodiscard]] constexpr std::uint64_t carriedFormatNamed(std::string_view name)
{
    const CodecInfo *codec = codecNamed(name);
    return codec && codec->carried ? codec->format : 0;
}

// The IAXC_FORMAT_* bits this library encodes and decodes.
[[nodiscard]] constexpr std::uint64_t carriedFormats()
{
    std::uint64_t formats = 0;
    for (const CodecInfo &codec : kCodecs)
        formats |= codec.carried ? codec.format : 0;
    return formats;
}

} // namespace iax
