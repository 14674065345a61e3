// Small fixtures for tests that drive a MediaPort as the client would.
#pragma once

#include <vector>

#include "iaxc.h"
#include "media_port.h"
#include "signals.h"

namespace iax::testing {

// A caller-owned sound holding a tone, built the way the application builds its tones.
struct ToneSound {
    ToneSound(double hz, std::size_t samples, int repeat, double amplitude = 8000.0)
    {
        const auto pcm = tone(hz, samples, amplitude);
        data.assign(pcm.begin(), pcm.end());
        sound.data = data.data();
        sound.len = static_cast<long>(data.size());
        sound.repeat = repeat;
        sound.channel = 1;
    }
    ToneSound(const ToneSound &) = delete;
    ToneSound &operator=(const ToneSound &) = delete;

    std::vector<short> data;
    iaxc_sound sound{};
};

// One answer of MediaPort::devices().
struct DeviceListing {
    explicit DeviceListing(MediaPort &port) { result = port.devices(&devs, &count, &input, &output, &ring); }

    iaxc_audio_device *devs = nullptr;
    int count = 0;
    int input = -5;
    int output = -5;
    int ring = -5;
    int result = -1;
};

} // namespace iax::testing
