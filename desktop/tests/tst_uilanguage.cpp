/*
 * Checks the choice of a translation against a fixed list, then the translations really built in,
 * then the texts that appear once they are installed. The first two depend only on their input and
 * the program's resources; the last reads the language to expect from the environment.
 */
#include "uilanguage.h"

#include <QTest>

// Which translation the phone loads for the desktop's languages.
class UiLanguageTest : public QObject
{
    Q_OBJECT

private slots:
    void choice_data();
    void choice();
    void builtIn();
    void installed();
};

void UiLanguageTest::choice_data()
{
    QTest::addColumn<QStringList>("desktop");
    QTest::addColumn<QString>("chosen");
    const QStringList none;
    QTest::newRow("German") << QStringList{QStringLiteral("de-DE")} << QStringLiteral("de");
    QTest::newRow("Austrian German falls back to German") << QStringList{QStringLiteral("de-AT")} << QStringLiteral("de");
    // The list under test has "pt_BR" but no plain "pt", so only the full name can match.
    QTest::newRow("a region of its own wins") << QStringList{QStringLiteral("pt_BR")} << QStringLiteral("pt_BR");
    QTest::newRow("first language without a translation is passed over")
        << QStringList{QStringLiteral("nl-NL"), QStringLiteral("fr-CA")} << QStringLiteral("fr");
    // English ends the search with an empty result, so the German after it is not reached.
    QTest::newRow("English before German stays English")
        << QStringList{QStringLiteral("en-GB"), QStringLiteral("de-DE")} << QString();
    QTest::newRow("C locale") << QStringList{QStringLiteral("C")} << QString();
    QTest::newRow("nothing known") << QStringList{QStringLiteral("ja-JP")} << QString();
    QTest::newRow("no languages") << none << QString();
}

void UiLanguageTest::choice()
{
    QFETCH(QStringList, desktop);
    QFETCH(QString, chosen);
    // Made up for this test, so the rows need not change when a translation is added to the
    // program.
    const QStringList available{QStringLiteral("de"), QStringLiteral("es"), QStringLiteral("fr"), QStringLiteral("pt_BR")};
    QCOMPARE(chooseTranslation(desktop, available), chosen);
}

void UiLanguageTest::builtIn()
{
    QStringList languages = builtInTranslations();
    // Sorted so that the comparison does not rest on the order of the listing.
    languages.sort();
    QCOMPARE(languages, (QStringList{QStringLiteral("de"), QStringLiteral("es"), QStringLiteral("fr")}));
}

// Run once with the tests' English desktop and once with VESK_EXPECTED_LANGUAGE
// and LANGUAGE set to a desktop that asks for another language.
void UiLanguageTest::installed()
{
    const QString expected = qEnvironmentVariable("VESK_EXPECTED_LANGUAGE");
    // Has to come before the translate() calls, which look only in translators already installed.
    QCOMPARE(installTranslations(*QCoreApplication::instance()), expected);
    const QString dial = QCoreApplication::translate("MainWindow", "Dial");
    // This context belongs to Qt, so the text changes only if Qt's own translation was loaded too.
    const QString cancel = QCoreApplication::translate("QPlatformTheme", "Cancel");
    if (expected.isEmpty()) {
        QCOMPARE(dial, QStringLiteral("Dial"));
        QCOMPARE(cancel, QStringLiteral("Cancel"));
    } else {
        QVERIFY2(dial != QLatin1String("Dial"), qPrintable(dial));
        // Qt's own texts come along where the system has them.
        QVERIFY2(cancel != QLatin1String("Cancel"), qPrintable(cancel));
    }
}

// Creates the QCoreApplication that installed() dereferences, without needing a display.
QTEST_GUILESS_MAIN(UiLanguageTest)
#include "tst_uilanguage.moc"
