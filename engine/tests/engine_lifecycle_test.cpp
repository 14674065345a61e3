#include "enginetest.h"
#include "storetestmain.h"

#include <QSettings>
#include <QSignalSpy>
#include <QTest>

class EngineLifecycleTest : public QObject
{
    Q_OBJECT

private slots:
    // Qt Test runs this before each test function and before each data row. Tests that compare the
    // whole log without clearing it first count on it starting empty.
    void init() { resetStoreAndLibrary(); }

    void codecFormat_data()
    {
        // Column types must match the streamed values exactly, hence the iaxc_format{...} braces
        // in the rows: a bare constant of another integer type would be refused by Qt Test at run
        // time.
        QTest::addColumn<QString>("codec");
        QTest::addColumn<iaxc_format>("format");
        QTest::newRow("ilbc") << "ilbc" << iaxc_format{IAXC_FORMAT_ILBC};
        QTest::newRow("gsm") << "gsm" << iaxc_format{IAXC_FORMAT_GSM};
        QTest::newRow("alaw") << "alaw" << iaxc_format{IAXC_FORMAT_ALAW};
        QTest::newRow("ulaw") << "ulaw" << iaxc_format{IAXC_FORMAT_ULAW};
        QTest::newRow("speex") << "speex" << iaxc_format{IAXC_FORMAT_SPEEX};
        QTest::newRow("g722") << "g722" << iaxc_format{IAXC_FORMAT_G722};
        QTest::newRow("speex16") << "speex16" << iaxc_format{IAXC_FORMAT_SPEEX16};
        QTest::newRow("opus") << "opus" << iaxc_format{IAXC_FORMAT_OPUS};
        // The lookup is case sensitive: "GSM" does not find "gsm" and ends in the same µ-law
        // fallback as an empty or unknown name.
        QTest::newRow("upper case is unknown") << "GSM" << iaxc_format{IAXC_FORMAT_ULAW};
        QTest::newRow("empty") << "" << iaxc_format{IAXC_FORMAT_ULAW};
        QTest::newRow("unknown") << "g729" << iaxc_format{IAXC_FORMAT_ULAW};
    }

    void codecFormat()
    {
        QFETCH(QString, codec);
        QFETCH(iaxc_format, format);
        QCOMPARE(IaxWrapper::codecFormat(codec), format);
    }

    void constructionLoadsPrefsAndLeavesTheLibraryAlone()
    {
        // Written before the engine exists, because the constructor is what reads the stored
        // preferences.
        QSettings().setValue(QStringLiteral("misc/maxCalls"), 3);
        IaxWrapper engine(nullptr, "engine");
        QCOMPARE(engine.objectName(), QStringLiteral("engine"));
        QCOMPARE(engine.prefs()->parent(), &engine);
        QCOMPARE(engine.prefs()->maxCalls(), 3);
        // The constructor publishes the engine through this global pointer; the destructor sets it
        // back to null, as destructionShutsTheLibraryDown() checks.
        QCOMPARE(iaxWrapperInstance.load(), &engine);
        QVERIFY(!engine.isRegistered());
        QVERIFY(!engine.ringSound());
        QVERIFY(engine.calls().isEmpty());
        // Building an engine must not initialise the library; that waits for init_iax_client().
        QVERIFY(FakeIax::log().filter(QStringLiteral("iaxc_initialize")).isEmpty());
    }

    void initialiseWithCallSlotsAndFormats()
    {
        IaxWrapper engine;
        QSignalSpy fatal(&engine, &IaxWrapper::fatalError);
        QVERIFY(engine.init_iax_client());
        // The order matters as well as the arguments: the application's audio identity is set
        // before iaxc_initialize, while the formats, the statistics interval and the device query
        // follow it.
        QCOMPARE(FakeIax::log(),
                 QStringList({"iaxc_set_audio_application(VeskPhone,com.vesk_software.VeskPhone,veskphone,phone)",
                              "iaxc_initialize(0,2)", "iaxc_set_formats(2,1550)", "iaxc_set_netstat_interval(2)",
                              "iaxc_audio_devices_get()"}));
        QCOMPARE(fatal.count(), 0);
    }

    void failedInitialisationIsOneFatalErrorAndNoFormats()
    {
        IaxWrapper engine;
        QSignalSpy fatal(&engine, &IaxWrapper::fatalError);
        // The result has to be set before init_iax_client(), which reads it as the return value of
        // iaxc_initialize. A negative value makes it return false, emit one fatalError and go no
        // further to the formats.
        FakeIax::results().initialize = -1;
        QVERIFY(!engine.init_iax_client());
        QCOMPARE(fatal.count(), 1);
        QCOMPARE(fatal.at(0).at(0).toString(), QStringLiteral("cannot initialize iaxclient!\n"));
        QVERIFY(FakeIax::log("iaxc_set_formats").isEmpty());
    }

