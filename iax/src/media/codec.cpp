#include "codec.h"

#include "codec_impl.h"
#include "iaxc.h"

namespace iax::media {

std::uint32_t codecFormats()
{
    return IAXC_FORMAT_GSM | IAXC_FORMAT_ULAW | IAXC_FORMAT_ALAW | IAXC_FORMAT_SPEEX;
}

std::size_t payloadSamples(std::uint32_t format, std::size_t bytes)
{
    switch (format) {
    case IAXC_FORMAT_ULAW:
    case IAXC_FORMAT_ALAW: return bytes;
    case IAXC_FORMAT_GSM: return bytes / kGsmFrameBytes * kFrameSamples;
    default: return 0;
    }
}

std::unique_ptr<Codec> makeCodec(std::uint32_t format)
{
    switch (format) {
    case IAXC_FORMAT_ULAW: return makeUlawCodec();
    case IAXC_FORMAT_ALAW: return makeAlawCodec();
    case IAXC_FORMAT_GSM: return makeGsmCodec();
    case IAXC_FORMAT_SPEEX: return makeSpeexCodec();
    default: return nullptr;
    }
}

} // namespace iax::media
