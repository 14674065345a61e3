/*
 * Builds a Qt test program whose class declares no test functions.
 */
#include "enginetest.h"
#include "storetestmain.h"

#include <QTest>

class EngineEventsTest : public QObject
{
    Q_OBJECT
};

VESK_STORE_TEST_MAIN(EngineEventsTest)
#include "tst_engine_events.moc"
