#include "displaytexts.h"
#include "recentnumbers.h"

#include <QDateTime>
#include <QLocale>
#include <QTest>

// The start time of a register entry comes from the settings store, so any
// text may arrive; only an unsigned decimal count of seconds is shown.
class DisplayLogicTest : public QObject
{
    Q_OBJECT

private slots:
    void callStartText_data()
    {
        QTest::addColumn<QString>("stored");
        QTest::addColumn<bool>("shown");
        QTest::newRow("seconds") << "1200000000" << true;
        QTest::newRow("the epoch") << "0" << true;
        QTest::newRow("empty") << "" << false;
        QTest::newRow("words") << "soon" << false;
        QTest::newRow("trailing letters") << "12abc" << false;
        QTest::newRow("negative") << "-5" << false;
        QTest::newRow("signed") << "+5" << false;
        QTest::newRow("beyond 64 bits") << "99999999999999999999" << false;
        QTest::newRow("beyond any date") << "9223372036854775807" << false;
    }

    void callStartText()
    {
        QFETCH(QString, stored);
        QFETCH(bool, shown);
        const auto text = ::callStartText(stored);
        QCOMPARE(text.has_value(), shown);
        if (shown)
            QCOMPARE(*text, QLocale::system().toString(QDateTime::fromSecsSinceEpoch(stored.toLongLong()),
                                                       QLocale::ShortFormat));
    }

    // Calls taken are not dialled; a number dialled twice is offered once, at its newest place.
    void recentNumbersAreTheNewestDistinctDialledOnes()
    {
        const auto record = [](const char *number, bool outgoing) {
            CallRecord r;
            r.setCallerIdNumber(QString::fromLatin1(number));
            r.setOutgoing(outgoing);
            return r;
        };
        const QList<CallRecord> calls{record("600", true),  record("555", false), record("601", true),
                                      record("600", true),  record("", true),     record(" 602 ", true),
                                      record("603", true)};
        QCOMPARE(recentNumbers(calls), (QStringList{"600", "601", "602", "603"}));
        QCOMPARE(recentNumbers(calls, 2), (QStringList{"600", "601"}));
        QVERIFY(recentNumbers({}).isEmpty());
    }
};

QTEST_MAIN(DisplayLogicTest)
#include "displaylogic_test.moc"
