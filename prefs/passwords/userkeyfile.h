#pragma once

#include <QByteArray>
#include <QString>

#include <optional>

// The per-user random key that encrypts passwords when no OS password store
// answers. It lives next to the settings file, readable by the user only.
namespace UserKeyFile {

QString path();

// The key, or nothing when the file is missing, unreadable or not a key.
std::optional<QByteArray> load();

// As load(), but a missing file is first created with a fresh random key.
// A file that exists but holds no usable key is left alone: replacing it
// would make every password sealed under it unreadable for good.
std::optional<QByteArray> loadOrCreate();

} // namespace UserKeyFile
