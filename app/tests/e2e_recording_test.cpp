#include "realphone.h"
#include "recorded_tone.h"

#include "iaxwrapper.h"
#include "mainwindow.h"

#include <sndfile.h>

#include <QAbstractButton>
#include <QDesktopServices>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QMenu>
#include <QRegularExpression>
#include <QStandardPaths>
#include <QTest>
#include <QUrl>

// Recording a call with the real phone against the test server: the file in
// the music folder holds both sides, the display marks it, the register
// keeps it and opens it; a folder that takes no file leaves the call alone.
class E2eRecordingTest : public QObject
{
    Q_OBJECT

public slots:
    // QDesktopServices hands file URLs here instead of to the desktop.
    void open(const QUrl &url) { opened.append(url); }

private slots:
    void initTestCase();
    void cleanupTestCase() { QDesktopServices::unsetUrlHandler(QStringLiteral("file")); }
    void recordsBothSidesUntilTheCallEnds();
    void aFolderThatTakesNoFileLeavesTheCallAlone_data();
    void aFolderThatTakesNoFileLeavesTheCallAlone();

private:
    QTemporaryDir music;
    QList<QUrl> opened;
};

namespace {

constexpr double ServerHz = 400;
// A number from the network that would leave the folder if taken as it is.
const std::string HostileNumber = "../../.hidden/x";

QString recordings(const QTemporaryDir &music)
{
    return music.path() + QStringLiteral("/VeskPhone");
}

// The server calls bob with its tone; answered. Returns the server's id.
int answeredCallWithTone(RealPhone &phone)
{
    phone.server.send("call bob bob " + HostileNumber);
    if (!phone.waitForServer({"\"originated\""}))
        return -1;
    const int id = phone.serverEvents("originated").back().value("id", -1);
    phone.server.send("tone " + std::to_string(id) + " " + std::to_string(static_cast<int>(ServerHz)));
    if (!phone.waitForStatusStart(QStringLiteral("Ringing [IN")))
        return -1;
    phone.pressEnter();
    return phone.waitForStatus(QStringLiteral("Connected...")) ? id : -1;
}

bool serverHearsTheMicrophone(RealPhone &phone, int id)
{
    const std::size_t before = phone.serverEvents("hears").size();
    phone.server.send("hears " + std::to_string(id) + " " + std::to_string(RealPhone::MicrophoneHz));
    return QTest::qWaitFor([&] { return phone.serverEvents("hears").size() > before; }, RealPhone::PatienceMs) &&
           phone.serverEvents("hears").back().value("share", -1.0) > 0.25;
}

bool markShows(RealPhone &phone)
{
    return phone.button("pushButton_RecordingMark")->isVisible();
}

struct Stereo {
    int rate = 0;
    int channels = 0;
    std::vector<std::int16_t> left, right;
};

Stereo readStereo(const QString &path)
{
    Stereo out;
    SF_INFO info{};
    SNDFILE *file = sf_open(QFile::encodeName(path).constData(), SFM_READ, &info);
    if (!file)
        return out;
    out.rate = info.samplerate;
    out.channels = info.channels;
    std::vector<std::int16_t> frames(static_cast<std::size_t>(info.frames) * static_cast<std::size_t>(info.channels));
    const auto got = sf_readf_short(file, frames.data(), info.frames);
    sf_close(file);
    if (info.channels == 2)
        for (sf_count_t i = 0; i < got; ++i) {
            out.left.push_back(frames[static_cast<std::size_t>(2 * i)]);
            out.right.push_back(frames[static_cast<std::size_t>(2 * i + 1)]);
        }
    return out;
}

} // namespace

void E2eRecordingTest::initTestCase()
{
    RealPhone::prepareProcess();
    // The desktop's user folders, as Qt reads them: music goes to a folder of the test's.
    const QString config = QStandardPaths::writableLocation(QStandardPaths::GenericConfigLocation);
    QDir().mkpath(config);
    QFile dirs(config + QStringLiteral("/user-dirs.dirs"));
    QVERIFY(dirs.open(QIODevice::WriteOnly | QIODevice::Truncate));
    dirs.write("XDG_MUSIC_DIR=\"" + QFile::encodeName(music.path()) + "\"\n");
    dirs.close();
    QCOMPARE(QStandardPaths::writableLocation(QStandardPaths::MusicLocation), music.path());
    QDesktopServices::setUrlHandler(QStringLiteral("file"), this, "open");
}

