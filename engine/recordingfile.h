#pragma once

#include <QDateTime>
#include <QString>

// Where call recordings go: the user's music folder, in a folder of ours.
QString recordingsFolder();

// The file name of a recording: when it started and with whom. The number
// comes from the network, so it is reduced to characters that cannot leave
// the folder or read as an option: no separators, no leading dot or dash.
QString recordingFileName(const QDateTime &start, const QString &number);

// A path in `folder` for `fileName` that no file has yet.
QString freeRecordingPath(const QString &folder, const QString &fileName);
