#pragma once

#include <QObject>

class DirectorySearch;
class QCompleter;
class QModelIndex;
class QLineEdit;
class QStandardItemModel;
class QTimer;
struct DirectoryEntry;

// Searches the company directory for what is typed into a field, once typing
// pauses, and lists the people's numbers under it as they arrive; a line in
// the list says when the search is under way, found nobody or failed. The
// directory is the one stored in the settings when the search starts.
class DirectoryLookup : public QObject
{
    Q_OBJECT

public:
    explicit DirectoryLookup(QLineEdit *field);

    QCompleter *completer() const { return m_completer; }

signals:
    void picked(const QString &name, const QString &number);

private:
    void start();
    void add(const QList<DirectoryEntry> &entries);
    void showNote(const QString &text);
    void pick(const QModelIndex &index);

    QLineEdit *m_field;
    DirectorySearch *m_search;
    QStandardItemModel *m_results;
    QCompleter *m_completer;
    QTimer *m_pause;
};
