#include <cstdlib>

#include "audio_driver.h"
#include "media_engine.h"
#include "media_port.h"

namespace iax {

std::unique_ptr<MediaPort> makeMediaPort(int audioType, const AudioFiles &files)
{
    const char *override = std::getenv("VESK_AUDIO_DRIVER");
    auto driver = audio::makeAudioDriver(audioType, files, override != nullptr ? override : "");
    if (driver == nullptr)
        return nullptr;
    return std::make_unique<media::MediaEngine>(std::move(driver));
}

} // namespace iax
