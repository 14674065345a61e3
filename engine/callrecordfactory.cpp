/*
 * Turns a default record, which already has its id and start time, into a live, unanswered call.
 */
#include "callrecordfactory.h"

CallRecord createCallRecord(const QString &accountId, const QString &callerIdName,
                            const QString &callerIdNumber, bool outgoing)
{
    CallRecord record;
    record.setAccountId(accountId);
    record.setCallerIdName(callerIdName);
    record.setCallerIdNumber(callerIdNumber);
    record.setOutgoing(outgoing);
    // Derived from the same argument, so the two directions stay opposite.
    record.setIncoming(!outgoing);
    record.setAnswered(false);
    record.setLive(true);
    return record;
}