    // A thread started first could raise events while no callback is in place to take them.
    void startInstallsTheCallbackBeforeTheThread()
    {
        IaxWrapper engine;
        engine.start_iax_client();
        QCOMPARE(FakeIax::log(), QStringList({"iaxc_set_event_callback()",
                                              "iaxc_start_processing_thread()"}));
    }

    // The caller gets no return value checked here; the fatalError signal is how a failed thread
    // start shows.
    void failedThreadStartIsAFatalError()
    {
        IaxWrapper engine;
        QSignalSpy fatal(&engine, &IaxWrapper::fatalError);
        FakeIax::results().startProcessingThread = -1;
        engine.start_iax_client();
        QCOMPARE(fatal.count(), 1);
        QCOMPARE(fatal.at(0).at(0).toString(), QStringLiteral("cannot start processing thread!\n"));
    }

    void registeringAgainKeepsOneProcessingThread()
    {
        IaxWrapper engine;
        engine.registerWithServer();
        engine.registerWithServer();
        // The second registration must find the thread already running. Passing a name to log()
        // narrows it to the calls of that function, so the other registration traffic does not
        // count.
        QCOMPARE(FakeIax::log("iaxc_start_processing_thread").size(), 1);

        // Once stopped, registering starts it again.
        engine.unregisterFromServer();
        engine.registerWithServer();
        // The log was not cleared in between, so 2 is one start before the stop and one after it.
        QCOMPARE(FakeIax::log("iaxc_start_processing_thread").size(), 2);
    }

    // The one-second pause lies between dropping the calls and stopping the thread, which leaves
    // the library time to report the ends while its thread still runs. The three calls are made
    // even though this engine was never started.
    void stopDropsCallsPausesThenStopsTheThread()
    {
        IaxWrapper engine;
        engine.stop_iax_client();
        QCOMPARE(FakeIax::log(), QStringList({"iaxc_dump_all_calls()", "iaxc_millisleep(1000)",
                                              "iaxc_stop_processing_thread()"}));
    }

    // At quit the event loop has ended: the end the library reported for a
    // dropped call is taken all the same, and a call it did not report in
    // time is recorded as ended. Each reaches the register once.
    void callsUpAtQuitReachTheRegister()
    {
        IaxWrapper engine;
        engine.start_iax_client();
        for (int callNo : {0, 1}) {
            // The slot is filled by hand, as no dialling happens here; the state event then makes
            // the call active and answered.
            engine.calls()[callNo] = engine.createCallRecord("acc", "Bob", QString::number(600 + callNo), true);
            deliver(engine, FakeIax::stateEvent(callNo, IAXC_CALL_STATE_ACTIVE | IAXC_CALL_STATE_OUTGOING
                                                            | IAXC_CALL_STATE_COMPLETE));
        }
        // Created after both calls are up, so it counts nothing but their endings.
        QSignalSpy inactive(&engine, &IaxWrapper::signalInactive);
        // Fired from another thread and not delivered here, so the end of call 0 is still waiting
        // when stop_iax_client() is called. Call 1 gets no such event at all.
        FakeIax::fireFromLibraryThread(FakeIax::stateEvent(0, IAXC_CALL_STATE_FREE));

        engine.stop_iax_client();
        // One signal for each call: call 0 from its waiting event, call 1 from the stop itself. A
        // count of 3 would mean that a call was ended twice.
        QCOMPARE(inactive.count(), 2);
        QSettings settings;
        settings.beginGroup(QStringLiteral("callregister/calls"));
        QStringList numbers;
        for (const QString &id : settings.childGroups()) {
            numbers << settings.value(id + QStringLiteral("/callerIdNumber")).toString();
            QVERIFY(settings.value(id + QStringLiteral("/callEndTime")).toString() != QLatin1String("0"));
        }
        // The groups are listed by record id, which need not follow the order of the calls, so the
        // numbers are sorted before comparing. A call stored twice would make the list longer than
        // two.
        numbers.sort();
        QCOMPARE(numbers, QStringList({"600", "601"}));
        QVERIFY(!engine.callInProgress());
    }

