#include "serveraddress.h"

#include "common/server_address.h"

#include <QCoreApplication>

QString serverAddressProblem(const QString &server)
{
    if (server.isEmpty())
        return {};
    switch (iax::parseServerAddress(server.toStdString()).problem) {
    case iax::ServerAddressProblem::None:
        return {};
    case iax::ServerAddressProblem::Blank:
        return QCoreApplication::translate("ServerAddress", "The server address must not contain blanks.");
    case iax::ServerAddressProblem::NoHost:
        return QCoreApplication::translate("ServerAddress", "The server address has no host name.");
    case iax::ServerAddressProblem::UnclosedBracket:
        return QCoreApplication::translate("ServerAddress", "The IPv6 address must end with \"]\".");
    case iax::ServerAddressProblem::AfterBracket:
        return QCoreApplication::translate("ServerAddress", "Only a port, after a colon, may follow the IPv6 address.");
    case iax::ServerAddressProblem::BadPort:
        return QCoreApplication::translate("ServerAddress",
                                           "The port after the colon must be a number from 1 to 65535.");
    }
    return {};
}
