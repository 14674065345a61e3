/*
 * Turns typed text into an LDAP filter of substring matches, one per attribute, joined by "or".
 * Text that looks like a number is cut down to its significant digits and looked for in the number
 * attributes; other text is split into words for the name attributes.
 */
#include "ldapfilter.h"

#include <QRegularExpression>

QString ldapEscaped(const QString &text)
{
    QString out;
    for (const QChar c : text) {
        // Each character is handled once, so the backslashes added here are not escaped again:
        // "a*b" gives "a\2ab".
        switch (c.unicode()) {
        case '*': out += QLatin1String("\\2a"); break;
        case '(': out += QLatin1String("\\28"); break;
        case ')': out += QLatin1String("\\29"); break;
        case '\\': out += QLatin1String("\\5c"); break;
        case 0: out += QLatin1String("\\00"); break;
        default: out += c;
        }
    }
    return out;
}

namespace {

// The part of a number that every way of writing it contains: directories
// match numbers without their spaces and dashes, and "+49 30 1234567" holds
// "301234567" but not "0301234567" or "0049...".
QString significantDigits(const QString &number)
{
    QString digits = number;
    digits.remove(QRegularExpression(QStringLiteral("[^0-9]")));
    if (number.startsWith(QLatin1Char('+')))
        return digits;
    // Tested before the single "0", or "0049 30" would keep a zero and give "04930" instead of
    // "4930".
    if (digits.startsWith(QLatin1String("00")))
        return digits.mid(2);
    return digits.startsWith(QLatin1Char('0')) ? digits.mid(1) : digits;
}

} // namespace

QString directoryFilter(const QString &typed, const QStringList &nameAttributes,
                        const QStringList &numberAttributes)
{
    // A digit must come first, after an optional "+", so "(030) 12" is treated as a name.
    static const QRegularExpression number(QStringLiteral("^\\+?[0-9][0-9 ()./-]*$"));
    const QString text = typed.simplified();
    const bool isNumber = number.match(text).hasMatch();
    const QStringList words = isNumber ? QStringList{significantDigits(text)}
                                       : text.split(QLatin1Char(' '), Qt::SkipEmptyParts);
    const QStringList &attributes = isNumber ? numberAttributes : nameAttributes;
    if (words.isEmpty() || attributes.isEmpty())
        return {};
    QStringList escaped;
    for (const QString &word : words)
        escaped.append(ldapEscaped(word));
    // "ann smi" becomes "*ann*smi*". The stars are added after escaping, so they alone act as
    // wildcards.
    const QString pattern = QLatin1Char('*') + escaped.join(QLatin1Char('*')) + QLatin1Char('*');
    QString filter = QStringLiteral("(|");
    for (const QString &attribute : attributes)
        filter += QLatin1Char('(') + attribute + QLatin1Char('=') + pattern + QLatin1Char(')');
    return filter + QLatin1Char(')');
}
