/*
 * Builds the folder, name and path of a call recording as plain strings, touching the disk only to
 * ask whether a path is taken.
 */
#include "recordingfile.h"

#include <QDir>
#include <QFileInfo>
#include <QStandardPaths>

namespace {
constexpr int longestNumber = 40;
}

QString recordingsFolder()
{
    return QStandardPaths::writableLocation(QStandardPaths::MusicLocation) + QStringLiteral("/VeskPhone");
}

QString recordingFileName(const QDateTime &start, const QString &number)
{
    QString safe;
    for (const QChar c : number.left(longestNumber)) {
        const bool plain = (c.isLetterOrNumber() && c.unicode() < 128) || QStringLiteral("+#*_-.").contains(c);
        safe.append(plain ? c : QLatin1Char('_'));
    }
    // Runs after the replacement, because the cut has to see the final characters: "../a" has
    // become ".._a" and ends as "_a", while "--" ends empty and takes the fallback below.
    while (!safe.isEmpty() && (safe.front() == QLatin1Char('.') || safe.front() == QLatin1Char('-')))
        safe.remove(0, 1);
    if (safe.isEmpty())
        safe = QStringLiteral("unknown");
    return start.toString(QStringLiteral("yyyy-MM-dd_HH-mm-ss")) + QLatin1Char('_') + safe + QStringLiteral(".wav");
}

QString freeRecordingPath(const QString &folder, const QString &fileName)
{
    // Splits at the last dot, so a taken "x.wav" becomes "x-2.wav", then "x-3.wav".
    const QFileInfo name(fileName);
    QString path = QDir(folder).filePath(fileName);
    for (int n = 2; QFileInfo::exists(path); ++n)
        path = QDir(folder).filePath(name.completeBaseName() + QLatin1Char('-') + QString::number(n) + QLatin1Char('.') +
                                     name.suffix());
    return path;
}
