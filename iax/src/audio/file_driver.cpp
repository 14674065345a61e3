/*
 * Serves a paced clock from sound files: the microphone is held in memory, playback goes to WAV
 * writers. open() sets up samples and writers before the clock thread starts, so capture() and
 * play() use them there without a lock. conversation_ is atomic, since the answer can arrive on
 * another thread.
 */
#include "file_driver.h"

#include <algorithm>

#include "iaxc.h"

namespace iax::audio {

namespace {
// Indices into the list devices() returns, so both must keep the same order.
enum Device { kMicrophone, kSpeaker, kRing };
} // namespace

std::vector<DeviceInfo> FileDriver::devices()
{
    return {
        {"microphone file", IAXC_AD_INPUT | IAXC_AD_INPUT_DEFAULT},
        {"speaker file", IAXC_AD_OUTPUT | IAXC_AD_RING | IAXC_AD_OUTPUT_DEFAULT},
        {"ring file", IAXC_AD_OUTPUT | IAXC_AD_RING | IAXC_AD_RING_DEFAULT},
    };
}

std::unique_ptr<WavWriter> FileDriver::writerFor(int device, int sampleRate, std::unique_ptr<WavWriter> current) const
{
    const std::string &path = device == kSpeaker ? files_.speaker : files_.ring;
    // Also covers -1, the role without a device.
    if (device < kSpeaker || path.empty())
        return nullptr;
    if (current == nullptr || current->path() != path)
        return std::make_unique<WavWriter>(path, sampleRate);
    if (current->rate() == sampleRate)
        return current;
    // What it holds so far goes on at the new rate: closed first, so the file is whole.
    current.reset();
    std::vector<std::int16_t> held;
    (void)readWavAtRate(path, sampleRate, held);
    auto writer = std::make_unique<WavWriter>(path, sampleRate);
    writer->write(held);
    return writer;
}

bool FileDriver::open(const DeviceChoice &choice, int sampleRate)
{
    // The same moment of the microphone file at the new rate.
    if (rate_ > 0 && sampleRate != rate_)
        microphonePosition_ = microphonePosition_ * static_cast<std::size_t>(sampleRate) / static_cast<std::size_t>(rate_);
    if (sampleRate != rate_ && !files_.microphone.empty() && !readWavAtRate(files_.microphone, sampleRate, microphone_))
        return false;
    // Keeps the subtraction in capture() from wrapping when the converted file is shorter than the
    // scaled position.
    microphonePosition_ = std::min(microphonePosition_, microphone_.size());
    rate_ = sampleRate;
    speaker_ = writerFor(choice.output, sampleRate, std::move(speaker_));
    ring_ = choice.ringIsOutput() ? nullptr : writerFor(choice.ring, sampleRate, std::move(ring_));
    // No writer is no failure: the role has no device or no file.
    const auto failed = [](const std::unique_ptr<WavWriter> &writer) { return writer != nullptr && !writer->isOpen(); };
    return !failed(speaker_) && !failed(ring_);
}

void FileDriver::capture(std::span<std::int16_t> out)
{
    // The position stays put until the answer, so the peer hears the file from its first sample.
    if (!conversation_) {
        std::fill(out.begin(), out.end(), std::int16_t{0});
        return;
    }
    const std::size_t available = microphone_.size() - microphonePosition_;
    // With 100 samples left and a frame of 160, 100 are copied and 60 become silence; after that n
    // stays 0.
    const std::size_t n = std::min(out.size(), available);
    const auto first = microphone_.begin() + static_cast<std::ptrdiff_t>(microphonePosition_);
    std::copy(first, first + static_cast<std::ptrdiff_t>(n), out.begin());
    std::fill(out.begin() + static_cast<std::ptrdiff_t>(n), out.end(), std::int16_t{0});
    microphonePosition_ += n;
}

void FileDriver::play(bool ringDevice, std::span<const std::int16_t> samples)
{
    if (!ringDevice && !conversation_)
        return;
    WavWriter *writer = ringDevice ? ring_.get() : speaker_.get();
    if (writer != nullptr)
        writer->write(samples);
}

} // namespace iax::audio
