#pragma once

#include "callrecord.h"

// A fresh record for a call of the given account with the given party; the
// engine's createCallRecord hands over to this.
CallRecord createCallRecord(const QString &accountId, const QString &callerIdName,
                            const QString &callerIdNumber, bool outgoing);
