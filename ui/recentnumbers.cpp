/*
 * Collects the trimmed numbers of outgoing calls in register order, so a number dialled twice
 * keeps the place of its newest call.
 */
#include "recentnumbers.h"

QStringList recentNumbers(const QList<CallRecord> &registerNewestFirst, int limit)
{
    QStringList numbers;
    for (const CallRecord &record : registerNewestFirst) {
        if (numbers.size() >= limit)
            break;
        const QString number = record.callerIdNumber().trimmed();
        if (record.outgoing() && !number.isEmpty() && !numbers.contains(number))
            numbers.append(number);
    }
    return numbers;
}
