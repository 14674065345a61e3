#pragma once

#include "directoryentry.h"
#include "directorysettings.h"

#include <QObject>

#include <atomic>
#include <memory>

class QThread;
struct LdapOutcome;

// Searches the company directory without ever holding up the GUI thread:
// each search runs on a thread of its own, its entries arrive by signal as
// the server sends them, and a new search makes the one before it silent.
class DirectorySearch : public QObject
{
    Q_OBJECT

public:
    explicit DirectorySearch(QObject *parent = nullptr);
    ~DirectorySearch() override;

    // Looks for what was typed; text with nothing to look for ends at once
    // with finished(0).
    void search(const DirectorySettings &settings, const QString &typed);
    void cancel();

    // The message for a search that could not be answered.
    static QString messageFor(const LdapOutcome &outcome, const DirectorySettings &settings);

signals:
    void found(const QList<DirectoryEntry> &entries);
    void finished(int entries);
    void failed(const QString &message);

private:
    void deliver(int generation, const QList<DirectoryEntry> &entries);
    void end(int generation, const LdapOutcome &outcome, const DirectorySettings &settings);

    int m_generation = 0;
    int m_count = 0;
    std::shared_ptr<std::atomic<bool>> m_cancelled;
    QList<QThread *> m_threads;
};
