#pragma once

#include <optional>
#include <string_view>

// The local beep of a dial-pad key: the key's DTMF pair of a low (row) and a
// high (column) frequency, 300 samples of tone in a buffer of 500, played once.
struct DtmfTone
{
    int lowHz;
    int highHz;
};

inline constexpr int keyToneSamples = 300;
inline constexpr int keyToneBufferSamples = 500;
inline constexpr int keyToneRepeat = 1;

// The keypad as telephones lay it out; a key's row and column pick its tones.
constexpr std::optional<DtmfTone> dtmfTone(char key)
{
    constexpr std::string_view rows[] = {"123", "456", "789", "*0#"};
    constexpr int rowHz[] = {697, 770, 852, 941};
    constexpr int columnHz[] = {1209, 1336, 1477};
    for (int row = 0; row < 4; ++row) {
        const auto column = rows[row].find(key);
        if (column != std::string_view::npos)
            return DtmfTone{rowHz[row], columnHz[column]};
    }
    return std::nullopt;
}
