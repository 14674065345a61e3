#pragma once

#include "calllink.h"
#include "phoneinstance.h"

#include <QList>
#include <QString>

class IaxWrapper;
class QWidget;

// Puts a call asked for from outside the window (a link, --dial, a second
// start) through the engine with the default account. Until start-up is over
// (the first-start settings dialog may be waiting for the user) calls are
// kept and dialled once it is.
class CallLauncher
{
public:
    CallLauncher(IaxWrapper *engine, QWidget *window);

    // Brings the window to the front and dials what `callText` asks for
    // (nothing when it is empty), or keeps it for the end of start-up.
    HandOverReply take(const QString &callText);

    // The phone's own --dial or link: dialled now, or at the end of start-up.
    void dial(const CallRequest &request);

    // Start-up is over: the calls kept until now are dialled.
    void startDialling();

private:
    // Why the call was not placed; empty when it was.
    QString place(const CallRequest &request);

    IaxWrapper *m_engine;
    QWidget *m_window;
    bool m_started = false;
    QList<CallRequest> m_waiting;
};

// Shows a minimised or hidden window and puts it in front of the others.
void bringToFront(QWidget *window);
