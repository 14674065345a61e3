// WAV files through libsndfile, seen as mono 16-bit at the rate asked for.
#pragma once

#include <cstdint>
#include <memory>
#include <span>
#include <string>
#include <vector>

struct sf_private_tag;

namespace iax::audio {

// Reads a whole sound file, mixed down to mono and resampled to `sampleRate`.
// Returns false (and leaves `samples` empty) when it cannot be read.
[[nodiscard]] bool readWavAtRate(const std::string &path, int sampleRate, std::vector<std::int16_t> &samples);
[[nodiscard]] inline bool readWavAt8k(const std::string &path, std::vector<std::int16_t> &samples)
{
    return readWavAtRate(path, 8000, samples);
}

class WavWriter {
public:
    // Creates or truncates a mono 16-bit WAV file.
    explicit WavWriter(const std::string &path, int sampleRate = 8000);
    ~WavWriter();
    WavWriter(const WavWriter &) = delete;
    WavWriter &operator=(const WavWriter &) = delete;

    [[nodiscard]] bool isOpen() const { return file_ != nullptr; }
    [[nodiscard]] const std::string &path() const { return path_; }
    [[nodiscard]] int rate() const { return rate_; }
    void write(std::span<const std::int16_t> samples);

private:
    std::string path_;
    int rate_;
    ::sf_private_tag *file_ = nullptr;
};

} // namespace iax::audio
