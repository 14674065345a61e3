// Call recording: the file is named and placed here, the library writes it.
#include "iaxwrapper.h"

#include "recordingfile.h"

#include <QDir>
#include <QFile>

namespace {
QString failedText(const QString &reason)
{
    return IaxWrapper::tr("Recording failed [%1]").arg(reason);
}
}

void IaxWrapper::startRecording(int callNo)
{
    if (m_recordings.contains(callNo) || !connectedCalls().contains(callNo))
        return;
    const QString folder = recordingsFolder();
    if (!QDir().mkpath(folder)) {
        emit signalTextMessage(failedText(folder));
        return;
    }
    const QString path =
        freeRecordingPath(folder, recordingFileName(QDateTime::currentDateTime(), m_calls[callNo].callerIdNumber()));
    // A refusal comes back as a recording event that says why.
    if (iaxc_start_recording(callNo, QFile::encodeName(path).constData()) != 0)
        return;
    m_recordings.insert(callNo, path);
    m_calls[callNo].setRecording(path);
    emit signalRecording(callNo, true);
}

void IaxWrapper::stopRecording(int callNo)
{
    if (m_recordings.contains(callNo))
        iaxc_stop_recording(callNo);
}

// Every recording ends with such an event, the ones that never started too.
void IaxWrapper::event_recording(int callNo, int outcome, const char *reason)
{
    if (outcome == IAXC_RECORDING_FAILED)
        emit signalTextMessage(failedText(QString::fromLocal8Bit(reason)));
    if (m_recordings.remove(callNo) > 0)
        emit signalRecording(callNo, false);
}
