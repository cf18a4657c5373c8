#include "core/storage/keychain_key_source.h"

#include "secure_storage/secure_storage_plugin.h"

#include <QCoroFuture>
#include <QFuture>
#include <QPromise>
#include <QTimer>

#include <memory>
#include <utility>

namespace {

constexpr const char* kNoKeychain =
    "Secure storage is unavailable: no OS keychain could be reached (on Linux a Secret Service "
    "such as GNOME Keyring or KWallet must be running)";

using Result = SecureStorageApi::Result;

[[noreturn]] void fail(const Result& result, const char* what) {
  if (result.status == SecureStorageApi::Status::unavailable) throw SecureStorageException(kNoKeychain);
  throw SecureStorageException(QStringLiteral("Secure storage: %1 failed: %2")
                                   .arg(QString::fromUtf8(what), QString::fromStdString(result.error)));
}

[[noreturn]] void failTimedOut(std::chrono::milliseconds limit) {
  throw SecureStorageException(
      QStringLiteral("Secure storage is unavailable: the OS keychain did not answer within %1 s (on Linux a "
                     "Secret Service such as GNOME Keyring or KWallet must be running and unlocked)")
          .arg(double(limit.count()) / 1000.0));
}

// One keychain call as a future: its answer, or none when the keychain has not
// answered within the limit (a Secret Service that never replies would hold the
// caller for ever). An answer after the limit is dropped. Capture by reference
// only in `start` (see plugin_call.h).
template <class Start>
QFuture<std::optional<Result>> keychainCall(std::chrono::milliseconds limit, Start start) {
  struct Pending {
    QPromise<std::optional<Result>> promise;
    bool settled = false;
    void settle(std::optional<Result> result) {
      if (settled) return;
      settled = true;
      promise.addResult(std::move(result));
      promise.finish();
    }
  };
  auto pending = std::make_shared<Pending>();
  pending->promise.start();
  QFuture<std::optional<Result>> future = pending->promise.future();
  QTimer::singleShot(limit, [pending] { pending->settle(std::nullopt); });
  start(SecureStorageApi::Callback([pending](Result result) { pending->settle(std::move(result)); }));
  return future;
}

}  // namespace

KeychainKeySource::KeychainKeySource(SecureStorageApi* keychain, QString service, QString key,
                                     std::chrono::milliseconds timeLimit)
    : m_keychain(keychain), m_service(std::move(service)), m_key(std::move(key)), m_timeLimit(timeLimit) {}

QCoro::Task<std::optional<QByteArray>> KeychainKeySource::readKey() {
  if (!m_keychain) throw SecureStorageException(kNoKeychain);
  auto* keychain = m_keychain;
  const std::chrono::milliseconds limit = m_timeLimit;
  const std::string service = m_service.toStdString();
  const std::string key = m_key.toStdString();
  // The call is started outside the awaited expression (no closure in a co_await operand).
  QFuture<std::optional<Result>> reading = keychainCall(
      limit, [&](SecureStorageApi::Callback done) { keychain->readSecret(service, key, std::move(done)); });
  const std::optional<Result> result = co_await reading;
  if (!result) failTimedOut(limit);
  if (result->status == SecureStorageApi::Status::notFound) co_return std::nullopt;
  if (result->status != SecureStorageApi::Status::ok) fail(*result, "reading the file key");
  // The key is kept as base64 text.
  co_return QByteArray::fromBase64(QByteArray::fromStdString(result->value));
}

QCoro::Task<> KeychainKeySource::writeKey(QByteArray fileKey) {
  if (!m_keychain) throw SecureStorageException(kNoKeychain);
  auto* keychain = m_keychain;
  const std::chrono::milliseconds limit = m_timeLimit;
  const std::string service = m_service.toStdString();
  const std::string key = m_key.toStdString();
  const std::string value = fileKey.toBase64().toStdString();
  QFuture<std::optional<Result>> writing = keychainCall(
      limit, [&](SecureStorageApi::Callback done) { keychain->writeSecret(service, key, value, std::move(done)); });
  const std::optional<Result> result = co_await writing;
  if (!result) failTimedOut(limit);
  if (result->status != SecureStorageApi::Status::ok) fail(*result, "storing the file key");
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
