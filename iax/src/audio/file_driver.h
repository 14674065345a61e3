// Sound files instead of a sound card: the microphone reads a WAV file
// (silence after its end), the speaker and the ring device write WAV files.
// The microphone and speaker files follow the conversation: both start when
// the first call is answered, so nothing is spent on dialling and ringing and
// a sample index means the same moment in both. The ring file records from
// the start. Files are read and written at the rate the devices run at; when
// that changes, a recording is converted to the new rate and goes on, and the
// microphone goes on from the same moment. The recordings stay open until the
// driver goes, so a device opened again goes on writing them.
#pragma once

#include <atomic>
#include <memory>
#include <vector>

#include "paced_driver.h"
#include "wav_file.h"

namespace iax::audio {

class FileDriver final : public PacedDriver {
public:
    explicit FileDriver(AudioFiles files) : files_(std::move(files)) {}
    ~FileDriver() override { stop(); }
    std::vector<DeviceInfo> devices() override;
    void conversationStarted() override { conversation_ = true; }
    // The ring file records from the start, the others from the answer on.
    bool keepsDevicesOpen() const override { return true; }

protected:
    bool open(const DeviceChoice &choice, int sampleRate) override;
    void capture(std::span<std::int16_t> out) override;
    void play(bool ringDevice, std::span<const std::int16_t> samples) override;

private:
    // The recording of `device`: `current` when it is that file already.
    std::unique_ptr<WavWriter> writerFor(int device, int sampleRate, std::unique_ptr<WavWriter> current) const;

    AudioFiles files_;
    std::vector<std::int16_t> microphone_;
    std::size_t microphonePosition_ = 0;
    int rate_ = 0;
    std::atomic<bool> conversation_{false};
    std::unique_ptr<WavWriter> speaker_;
    std::unique_ptr<WavWriter> ring_;
};

} // namespace iax::audio