void E2eRecordingTest::recordsBothSidesUntilTheCallEnds()
{
    QDir(recordings(music)).removeRecursively();
    RealPhone phone;
    QVERIFY2(phone.startLoggedIn(), qPrintable(phone.status()));
    QVERIFY(!phone.button("pushButton_Record")->isEnabled());
    QVERIFY(answeredCallWithTone(phone) >= 0);
    QVERIFY(!markShows(phone));

    phone.button("pushButton_Record")->click();
    QVERIFY(markShows(phone));
    QVERIFY(phone.shows("pushButton_Record", ":/controlPad/RecOn_a.png"));
    const QStringList files = QDir(recordings(music)).entryList(QDir::Files);
    QCOMPARE(files.size(), 1);
    const QString path = recordings(music) + QLatin1Char('/') + files.front();
    // Named by date and number; the number's separators and leading dot are gone.
    QVERIFY2(QRegularExpression(QStringLiteral("^\\d{4}-\\d\\d-\\d\\d_\\d\\d-\\d\\d-\\d\\d__\\.\\._\\.hidden_x\\.wav$"))
                 .match(files.front())
                 .hasMatch(),
             qPrintable(files.front()));
    // Three seconds of the call reach the disk while it goes on (the header follows each write).
    QVERIFY(QTest::qWaitFor([&] { return QFileInfo(path).size() > 3 * 8000 * 4; }, RealPhone::PatienceMs));

    phone.button("pushButton_Drop")->click();
    QVERIFY(QTest::qWaitFor([&] { return !markShows(phone); }, RealPhone::PatienceMs));
    QVERIFY(phone.shows("pushButton_Record", ":/controlPad/Rec_a.png"));
    const qint64 ended = QFileInfo(path).size();
    QTest::qWait(300);
    QCOMPARE(QFileInfo(path).size(), ended); // nothing is written after the call

    // Left what bob said (the microphone's tone), right what the server said.
    const Stereo file = readStereo(path);
    QCOMPARE(file.channels, 2);
    QCOMPARE(file.rate, vesk::testing::RecordingRate);
    QVERIFY(file.left.size() >= std::size_t(3 * file.rate));
    const auto middle = [&](const std::vector<std::int16_t> &side) {
        return std::span(side).subspan(side.size() / 4, side.size() / 2);
    };
    using vesk::testing::powerShare;
    QVERIFY2(powerShare(middle(file.left), RealPhone::MicrophoneHz) > 0.8, "the user's side");
    QVERIFY2(powerShare(middle(file.right), ServerHz) > 0.8, "the other party's side");
    QVERIFY(powerShare(middle(file.left), ServerHz) < 0.05);
    QVERIFY(powerShare(middle(file.right), RealPhone::MicrophoneHz) < 0.05);

    // The register keeps the file; its entry on the display opens it.
    QCOMPARE(phone.callRegister().front().recording(), path);
    QVERIFY(!markShows(phone));
    phone.button("pushButton_CallRecord_Forward")->click(); // the newest entry
    QVERIFY(markShows(phone));
    std::unique_ptr<QMenu> menu(phone.window->displayMenu());
    const auto actions = menu->actions();
    QVERIFY(std::any_of(actions.begin(), actions.end(), [](QAction *a) {
        return a->text() == QStringLiteral("Open the recording") && a->isEnabled();
    }));
    phone.button("pushButton_RecordingMark")->click();
    QCOMPARE(opened, QList<QUrl>{QUrl::fromLocalFile(path)});
    opened.clear();
}

void E2eRecordingTest::aFolderThatTakesNoFileLeavesTheCallAlone_data()
{
    QTest::addColumn<QString>("folderIs");
    QTest::addColumn<QString>("status");
    // The phone runs as anyone, root too: the folders refuse for every user.
    QTest::newRow("a file in its place") << QStringLiteral("file")
                                         << QStringLiteral("Recording failed [%1]").arg(recordings(music));
    QTest::newRow("a folder that takes no file") << QStringLiteral("proc")
                                                 << QStringLiteral("Recording failed [System error");
}

void E2eRecordingTest::aFolderThatTakesNoFileLeavesTheCallAlone()
{
    QFETCH(QString, folderIs);
    QFETCH(QString, status);
    QDir(recordings(music)).removeRecursively();
    QFile::remove(recordings(music));
    if (folderIs == QLatin1String("file")) {
        QFile blocker(recordings(music));
        QVERIFY(blocker.open(QIODevice::WriteOnly));
    } else {
        QVERIFY(QFile::link(QStringLiteral("/proc/self/fdinfo"), recordings(music)));
    }
    RealPhone phone;
    QVERIFY2(phone.startLoggedIn(), qPrintable(phone.status()));
    const int id = answeredCallWithTone(phone);
    QVERIFY(id >= 0);

    phone.button("pushButton_Record")->click();
    QVERIFY2(phone.waitForStatusStart(status), qPrintable(phone.status()));
    QVERIFY(!markShows(phone));
    QVERIFY(phone.shows("pushButton_Record", ":/controlPad/Rec_a.png"));
    // The call goes on: the server still hears the microphone, and it can be hung up.
    QVERIFY(QTest::qWaitFor([&] { return serverHearsTheMicrophone(phone, id); }, RealPhone::PatienceMs));
    phone.button("pushButton_Drop")->click();
    QVERIFY2(phone.waitForStatusStart(QStringLiteral("Dropped [")), qPrintable(phone.status()));
    QVERIFY(QTest::qWaitFor([&] { return phone.callRegister().size() == 1; }, RealPhone::PatienceMs));
    QVERIFY(phone.callRegister().front().recording().isEmpty());
    QFile::remove(recordings(music));
}

QTEST_MAIN(E2eRecordingTest)
#include "e2e_recording_test.moc"
