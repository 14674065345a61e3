#pragma once

#include <QString>
#include <QStringList>

// The text as an LDAP assertion value (RFC 4515): "*", "(", ")", "\" and NUL
// escaped, so typed text can never change the filter around it.
QString ldapEscaped(const QString &text);

// The filter for what was typed: a number (digits and the signs numbers are
// written with) is looked for in the number attributes by its digits after
// any "+", "00" or trunk "0" (so "030 1234567" finds "+49 30 1234567"),
// anything else in the name attributes, its words in order ("ann smi" finds
// "Anna Smith"). Empty for text with nothing to look for.
QString directoryFilter(const QString &typed, const QStringList &nameAttributes,
                        const QStringList &numberAttributes);
