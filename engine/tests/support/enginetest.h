#pragma once

#include "fakeiaxc.h"
#include "iaxwrapper.h"
#include "prefs.h"

#include <QCoreApplication>
#include <QSettings>
#include <QStringList>
#include <QTimer>

#include <memory>

// Every test starts from an empty settings store and a stand-in library
// that has seen nothing.
inline void resetStoreAndLibrary()
{
    QSettings().clear();
    FakeIax::reset();
}

inline std::unique_ptr<IaxWrapper> freshEngine()
{
    resetStoreAndLibrary();
    return std::make_unique<IaxWrapper>();
}

// Hands an event to the engine the way the library does: through the
// installed callback on a thread of the library's own, then lets the GUI
// thread's queue deliver what the callback posted.
inline int deliver(IaxWrapper &engine, const iaxc_event &event)
{
    const int result = FakeIax::fireFromLibraryThread(event);
    QCoreApplication::sendPostedEvents(&engine, QEvent::User);
    return result;
}

inline Account *addAccount(Prefs *prefs, const QString &id, const QString &username,
                           const QString &password, const QString &server)
{
    Account *account = prefs->account(prefs->addAccount(id));
    account->setUsername(username);
    account->setPassword(password);
    account->setServer(server);
    return account;
}

// The engine's call signals as "name(args)" in the order they came.
class CallSignalLog : public QObject
{
public:
    explicit CallSignalLog(IaxWrapper *engine)
    {
        const auto add = [this](const char *name, int callNo) {
            entries.append(QLatin1String(name) + QLatin1Char('(') + QString::number(callNo)
                           + QLatin1Char(')'));
        };
        connect(engine, &IaxWrapper::signalOutgoingRinging, this,
                [add](int n) { add("signalOutgoingRinging", n); });
        connect(engine, &IaxWrapper::signalIncomingRinging, this,
                [add](int n) { add("signalIncomingRinging", n); });
        connect(engine, &IaxWrapper::signalComplete, this,
                [add](int n) { add("signalComplete", n); });
        connect(engine, &IaxWrapper::signalInactive, this,
                [add](int n) { add("signalInactive", n); });
        connect(engine, &IaxWrapper::signalBusy, this, [add](int n) { add("signalBusy", n); });
        connect(engine, &IaxWrapper::signalTransfer, this,
                [add](int n) { add("signalTransfer", n); });
        connect(engine, &IaxWrapper::signalCalling, this,
                [add](int n, const QString &) { add("signalCalling", n); });
        connect(engine, &IaxWrapper::signalAnsweredCall, this,
                [add](int n) { add("signalAnsweredCall", n); });
        connect(engine, &IaxWrapper::signalHoldCall, this,
                [add](int n) { add("signalHoldCall", n); });
        connect(engine, &IaxWrapper::signalResumedCall, this,
                [add](int n) { add("signalResumedCall", n); });
    }

    QStringList entries;
};
