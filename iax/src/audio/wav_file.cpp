/*
 * Decodes a whole sound file into memory, averages its channels to mono and converts the rate with
 * Speex when it differs from the one wanted. Writing goes the other way without conversion: a
 * WavWriter opens its mono 16-bit file on construction, appends whatever it is handed and closes
 * it on destruction.
 */
#include "wav_file.h"

#include <sndfile.h>
#include <speex/speex_resampler.h>

namespace iax::audio {

namespace {

constexpr int kResamplerQuality = 5;
// An hour of CD-quality stereo: the file is read into memory whole.
constexpr sf_count_t kMaxSamples = sf_count_t{3600} * 44100 * 2;

std::vector<std::int16_t> resample(const std::vector<std::int16_t> &input, int rate, int wanted)
{
    int error = 0;
    SpeexResamplerState *resampler = speex_resampler_init(1, static_cast<spx_uint32_t>(rate),
                                                          static_cast<spx_uint32_t>(wanted), kResamplerQuality, &error);
    if (resampler == nullptr)
        return {};
    // Sized from the rate ratio plus 64 spare samples: 44100 samples going from 44100 to 8000 Hz
    // get room for 8064. The resampler overwrites outLength with what it really produced, and the
    // final resize trims to that.
    std::vector<std::int16_t> output(input.size() * static_cast<std::size_t>(wanted) / static_cast<std::size_t>(rate) + 64);
    auto inLength = static_cast<spx_uint32_t>(input.size());
    auto outLength = static_cast<spx_uint32_t>(output.size());
    speex_resampler_process_int(resampler, 0, input.data(), &inLength, output.data(), &outLength);
    speex_resampler_destroy(resampler);
    output.resize(outLength);
    return output;
}

} // namespace

bool readWavAtRate(const std::string &path, int sampleRate, std::vector<std::int16_t> &samples)
{
    samples.clear();
    SF_INFO info{};
    SNDFILE *file = sf_open(path.c_str(), SFM_READ, &info);
    if (file == nullptr)
        return false;
    // Dividing the limit by the channel count keeps the test from overflowing: stereo may have up
    // to 158760000 frames. A file with no frames is a success with no samples.
    if (info.channels <= 0 || info.samplerate <= 0 || info.frames <= 0 || info.frames > kMaxSamples / info.channels) {
        sf_close(file);
        return info.frames == 0;
    }
    std::vector<std::int16_t> interleaved(static_cast<std::size_t>(info.frames) * static_cast<std::size_t>(info.channels));
    // May return fewer frames than the header promised, so mono is sized from this count.
    const sf_count_t frames = sf_readf_short(file, interleaved.data(), info.frames);
    sf_close(file);

    std::vector<std::int16_t> mono(static_cast<std::size_t>(frames));
    const auto channels = static_cast<std::size_t>(info.channels);
    for (std::size_t f = 0; f < mono.size(); ++f) {
        // Summed wider than 16 bits: 30000 and 10000 make 40000, which is stored as 20000.
        long sum = 0;
        for (std::size_t c = 0; c < channels; ++c)
            sum += interleaved[f * channels + c];
        mono[f] = static_cast<std::int16_t>(sum / static_cast<long>(channels));
    }
    samples = info.samplerate == sampleRate ? std::move(mono) : resample(mono, info.samplerate, sampleRate);
    return true;
}

WavWriter::WavWriter(const std::string &path, int sampleRate) : path_(path), rate_(sampleRate)
{
    SF_INFO info{};
    info.samplerate = sampleRate;
    info.channels = 1;
    info.format = SF_FORMAT_WAV | SF_FORMAT_PCM_16;
    file_ = sf_open(path.c_str(), SFM_WRITE, &info);
}

WavWriter::~WavWriter()
{
    if (file_ != nullptr)
        sf_close(file_);
}

void WavWriter::write(std::span<const std::int16_t> samples)
{
    if (file_ != nullptr)
        sf_write_short(file_, samples.data(), static_cast<sf_count_t>(samples.size()));
}

} // namespace iax::audio
