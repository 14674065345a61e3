#pragma once

#include "account.h"
#include "mainwindow.h"
#include "prefs.h"
#include "modaldialogs.h"
#include "recordingengine.h"

#include <QApplication>
#include <QSettings>

#include <memory>

// A handset window wired to a recording engine over a fresh settings store.
// The store holds one account, "alice", so start-up opens no dialog unless
// a test stores an account without a user name.
struct WiredWindow
{
    std::unique_ptr<MainWindow> window;
    std::unique_ptr<RecordingEngine> engine;

    static void useTheApplicationStore()
    {
        QCoreApplication::setOrganizationName(QStringLiteral("Vesk Software"));
        QCoreApplication::setApplicationName(QStringLiteral("VeskPhone"));
    }

    static void storeAccount(const QString &username)
    {
        QSettings().clear();
        Prefs prefs;
        prefs.loadAll();
        Account *account = prefs.currentAccountOrBuiltIn();
        account->setUsername(username);
        account->save();
        prefs.saveAll();
    }

    // Builds the window and the engine as start-up does and wires them.
    void start()
    {
        window = std::make_unique<MainWindow>();
        engine = std::make_unique<RecordingEngine>();
        window->show();
        window->connectToEngine(engine.get());
    }

    ~WiredWindow()
    {
        // The window's dialogs and connections go before the engine.
        window.reset();
    }

    Account *currentAccount() const { return engine->prefs()->findAccount(engine->prefs()->defaultAccountId()); }

    template <typename T>
    T *find(const char *name) const
    {
        return window->findChild<T *>(QLatin1String(name));
    }
};
