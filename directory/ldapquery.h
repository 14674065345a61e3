#pragma once

#include "directoryentry.h"
#include "directorysettings.h"

#include <atomic>
#include <functional>

// How one directory search ended.
struct LdapOutcome
{
    enum class Ending { Done, Unreachable, Refused, TimedOut, Failed, Cancelled };

    Ending ending = Ending::Done;
    QString detail; // the library's words for Failed
};

// Runs one search to its end on the calling thread with OpenLDAP's client
// library: binds when a bind DN is set, then hands each entry to `found` as
// the server sends it. Gives up at the settings' timeout, counted from the
// start, and soon after `cancelled` turns true. At most maxEntries people.
LdapOutcome runLdapSearch(const DirectorySettings &settings, const QString &filter,
                          const std::function<void(const QList<DirectoryEntry> &)> &found,
                          const std::atomic<bool> &cancelled);

inline constexpr int maxDirectoryPeople = 50;
