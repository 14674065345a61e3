#pragma once

#include <QString>

#include <optional>

// The OS password store (Secret Service and the like, through QtKeychain).
// Every call waits for its answer in a local event loop with a time limit, so
// a missing or dead keyring costs at most one wait: after the first failure
// that is not a plain "no such entry" it is not asked again in this process.
namespace KeyringSecrets {

bool write(const QString &key, const QString &secret);

// The secret, or nothing when there is none or the store does not answer.
std::optional<QString> read(const QString &key);

void remove(const QString &key);

} // namespace KeyringSecrets
