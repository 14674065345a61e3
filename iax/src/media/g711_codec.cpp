/*
 * Wraps the sample-by-sample G.711 functions as codecs with one byte per sample. The two laws
 * share one class template and differ in the conversion functions and format bit they pass to it;
 * decoded sound also feeds the repeater that covers losses.
 */
#include <algorithm>

#include "codec_impl.h"
#include "frame_repeater.h"
#include "g711.h"
#include "iaxc.h"

namespace iax::media {

namespace {

template <std::uint8_t (*Encode)(std::int16_t), std::int16_t (*Decode)(std::uint8_t)>
class G711Codec final : public Codec {
public:
    explicit G711Codec(std::uint64_t format) : format_(format) {}

    std::uint64_t format() const override { return format_; }

    std::size_t encode(ConstFrame pcm, std::span<std::uint8_t> out) override
    {
        // Too little room fails the whole frame, so no partial frame is reported.
        if (out.size() < pcm.size())
            return 0;
        std::transform(pcm.begin(), pcm.end(), out.begin(), Encode);
        return pcm.size();
    }

    std::size_t decode(std::span<const std::uint8_t> payload, std::span<std::int16_t> out) override
    {
        // A payload longer than the room is cut: 200 bytes into 160 samples decode as 160.
        const std::size_t n = std::min(payload.size(), out.size());
        std::transform(payload.begin(), payload.begin() + static_cast<std::ptrdiff_t>(n), out.begin(), Decode);
        // Fewer samples than a frame leave the repeater's stored frame and loss count as they
        // were.
        repeater_.remember(out.first(n));
        return n;
    }

    void conceal(Frame out) override { repeater_.conceal(out); }

private:
    std::uint64_t format_;
    FrameRepeater repeater_;
};

} // namespace

std::unique_ptr<Codec> makeUlawCodec()
{
    return std::make_unique<G711Codec<g711::linearToUlaw, g711::ulawToLinear>>(IAXC_FORMAT_ULAW);
}

std::unique_ptr<Codec> makeAlawCodec()
{
    return std::make_unique<G711Codec<g711::linearToAlaw, g711::alawToLinear>>(IAXC_FORMAT_ALAW);
}

} // namespace iax::media
