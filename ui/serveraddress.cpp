#include "serveraddress.h"

#include <QCoreApplication>

#include <algorithm>

namespace {

QString portProblem(const QString &port)
{
    bool isNumber = false;
    const int value = port.toInt(&isNumber);
    const bool digitsOnly = !port.isEmpty()
                            && std::all_of(port.cbegin(), port.cend(), [](QChar c) { return c.isDigit(); });
    if (!digitsOnly || !isNumber || value < 1 || value > 65535)
        return QCoreApplication::translate("ServerAddress",
                                           "The port after the colon must be a number from 1 to 65535.");
    return {};
}

}  // namespace

QString serverAddressProblem(const QString &server)
{
    if (server.isEmpty())
        return {};
    if (std::any_of(server.cbegin(), server.cend(), [](QChar c) { return c.isSpace(); }))
        return QCoreApplication::translate("ServerAddress", "The server address must not contain blanks.");
    if (server.startsWith(QLatin1Char('['))) {
        const qsizetype close = server.indexOf(QLatin1Char(']'));
        if (close < 0)
            return QCoreApplication::translate("ServerAddress", "The IPv6 address must end with \"]\".");
        if (close == 1)
            return QCoreApplication::translate("ServerAddress", "The server address has no host name.");
        const QString rest = server.mid(close + 1);
        if (rest.isEmpty())
            return {};
        if (!rest.startsWith(QLatin1Char(':')))
            return QCoreApplication::translate("ServerAddress",
                                               "Only a port, after a colon, may follow the IPv6 address.");
        return portProblem(rest.mid(1));
    }
    // More than one colon without brackets is a bare IPv6 address.
    if (server.count(QLatin1Char(':')) != 1)
        return {};
    const qsizetype colon = server.indexOf(QLatin1Char(':'));
    if (colon == 0)
        return QCoreApplication::translate("ServerAddress", "The server address has no host name.");
    return portProblem(server.mid(colon + 1));
}
