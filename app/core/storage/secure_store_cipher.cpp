/*
 * Seals and opens byte arrays with AES-256-GCM through OpenSSL's EVP interface. seal() draws a new
 * nonce on each call and joins prefix, nonce, ciphertext and tag; open() cuts the blob at the same
 * offsets and reverses the work. A 10-byte plaintext gives 4 + 12 + 10 + 16 = 42 bytes. The two
 * report failure differently: seal() throws, while open() returns nullopt whatever the cause. No
 * cipher context is shared between calls, as each builds its own.
 */
#include "core/storage/secure_store_cipher.h"

#include <memory>
#include <openssl/evp.h>
#include <openssl/rand.h>
#include <stdexcept>

namespace SecureStoreCipher {
namespace {

// The array holds five bytes with its terminating zero, so kMagicSize, not sizeof, gives the
// length that is written and authenticated.
constexpr char kMagic[] = "KVS1";
constexpr int kMagicSize = 4;
constexpr int kNonceSize = 12;
constexpr int kTagSize = 16;

using CipherContext = std::unique_ptr<EVP_CIPHER_CTX, decltype(&EVP_CIPHER_CTX_free)>;

CipherContext newContext() { return CipherContext(EVP_CIPHER_CTX_new(), &EVP_CIPHER_CTX_free); }

const unsigned char* bytes(const QByteArray& a) { return reinterpret_cast<const unsigned char*>(a.constData()); }

}  // namespace

QByteArray generateKey() {
  QByteArray key(kKeySize, '\0');
  if (RAND_bytes(reinterpret_cast<unsigned char*>(key.data()), kKeySize) != 1) {
    throw std::runtime_error("the system's random generator failed");
  }
  return key;
}

QByteArray seal(const QByteArray& key, const QByteArray& plaintext) {
  if (key.size() != kKeySize) throw std::runtime_error("secure store key has the wrong size");
  QByteArray nonce(kNonceSize, '\0');
  if (RAND_bytes(reinterpret_cast<unsigned char*>(nonce.data()), kNonceSize) != 1) {
    throw std::runtime_error("the system's random generator failed");
  }
  auto ctx = newContext();
  QByteArray cipher(plaintext.size() + kTagSize, '\0');
  QByteArray tag(kTagSize, '\0');
  int len = 0;
  int total = 0;
  auto* out = reinterpret_cast<unsigned char*>(cipher.data());
  // The order matters: the nonce length must be set before the nonce is given, and the update with
  // no output buffer feeds the prefix in as authenticated data before the plaintext. total takes
  // len before the final call, which overwrites len. The tag can be fetched only after that call.
  const bool ok =
      ctx && EVP_EncryptInit_ex(ctx.get(), EVP_aes_256_gcm(), nullptr, nullptr, nullptr) == 1 &&
      EVP_CIPHER_CTX_ctrl(ctx.get(), EVP_CTRL_GCM_SET_IVLEN, kNonceSize, nullptr) == 1 &&
      EVP_EncryptInit_ex(ctx.get(), nullptr, nullptr, bytes(key), bytes(nonce)) == 1 &&
      EVP_EncryptUpdate(ctx.get(), nullptr, &len, reinterpret_cast<const unsigned char*>(kMagic), kMagicSize) == 1 &&
      EVP_EncryptUpdate(ctx.get(), out, &len, bytes(plaintext), int(plaintext.size())) == 1 &&
      (total = len, EVP_EncryptFinal_ex(ctx.get(), out + total, &len) == 1) &&
      EVP_CIPHER_CTX_ctrl(ctx.get(), EVP_CTRL_GCM_GET_TAG, kTagSize, tag.data()) == 1;
  if (!ok) throw std::runtime_error("encrypting the secure store failed");
  total += len;
  cipher.truncate(total);
  return QByteArray(kMagic, kMagicSize) + nonce + cipher + tag;
}

std::optional<QByteArray> open(const QByteArray& key, const QByteArray& blob) {
  if (key.size() != kKeySize) return std::nullopt;
  // Exactly 32 bytes is allowed and means an empty plaintext; anything shorter would make the
  // ciphertext length below negative.
  if (blob.size() < kMagicSize + kNonceSize + kTagSize) return std::nullopt;
  if (!blob.startsWith(QByteArray(kMagic, kMagicSize))) return std::nullopt;
  const QByteArray nonce = blob.mid(kMagicSize, kNonceSize);
  const QByteArray cipher = blob.mid(kMagicSize + kNonceSize, blob.size() - kMagicSize - kNonceSize - kTagSize);
  QByteArray tag = blob.right(kTagSize);
  auto ctx = newContext();
  QByteArray plain(cipher.size() + kTagSize, '\0');
  auto* out = reinterpret_cast<unsigned char*>(plain.data());
  int len = 0;
  int total = 0;
  // Decrypted bytes reach the buffer before the tag is checked. The final call does that check and
  // needs the tag set first, so plain must not be used unless the whole chain succeeds.
  const bool ok =
      ctx && EVP_DecryptInit_ex(ctx.get(), EVP_aes_256_gcm(), nullptr, nullptr, nullptr) == 1 &&
      EVP_CIPHER_CTX_ctrl(ctx.get(), EVP_CTRL_GCM_SET_IVLEN, kNonceSize, nullptr) == 1 &&
      EVP_DecryptInit_ex(ctx.get(), nullptr, nullptr, bytes(key), bytes(nonce)) == 1 &&
      EVP_DecryptUpdate(ctx.get(), nullptr, &len, reinterpret_cast<const unsigned char*>(kMagic), kMagicSize) == 1 &&
      EVP_DecryptUpdate(ctx.get(), out, &len, bytes(cipher), int(cipher.size())) == 1 &&
      (total = len, EVP_CIPHER_CTX_ctrl(ctx.get(), EVP_CTRL_GCM_SET_TAG, kTagSize, tag.data()) == 1) &&
      EVP_DecryptFinal_ex(ctx.get(), out + total, &len) == 1;
  if (!ok) return std::nullopt;
  total += len;
  plain.truncate(total);
  return plain;
}

}  // namespace SecureStoreCipher
