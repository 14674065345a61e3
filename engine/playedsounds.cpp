/*
 * Owns the tones handed to the library until they have played out. makeTone allocates a silent
 * buffer, which the caller fills and plays; keep() then takes it over with the id from the play
 * call and works out when it ends. releaseFinished() frees by that time, release() at once by
 * pointer.
 */
#include "playedsounds.h"

#include <algorithm>

namespace {
constexpr long samplesPerMillisecond = 8;
}

void ToneDeleter::operator()(iaxc_sound *sound) const
{
    if (!sound)
        return;
    delete[] sound->data;
    delete sound;
}

ToneOwner makeTone(long length, int repeat)
{
    const long samples = std::max(0L, length);
    ToneOwner sound(new iaxc_sound{});
    sound->data = new short[std::size_t(samples)]();
    sound->len = samples;
    sound->channel = 1;
    sound->repeat = repeat;
    return sound;
}

PlayedSounds::PlayedSounds(Clock now) : m_now(std::move(now)) {}

std::chrono::milliseconds PlayedSounds::steadyNow()
{
    return std::chrono::duration_cast<std::chrono::milliseconds>(
        std::chrono::steady_clock::now().time_since_epoch());
}

std::chrono::milliseconds PlayedSounds::playingTime(const iaxc_sound &sound)
{
    // A repeat of zero or less counts as one pass. The call waiting tone gives 2 * 4000 / 8 = 1000
    // ms.
    const long long passes = std::max(1, sound.repeat);
    return std::chrono::milliseconds(passes * sound.len / samplesPerMillisecond);
}

void PlayedSounds::keep(iaxc_sound *sound, int id)
{
    if (!sound)
        return;
    const bool taken = id >= 0;
    const bool endless = taken && sound->repeat < 0;
    // A refused sound is finished already, so the next releaseFinished() frees it unless it is
    // still referenced.
    const auto finishedBy = taken ? m_now() + playingTime(*sound) + margin : m_now();
    m_sounds.push_back(Kept{ToneOwner(sound), endless, finishedBy});
}

void PlayedSounds::release(const iaxc_sound *sound)
{
    std::erase_if(m_sounds, [sound](const Kept &kept) { return kept.sound.get() == sound; });
}

void PlayedSounds::releaseFinished(std::initializer_list<const iaxc_sound *> stillReferenced)
{
    const auto now = m_now();
    std::erase_if(m_sounds, [&](const Kept &kept) {
        // An endless sound goes only through release().
        if (kept.endless || kept.finishedBy > now)
            return false;
        return std::find(stillReferenced.begin(), stillReferenced.end(), kept.sound.get())
            == stillReferenced.end();
    });
}
