/*
 * Formats call times for display: a duration as padded parts joined by colons, such as 1, 2, 3 to
 * "01:02:03", and a stored start time, parsed strictly before it becomes local time.
 */
#include "displaytexts.h"

#include <QDateTime>
#include <QLocale>
#include <QStringList>

namespace {

QString twoDigits(int value)
{
    return value <= 9 ? QLatin1Char('0') + QString::number(value) : QString::number(value);
}

}  // namespace

QString callDurationText(int hours, int minutes, int seconds)
{
    return QStringList{twoDigits(hours), twoDigits(minutes), twoDigits(seconds)}.join(QLatin1Char(':'));
}

std::optional<QString> callStartText(const QString &secondsSinceEpoch)
{
    bool isNumber = false;
    const qlonglong seconds = secondsSinceEpoch.toLongLong(&isNumber);
    // toLongLong accepts a leading plus sign, so that is refused separately.
    if (!isNumber || seconds < 0 || secondsSinceEpoch.startsWith(QLatin1Char('+')))
        return std::nullopt;
    const QDateTime start = QDateTime::fromSecsSinceEpoch(seconds).toLocalTime();
    if (!start.isValid())
        return std::nullopt;
    return QLocale::system().toString(start, QLocale::ShortFormat);
}
