#include "iaxwrapper.h"

#include "dualtone.h"

#include <QTimer>

#include <span>

namespace {
constexpr int ringLowHz = 200;
constexpr int ringHighHz = 400;
constexpr int ringToneSamples = 400;
constexpr int ringSamples = 500;
constexpr int ringRepeat = 20;
constexpr int ringIntervalMs = 3000;
constexpr int ringDevice = 1;
}

iaxc_sound *IaxWrapper::initTone(int F1, int F2, int Dur, int Len, int Repeat)
{
    ToneOwner sound = makeTone(Len, Repeat);
    writeDualTone(std::span<short>(sound->data, std::size_t(sound->len)), F1, F2, Dur);
    return sound.release();
}

void IaxWrapper::playOnRingDevice(iaxc_sound *sound)
{
    m_playedSounds.keep(sound, iaxc_play_sound(sound, ringDevice));
    m_playedSounds.releaseFinished({m_userTone, m_ringSound});
}

void IaxWrapper::playUserTone(int F1, int F2, int Dur, int Len, int Repeat)
{
    m_userTone = initTone(F1, F2, Dur, Len, Repeat);
    playOnRingDevice(m_userTone);
}

void IaxWrapper::ring()
{
    m_ringSound = initTone(ringLowHz, ringHighHz, ringToneSamples, ringSamples, ringRepeat);
    playOnRingDevice(m_ringSound);
}

void IaxWrapper::startRing()
{
    ring();
    m_ringTimer->start(ringIntervalMs);
}

void IaxWrapper::stopRing()
{
    if (m_ringSound) {
        iaxc_stop_sound(m_ringSound->id);
        m_playedSounds.release(m_ringSound);
    }
    m_ringTimer->stop();
    m_ringSound = nullptr;
}
