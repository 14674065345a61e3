/*
 * Checks parseCommandLine() without starting a phone. A table of argument lists covers the
 * outcomes Run, PrintAndExit and Fail, and a separate test looks into the call that a link or a
 * dialled number carries.
 */
#include "commandline.h"

#include <QTest>

// What the phone does with its arguments before any window exists.
class CommandLineTest : public QObject
{
    Q_OBJECT

private slots:
    void outcomes_data();
    void outcomes();
    void linkAndDialCarryTheirCall();
};

using Action = CommandLine::Action;
// Lets the enum be a column of the test table, which handles its values by meta type.
Q_DECLARE_METATYPE(CommandLine::Action)

void CommandLineTest::outcomes_data()
{
    QTest::addColumn<QStringList>("arguments");
    QTest::addColumn<Action>("action");
    // A fragment the text has to contain, not the whole of it, so the wording around it can change
    // freely.
    QTest::addColumn<QString>("textHolds");
    QTest::newRow("nothing") << QStringList{} << Action::Run << "";
    QTest::newRow("version") << QStringList{"--version"} << Action::PrintAndExit << "VeskPhone 0.";
    QTest::newRow("help") << QStringList{"--help"} << Action::PrintAndExit << "--dial";
    QTest::newRow("help names the link") << QStringList{"-h"} << Action::PrintAndExit << "iax:";
    QTest::newRow("unknown option") << QStringList{"--bogus"} << Action::Fail << "bogus";
    QTest::newRow("dial without number") << QStringList{"--dial"} << Action::Fail << "dial";
    QTest::newRow("malformed link") << QStringList{"iax:pbx.example.com"} << Action::Fail << "cannot dial";
    QTest::newRow("bad number") << QStringList{"--dial", "6 0"} << Action::Fail << "cannot dial";
    QTest::newRow("not a link") << QStringList{"600"} << Action::Fail << "--dial";
    // Spaces are accepted inside a tel link, while the "bad number" row shows that --dial turns
    // them down.
    QTest::newRow("tel link") << QStringList{"tel:+1 555 0100"} << Action::Run << "";
    QTest::newRow("callto link") << QStringList{"callto:600"} << Action::Run << "";
    QTest::newRow("malformed tel link") << QStringList{"tel:1+2"} << Action::Fail << "cannot dial";
    QTest::newRow("other scheme") << QStringList{"sip:bob@pbx.example.com"} << Action::Fail << "tel:";
    QTest::newRow("two links") << QStringList{"iax:a/1", "iax:b/2"} << Action::Fail << "one";
    // A link and --dial each name a call, so together they fail just as two links do.
    QTest::newRow("link and dial") << QStringList{"iax:a/1", "--dial", "2"} << Action::Fail << "one";
}

void CommandLineTest::outcomes()
{
    // The names given to QFETCH must match the column names in outcomes_data().
    QFETCH(QStringList, arguments);
    QFETCH(Action, action);
    QFETCH(QString, textHolds);
    // The parser expects the program's name first, as in argv, so the rows leave it out and it is
    // added here.
    const CommandLine result = parseCommandLine(QStringList{"veskphone"} + arguments);
    QCOMPARE(result.action, action);
    QVERIFY2(result.text.contains(textHolds), qPrintable(result.text));
    // Stopping or failing must not leave a call behind. Run is not checked here, as it is also the
    // outcome of a plain start without a call.
    if (action != Action::Run)
        QVERIFY(!result.call);
}

void CommandLineTest::linkAndDialCarryTheirCall()
{
    const CommandLine link = parseCommandLine({"veskphone", "iax:bob@pbx.example.com/600"});
    QCOMPARE(link.action, Action::Run);
    QCOMPARE(link.callText, QStringLiteral("iax:bob@pbx.example.com/600"));
    // QVERIFY leaves the function on failure, so the next line never reads a host that is not
    // there.
    QVERIFY(link.call && link.call->host);
    QCOMPARE(link.call->host->host, QStringLiteral("pbx.example.com"));

    const CommandLine dial = parseCommandLine({"veskphone", "--dial", "600"});
    QCOMPARE(dial.action, Action::Run);
    // callText keeps what the user gave, here the bare number and above the whole link.
    QCOMPARE(dial.callText, QStringLiteral("600"));
    // A dialled number names no host; that is what tells it from a link in the parsed call.
    QVERIFY(dial.call && !dial.call->host);
    QCOMPARE(dial.call->number, QStringLiteral("600"));

    QVERIFY(!parseCommandLine({"veskphone"}).call);
}

QTEST_MAIN(CommandLineTest)
#include "commandline_test.moc"
