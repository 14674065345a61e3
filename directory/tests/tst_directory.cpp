/*
 * Tests the filter builder on its own, and the directory search end to end against a real slapd
 * and against loopback ports that stay silent or are closed. searchFor() turns the signals of
 * DirectorySearch into one Answer while the event loop keeps running, so a test can read as a call
 * followed by comparisons. initTestCase() starts the shared slapd before the other tests; without
 * one the whole run is skipped, including the tests that use no server.
 */
#include "directorysearch.h"
#include "ldapfilter.h"
#include "slapdprocess.h"

#include <QElapsedTimer>
#include <QSignalSpy>
#include <QTcpServer>
#include <QTest>
#include <QTimer>

namespace {

DirectorySettings settingsFor(const QString &url)
{
    DirectorySettings settings;
    settings.url = url;
    settings.baseDn = QStringLiteral("dc=example,dc=org");
    // One second keeps the silent-server test short and stays well below the 5 s that searchFor()
    // waits.
    settings.timeoutSeconds = 1;
    return settings;
}

struct Answer
{
    QStringList entries; // "name/number/kind"
    QString failure;
    bool finished = false;
};

// Entries add up over however many found signals arrive, and are sorted at the end so that a
// comparison does not depend on the order the server sends them in.
Answer searchFor(const DirectorySettings &settings, const QString &typed)
{
    DirectorySearch search;
    Answer answer;
    QObject::connect(&search, &DirectorySearch::found, [&](const QList<DirectoryEntry> &entries) {
        for (const DirectoryEntry &entry : entries)
            answer.entries << entry.name + QLatin1Char('/') + entry.number + QLatin1Char('/') + entry.kind;
    });
    // Both spies are attached before the search starts, so an ending signalled during search()
    // itself is counted too.
    QSignalSpy finished(&search, &DirectorySearch::finished);
    QSignalSpy failed(&search, &DirectorySearch::failed);
    search.search(settings, typed);
    if (!QTest::qWaitFor([&] { return !finished.isEmpty() || !failed.isEmpty(); }, 5000))
        answer.failure = QStringLiteral("no answer within 5 s");
    answer.finished = !finished.isEmpty();
    answer.failure = failed.isEmpty() ? QString() : failed.first().first().toString();
    answer.entries.sort();
    return answer;
}

} // namespace