    void destructionShutsTheLibraryDown()
    {
        {
            // The inner block ends the engine's life before the checks, and clearing the log
            // inside it leaves just what the destructor does.
            IaxWrapper engine;
            FakeIax::clearLog();
        }
        QCOMPARE(FakeIax::log(), QStringList{"iaxc_shutdown()"});
        QVERIFY(!iaxWrapperInstance.load());
    }

    void configureCall_data()
    {
        QTest::addColumn<QString>("codec");
        QTest::addColumn<QString>("callerId");
        QTest::addColumn<QString>("encryption");
        QTest::addColumn<QStringList>("expected");
        // The account's codec first, then the others in the default order
        // (an unknown name stands for µ-law).
        const auto calls = [](const QString &callerId, const QString &codec, int encryption = IAXC_ENCRYPTION_OFFERED) {
            QStringList order{QString::number(IaxWrapper::codecFormat(codec))};
            for (const QString &name : Account::defaultCodecs())
                if (name != codec)
                    order.append(QString::number(IaxWrapper::codecFormat(name)));
            // The fixed numbers mirror what configureCall() sets below: caller number 5550100,
            // threshold -40, devices 4, 5 and 6 for input, output and ring, and 21 as the three
            // filter flags joined by OR. Change them in both places.
            return QStringList{
                QStringLiteral("iaxc_set_callerid(%1,5550100)").arg(callerId),
                QStringLiteral("iaxc_set_format_preference(%1)").arg(order.join(QLatin1Char(' '))),
                QStringLiteral("iaxc_set_encryption(%1)").arg(encryption),
                QStringLiteral("iaxc_set_filters(21)"),
                QStringLiteral("iaxc_set_silence_threshold(float:-40)"),
                QStringLiteral("iaxc_audio_devices_set(4,5,6)"),
                QStringLiteral("iaxc_set_audio_output(0)"),
            };
        };
        QTest::newRow("speex") << "speex" << "Alice" << "offered" << calls("Alice", "speex");
        // An empty caller id is still sent, giving "iaxc_set_callerid(,5550100)", rather than the
        // call being left out.
        QTest::newRow("gsm, empty caller id") << "gsm" << "" << "offered" << calls("", "gsm");
        QTest::newRow("opus") << "opus" << "Bob" << "offered" << calls("Bob", "opus");
        QTest::newRow("unknown codec") << "GSM" << "Bob" << "offered" << calls("Bob", "GSM");
        QTest::newRow("encryption off") << "ulaw" << "Bob" << "off" << calls("Bob", "ulaw", IAXC_ENCRYPTION_OFF);
        QTest::newRow("encryption required") << "ulaw" << "Bob" << "required"
                                             << calls("Bob", "ulaw", IAXC_ENCRYPTION_REQUIRED);
    }

    void configureCall()
    {
        QFETCH(QString, codec);
        QFETCH(QString, callerId);
        QFETCH(QString, encryption);
        QFETCH(QStringList, expected);

        IaxWrapper engine;
        Prefs *prefs = engine.prefs();
        // A first account with other settings makes sure that index 1 really picks the second one.
        addAccount(prefs, "first", "u", "p", "127.0.0.1");
        Account *second = addAccount(prefs, "second", "u", "p", "127.0.0.1");
        second->setCodec(codec);
        second->setCallerId(callerId);
        second->setCallerIdNumber(QStringLiteral("5550100"));
        second->setEncryption(encryption);
        prefs->setFilters(IAXC_FILTER_DENOISE | IAXC_FILTER_ECHO | IAXC_FILTER_CN);
        prefs->setSilenceThreshold(-40);
        prefs->setInputDevice(4);
        prefs->setOutputDevice(5);
        prefs->setRingDevice(6);
        // Leaves out whatever the setup above may have logged, so that the log holds the work of
        // configureCall() alone.
        FakeIax::clearLog();

        engine.configureCall(1);
        QCOMPARE(FakeIax::log(), expected);
    }

    void configureCallOutsideTheAccountListDoesNothing()
    {
        IaxWrapper engine;
        addAccount(engine.prefs(), "only", "u", "p", "127.0.0.1");
        FakeIax::clearLog();
        // With one account the valid index is 0, so 1 lies just past the end and -1 before the
        // start. Neither may reach the library.
        engine.configureCall(1);
        engine.configureCall(-1);
        QVERIFY(FakeIax::log().isEmpty());
    }
};

// The class with Q_OBJECT is defined in a .cpp, so the moc output has to be included after it, as
// below.
VESK_STORE_TEST_MAIN(EngineLifecycleTest)
#include "engine_lifecycle_test.moc"
