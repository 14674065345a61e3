// Network bytes into every voice decoder, as a voice frame's payload: the
// first byte picks the codec, the rest is split into payloads at 0xFE 0xFE,
// with a lost frame (concealment or in-band recovery) where a payload is empty.
#include <array>
#include <cstddef>
#include <cstdint>
#include <span>

#include "codec.h"
#include "iaxc.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, std::size_t size)
{
    using namespace iax::media;
    constexpr std::array<std::uint64_t, 7> formats{IAXC_FORMAT_ULAW, IAXC_FORMAT_ALAW,    IAXC_FORMAT_GSM,
                                                    IAXC_FORMAT_SPEEX, IAXC_FORMAT_G722, IAXC_FORMAT_SPEEX16,
                                                    IAXC_FORMAT_OPUS};
    if (size == 0)
        return 0;
    auto decoder = makeCodec(formats[data[0] % formats.size()]);
    std::array<std::int16_t, 1920> out{};
    const std::span<std::int16_t> frame = std::span(out).first(frameSamples(decoder->sampleRate()));
    const std::span<const std::uint8_t> input(data + 1, size - 1);
    std::size_t start = 0;
    for (std::size_t i = 0; i <= input.size(); ++i) {
        if (i < input.size() && !(input[i] == 0xFE && i + 1 < input.size() && input[i + 1] == 0xFE))
            continue;
        const auto payload = input.subspan(start, i - start);
        if (payload.empty()) {
            decoder->conceal(frame);
        } else {
            (void)decoder->recover(payload, frame);
            (void)decoder->decode(payload, out);
        }
        start = i + 2;
        ++i;
    }
    return 0;
}