class DirectoryTest : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase()
    {
        if (!slapd.start())
            QSKIP("no slapd to search");
    }

    void typedTextCannotChangeTheFilter_data()
    {
        QTest::addColumn<QString>("typed");
        QTest::addColumn<QString>("filter");
        QTest::newRow("name") << "Anna" << "(|(cn=*Anna*)(sn=*Anna*))";
        // Outer and repeated spaces vanish and the words are joined by wildcards, so " ann  smi "
        // matches values with "ann" somewhere before "smi".
        QTest::newRow("words in order") << " ann  smi " << "(|(cn=*ann*smi*)(sn=*ann*smi*))";
        // Characters with a meaning in filters become a backslash and two hex digits: * is \2a, (
        // is \28 and ) is \29. The equals sign stays, as it is harmless inside a value.
        QTest::newRow("filter syntax") << "*)(uid=*" << "(|(cn=*\\2a\\29\\28uid=\\2a*)(sn=*\\2a\\29\\28uid=\\2a*))";
        QTest::newRow("backslash and NUL") << QStringLiteral("a\\b") + QChar(0)
                                           << "(|(cn=*a\\5cb\\00*)(sn=*a\\5cb\\00*))";
        // Text that looks like a number is reduced to its digits, 493012345, and matched against
        // the number attributes instead of the name attributes.
        QTest::newRow("number as written") << "+49 (30) 123-45" << "(|(telephoneNumber=*493012345*)(mobile=*493012345*))";
        // Blank input gives an empty filter, not one that matches everybody.
        QTest::newRow("nothing") << "   " << "";
    }

    void typedTextCannotChangeTheFilter()
    {
        QFETCH(QString, typed);
        QFETCH(QString, filter);
        QCOMPARE(directoryFilter(typed, {"cn", "sn"}, {"telephoneNumber", "mobile"}), filter);
    }

    void findsPeopleByNameAndNumber_data()
    {
        QTest::addColumn<QString>("bindDn");
        QTest::addColumn<QString>("typed");
        QTest::addColumn<QStringList>("entries");
        // A person gives one entry per number, so Anna appears twice. The list is in sorted order,
        // "+49 1" before "+49 3", as searchFor() returns it.
        const QStringList anna{"Anna Smith/+49 170 5550000/mobile", "Anna Smith/+49 30 1234567/telephoneNumber"};
        QTest::newRow("name, anonymously") << "" << "ann smi" << anna;
        QTest::newRow("name, bound") << "cn=admin,dc=example,dc=org" << "SMITH" << anna;
        // The digits typed are 0301234567, while the stored number has 49301234567, which does not
        // contain them; the match depends on the leading zero being treated as a national prefix.
        QTest::newRow("national number") << "" << "030-123 4567" << anna;
        QTest::newRow("number, part") << "" << "30 1234-567" << anna;
        QTest::newRow("filter syntax finds nobody") << "" << "*)(cn=*" << QStringList{};
        // Only the control character goes; the printable "[31m" after it stays in the name.
        QTest::newRow("control characters removed") << "" << "evil" << QStringList{"Eve[31m Evil/0800 666/telephoneNumber"};
    }

    void findsPeopleByNameAndNumber()
    {
        QFETCH(QString, bindDn);
        QFETCH(QString, typed);
        QFETCH(QStringList, entries);
        DirectorySettings settings = settingsFor(slapd.url());
        settings.bindDn = bindDn;
        // Set for the anonymous rows as well, where the empty bind DN means that no bind takes
        // place.
        settings.password = QStringLiteral("secret");
        const Answer answer = searchFor(settings, typed);
        QVERIFY2(answer.finished, qPrintable(answer.failure));
        QCOMPARE(answer.entries, entries);
    }

    // A refused bind must end in failed, not in a finished search without entries, which would
    // look like nobody matching.
    void wrongPasswordIsReported()
    {
        DirectorySettings settings = settingsFor(slapd.url());
        settings.bindDn = QStringLiteral("cn=admin,dc=example,dc=org");
        settings.password = QStringLiteral("wrong");
        const Answer answer = searchFor(settings, QStringLiteral("anna"));
        QVERIFY(!answer.finished);
        QVERIFY2(answer.failure.contains(QStringLiteral("refused")), qPrintable(answer.failure));
        QVERIFY(answer.entries.isEmpty());
    }

    // A server that takes the connection and never answers: the window's
    // loop keeps running, and the search ends with a message at its timeout.
    void silentServerNeverFreezesTheWindow()
    {
        // The system completes the connection for a listening socket, so connecting succeeds and
        // only the missing reply can end the search.
        QTcpServer silent;
        QVERIFY(silent.listen(QHostAddress::LocalHost));
        int ticks = 0;
        QTimer ticker;
        QObject::connect(&ticker, &QTimer::timeout, [&] { ++ticks; });
        ticker.start(20);
        QElapsedTimer clock;
        clock.start();
        const Answer answer = searchFor(settingsFor(QStringLiteral("ldap://127.0.0.1:%1").arg(silent.serverPort())),
                                        QStringLiteral("anna"));
        QVERIFY2(answer.failure.contains(QStringLiteral("did not answer within 1 s")), qPrintable(answer.failure));
        QVERIFY(clock.elapsed() < 3000);
        // A 20 ms timer fires about 50 times during the 1 s timeout. Asking for 20 leaves room for
        // a slow machine, while a blocked loop would give next to none.
        QVERIFY2(ticks >= 20, qPrintable(QString::number(ticks)));
    }

    void closedPortIsUnreachable()
    {
        // Listening and closing again yields a port that was free a moment ago, so a connection to
        // it is refused at once.
        QTcpServer probe;
        QVERIFY(probe.listen(QHostAddress::LocalHost));
        const quint16 port = probe.serverPort();
        probe.close();
        const Answer answer = searchFor(settingsFor(QStringLiteral("ldap://127.0.0.1:%1").arg(port)),
                                        QStringLiteral("anna"));
        QVERIFY2(answer.failure.contains(QStringLiteral("cannot be reached")), qPrintable(answer.failure));
    }

    // Both searches start without a turn of the event loop between them, so the first is still
    // open when the second replaces it. Neither its entries nor its ending may come through.
    void aNewSearchSilencesTheOneBefore()
    {
        DirectorySearch search;
        QStringList names;
        QObject::connect(&search, &DirectorySearch::found, [&](const QList<DirectoryEntry> &entries) {
            for (const DirectoryEntry &entry : entries)
                names << entry.name;
        });
        QSignalSpy finished(&search, &DirectorySearch::finished);
        search.search(settingsFor(slapd.url()), QStringLiteral("anna"));
        search.search(settingsFor(slapd.url()), QStringLiteral("bob"));
        QTRY_COMPARE_WITH_TIMEOUT(finished.size(), 1, 5000);
        // Gives a late signal from the first search time to arrive before the count is checked a
        // second time.
        QTest::qWait(200);
        QCOMPARE(finished.size(), 1);
        QCOMPARE(names, QStringList{"Bob Jones"});
    }

private:
    SlapdProcess slapd;
};

QTEST_GUILESS_MAIN(DirectoryTest)
#include "tst_directory.moc"
