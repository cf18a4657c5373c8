#include "core/storage/keychain_key_source.h"

#include "core/providers/plugin_call.h"
#include "secure_storage/secure_storage_plugin.h"

#include <QCoroFuture>
#include <QFuture>

#include <utility>

namespace {

constexpr const char* kNoKeychain =
    "Secure storage is unavailable: no OS keychain could be reached (on Linux a Secret Service "
    "such as GNOME Keyring or KWallet must be running)";

[[noreturn]] void fail(const SecureStorageApi::Result& result, const char* what) {
  if (result.status == SecureStorageApi::Status::unavailable) throw SecureStorageException(kNoKeychain);
  throw SecureStorageException(QStringLiteral("Secure storage: %1 failed: %2")
                                   .arg(QString::fromUtf8(what), QString::fromStdString(result.error)));
}

}  // namespace

KeychainKeySource::KeychainKeySource(SecureStorageApi* keychain, QString service, QString key)
    : m_keychain(keychain), m_service(std::move(service)), m_key(std::move(key)) {}

QCoro::Task<std::optional<QByteArray>> KeychainKeySource::readKey() {
  if (!m_keychain) throw SecureStorageException(kNoKeychain);
  auto* keychain = m_keychain;
  const std::string service = m_service.toStdString();
  const std::string key = m_key.toStdString();
  const SecureStorageApi::Result result = co_await pluginCall<SecureStorageApi::Result>(
      [&](SecureStorageApi::Callback done) { keychain->readSecret(service, key, std::move(done)); });
  if (result.status == SecureStorageApi::Status::notFound) co_return std::nullopt;
  if (result.status != SecureStorageApi::Status::ok) fail(result, "reading the file key");
  // The key is kept as base64 text.
  co_return QByteArray::fromBase64(QByteArray::fromStdString(result.value));
}

QCoro::Task<> KeychainKeySource::writeKey(QByteArray fileKey) {
  if (!m_keychain) throw SecureStorageException(kNoKeychain);
  auto* keychain = m_keychain;
  const std::string service = m_service.toStdString();
  const std::string key = m_key.toStdString();
  const std::string value = fileKey.toBase64().toStdString();
  const SecureStorageApi::Result result = co_await pluginCall<SecureStorageApi::Result>(
      [&](SecureStorageApi::Callback done) { keychain->writeSecret(service, key, value, std::move(done)); });
  if (result.status != SecureStorageApi::Status::ok) fail(result, "storing the file key");
}

QCoro::Task<std::optional<QByteArray>> FixedKeySource::readKey() {
  // QCoro moves a co_returned lvalue out of where it lives: return a copy, so the
  // key is still there for the next read.
  std::optional<QByteArray> key = m_key;
  co_return key;
}

QCoro::Task<> FixedKeySource::writeKey(QByteArray key) {
  m_key = std::move(key);
  co_return;
}
