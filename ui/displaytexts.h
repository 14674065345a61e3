#pragma once

#include <QString>

#include <optional>

// "hh:mm:ss" of a running call; each part has at least two digits, hours may
// have more.
QString callDurationText(int hours, int minutes, int seconds);

// The start of a call-register entry in local time and the system's short
// date-and-time format; nothing when the stored seconds are not a usable
// unsigned decimal number.
std::optional<QString> callStartText(const QString &secondsSinceEpoch);

// The engine reports how far a level lies below full scale, in whole dB
// (0 loudest, 99 silence). A bar shows loudness: full at 0 dBFS, empty at
// kLevelBarFloorDb below it and quieter, linear in dB between, which is how
// loudness is heard. Speech sits around 20-30 dB below full scale, so it
// fills about half the bar; the microphone's noise floor barely shows.
inline constexpr int kLevelBarFloorDb = 60;
inline constexpr int kSilenceDb = 99;

constexpr int levelBarValue(int dbBelowFullScale)
{
    if (dbBelowFullScale <= 0)
        return 100;
    if (dbBelowFullScale >= kLevelBarFloorDb)
        return 0;
    return 100 - (dbBelowFullScale * 100 + kLevelBarFloorDb / 2) / kLevelBarFloorDb;
}
