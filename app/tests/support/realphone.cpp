#include "realphone.h"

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


const std::string RealPhone::standardConfig = "user bob bobpw\n"
                                              "user alice alicepw\n"
                                              "extension 600 echo\n"
                                              "extension 601 tone\n"
                                              "extension 602 ring\n"
                                              "extension 603 busy\n"
                                              "extension 604 reject\n"
                                              "extension 605 congestion\n"
                                              "extension 606 busy-keep\n"
                                              "extension 607 congestion-keep\n";

RealPhone::RealPhone(const std::string &serverConfig, std::vector<std::string> serverArguments)
    : server(serverConfig, std::move(serverArguments))
    , microphone_(dir_.filePath(QStringLiteral("microphone.wav")).toStdString())
    , speaker_(dir_.filePath(QStringLiteral("speaker.wav")).toStdString())
    , ring_(dir_.filePath(QStringLiteral("ring.wav")).toStdString())
{
    vesk::testing::writeToneWav(microphone_, MicrophoneHz, 20.0);
}

RealPhone::~RealPhone()
{
    quit();
}

void RealPhone::prepareProcess()
{
    QCoreApplication::setOrganizationName(QStringLiteral("Vesk Software"));
    QCoreApplication::setApplicationName(QStringLiteral("VeskPhone"));
    qputenv("VESK_AUDIO_DRIVER", "file");
    qputenv("VESK_PASSWORD_STORE", "file");
}

QString RealPhone::serverAddress() const
{
    return QStringLiteral("127.0.0.1:%1").arg(server.port());
}

void RealPhone::storeAccount(const QString &user, const QString &password, const QString &serverText, int maxCalls,
                             const Settings &settings)
{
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
    if (settings)
        settings(prefs);
    prefs.saveAll();
}

void RealPhone::build()
{
    iaxc_set_audio_files(microphone_.c_str(), speaker_.c_str(), ring_.c_str());
    window = std::make_unique<MainWindow>();
    engine = std::make_unique<IaxWrapper>();
}

void RealPhone::start()
{
    if (!window)
        build();
    window->show();
    window->connectToEngine(engine.get());
}

bool RealPhone::startLoggedIn(int maxCalls, const Settings &settings)
{
    storeAccount(QStringLiteral("bob"), QStringLiteral("bobpw"), serverAddress(), maxCalls, settings);
    start();
    return waitForStatus(QStringLiteral("Logged In [ bob ]"));
}

void RealPhone::quit()
{
    if (window)
        QMetaObject::invokeMethod(window.get(), "stopTheMusic", Qt::DirectConnection);
    // The window's dialogs and connections go before the engine, whose end
    // shuts the library down.
    window.reset();
    engine.reset();
}

QString RealPhone::status() const
{
    return window->findChild<QLabel *>(QStringLiteral("label_StatusText"))->text();
}

QAbstractButton *RealPhone::button(const char *name) const
{
    return window->findChild<QAbstractButton *>(QLatin1String(name));
}

QString RealPhone::buttons() const
{
    QString flags;
    for (const char *name : {"pushButton_Dial", "pushButton_Drop", "pushButton_DialAnsDrop", "pushButton_HoldResume",
                             "pushButton_Credit", "pushButton_Settings", "pushButton_Phonebook"})
        flags += button(name)->isEnabled() ? QLatin1Char('1') : QLatin1Char('0');
    return flags;
}

bool RealPhone::shows(const char *name, const char *icon) const
{
    const QAbstractButton *b = button(name);
    return b->icon().pixmap(b->iconSize()).toImage()
           == QIcon(QLatin1String(icon)).pixmap(b->iconSize()).toImage();
}

QString RealPhone::numberEntry() const
{
    return window->findChild<QLineEdit *>(QStringLiteral("lineEdit_TelNumber"))->text();
}

QString RealPhone::timerText() const
{
    return window->findChild<QLabel *>(QStringLiteral("label_TimerText"))->text();
}

void RealPhone::press(const QString &keys)
{
    for (const QChar key : keys) {
        const QString suffix = key == QLatin1Char('*')   ? QStringLiteral("Star")
                               : key == QLatin1Char('#') ? QStringLiteral("Pound")
                                                         : QString(key);
        button(qPrintable(QStringLiteral("pushButton_Number_") + suffix))->click();
    }
}

void RealPhone::pressEnter()
{
    QTest::keyClick(window.get(), Qt::Key_Return);
}

bool RealPhone::waitForStatus(const QString &wanted, int timeoutMs)
{
    return QTest::qWaitFor([&] { return status() == wanted; }, timeoutMs);
}

bool RealPhone::waitForStatusStart(const QString &start)
{
    return QTest::qWaitFor([&] { return status().startsWith(start); }, PatienceMs);
}

int RealPhone::serverLines(const std::vector<std::string> &parts)
{
    return vesk::testing::countLinesWith(server.lines(), parts);
}

bool RealPhone::waitForServer(const std::vector<std::string> &parts, int count)
{
    return QTest::qWaitFor([&] { return serverLines(parts) >= count; }, PatienceMs);
}

std::vector<nlohmann::json> RealPhone::serverEvents(const std::string &event)
{
    std::vector<nlohmann::json> events;
    for (const std::string &line : server.lines()) {
        auto json = nlohmann::json::parse(line, nullptr, false);
        if (!json.is_discarded() && json.value("event", std::string()) == event)
            events.push_back(std::move(json));
    }
    return events;
}

QList<CallRecord> RealPhone::callRegister() const
{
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

std::vector<std::int16_t> RealPhone::speakerRecording() const
{
    return recording(speaker_);
}

std::vector<std::int16_t> RealPhone::ringRecording() const
{
    return recording(ring_);
}
