/*
 * Builds a Qt test program whose class declares no test functions.
 */
#include "enginetest.h"
#include "storetestmain.h"

#include <QTest>

class EngineTonesTest : public QObject
{
    Q_OBJECT
};

VESK_STORE_TEST_MAIN(EngineTonesTest)
#include "tst_engine_tones.moc"
