/*
 * Each edit by the user restarts a short timer; when it runs out, the field's text goes to the
 * directory search, and the entries that come back become rows of a model shown in a completer's
 * popup. Notes share that model as disabled rows, which is how add() tells them from results.
 * Picking a result emits its name and number and leaves the field alone.
 */
#include "directorylookup.h"

#include "directorysearch.h"

#include <QAbstractItemView>
#include <QCompleter>
#include <QLineEdit>
#include <QStandardItemModel>
#include <QTimer>

namespace {

constexpr int typingPauseMilliseconds = 300;
constexpr int nameRole = Qt::UserRole;
constexpr int numberRole = Qt::UserRole + 1;

} // namespace

DirectoryLookup::DirectoryLookup(QLineEdit *field)
    : QObject(field)
    , m_field(field)
    , m_search(new DirectorySearch(this))
    , m_results(new QStandardItemModel(this))
    , m_completer(new QCompleter(m_results, this))
    , m_pause(new QTimer(this))
{
    // The list shows every row the search brought, not those that begin
    // with the typed text; the field keeps what was typed.
    m_completer->setCompletionMode(QCompleter::UnfilteredPopupCompletion);
    // QLineEdit::setCompleter would also write the picked row's whole text into the field;
    // setWidget only ties the popup to it.
    m_completer->setWidget(field);
    m_pause->setSingleShot(true);
    m_pause->setInterval(typingPauseMilliseconds);
    // textEdited is not emitted for setText, so a number filled in by code starts no search.
    connect(field, &QLineEdit::textEdited, m_pause, qOverload<>(&QTimer::start));
    connect(m_pause, &QTimer::timeout, this, &DirectoryLookup::start);
    connect(m_search, &DirectorySearch::found, this, &DirectoryLookup::add);
    connect(m_search, &DirectorySearch::finished, this, [this](int entries) {
        if (entries == 0)
            showNote(tr("Nobody in the directory matches."));
    });
    connect(m_search, &DirectorySearch::failed, this, &DirectoryLookup::showNote);
    connect(m_completer, qOverload<const QModelIndex &>(&QCompleter::activated), this, &DirectoryLookup::pick);
}

void DirectoryLookup::start()
{
    m_results->clear();
    if (m_field->text().trimmed().isEmpty()) {
        // A search still running could otherwise bring rows and reopen the popup under an empty
        // field.
        m_search->cancel();
        m_completer->popup()->hide();
        return;
    }
    const DirectorySettings directory = DirectorySettings::load();
    if (!directory.configured()) {
        showNote(tr("No directory is set (Settings, Directory)."));
        return;
    }
    // Shown before the search starts, so that an outcome reported at once replaces this note
    // instead of being wiped by it.
    showNote(tr("Searching the directory..."));
    m_search->search(directory, m_field->text());
}

void DirectoryLookup::add(const QList<DirectoryEntry> &entries)
{
    // The line that said the search was under way gives way to its results.
    if (m_results->rowCount() == 1 && !(m_results->item(0)->flags() & Qt::ItemIsEnabled))
        m_results->clear();
    for (const DirectoryEntry &entry : entries) {
        // The three-argument arg() substitutes in one pass, so a "%2" inside a name stays as it
        // is.
        auto *item = new QStandardItem(QStringLiteral("%1   %2 (%3)").arg(entry.name, entry.number, entry.kind));
        item->setData(entry.name, nameRole);
        item->setData(entry.number, numberRole);
        item->setEditable(false);
        m_results->appendRow(item);
    }
    m_completer->complete();
}

void DirectoryLookup::showNote(const QString &text)
{
    m_results->clear();
    auto *note = new QStandardItem(text);
    note->setFlags(Qt::NoItemFlags);
    m_results->appendRow(note);
    m_completer->complete();
}

void DirectoryLookup::pick(const QModelIndex &index)
{
    // Notes carry no number, so they and entries without one emit nothing.
    const QString number = index.data(numberRole).toString();
    if (!number.isEmpty())
        emit picked(index.data(nameRole).toString(), number);
}
