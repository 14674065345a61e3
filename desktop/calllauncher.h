#pragma once

#include "calllink.h"

#include <QString>

class IaxWrapper;
class QWidget;

// Puts a call asked for from outside the window (a link, --dial, a second
// start) through the engine with the default account.
class CallLauncher
{
public:
    CallLauncher(IaxWrapper *engine, QWidget *window);

    // Brings the window to the front and dials what `callText` asks for
    // (nothing when it is empty). The reason when it refuses the text.
    QString take(const QString &callText);

    void dial(const CallRequest &request);

private:
    IaxWrapper *m_engine;
    QWidget *m_window;
};

// Shows a minimised or hidden window and puts it in front of the others.
void bringToFront(QWidget *window);
