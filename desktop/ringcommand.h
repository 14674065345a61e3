#pragma once

#include <QObject>
#include <QProcessEnvironment>
#include <QString>
#include <QStringList>

class IaxWrapper;

// The user's program for a call that starts ringing ("CommandOnRing", run
// when "ExecuteCommandOnRing" is on), started and left to itself.
//
// The caller's name and number come from the network. They never pass
// through a shell and are never the program or one of the user's own
// arguments: they follow "--" as the last two arguments, and are also in the
// environment as VESK_CALLER_NAME and VESK_CALLER_NUMBER, with control
// characters (newlines among them) taken out.
struct RingCommandLine
{
    QString program;          // empty: nothing to run
    QStringList arguments;
    QProcessEnvironment environment;
};

// `command` is the user's setting: a program and its own arguments, split as
// a shell would split words (quotes group) but without any other expansion.
RingCommandLine ringCommandLine(const QString &command, const QString &callerName, const QString &callerNumber,
                                const QProcessEnvironment &base = QProcessEnvironment::systemEnvironment());

// Caller data as it may reach the program: printable characters only.
QString withoutControlCharacters(const QString &text);

class RingCommand : public QObject
{
    Q_OBJECT

public:
    explicit RingCommand(IaxWrapper *engine);

signals:
    // A status text for the display: the program could not be started.
    void notStarted(QString status);

private:
    void ringing(int callNo);

    IaxWrapper *m_engine;
};
