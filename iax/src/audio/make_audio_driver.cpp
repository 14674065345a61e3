#include <atomic>
#include <cstdio>

#include "audio_driver.h"
#include "file_driver.h"
#include "iaxc.h"
#include "null_driver.h"
#include "portaudio_driver.h"
#include "pulse_driver.h"

namespace iax::audio {

namespace {

// The desktop's sound server when it answers; PortAudio (plain ALSA, JACK)
// when none does, which is said once per process, not at every start. Asked
// for by name ("pulse"), the server gets the same fallback: a phone without
// a server is better off with ALSA than with no sound.
std::unique_ptr<AudioDriver> makeSoundCardDriver(const AudioApplication &application)
{
    if (auto context = PulseContext::connect(application))
        return std::make_unique<PulseDriver>(std::move(context), application.ringRole);
    static std::atomic<bool> said{false};
    if (!said.exchange(true))
        std::fprintf(stderr, "audio: no sound server answers; using PortAudio\n");
    return std::make_unique<PortAudioDriver>();
}

} // namespace

std::unique_ptr<AudioDriver> makeAudioDriver(int audioType, const AudioFiles &files,
                                             const AudioApplication &application, const std::string &driverOverride)
{
    if (audioType == AUDIO_INTERNAL) {
        if (driverOverride == "null")
            audioType = AUDIO_INTERNAL_NULL;
        else if (driverOverride == "file")
            audioType = AUDIO_INTERNAL_FILE;
        else if (driverOverride == "portaudio")
            return std::make_unique<PortAudioDriver>();
    }
    switch (audioType) {
    case AUDIO_INTERNAL_NULL: return std::make_unique<NullDriver>();
    case AUDIO_INTERNAL_FILE: return std::make_unique<FileDriver>(files);
    case AUDIO_INTERNAL: return makeSoundCardDriver(application);
    default: return nullptr;
    }
}

} // namespace iax::audio
