/*
 * Plays sample buffers through a fixed table of slots that play() fills and mixInto() advances
 * frame by frame. A slot is free exactly when its active flag is false, and finish() makes it so
 * again, whether the sound ran out or was stopped. mutex_ is held through each of these steps, so
 * no slot changes in the middle of a frame.
 */
#include "sound_mixer.h"

#include <algorithm>
#include <cstdlib>

namespace iax::media {

SoundMixer::~SoundMixer()
{
    stopAll();
}

int SoundMixer::play(iaxc_sound *sound, bool ring)
{
    if (sound == nullptr || sound->data == nullptr || sound->len <= 0)
        return -1;
    std::lock_guard lock(mutex_);
    const auto slot = std::find_if(sounds_.begin(), sounds_.end(), [](const Playing &p) { return !p.active; });
    if (slot == sounds_.end())
        return -1;
    slot->data = sound->data;
    slot->length = sound->len;
    slot->position = 0;
    // A repeat count of 0 plays the sound once, like 1.
    slot->repeatsLeft = sound->repeat < 0 ? -1 : std::max(sound->repeat, 1);
    slot->ring = ring;
    slot->freeData = sound->malloced != 0;
    slot->active = true;
    slot->id = nextId_;
    // Ids run from 1 to 0x7FFFFFFF and then start over, so none equals the -1 of a failed play().
    nextId_ = nextId_ == 0x7FFFFFFF ? 1 : nextId_ + 1;
    sound->id = slot->id;
    return slot->id;
}

// Call with mutex_ held. Emptying the slot also clears its active flag, which ends the sample loop
// in mixInto().
void SoundMixer::finish(Playing &sound)
{
    if (sound.freeData)
        std::free(const_cast<std::int16_t *>(sound.data));
    sound = Playing{};
}

int SoundMixer::stop(int id)
{
    std::lock_guard lock(mutex_);
    for (Playing &sound : sounds_) {
        if (sound.active && sound.id == id) {
            finish(sound);
            return 0;
        }
    }
    return -1;
}

void SoundMixer::stopAll()
{
    std::lock_guard lock(mutex_);
    for (Playing &sound : sounds_) {
        if (sound.active)
            finish(sound);
    }
}

void SoundMixer::mixInto(bool ring, Frame out)
{
    const std::size_t step = std::max<std::size_t>(out.size() / kFrameSamples, 1);
    std::lock_guard lock(mutex_);
    for (Playing &sound : sounds_) {
        if (!sound.active || sound.ring != ring)
            continue;
        for (std::size_t i = 0; i < out.size() && sound.active; ++i) {
            const int here = sound.data[sound.position];
            const int next = sound.position + 1 < sound.length ? sound.data[sound.position + 1] : sound.data[0];
            // With step 2, here 100 and next 200, the two outputs are 100 and 150. The casts keep
            // the arithmetic signed, as next may be below here.
            const int value = here + (next - here) * static_cast<int>(sound.between) / static_cast<int>(step);
            out[i] = static_cast<std::int16_t>(std::clamp(out[i] + value, -32768, 32767));
            if (++sound.between < step)
                continue;
            sound.between = 0;
            if (++sound.position < sound.length)
                continue;
            sound.position = 0;
            // A count of 2 reaches 0 after the second pass; -1 fails the first test and loops
            // until stopped.
            if (sound.repeatsLeft > 0 && --sound.repeatsLeft == 0)
                finish(sound);
        }
    }
}

bool SoundMixer::playing(bool ring) const
{
    std::lock_guard lock(mutex_);
    return std::any_of(sounds_.begin(), sounds_.end(), [ring](const Playing &p) { return p.active && p.ring == ring; });
}

} // namespace iax::media
