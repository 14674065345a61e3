/*
 * Runs the user's program when a call starts ringing. ringing() takes the caller from the engine's
 * call list, ringCommandLine() turns setting and caller into program, arguments and environment
 * without starting anything, and the result is started detached. An empty program stands for
 * nothing to run and ends the matter quietly.
 */
#include "ringcommand.h"

#include "iaxwrapper.h"
#include "prefs.h"

#include <QProcess>

QString withoutControlCharacters(const QString &text)
{
    QString kept;
    kept.reserve(text.size());
    for (const QChar c : text) {
        // Spaces count as printable, line breaks and tabs do not: "Bob\tLee" becomes "BobLee".
        if (c.isPrint())
            kept.append(c);
    }
    return kept;
}

RingCommandLine ringCommandLine(const QString &command, const QString &callerName, const QString &callerNumber,
                                const QProcessEnvironment &base)
{
    QStringList words = QProcess::splitCommand(command);
    if (words.isEmpty())
        return {};
    RingCommandLine line;
    line.program = words.takeFirst();
    const QString name = withoutControlCharacters(callerName);
    const QString number = withoutControlCharacters(callerNumber);
    // The setting play "my ring.wav" gives the program play with the arguments my ring.wav, --,
    // name and number. An empty name is still passed as an argument, so the number stays last.
    line.arguments = words << QStringLiteral("--") << name << number;
    line.environment = base;
    // Replaces a variable of the same name inherited from the base environment.
    line.environment.insert(QStringLiteral("VESK_CALLER_NAME"), name);
    line.environment.insert(QStringLiteral("VESK_CALLER_NUMBER"), number);
    return line;
}

RingCommand::RingCommand(IaxWrapper *engine)
    : m_engine(engine)
{
    connect(engine, &IaxWrapper::signalIncomingRinging, this, &RingCommand::ringing);
}

// Started detached: the phone neither waits for the program nor has to
// collect it when it ends, so no zombie is left whatever it does.
void RingCommand::ringing(int callNo)
{
    const Prefs *prefs = m_engine->prefs();
    if (!prefs->executeCommandOnRing())
        return;
    const CallRecord caller = m_engine->calls().value(callNo);
    const RingCommandLine line = ringCommandLine(prefs->commandOnRing(), caller.callerIdName(),
                                                 caller.callerIdNumber());
    if (line.program.isEmpty())
        return;
    QProcess process;
    process.setProgram(line.program);
    process.setArguments(line.arguments);
    process.setProcessEnvironment(line.environment);
    // A program that reads its input meets the end at once instead of sharing the phone's.
    process.setStandardInputFile(QProcess::nullDevice());
    if (!process.startDetached())
        emit notStarted(tr("Ring command failed [%1]").arg(line.program));
}
