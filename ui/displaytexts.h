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

// A level bar shows 0 to 100; a report above that shows as silence.
constexpr int levelBarValue(int level)
{
    return level <= 100 ? level : 0;
}
