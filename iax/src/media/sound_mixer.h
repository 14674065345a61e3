// Sounds handed over by the application (key beeps, rings), mixed into the
// speaker or the ring device frame by frame.
//
// The caller owns each iaxc_sound; only its samples are read, and only until
// the sound has played its repeats or stop() for it has returned. The record
// itself is read once, in play(), and written once (its id).
#pragma once

#include <array>
#include <cstdint>
#include <mutex>

#include "codec.h"
#include "iaxc.h"

namespace iax::media {

class SoundMixer {
public:
    SoundMixer() = default;
    ~SoundMixer();
    SoundMixer(const SoundMixer &) = delete;
    SoundMixer &operator=(const SoundMixer &) = delete;

    // Any thread. Returns the sound's id (also written to sound->id), or -1.
    int play(iaxc_sound *sound, bool ring);
    // Any thread. Once this returns the samples are no longer read.
    // Returns 0 when the sound was playing, -1 when it was not.
    int stop(int id);
    void stopAll();

    // Media thread: adds the next 20 ms of every sound of that kind to `out`.
    // Sounds are 8 kHz: in a frame at a multiple of that rate each sample
    // spans several, interpolated between its neighbours.
    void mixInto(bool ring, Frame out);
    [[nodiscard]] bool playing(bool ring) const;

private:
    struct Playing {
        const std::int16_t *data = nullptr;
        long length = 0;
        long position = 0;
        std::size_t between = 0; // output samples already played since `position`
        int repeatsLeft = 0; // negative: until stopped
        int id = 0;
        bool ring = false;
        bool freeData = false;
        bool active = false;
    };
    void finish(Playing &sound);

    static constexpr std::size_t kMaxSounds = 32;
    mutable std::mutex mutex_;
    std::array<Playing, kMaxSounds> sounds_{};
    int nextId_ = 1;
};

} // namespace iax::media
