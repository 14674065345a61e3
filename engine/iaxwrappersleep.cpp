// The machine going to sleep and waking up. Before the sleep the calls end,
// showing why, and every server is told the phone is leaving, so nobody's
// call waits on a registration that sleeps; after it the phone registers
// again at once instead of at the next refresh.
#include "iaxwrapper.h"

#include <QTimer>

namespace {
// logind waits 5 s for a delay inhibitor unless configured otherwise; a
// server that does not answer the release is not waited for longer than this.
constexpr int releaseDeadlineMs = 3000;
}

void IaxWrapper::endCallsBecause(const QString &reason)
{
    bool any = false;
    for (auto it = m_calls.begin(); it != m_calls.end(); ++it) {
        if (it->live()) {
            it->setEndReason(reason);
            any = true;
        }
    }
    if (any)
        iaxc_dump_all_calls();
}

void IaxWrapper::prepareForSleep()
{
    if (m_asleep)
        return;
    m_asleep = true;
    m_registeredBeforeSleep = m_registered;
    endCallsBecause(tr("going to sleep"));
    m_pendingReleases = QSet<int>(m_liveRegistrations.cbegin(), m_liveRegistrations.cend());
    disconnectFromServer();
    if (m_pendingReleases.isEmpty()) {
        emit signalReadyToSleep();
        return;
    }
    m_preparingForSleep = true;
    QTimer::singleShot(releaseDeadlineMs, this, [this] { sleepReleasesDone(); });
}

void IaxWrapper::registrationReleased(int registrationId)
{
    if (m_pendingReleases.remove(registrationId) && m_pendingReleases.isEmpty())
        sleepReleasesDone();
}

void IaxWrapper::sleepReleasesDone()
{
    if (!m_preparingForSleep)
        return;
    m_preparingForSleep = false;
    m_pendingReleases.clear();
    emit signalReadyToSleep();
}

void IaxWrapper::resumeAfterSleep()
{
    if (!m_asleep)
        return;
    m_asleep = false;
    m_preparingForSleep = false;
    m_pendingReleases.clear();
    if (m_registeredBeforeSleep)
        registerWithServer();
}
