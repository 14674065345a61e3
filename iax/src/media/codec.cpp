/*
 * Maps a voice format bit to its figures and to a codec object. Rate, impairment and bitrate come
 * from the entry codecInfo finds, each with a fallback when there is none. Payload durations and
 * construction are decided by switches on the format instead.
 */
#include "codec.h"

#include "codec_impl.h"
#include "iaxc.h"

namespace iax::media {

std::uint64_t codecFormats()
{
    return carriedFormats();
}

int formatRate(std::uint64_t format)
{
    const CodecInfo *codec = codecInfo(format);
    // An entry that exists but is not carried also falls back to 8000.
    return codec && codec->carried ? codec->rate : kNarrowbandRate;
}

std::uint32_t payloadMs(std::uint64_t format, std::size_t bytes)
{
    switch (format) {
    case IAXC_FORMAT_ULAW:
    case IAXC_FORMAT_ALAW: return static_cast<std::uint32_t>(bytes / 8);
    // Dividing first counts whole frames: 70 bytes make 2 frames, so 40 ms.
    case IAXC_FORMAT_GSM: return static_cast<std::uint32_t>(bytes / kGsmFrameBytes * kFrameMs);
    case IAXC_FORMAT_G722: return static_cast<std::uint32_t>(bytes / 8); // 64 kbit/s
    default: return 0;
    }
}

CodecImpairment codecImpairment(std::uint64_t format)
{
    const CodecInfo *codec = codecInfo(format);
    return codec ? codec->impairment() : CodecImpairment{};
}

int codecBitrate(std::uint64_t format)
{
    const CodecInfo *codec = codecInfo(format);
    return codec ? codec->bitrate : 0;
}

std::unique_ptr<Codec> makeCodec(std::uint64_t format)
{
    // The whole value is compared, so two bits set together yield nullptr.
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
