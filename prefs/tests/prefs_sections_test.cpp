/*
 * Tests the sections of Prefs against the settings store: the values of a new object, the defaults
 * of an empty store, saving and reading back, and the conversion of values of the wrong type. Most
 * tests write keys by hand or through one Prefs, load them into a Prefs and compare the getters.
 * The store is shared, so init() empties it before each test and data row; without that, leftover
 * keys would hide the defaults.
 */
#include "prefs.h"
#include "storetestmain.h"

#include <QLocale>
#include <QSettings>
#include <QTest>

#include <functional>

namespace {

using Reader = std::function<QVariant(const Prefs &)>;

// Which getter reads which key, for the conversion table.
const QMap<QString, Reader> &readers()
{
    // Looked up by wrongTypesConvert, so a key in its table must be spelled here exactly the same.
    // For an unknown key value() returns an empty function, and calling that throws. Wrapping the
    // getter's result in QVariant lets ints, bools and strings share one comparison.
    static const QMap<QString, Reader> map{
        {"/misc/maxCalls", [](const Prefs &p) { return QVariant(p.maxCalls()); }},
        {"/filters/SilenceThreshold", [](const Prefs &p) { return QVariant(p.silenceThreshold()); }},
        {"/devices/inputDevice", [](const Prefs &p) { return QVariant(p.inputDevice()); }},
        {"/devices/buzzerRing", [](const Prefs &p) { return QVariant(p.buzzerRing()); }},
        {"/devices/ringRole", [](const Prefs &p) { return QVariant(p.ringRole()); }},
        {"/session/showDialPad", [](const Prefs &p) { return QVariant(p.showDialPad()); }},
        {"/session/winPosX", [](const Prefs &p) { return QVariant(p.winPos().x()); }},
        {"/misc/CommandOnRing", [](const Prefs &p) { return QVariant(p.commandOnRing()); }},
        {"/accounts/defaultAccountId", [](const Prefs &p) { return QVariant(p.defaultAccountId()); }},
    };
    return map;
}

} // namespace

class PrefsSectionsTest : public QObject
{
    Q_OBJECT

private slots:
    void init() { QSettings().clear(); }

    // Checks the values before anything is loaded, which differ from the defaults of an empty
    // store: the window position is (0, 0) here and (20, 20) after loading, and the default
    // account id is empty here and "0" there.
    void constructedInstance()
    {
        // The owner must be declared before its child. Locals are destroyed in reverse order, so
        // prefs goes first and leaves the owner's child list; the other way round, the owner would
        // delete an object on the stack.
        QObject owner;
        Prefs prefs(&owner, "main");
        QCOMPARE(prefs.parent(), &owner);
        QCOMPARE(prefs.objectName(), QStringLiteral("main"));
        // 0x1D has echo cancelation (0x04) on and AGC (0x02) off. Loading from an empty store
        // turns both around and gives 0x1B.
        QCOMPARE(prefs.filters(), 0x1D);
        QCOMPARE(prefs.silenceThreshold(), -99);
        QCOMPARE(prefs.winPos(), QPoint(0, 0));
        QVERIFY(prefs.widgetGeometry().isNull());
        QVERIFY(prefs.defaultAccountId().isEmpty());
        prefs.refreshAudioDevices(); // the library reports no devices here
        QVERIFY(prefs.inputDeviceNames().isEmpty());
        QVERIFY(prefs.outputDeviceNames().isEmpty());
        QVERIFY(prefs.ringDeviceNames().isEmpty());
    }

