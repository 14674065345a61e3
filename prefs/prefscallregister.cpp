/*
 * Rebuilds the call register from the store by walking the sorted groups backwards, and prunes the
 * store on the way: of 23 ordinary records, the last 20 groups are listed and the first 3 removed.
 */
#include "prefs.h"

#include "childgroups.h"

namespace {
constexpr int callRegisterLimit = 20;
}

void Prefs::loadCallRegister()
{
    const QStringList groups = sortedChildGroups(QStringLiteral("callregister/calls"));
    m_callRegister.clear();
    int kept = 0;
    for (auto group = groups.crbegin(); group != groups.crend(); ++group) {
        CallRecord record;
        record.load(*group);
        // Tested before the limit, so these records take none of the 20 places.
        if (record.callerIdNumber() == creditNumber) {
            record.remove();
        } else if (kept >= callRegisterLimit) {
            record.remove();
            ++kept;
        } else {
            m_callRegister.append(record);
            ++kept;
        }
    }
}

CallRecord Prefs::callRecord(int index) const
{
    return m_callRegister.value(index);
}
