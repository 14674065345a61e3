/*
 * Turns the library's verdict on a server address into one translated sentence, or an empty string
 * when there is nothing to object to. SettingsDialog::accept calls it and keeps the dialog open on
 * a non-empty result.
 */
#include "serveraddress.h"

#include "common/server_address.h"

#include <QCoreApplication>

#include <algorithm>

QString serverAddressProblem(const QString &server)
{
    if (server.isEmpty())
        return {};
    // The library knows ASCII blanks; a pasted no-break or other Unicode
    // space is just as wrong in a host name.
    const bool unicodeBlank = std::any_of(server.cbegin(), server.cend(), [](QChar c) { return c.isSpace(); });
    // A blank found by Qt decides the case at once, so the library parses only text without white
    // space.
    switch (unicodeBlank ? iax::ServerAddressProblem::Blank : iax::parseServerAddress(server.toStdString()).problem) {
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
    // Reached only by a value that has no case above; it then counts as no problem.
    return {};
}
