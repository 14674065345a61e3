/*
 * Drives the phone through its own window and reads back what a user would see or hear. The
 * constructor sets up WAV paths in a temporary directory, storeAccount() fills the settings store,
 * and start() builds and wires the pieces over both. After that, tests click buttons by object
 * name and poll the status label while Qt's event loop runs. Helpers that look into the window
 * need build() or start() to have run first.
 */
#include "phoneundertest.h"

#include "audio/wav_file.h"
#include "iaxc.h"
#include "iaxwrapper.h"
#include "mainwindow.h"
#include "prefs.h"
#include "recorded_tone.h"

#include <QAbstractButton>
#include <QCoreApplication>
#include <QLabel>
#include <QLineEdit>
#include <QSettings>
#include <QTest>

PhoneUnderTest::PhoneUnderTest()
    : microphone_(dir_.filePath(QStringLiteral("microphone.wav")).toStdString())
    , speaker_(dir_.filePath(QStringLiteral("speaker.wav")).toStdString())
    , ring_(dir_.filePath(QStringLiteral("ring.wav")).toStdString())
{
    // The tone has to be on disk before build() names the file as the microphone.
    vesk::testing::writeToneWav(microphone_, MicrophoneHz, 20.0);
}

PhoneUnderTest::~PhoneUnderTest()
{
    // A test may already have called quit(), and so may a derived destructor, so quit() must bear
    // being run twice.
    quit();
}

void PhoneUnderTest::prepareProcess()
{
    // A default-constructed QSettings finds its store by these two names, so they must be set
    // before storeAccount() runs.
    QCoreApplication::setOrganizationName(QStringLiteral("Vesk Software"));
    QCoreApplication::setApplicationName(QStringLiteral("VeskPhone"));
    qputenv("VESK_AUDIO_DRIVER", "file");
    qputenv("VESK_PASSWORD_STORE", "file");
}

void PhoneUnderTest::storeAccount(const QString &user, const QString &password, const QString &serverText,
                                  int maxCalls, const Settings &settings)
{
    // Settings left by an earlier test in the same process go first, so loadAll() starts from an
    // empty store.
    QSettings().clear();
    Prefs prefs;
    prefs.loadAll();
    prefs.setMaxCalls(maxCalls);
    // The microphone plays a steady tone, which noise reduction and echo
    // cancellation exist to take away; the tests follow the tone, not them.
    prefs.setFilters(0);
    Account *account = prefs.currentAccountOrBuiltIn();
    account->setUsername(user);
    account->setPassword(password);
    account->setServer(serverText);
    account->save();
    // Runs after the defaults above, so a test can override the call limit or filters, and before
    // saveAll(), so its changes are stored. An empty std::function would throw if called, hence
    // the check.
    if (settings)
        settings(prefs);
    prefs.saveAll();
}

void PhoneUnderTest::build()
{
    // The names go to the library before the base class builds the pieces. They point into
    // members, which outlive the quit() in the destructor.
    iaxc_set_audio_files(microphone_.c_str(), speaker_.c_str(), ring_.c_str());
    PhoneAssembly::build();
}

void PhoneUnderTest::start()
{
    // The window doubles as the sign that build() has run, so a test may build first, adjust the
    // pieces and then start.
    if (!window)
        build();
    PhoneAssembly::start();
}

bool PhoneUnderTest::startLoggedIn(const QString &user, const QString &password, const QString &server,
                                   int maxCalls, const Settings &settings)
{
    storeAccount(user, password, server, maxCalls, settings);
    start();
    // The whole text is compared: user "bob" waits for "Logged In [ bob ]", and any other status
    // ends in false at the time limit.
    return waitForStatus(QStringLiteral("Logged In [ ") + user + QStringLiteral(" ]"));
}

void PhoneUnderTest::quit()
{
    // What the application's end (aboutToQuit) does first.
    if (window)
        window->stopTheMusic();
    end();
}

QString PhoneUnderTest::status() const
{
    return window->findChild<QLabel *>(QStringLiteral("label_StatusText"))->text();
}

QAbstractButton *PhoneUnderTest::button(const char *name) const
{
    return window->findChild<QAbstractButton *>(QLatin1String(name));
}

QString PhoneUnderTest::buttons() const
{
    // One character per button in the order listed: with just Dial and Settings enabled the result
    // is "1000010".
    QString flags;
    for (const char *name : {"pushButton_Dial", "pushButton_Drop", "pushButton_DialAnsDrop", "pushButton_HoldResume",
                             "pushButton_Credit", "pushButton_Settings", "pushButton_Phonebook"})
        flags += button(name)->isEnabled() ? QLatin1Char('1') : QLatin1Char('0');
    return flags;
}

bool PhoneUnderTest::shows(const char *name, const char *icon) const
{
    // QIcon has no equality operator, so both icons are rendered at the button's icon size and
    // compared pixel by pixel.
    const QAbstractButton *b = button(name);
    return b->icon().pixmap(b->iconSize()).toImage()
           == QIcon(QLatin1String(icon)).pixmap(b->iconSize()).toImage();
}

QString PhoneUnderTest::numberEntry() const
{
    return window->findChild<QLineEdit *>(QStringLiteral("lineEdit_TelNumber"))->text();
}

QString PhoneUnderTest::timerText() const
{
    return window->findChild<QLabel *>(QStringLiteral("label_TimerText"))->text();
}

void PhoneUnderTest::press(const QString &keys)
{
    for (const QChar key : keys) {
        // '*' leads to pushButton_Number_Star, while '5' leads to pushButton_Number_5.
        const QString suffix = key == QLatin1Char('*')   ? QStringLiteral("Star")
                               : key == QLatin1Char('#') ? QStringLiteral("Pound")
                                                         : QString(key);
        button(qPrintable(QStringLiteral("pushButton_Number_") + suffix))->click();
    }
}

void PhoneUnderTest::pressEnter()
{
    // The key goes to the window itself, not to whichever child has the focus.
    QTest::keyClick(window.get(), Qt::Key_Return);
}

bool PhoneUnderTest::waitForStatus(const QString &wanted, int timeoutMs)
{
    // The label is polled between rounds of event handling, so a status that is replaced between
    // two looks goes unseen.
    return QTest::qWaitFor([&] { return status() == wanted; }, timeoutMs);
}

bool PhoneUnderTest::waitForStatusStart(const QString &start)
{
    return QTest::qWaitFor([&] { return status().startsWith(start); }, PatienceMs);
}

QList<CallRecord> PhoneUnderTest::callRegister() const
{
    // A separate Prefs reads the stored register, so the test sees what was saved and not what the
    // engine holds in memory.
    Prefs prefs;
    prefs.loadCallRegister();
    return prefs.callRecords();
}

namespace {

std::vector<std::int16_t> recording(const std::string &path)
{
    std::vector<std::int16_t> samples;
    (void)iax::audio::readWavAt8k(path, samples);
    return samples;
}

} // namespace

std::vector<std::int16_t> PhoneUnderTest::speakerRecording() const
{
    return recording(speaker_);
}

std::vector<std::int16_t> PhoneUnderTest::ringRecording() const
{
    return recording(ring_);
}
