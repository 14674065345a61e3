#include "tone.h"

#include <cmath>
#include <numbers>

namespace vesk::testserver {

std::unique_ptr<ToneGenerator> ToneGenerator::create(std::uint64_t format)
{
    auto codec = iax::media::makeCodec(format);
    if (!codec)
        return nullptr;
    return std::make_unique<ToneGenerator>(std::move(codec));
}

std::span<const std::uint8_t> ToneGenerator::nextFrame()
{
    std::array<std::int16_t, iax::media::kMaxFrameSamples> buffer{};
    const auto pcm = std::span(buffer).first(iax::media::frameSamples(codec_->sampleRate()));
    for (auto &sample : pcm) {
        const double phase = 2.0 * std::numbers::pi * ToneHz * static_cast<double>(sampleIndex_++) /
                             codec_->sampleRate();
        sample = static_cast<std::int16_t>(8000.0 * std::sin(phase));
    }
    const std::size_t size = codec_->encode(pcm, payload_);
    return std::span(payload_.data(), size);
}

} // namespace vesk::testserver
