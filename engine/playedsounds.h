#pragma once

#include <iaxc.h>

#include <chrono>
#include <functional>
#include <initializer_list>
#include <memory>
#include <vector>

// Frees a sound made by makeTone(): its samples and the record.
struct ToneDeleter
{
    void operator()(iaxc_sound *sound) const;
};
using ToneOwner = std::unique_ptr<iaxc_sound, ToneDeleter>;

// A zero-filled sound of `length` samples (none when negative) for the ring
// device, to be played `repeat` times.
ToneOwner makeTone(long length, int repeat);

// The sounds handed to the library. The library reads a sound until it has
// played it `repeat` times, until iaxc_stop_sound() returns or until
// iaxc_shutdown() returns, and tells nobody when that happened; so a sound is
// kept until its playing time plus a generous margin has passed, or until it
// was stopped, and everything left goes at destruction, which the engine
// reaches only after the library's shutdown.
class PlayedSounds
{
public:
    using Clock = std::function<std::chrono::milliseconds()>;

    // Room for a late start of the playback, e.g. behind another sound.
    static constexpr std::chrono::milliseconds margin{10000};

    explicit PlayedSounds(Clock now = steadyNow);

    // Takes the sound the library returned `id` for; -1 means the library
    // refused it and never reads it.
    void keep(iaxc_sound *sound, int id);
    // For a sound the library was told to stop and has let go of.
    void release(const iaxc_sound *sound);
    // Frees the sounds that have certainly finished, except the named ones,
    // which the engine still points at.
    void releaseFinished(std::initializer_list<const iaxc_sound *> stillReferenced);

    std::size_t size() const { return m_sounds.size(); }

    static std::chrono::milliseconds steadyNow();
    // How long the library plays the sound; a negative repeat never ends.
    static std::chrono::milliseconds playingTime(const iaxc_sound &sound);

private:
    struct Kept
    {
        ToneOwner sound;
        bool endless;
        std::chrono::milliseconds finishedBy;
    };

    Clock m_now;
    std::vector<Kept> m_sounds;
};
