/*
 * Builds the audio driver, passing along VESK_AUDIO_DRIVER from the environment, and hands its
 * ownership to a new media engine; without a driver the result is null.
 */
#include <cstdlib>

#include "audio_driver.h"
#include "media_engine.h"
#include "media_port.h"

namespace iax {

std::unique_ptr<MediaPort> makeMediaPort(int audioType, const AudioFiles &files, const AudioApplication &application)
{
    const char *override = std::getenv("VESK_AUDIO_DRIVER");
    auto driver = audio::makeAudioDriver(audioType, files, application, override != nullptr ? override : "");
    if (driver == nullptr)
        return nullptr;
    return std::make_unique<media::MediaEngine>(std::move(driver));
}

} // namespace iax
