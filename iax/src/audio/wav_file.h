// WAV files through libsndfile, always seen as 8 kHz mono 16-bit.
#pragma once

#include <cstdint>
#include <memory>
#include <span>
#include <string>
#include <vector>

struct sf_private_tag;

namespace iax::audio {

// Reads a whole sound file, mixed down to mono and resampled to 8 kHz.
// Returns false (and leaves `samples` empty) when it cannot be read.
[[nodiscard]] bool readWavAt8k(const std::string &path, std::vector<std::int16_t> &samples);

class WavWriter {
public:
    // Creates or truncates an 8 kHz mono 16-bit WAV file.
    explicit WavWriter(const std::string &path);
    ~WavWriter();
    WavWriter(const WavWriter &) = delete;
    WavWriter &operator=(const WavWriter &) = delete;

    [[nodiscard]] bool isOpen() const { return file_ != nullptr; }
    void write(std::span<const std::int16_t> samples);

private:
    ::sf_private_tag *file_ = nullptr;
};

} // namespace iax::audio
