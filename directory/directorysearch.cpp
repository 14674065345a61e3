/*
 * Runs each LDAP search on its own thread and passes the results back to the object's thread as
 * queued calls. Every search gets a generation number and a shared cancel flag: the flag stops the
 * worker, and the number discards results that were already queued when the search was replaced.
 * Signals are therefore emitted on the object's own thread, and only for the latest search.
 */
#include "directorysearch.h"

#include "ldapfilter.h"
#include "ldapquery.h"

#include <QThread>

DirectorySearch::DirectorySearch(QObject *parent)
    : QObject(parent)
{
    qRegisterMetaType<QList<DirectoryEntry>>();
}

// A thread still waiting for a silent server notices the cancel within a
// poll, or at worst when its connection attempt times out.
DirectorySearch::~DirectorySearch()
{
    // The workers post to this object, so it must outlive them: cancel first to shorten the wait,
    // then wait, then delete.
    cancel();
    for (QThread *thread : std::as_const(m_threads))
        thread->wait();
    qDeleteAll(m_threads);
}

void DirectorySearch::cancel()
{
    ++m_generation;
    if (m_cancelled)
        *m_cancelled = true;
    // Gives up only this object's share; the worker holds its own, so the flag stays valid while
    // it runs.
    m_cancelled.reset();
}

void DirectorySearch::search(const DirectorySettings &settings, const QString &typed)
{
    cancel();
    m_count = 0;
    const int generation = m_generation;
    const QString filter = directoryFilter(typed, settings.nameAttributes, settings.numberAttributes);
    if (filter.isEmpty() || !settings.configured()) {
        emit finished(0);
        return;
    }
    // A new flag each time: clearing the old one would set a cancelled worker going again.
    m_cancelled = std::make_shared<std::atomic<bool>>(false);
    // Settings and filter are captured by value, as the caller's may be gone while the thread
    // runs.
    QThread *thread = QThread::create([this, generation, settings, filter, cancelled = m_cancelled] {
        const LdapOutcome outcome = runLdapSearch(
            settings, filter,
            [this, generation](const QList<DirectoryEntry> &entries) {
                QMetaObject::invokeMethod(this, [this, generation, entries] { deliver(generation, entries); },
                                          Qt::QueuedConnection);
            },
            *cancelled);
        // Posted after the last entries to the same object, so every deliver() runs before end().
        QMetaObject::invokeMethod(this, [this, generation, outcome, settings] { end(generation, outcome, settings); },
                                  Qt::QueuedConnection);
    });
    m_threads.append(thread);
    // Runs on this object's thread, so m_threads is never touched by a worker.
    connect(thread, &QThread::finished, this, [this, thread] {
        m_threads.removeOne(thread);
        thread->deleteLater();
    });
    thread->start();
}

void DirectorySearch::deliver(int generation, const QList<DirectoryEntry> &entries)
{
    if (generation != m_generation)
        return;
    m_count += int(entries.size());
    emit found(entries);
}

void DirectorySearch::end(int generation, const LdapOutcome &outcome, const DirectorySettings &settings)
{
    if (generation != m_generation)
        return;
    // Dropped before the signals, because a slot may start a new search, whose flag must not be
    // lost.
    m_cancelled.reset();
    if (outcome.ending == LdapOutcome::Ending::Done)
        emit finished(m_count);
    else if (outcome.ending != LdapOutcome::Ending::Cancelled)
        emit failed(messageFor(outcome, settings));
}

QString DirectorySearch::messageFor(const LdapOutcome &outcome, const DirectorySettings &settings)
{
    switch (outcome.ending) {
    case LdapOutcome::Ending::Unreachable:
        return tr("The directory at %1 cannot be reached.").arg(settings.url);
    case LdapOutcome::Ending::Refused:
        return tr("The directory refused the bind DN or password.");
    case LdapOutcome::Ending::TimedOut:
        return tr("The directory did not answer within %1 s.").arg(settings.timeoutSeconds);
    case LdapOutcome::Ending::Failed:
        return tr("The directory search failed: %1").arg(outcome.detail);
    case LdapOutcome::Ending::Done:
    case LdapOutcome::Ending::Cancelled:
        break;
    }
    return {};
}
