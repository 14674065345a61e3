#pragma once

#include <QString>

// Why the library could not read `server` as HOST, HOST:PORT, [IPv6] or
// [IPv6]:PORT, in words for the user; empty when it can. An empty server is
// fine: the account then neither registers nor names a server in its calls.
QString serverAddressProblem(const QString &server);
