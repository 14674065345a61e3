/*
 * Makes and measures test tones. ToneGenerator encodes a sine one frame at a time, while
 * ToneListener decodes received voice into a ring holding one second of samples. hear fills the
 * ring, and rms and share read it, so the part of the second not yet received counts as silence.
 */
#include "tone.h"

#include <cmath>
#include <numbers>

namespace vesk::testserver {

std::unique_ptr<ToneGenerator> ToneGenerator::create(std::uint64_t format, double hz)
{
    auto codec = iax::media::makeCodec(format);
    if (!codec)
        return nullptr;
    return std::make_unique<ToneGenerator>(std::move(codec), hz);
}

std::span<const std::uint8_t> ToneGenerator::nextFrame()
{
    std::array<std::int16_t, iax::media::kMaxFrameSamples> buffer{};
    const auto pcm = std::span(buffer).first(iax::media::frameSamples(codec_->sampleRate()));
    for (auto &sample : pcm) {
        // The sample index runs on from frame to frame, so the sine has no jump at frame borders.
        const double phase = 2.0 * std::numbers::pi * hz_ * static_cast<double>(sampleIndex_++) /
                             codec_->sampleRate();
        sample = static_cast<std::int16_t>(8000.0 * std::sin(phase));
    }
    const std::size_t size = codec_->encode(pcm, payload_);
    // The span points into payload_, which the next call overwrites.
    return std::span(payload_.data(), size);
}

void ToneListener::hear(std::uint64_t format, std::span<const std::uint8_t> payload)
{
    if (!decoder_ || format != format_) {
        decoder_ = iax::media::makeCodec(format);
        format_ = format;
        // A second at the new rate; what came before is at another.
        samples_.assign(decoder_ ? static_cast<std::size_t>(decoder_->sampleRate()) : 0, 0);
        next_ = 0;
    }
    if (!decoder_)
        return;
    std::array<std::int16_t, 1920> pcm{};
    const std::size_t n = decoder_->decode(payload, pcm);
    for (std::size_t i = 0; i < n; ++i) {
        samples_[next_] = pcm[i];
        next_ = (next_ + 1) % samples_.size();
    }
}

double ToneListener::rms() const
{
    // Once full, the ring gives about 5657 for a sine of amplitude 8000 (8000 / sqrt 2).
    if (samples_.empty())
        return 0;
    double energy = 0;
    for (const std::int16_t x : samples_)
        energy += static_cast<double>(x) * x;
    return std::sqrt(energy / static_cast<double>(samples_.size()));
}

// Goertzel over the whole second: a bin of exactly 1 Hz.
double ToneListener::share(double hz) const
{
    if (samples_.empty())
        return 0;
    const double w = 2.0 * std::numbers::pi * hz / static_cast<double>(samples_.size());
    const double coefficient = 2.0 * std::cos(w);
    double previous = 0, beforePrevious = 0, energy = 0;
    for (std::size_t i = 0; i < samples_.size(); ++i) {
        // next_ is the oldest sample; starting there keeps the wave in time order across the
        // ring's seam.
        const double x = samples_[(next_ + i) % samples_.size()];
        energy += x * x;
        const double current = x + coefficient * previous - beforePrevious;
        beforePrevious = previous;
        previous = current;
    }
    if (energy <= 0)
        return 0;
    const double power = previous * previous + beforePrevious * beforePrevious - coefficient * previous * beforePrevious;
    // A pure tone of amplitude A over N samples has energy N*A*A/2 and power N*N*A*A/4, so the
    // quotient is 1.
    return power / (energy * static_cast<double>(samples_.size()) / 2.0);
}

} // namespace vesk::testserver
