// Writes one call's conversation to a stereo 16-bit WAV file: the left
// channel is what the user said (as it was sent), the right channel what the
// other party said (as it was played). The media thread only hands frames to
// a lock-free ring; a writer thread of the recorder's own does the disk work,
// so a slow or full disk never holds up the call.
#pragma once

#include <array>
#include <atomic>
#include <condition_variable>
#include <cstdint>
#include <functional>
#include <mutex>
#include <string>
#include <thread>

#include "codec.h"
#include "frame_resampler.h"
#include "spsc_ring.h"

struct sf_private_tag;

namespace iax::media {

class CallRecorder {
public:
    // Creates the file at `rate`; isOpen() tells whether that worked, and
    // error() why not. `failed` runs on the writer thread once a write fails.
    CallRecorder(const std::string &path, int rate, std::function<void()> failed);
    // Writes what is still queued and closes the file.
    ~CallRecorder();
    CallRecorder(const CallRecorder &) = delete;
    CallRecorder &operator=(const CallRecorder &) = delete;

    [[nodiscard]] bool isOpen() const { return file_ != nullptr; }
    [[nodiscard]] bool failed() const { return failed_.load(std::memory_order_acquire); }
    // Valid when !isOpen() or failed().
    [[nodiscard]] std::string error() const;

    // Media thread only. Frames of another rate than the file's are resampled.
    void heard(ConstFrame farEnd);
    void spoke(ConstFrame microphone);

private:
    static constexpr std::size_t kRingSamples = 65536; // seconds of stereo
    using StereoRing = audio::SpscRing<kRingSamples>;
    // What the far end said waits here for the microphone frame it pairs
    // with; both come at the frame beat, and a few frames cover the jitter
    // between the speaker and the microphone.
    static constexpr std::size_t kHeardCapacity = 8 * kMaxFrameSamples;

    [[nodiscard]] ConstFrame atFileRate(ConstFrame frame, FrameResampler &resampler,
                                        std::array<std::int16_t, kMaxFrameSamples> &buffer) const;
    void write(const std::stop_token &stop);
    void fail(std::string why);

    ::sf_private_tag *file_ = nullptr;
    int rate_;
    std::function<void()> onFailure_;
    std::string error_;
    mutable std::mutex errorMutex_;
    std::atomic<bool> failed_{false};

    // Media thread only.
    std::array<std::int16_t, kHeardCapacity> heard_{};
    std::size_t heardSize_ = 0;
    FrameResampler farResampler_;
    FrameResampler nearResampler_;
    std::array<std::int16_t, kMaxFrameSamples> farBuffer_{};
    std::array<std::int16_t, kMaxFrameSamples> nearBuffer_{};

    StereoRing ring_;
    std::mutex wakeMutex_;
    std::condition_variable_any wake_;
    std::jthread writer_;
};

} // namespace iax::media
