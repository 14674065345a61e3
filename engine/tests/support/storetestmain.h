#pragma once

#include <QCoreApplication>
#include <QTest>

// main() for a test of the settings store: the application's organization and
// application names select the same store the phone uses (inside the test's
// own XDG_CONFIG_HOME) before the first QSettings is made.
#define VESK_STORE_TEST_MAIN(TestClass)                                              \
    int main(int argc, char *argv[])                                                 \
    {                                                                                \
        QCoreApplication app(argc, argv);                                            \
        QCoreApplication::setOrganizationName(QStringLiteral("Vesk Software"));      \
        QCoreApplication::setApplicationName(QStringLiteral("VeskPhone"));           \
        TestClass test;                                                              \
        return QTest::qExec(&test, argc, argv);                                      \
    }
