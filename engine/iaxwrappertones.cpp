#include "iaxwrapper.h"

#include "dualtone.h"
#include "prefs.h"

#include <QTimer>

#include <cstring>
#include <span>

namespace {
constexpr int ringLowHz = 200;
constexpr int ringHighHz = 400;
constexpr int ringToneSamples = 400;
constexpr int ringSamples = 500;
constexpr int ringRepeat = 20;
constexpr int ringIntervalMs = 3000;
constexpr int ringDevice = 1;
constexpr int speaker = 0;

// The name of the device at `position` among those with `capability`.
const char *deviceName(const iaxc_audio_device *devices, int count, int position, long capability)
{
    const int index = iaxc_audio_device_index(devices, count, position, capability);
    return index < 0 ? nullptr : devices[index].name;
}

// Where the ring device is the speaker, a second ring there would only play
// the same tone twice over itself.
bool ringDeviceIsSpeaker()
{
    iaxc_audio_device *devices = nullptr;
    int count = 0;
    int input = 0;
    int output = 0;
    int ring = 0;
    if (iaxc_audio_devices_get(&devices, &count, &input, &output, &ring) < 0 || !devices)
        return true;
    const char *ringName = deviceName(devices, count, ring, IAXC_AD_RING);
    const char *outputName = deviceName(devices, count, output, IAXC_AD_OUTPUT);
    return !ringName || !outputName || std::strcmp(ringName, outputName) == 0;
}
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
    m_playedSounds.releaseFinished({m_userTone, m_ringSound, m_buzzerSound});
}

void IaxWrapper::playUserTone(int F1, int F2, int Dur, int Len, int Repeat)
{
    m_userTone = initTone(F1, F2, Dur, Len, Repeat);
    playOnRingDevice(m_userTone);
}

// With the buzzer on, the ring sounds from the speaker as well, so that a
// headset user hears it with the headset off.
void IaxWrapper::ring()
{
    m_ringSound = initTone(ringLowHz, ringHighHz, ringToneSamples, ringSamples, ringRepeat);
    playOnRingDevice(m_ringSound);
    if (m_prefs->buzzerRing() && !ringDeviceIsSpeaker()) {
        m_buzzerSound = initTone(ringLowHz, ringHighHz, ringToneSamples, ringSamples, ringRepeat);
        m_playedSounds.keep(m_buzzerSound, iaxc_play_sound(m_buzzerSound, speaker));
    }
}

void IaxWrapper::startRing()
{
    ring();
    m_ringTimer->start(ringIntervalMs);
}

void IaxWrapper::stopRing()
{
    for (iaxc_sound *sound : {m_ringSound, m_buzzerSound}) {
        if (sound) {
            iaxc_stop_sound(sound->id);
            m_playedSounds.release(sound);
        }
    }
    m_ringTimer->stop();
    m_ringSound = nullptr;
    m_buzzerSound = nullptr;
}
