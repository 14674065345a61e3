/*
 * Runs one directory search per call number and emits a name for the first entry whose number
 * matches the caller's. A match, the end of the search and a failure all lead to forget(), which
 * drops the search.
 */
#include "callernames.h"

#include "directorysearch.h"
#include "numbermatch.h"

DirectoryCallerNames::DirectoryCallerNames(QObject *parent)
    : QObject(parent)
{
}

void DirectoryCallerNames::lookUp(int callNo, const QString &number, const DirectorySettings &settings)
{
    forget(callNo);
    if (!settings.configured() || number.trimmed().isEmpty())
        return;
    auto *search = new DirectorySearch(this);
    // Stored before search() runs, because that can emit finished() at once, and forget() must
    // then find it.
    m_searches.insert(callNo, search);
    connect(search, &DirectorySearch::found, this, [this, callNo, number](const QList<DirectoryEntry> &entries) {
        for (const DirectoryEntry &entry : entries) {
            if (contacts::sameNumber(entry.number.toStdString(), number.toStdString())) {
                emit named(callNo, number, entry.name);
                forget(callNo);
                return;
            }
        }
    });
    connect(search, &DirectorySearch::finished, this, [this, callNo] { forget(callNo); });
    connect(search, &DirectorySearch::failed, this, [this, callNo] { forget(callNo); });
    search->search(settings, number);
}

void DirectoryCallerNames::forget(int callNo)
{
    // take() gives null for an unknown call, so a second forget() does nothing. Deletion is
    // deferred because this often runs inside a signal of that very search.
    if (DirectorySearch *search = m_searches.take(callNo)) {
        search->cancel();
        search->deleteLater();
    }
}
