#include "enginetest.h"
#include "storetestmain.h"

#include <QTest>

class EngineCallsTest : public QObject
{
    Q_OBJECT
};

VESK_STORE_TEST_MAIN(EngineCallsTest)
#include "tst_engine_calls.moc"
