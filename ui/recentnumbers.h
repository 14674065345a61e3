#pragma once

#include "callrecord.h"

#include <QList>
#include <QStringList>

// The numbers the user dialled lately, to dial again: from the register's
// outgoing calls (newest first, as the register keeps them), each number
// once, at most `limit`.
QStringList recentNumbers(const QList<CallRecord> &registerNewestFirst, int limit = 10);