    void emptyStoreDefaults()
    {
        Prefs prefs;
        prefs.loadAll();
        QVERIFY(prefs.showDialHangupButtons());
        QVERIFY(prefs.showAccountNumberCombos());
        QVERIFY(prefs.showDialPad());
        QVERIFY(prefs.showToolbar());
        QVERIFY(prefs.showCallRegister());
        // The default is the English name of the system's language, so the expected value is
        // worked out at run time and the test doesn't depend on the locale of the machine.
        QCOMPARE(prefs.preferredLanguage(), QLocale::languageToString(QLocale::system().language()));
        QCOMPARE(prefs.winPos(), QPoint(20, 20));
        const QRect geometry = prefs.widgetGeometry();
        QCOMPARE(geometry.left(), 20);
        QCOMPARE(geometry.top(), 20);
        // QRect counts its right and bottom edges as inside, so these corners make a rectangle 261
        // wide and 501 high, not 260 by 500.
        QCOMPARE(geometry.right(), 280);
        QCOMPARE(geometry.bottom(), 520);
        QCOMPARE(prefs.filters(), 0x1B);
        QCOMPARE(prefs.silenceThreshold(), -99);
        QVERIFY(!prefs.muteIncomingRing());
        QVERIFY(!prefs.muteOutgoingRing());
        QVERIFY(!prefs.docked());
        QVERIFY(!prefs.hiddenOnStartup());
        QVERIFY(prefs.connectedOnStartup());
        QVERIFY(prefs.raiseWindow());
        QCOMPARE(prefs.maxCalls(), 2); // two lines: a second call can wait
        QVERIFY(!prefs.acceptCallsFromAnyone());
        QVERIFY(!prefs.executeCommandOnRing());
        QVERIFY(prefs.commandOnRing().isEmpty());
        QCOMPARE(prefs.inputDevice(), 0);
        QCOMPARE(prefs.outputDevice(), 0);
        QCOMPARE(prefs.ringDevice(), 0);
        QVERIFY(!prefs.buzzerRing());
        QCOMPARE(prefs.defaultAccountId(), QStringLiteral("0"));
        QVERIFY(prefs.accounts().isEmpty());
        QVERIFY(prefs.callRecords().isEmpty());
        QVERIFY(prefs.contacts().isEmpty());
        QVERIFY(QSettings().allKeys().isEmpty()); // loading writes nothing
    }

    // Only the exact word opens calls to anyone; other content falls back to the strict side. The
    // number 1 is in the table because it would count as true if the key were read as a bool.
    void acceptCallsFromReadsOnlyAnyoneAsAnyone_data()
    {
        QTest::addColumn<QVariant>("stored");
        QTest::addColumn<bool>("anyone");
        QTest::newRow("anyone") << QVariant(QStringLiteral("anyone")) << true;
        QTest::newRow("servers") << QVariant(QStringLiteral("servers")) << false;
        QTest::newRow("unknown word") << QVariant(QStringLiteral("everyone")) << false;
        QTest::newRow("a number") << QVariant(1) << false;
    }

    void acceptCallsFromReadsOnlyAnyoneAsAnyone()
    {
        QFETCH(QVariant, stored);
        QFETCH(bool, anyone);
        QSettings().setValue(QStringLiteral("/misc/acceptCallsFrom"), stored);
        Prefs prefs;
        prefs.loadAll();
        QCOMPARE(prefs.acceptCallsFromAnyone(), anyone);
    }

    // A key that isn't stored keeps its default, so the rows start from 0x1B, which is noise
    // reduction 0x01, AGC 0x02, analog AGC 0x08 and comfort noise 0x10. Turning echo on adds 0x04
    // and gives 0x1F; turning AGC off takes 0x02 away and gives 0x19.
    void filterSwitches_data()
    {
        QTest::addColumn<QStringList>("offKeys");
        QTest::addColumn<QStringList>("onKeys");
        QTest::addColumn<int>("filters");
        QTest::newRow("echo on") << QStringList{} << QStringList{"EchoCancelation"} << 0x1F;
        QTest::newRow("noise reduction off") << QStringList{"NoiseReduction"} << QStringList{} << 0x1A;
        QTest::newRow("AGC off") << QStringList{"AGC"} << QStringList{} << 0x19;
        QTest::newRow("comfort noise off") << QStringList{"CNFrames"} << QStringList{} << 0x0B;
        QTest::newRow("analog AGC off") << QStringList{"AAGC"} << QStringList{} << 0x13;
        QTest::newRow("all off")
            << QStringList{"NoiseReduction", "AGC", "EchoCancelation", "CNFrames", "AAGC"}
            << QStringList{} << 0;
    }

