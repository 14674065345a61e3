/*
 * Drives a real main window, wired to an engine that writes requests down, through start-up,
 * settings, phone book and fatal errors. A test first puts a known account in the settings store,
 * or empties it, then starts the window and compares the drained request list with what it
 * expects. The calls that open a dialog wait until it closes, so the handler that answers it is
 * armed beforehand with whenModalOpens. Saved results are checked through a fresh Prefs, which
 * reads the store instead of the engine's copy in memory.
 */
#include "contactsdialog.h"
#include "settingsdialog.h"
#include "support/wiredwindow.h"

#include <QEventLoop>
#include <QLabel>
#include <QLineEdit>
#include <QMessageBox>
#include <QPushButton>
#include <QTest>

#include <cstdlib>

// Start-up and shutdown of the telephony, the fatal-error path, and the
// round trips to the settings dialog and the phone book.
class StartupTest : public QObject
{
    Q_OBJECT

private slots:
    // Qt Test runs this once before the tests and cleanup() after each one, even a failed one; the
    // tests themselves run in the order declared here.
    void initTestCase();
    void cleanup();
    void firstStartAsksForTheAccountFirst_data();
    void firstStartAsksForTheAccountFirst();
    void failedInitialisationEndsTheApplication();
    void settingsRoundTrip();
    void phoneBookCallDialsTheChosenNumber();
    // Last: once the application has been told to exit, no later event loop
    // of this thread would run.
    void fatalErrorWhileRunningEndsWithAFailure();

private:
    // Empty between tests: a test fills it through start() or by hand, and cleanup() empties it
    // again.
    WiredWindow phone;
};

void StartupTest::initTestCase()
{
    // A default-built QSettings finds its store by the organization and application names, so they
    // are set before any test touches it.
    WiredWindow::useTheApplicationStore();
}

void StartupTest::cleanup()
{
    // The window goes first because it is connected to the engine and must not outlive it.
    phone.window.reset();
    phone.engine.reset();
}

void StartupTest::firstStartAsksForTheAccountFirst_data()
{
    QTest::addColumn<QStringList>("typed");  // one user name per opening; "-" cancels
    // One "register" comes from start-up itself and one more from each OK, named or not: "" then
    // "bob" are two OKs, so three in all, while a cancel leaves just the first.
    QTest::addColumn<QStringList>("requests");
    QTest::newRow("OK with a name") << QStringList{"bob"} << QStringList{"init", "register", "register"};
    QTest::newRow("cancel") << QStringList{"-"} << QStringList{"init", "register"};
    QTest::newRow("OK without a name asks again") << QStringList{"", "bob"}
                                                  << QStringList{"init", "register", "register", "register"};
}

void StartupTest::firstStartAsksForTheAccountFirst()
{
    QFETCH(QStringList, typed);
    QFETCH(QStringList, requests);
    // With no account stored at all, start-up has to fall back on the built-in one, whose user
    // name is empty.
    QSettings().clear();
    // Each opening takes the next name; the dialogs all open inside start().
    int openings = 0;
    // A named std::function, so that the handler can arm itself again; it captures by reference,
    // which holds because the dialogs close before start() returns.
    std::function<void(SettingsDialog *)> answer = [&](SettingsDialog *dialog) {
        const QString name = typed.value(openings++);
        // A handler serves one opening, so the next is armed before this dialog closes, and only
        // while names remain: for "" and "bob", 1 < 2 arms a second and 2 < 2 stops.
        if (openings < typed.size())
            whenModalOpens<SettingsDialog>(answer);
        if (name == QLatin1String("-")) {
            dialog->cancelButton->click();
            return;
        }
        dialog->lineEdit_Username->setText(name);
        dialog->okButton->click();
    };
    whenModalOpens<SettingsDialog>(answer);
    phone.start();
    QCOMPARE(phone.engine->takeRequests(), requests);
    const bool named = typed.last() != QLatin1String("-");
    QCOMPARE(phone.currentAccount()->username(), named ? typed.last() : QString());

    Prefs stored;
    stored.loadAll();
    // Asking again must fill in the same account, not add another.
    QCOMPARE(stored.accounts().size(), 1);
    QCOMPARE(stored.accounts().first()->id(), QStringLiteral("Default_Account"));
    QCOMPARE(stored.accounts().first()->username(), named ? typed.last() : QString());
}

void StartupTest::failedInitialisationEndsTheApplication()
{
    WiredWindow::storeAccount(QString());
    // Built by hand because start() connects the engine as soon as it exists, and initSucceeds
    // must be false before that.
    phone.window = std::make_unique<MainWindow>();
    phone.engine = std::make_unique<RecordingEngine>();
    phone.engine->initSucceeds = false;
    phone.window->show();
    QString shown;
    whenModalOpens<QMessageBox>([&shown](QMessageBox *box) {
        shown = box->windowTitle() + QLatin1Char('|') + box->text();
        box->accept();
    });
    // Has to precede the call that logs it; the test also fails if this exact text never arrives.
    // The engine supplies only the middle sentence, the window the rest.
    QTest::ignoreMessage(QtCriticalMsg, "Error message:cannot initialize iaxclient!\n\nApplication will exit!\n");
    phone.window->connectToEngine(phone.engine.get());
    QCOMPARE(shown, QStringLiteral("Veskphone|Error message:cannot initialize iaxclient!\n\nApplication will exit!\n"));
    QVERIFY(phone.window->endedByFatalError());
    QVERIFY(!phone.window->isVisible());
    // Neither the settings dialog for the empty user name nor a registration.
    QCOMPARE(phone.engine->takeRequests(), QStringList{"init"});
    QVERIFY(!phone.window->findChild<SettingsDialog *>());
}

