#pragma once

// AES-256-GCM sealing of the secure store's file. A sealed blob is the format tag,
// a fresh 12-byte nonce, the ciphertext and the 16-byte tag; the format tag is
// also authenticated.

#include <QByteArray>

#include <optional>

namespace SecureStoreCipher {

inline constexpr int kKeySize = 32;

// 32 random bytes from the system's generator.
[[nodiscard]] QByteArray generateKey();
// Throws std::runtime_error when the key has the wrong size or encryption fails.
[[nodiscard]] QByteArray seal(const QByteArray& key, const QByteArray& plaintext);
// None when the blob is not ours, was changed, or was sealed with another key.
[[nodiscard]] std::optional<QByteArray> open(const QByteArray& key, const QByteArray& blob);

}  // namespace SecureStoreCipher