    void filterSwitches()
    {
        QFETCH(QStringList, offKeys);
        QFETCH(QStringList, onKeys);
        QFETCH(int, filters);
        QSettings settings;
        for (const QString &key : offKeys)
            settings.setValue(QStringLiteral("/filters/") + key, false);
        for (const QString &key : onKeys)
            settings.setValue(QStringLiteral("/filters/") + key, true);
        settings.sync();

        Prefs prefs;
        prefs.loadFilters();
        QCOMPARE(prefs.filters(), filters);

        // Saved back bit by bit, the same switches come out.
        QSettings().clear();
        // The store is empty again, so a switch that saveFilters left out would read back as its
        // default. In the "all off" row that would bring bits of 0x1B back instead of 0, which is
        // why switches that are off have to be written too.
        prefs.saveFilters();
        Prefs reread;
        reread.loadFilters();
        QCOMPARE(reread.filters(), filters);
    }

    // The values are chosen to differ from the defaults, such as 4 calls against 2 and a threshold
    // of 1 against -99. A setting that isn't saved, or is saved under another key than it is read
    // from, then shows up as its default.
    void savedSectionsRoundTrip()
    {
        Prefs written;
        written.loadAll();
        written.setInputDevice(2);
        written.setOutputDevice(-1); // a device box with no current item
        written.setRingDevice(3);
        written.setBuzzerRing(true);
        written.setRingRole(QStringLiteral("event"));
        // Only noise reduction (0x01) and echo cancelation (0x04), so the mask has switches both
        // turned off and turned on compared with the default 0x1B.
        written.setFilters(0x05);
        written.setSilenceThreshold(1);
        written.setMuteIncomingRing(true);
        written.setMuteOutgoingRing(true);
        written.setDocked(true);
        written.setHiddenOnStartup(true);
        written.setConnectedOnStartup(false);
        written.setRaiseWindow(false);
        written.setMaxCalls(4);
        written.setAcceptCallsFromAnyone(true);
        written.setExecuteCommandOnRing(true);
        written.setCommandOnRing(QStringLiteral("notify-send ring"));
        written.setDefaultAccountId(QStringLiteral("Work"));
        written.setShowToolbar(false); // session values are never saved
        written.setWinPos(99, 98);
        written.saveAll();

        Prefs read;
        read.loadAll();
        QCOMPARE(read.inputDevice(), 2);
        QCOMPARE(read.outputDevice(), -1);
        QCOMPARE(read.ringDevice(), 3);
        QVERIFY(read.buzzerRing());
        QCOMPARE(read.ringRole(), QStringLiteral("event"));
        QCOMPARE(read.filters(), 0x05);
        QCOMPARE(read.silenceThreshold(), 1);
        QVERIFY(read.muteIncomingRing());
        QVERIFY(read.muteOutgoingRing());
        QVERIFY(read.docked());
        QVERIFY(read.hiddenOnStartup());
        QVERIFY(!read.connectedOnStartup());
        QVERIFY(!read.raiseWindow());
        QCOMPARE(read.maxCalls(), 4);
        QVERIFY(read.acceptCallsFromAnyone());
        // The getter gives a bool, but the store holds a word, and this exact word is what loading
        // looks for.
        QCOMPARE(QSettings().value(QStringLiteral("/misc/acceptCallsFrom")).toString(), QStringLiteral("anyone"));
        QVERIFY(read.executeCommandOnRing());
        QCOMPARE(read.commandOnRing(), QStringLiteral("notify-send ring"));
        QCOMPARE(read.defaultAccountId(), QStringLiteral("Work"));
        // The toolbar was set to false and the window moved to (99, 98) above; reading the
        // defaults here shows that neither was stored.
        QVERIFY(read.showToolbar());
        QCOMPARE(read.winPos(), QPoint(20, 20));
        QSettings settings;
        settings.beginGroup(QStringLiteral("session"));
        QVERIFY(settings.allKeys().isEmpty());
    }

