#include "audio_driver.h"
#include "file_driver.h"
#include "iaxc.h"
#include "null_driver.h"
#include "portaudio_driver.h"

namespace iax::audio {

std::unique_ptr<AudioDriver> makeAudioDriver(int audioType, const AudioFiles &files, const std::string &driverOverride)
{
    if (audioType == AUDIO_INTERNAL) {
        if (driverOverride == "null")
            audioType = AUDIO_INTERNAL_NULL;
        else if (driverOverride == "file")
            audioType = AUDIO_INTERNAL_FILE;
    }
    switch (audioType) {
    case AUDIO_INTERNAL_NULL: return std::make_unique<NullDriver>();
    case AUDIO_INTERNAL_FILE: return std::make_unique<FileDriver>(files);
    case AUDIO_INTERNAL: return std::make_unique<PortAudioDriver>();
    default: return nullptr;
    }
}

} // namespace iax::audio