// A fatal error while the event loop runs (the processing thread cannot
// start after a settings change) ends the loop with a failure, not success.
void StartupTest::fatalErrorWhileRunningEndsWithAFailure()
{
    WiredWindow::storeAccount(QStringLiteral("alice"));
    phone.start();
    whenModalOpens<QMessageBox>([](QMessageBox *box) { box->accept(); });
    QTest::ignoreMessage(QtCriticalMsg, "Error message:cannot start processing thread!\n\nApplication will exit!\n");
    // Queued so that the error is emitted once loop.exec() runs; an exit requested before then
    // would not end the loop. The engine as context drops the call if it is destroyed first.
    QTimer::singleShot(0, phone.engine.get(), [this] {
        emit phone.engine->fatalError(QStringLiteral("cannot start processing thread!\n"));
    });
    QEventLoop loop;
    // An ordinary quit would return 0 here, so the code tells the two endings apart.
    QCOMPARE(loop.exec(), EXIT_FAILURE);
    QVERIFY(phone.window->endedByFatalError());
}

void StartupTest::settingsRoundTrip()
{
    WiredWindow::storeAccount(QStringLiteral("alice"));
    phone.start();
    // Drops the "init" and "register" of start-up, so later comparisons see only what the settings
    // button causes.
    phone.engine->takeRequests();
    QPushButton *settings = phone.find<QPushButton>("pushButton_Settings");

    // Cancel stores nothing and registers nothing, but the edits stay in the dialog.
    whenModalOpens<SettingsDialog>([](SettingsDialog *dialog) {
        QCOMPARE(dialog->lineEdit_Username->text(), QStringLiteral("alice"));
        dialog->lineEdit_Username->setText(QStringLiteral("carol"));
        dialog->checkBox_SilenceSuppression->setChecked(true);
        dialog->cancelButton->click();
    });
    settings->click();
    QCOMPARE(phone.engine->takeRequests(), QStringList{});
    QCOMPARE(phone.currentAccount()->username(), QStringLiteral("alice"));

    whenModalOpens<SettingsDialog>([](SettingsDialog *dialog) {
        // This time nothing is edited: the name and the ticked box are both left from the
        // cancelled opening, and OK alone stores them.
        QCOMPARE(dialog->lineEdit_Username->text(), QStringLiteral("carol"));
        dialog->okButton->click();
    });
    settings->click();
    QCOMPARE(phone.engine->takeRequests(), QStringList{"register"});
    // The ticked silence suppression box arrives as a threshold of 1, in the engine's settings and
    // below in the store.
    QCOMPARE(phone.engine->prefs()->silenceThreshold(), 1);
    Prefs stored;
    stored.loadAll();
    QCOMPARE(stored.findAccount(stored.defaultAccountId())->username(), QStringLiteral("carol"));
    QCOMPARE(stored.silenceThreshold(), 1);
    // Two openings, one dialog: the window reuses it, which is why the cancelled edits survived.
    QCOMPARE(phone.window->findChildren<SettingsDialog *>().size(), 1);
}

void StartupTest::phoneBookCallDialsTheChosenNumber()
{
    WiredWindow::storeAccount(QStringLiteral("alice"));
    phone.start();
    phone.engine->takeRequests();
    whenModalOpens<ContactsDialog>([](ContactsDialog *dialog) {
        dialog->lineEdit_ContactName->setText(QStringLiteral("Dora"));
        dialog->lineEdit_ContactNumber->setText(QStringLiteral("0404"));
        dialog->pushButton_AddContact->click();
        // Calls the contact just added, without closing the book in between.
        dialog->pushButton_Call->click();
    });
    phone.find<QPushButton>("pushButton_Phonebook")->click();
    // The fields are account, contact name and number; the name is passed empty although the book
    // knows it as Dora.
    QCOMPARE(phone.engine->takeRequests(), QStringList{"dial Default_Account||0404"});
    QCOMPARE(phone.find<QLineEdit>("lineEdit_TelNumber")->text(), QStringLiteral("0404"));
    // The window read the contacts again, so the new name shows.
    QCOMPARE(phone.find<QLabel>("label_ContactName")->text(), QStringLiteral("Dora"));

    // Closing the phone book any other way does nothing.
    whenModalOpens<ContactsDialog>([](ContactsDialog *dialog) { dialog->reject(); });
    phone.find<QPushButton>("pushButton_Phonebook")->click();
    QCOMPARE(phone.engine->takeRequests(), QStringList{});
    // The phone book, too, is one dialog used for both openings.
    QCOMPARE(phone.window->findChildren<ContactsDialog *>().size(), 1);
}

QTEST_MAIN(StartupTest)
#include "startup_test.moc"
