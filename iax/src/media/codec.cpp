#include "codec.h"

#include "codec_impl.h"
#include "iaxc.h"

namespace iax::media {

std::uint64_t codecFormats()
{
    return IAXC_FORMAT_GSM | IAXC_FORMAT_ULAW | IAXC_FORMAT_ALAW | IAXC_FORMAT_SPEEX | IAXC_FORMAT_G722 |
           IAXC_FORMAT_SPEEX16 | IAXC_FORMAT_OPUS;
}

int formatRate(std::uint64_t format)
{
    switch (format) {
    case IAXC_FORMAT_G722:
    case IAXC_FORMAT_SPEEX16:
    case IAXC_FORMAT_OPUS: return kWidebandRate;
    default: return kNarrowbandRate;
    }
}

std::uint32_t payloadMs(std::uint64_t format, std::size_t bytes)
{
    switch (format) {
    case IAXC_FORMAT_ULAW:
    case IAXC_FORMAT_ALAW: return static_cast<std::uint32_t>(bytes / 8);
    case IAXC_FORMAT_GSM: return static_cast<std::uint32_t>(bytes / kGsmFrameBytes * kFrameMs);
    case IAXC_FORMAT_G722: return static_cast<std::uint32_t>(bytes / 8); // 64 kbit/s
    default: return 0;
    }
}

// G.711, GSM and G.722 as ITU-T G.113 lists them, G.711 with concealment.
// G.113 has no figures for Speex and Opus: theirs are set from published
// listening tests at the bitrates we use (Speex about G.729's, Opus better
// than G.722 and sturdier under loss, for its forward error correction).
CodecImpairment codecImpairment(std::uint64_t format)
{
    switch (format) {
    case IAXC_FORMAT_GSM: return {20, 10, false};
    case IAXC_FORMAT_SPEEX: return {11, 15, false};
    case IAXC_FORMAT_G722: return {13, 21, true};
    case IAXC_FORMAT_SPEEX16: return {20, 15, true};
    case IAXC_FORMAT_OPUS: return {11, 30, true};
    default: return {0, 25.1, false};
    }
}

std::unique_ptr<Codec> makeCodec(std::uint64_t format)
{
    switch (format) {
    case IAXC_FORMAT_ULAW: return makeUlawCodec();
    case IAXC_FORMAT_ALAW: return makeAlawCodec();
    case IAXC_FORMAT_GSM: return makeGsmCodec();
    case IAXC_FORMAT_SPEEX: return makeSpeexCodec();
    case IAXC_FORMAT_SPEEX16: return makeSpeexWidebandCodec();
    case IAXC_FORMAT_G722: return makeG722Codec();
    case IAXC_FORMAT_OPUS: return makeOpusCodec();
    default: return nullptr;
    }
}

} // namespace iax::media
