#pragma once

#include <QByteArray>

#include <optional>

// AES-256-GCM with a random 96-bit nonce. The sealed form is
// nonce (12 bytes) | ciphertext | tag (16 bytes); the associated data is
// authenticated but not stored, so a sealed value only opens with the same one.
namespace AesGcm {

inline constexpr int keySize = 32;

std::optional<QByteArray> seal(const QByteArray &key, const QByteArray &plain,
                               const QByteArray &associated);
std::optional<QByteArray> open(const QByteArray &key, const QByteArray &sealed,
                               const QByteArray &associated);

} // namespace AesGcm
