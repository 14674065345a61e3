// Small fixtures for tests that drive a MediaPort as the client would.
#pragma once

#include <chrono>
#include <string_view>
#include <thread>
#include <vector>

#include "codec.h"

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

    // The device's place among those with the capability, as the settings list them; -1: absent.
    [[nodiscard]] int positionOf(std::string_view name, long capability) const
    {
        int position = 0;
        for (int i = 0; i < count; ++i) {
            if ((devs[i].capabilities & capability) == 0)
                continue;
            if (devs[i].name == name)
                return position;
            ++position;
        }
        return -1;
    }
};

// What a call sent while the test played the client's part.
struct Collected {
    int voice = 0;
    int comfortNoise = 0;
    std::vector<std::int16_t> samples; // the voice, decoded
};

// Takes the call's frames every 5 ms for a while, as the client does.
inline Collected collect(MediaPort &port, int callNo, std::chrono::milliseconds duration)
{
    Collected got;
    std::unique_ptr<media::Codec> decoder;
    std::array<std::int16_t, 640> pcm{};
    const auto end = std::chrono::steady_clock::now() + duration;
    OutgoingMedia out;
    while (std::chrono::steady_clock::now() < end) {
        while (port.takeOutgoing(callNo, out)) {
            if (out.kind == OutgoingMedia::Kind::ComfortNoise) {
                ++got.comfortNoise;
                continue;
            }
            ++got.voice;
            if (decoder == nullptr || decoder->format() != out.format)
                decoder = media::makeCodec(out.format);
            const auto n = decoder->decode(std::span(out.payload.data(), out.size), pcm);
            got.samples.insert(got.samples.end(), pcm.begin(), pcm.begin() + static_cast<std::ptrdiff_t>(n));
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
    return got;
}

} // namespace iax::testing
