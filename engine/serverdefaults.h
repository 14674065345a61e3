#pragma once

#include <QString>

// Where an account registers and calls when nothing else was configured.
// Both point at the local demo server, so a first start works on one machine.
namespace ServerDefaults {

// The server a newly created account (the built-in "Default_Account") gets.
inline QString newAccountAddress() { return QStringLiteral("127.0.0.1"); }

// The server a stored account gets when its "server" key is missing.
inline QString storedAccountHostName() { return QStringLiteral("localhost"); }

} // namespace ServerDefaults