    void sessionReadAsWrittenByHand()
    {
        QSettings settings;
        // QSettings drops a leading slash, so this key and the ones below with a slash belong to
        // the same group.
        settings.setValue(QStringLiteral("session/showDialHangupButtons"), false);
        settings.setValue(QStringLiteral("/session/showCallRegister"), false);
        settings.setValue(QStringLiteral("/session/preferredLanguage"), QStringLiteral("Estonian"));
        settings.setValue(QStringLiteral("/session/winPosX"), 300);
        settings.setValue(QStringLiteral("/session/winPosY"), 400);
        settings.setValue(QStringLiteral("/session/widgetGeometryLeft"), 1);
        settings.setValue(QStringLiteral("/session/widgetGeometryTop"), 2);
        settings.setValue(QStringLiteral("/session/widgetGeometryRight"), 3);
        settings.setValue(QStringLiteral("/session/widgetGeometryBottom"), 4);
        settings.sync();

        Prefs prefs;
        prefs.loadSession();
        QVERIFY(!prefs.showDialHangupButtons());
        QVERIFY(!prefs.showCallRegister());
        // This key was not written, so it must keep its default of true although others in the
        // section are stored.
        QVERIFY(prefs.showDialPad());
        QCOMPARE(prefs.preferredLanguage(), QStringLiteral("Estonian"));
        QCOMPARE(prefs.winPos(), QPoint(300, 400));
        // The four stored numbers are edges, not a position and a size, hence the QRect made from
        // two corner points: left 1, top 2, right 3, bottom 4.
        QCOMPARE(prefs.widgetGeometry(), QRect(QPoint(1, 2), QPoint(3, 4)));
    }

    // A stored value of the wrong type is converted, not replaced by the default: "many" gives 0
    // for maxCalls, not 2. Text read as a bool is true unless it is empty, "0" or "false", so
    // "yes" is true. The ring role is the exception, as an unknown word there becomes "phone".
    void wrongTypesConvert_data()
    {
        QTest::addColumn<QString>("key");
        QTest::addColumn<QVariant>("stored");
        QTest::addColumn<QVariant>("read");
        QTest::newRow("text as int") << "/misc/maxCalls" << QVariant("many") << QVariant(0);
        QTest::newRow("numeric text as int") << "/filters/SilenceThreshold" << QVariant("12") << QVariant(12);
        QTest::newRow("negative device") << "/devices/inputDevice" << QVariant("-1") << QVariant(-1);
        QTest::newRow("other text as bool") << "/devices/buzzerRing" << QVariant("yes") << QVariant(true);
        QTest::newRow("unknown ring role") << "/devices/ringRole" << QVariant("music") << QVariant("phone");
        QTest::newRow("zero text as bool") << "/session/showDialPad" << QVariant("0") << QVariant(false);
        QTest::newRow("bool as int") << "/session/winPosX" << QVariant(true) << QVariant(1);
        QTest::newRow("int as string") << "/misc/CommandOnRing" << QVariant(7) << QVariant("7");
        QTest::newRow("int as account id") << "/accounts/defaultAccountId" << QVariant(5) << QVariant("5");
    }

    void wrongTypesConvert()
    {
        QFETCH(QString, key);
        QFETCH(QVariant, stored);
        QFETCH(QVariant, read);
        QSettings().setValue(key, stored);
        Prefs prefs;
        prefs.loadAll();
        QCOMPARE(readers().value(key)(prefs), read);
    }

    // Puts one account, one contact and one call in the store, plus a plain value. If a second
    // load added to the lists instead of replacing them, each size would be 2.
    void loadAllTwiceGivesTheSame()
    {
        QSettings settings;
        settings.setValue(QStringLiteral("/accounts/Work/username"), QStringLiteral("u"));
        settings.setValue(QStringLiteral("/contacts/1700000000/contactName"), QStringLiteral("Ann"));
        settings.setValue(QStringLiteral("/callregister/calls/17000000000000000001/callerIdName"),
                          QStringLiteral("Bob"));
        settings.setValue(QStringLiteral("/misc/maxCalls"), 3);
        settings.sync();

        Prefs prefs;
        prefs.loadAll();
        // The ids are copied as strings before the second load, so the test doesn't depend on an
        // Account pointer staying valid across it.
        const QString account = prefs.account(0)->id();
        const QString call = prefs.callRecord(0).id();
        // value(0) gives a default contact when the list is empty, where at(0) would be out of
        // range; the size check below then reports the missing contact.
        const QString contact = prefs.contacts().value(0).id();
        prefs.loadAll();
        QCOMPARE(prefs.accounts().size(), 1);
        QCOMPARE(prefs.account(0)->id(), account);
        QCOMPARE(prefs.callRecords().size(), 1);
        QCOMPARE(prefs.callRecord(0).id(), call);
        QCOMPARE(prefs.contacts().size(), 1);
        QCOMPARE(prefs.contacts().value(0).id(), contact);
        QCOMPARE(prefs.maxCalls(), 3);
    }
};

VESK_STORE_TEST_MAIN(PrefsSectionsTest)
#include "prefs_sections_test.moc"
