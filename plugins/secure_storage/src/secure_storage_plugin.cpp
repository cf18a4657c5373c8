/*
 * Reads, writes and deletes secrets in the OS keychain, one QtKeychain job per operation. Each
 * operation creates a job, sets it up with prepare(), connects the callback to its finished signal
 * and only then starts it. The job carries the callback and deletes itself afterwards; the plug-in
 * has no state of its own, so operations may overlap.
 */
#include "secure_storage/secure_storage_plugin.h"

#include <QObject>
#include <QString>
#include <qt6keychain/keychain.h>

#include <memory>

namespace {

// Success and a missing entry return early with no error text, as neither is a failure; the other
// outcomes carry the job's own description.
SecureStorageApi::Result resultOf(const QKeychain::Job& job) {
  SecureStorageApi::Result result;
  switch (job.error()) {
    case QKeychain::NoError:
      result.status = SecureStorageApi::Status::ok;
      return result;
    case QKeychain::EntryNotFound:
      result.status = SecureStorageApi::Status::notFound;
      return result;
    case QKeychain::NoBackendAvailable:
    // A platform without keychain support looks the same to the caller as a keychain that cannot
    // be reached.
    case QKeychain::NotImplemented:
      result.status = SecureStorageApi::Status::unavailable;
      break;
    default:
      result.status = SecureStorageApi::Status::failed;
      break;
  }
  result.error = job.errorString().toStdString();
  return result;
}

// The OS keychain through QtKeychain. Never falls back to a plain-text store.
class SecureStoragePlugin final : public SecureStorageApi {
 public:
  void readSecret(const std::string& service, const std::string& key, Callback done) override {
    auto* job = new QKeychain::ReadPasswordJob(QString::fromStdString(service));
    prepare(job, key);
    // The callback is called without a test, so callers must pass one that is set.
    QObject::connect(job, &QKeychain::Job::finished, job, [done = std::move(done)](QKeychain::Job* j) {
      auto result = resultOf(*j);
      if (result.status == Status::ok) {
        // The cast holds because this handler is connected only to the ReadPasswordJob created
        // above. Reading binary data keeps zero bytes and bytes that are not valid UTF-8.
        result.value = static_cast<QKeychain::ReadPasswordJob*>(j)->binaryData().toStdString();
      }
      done(std::move(result));
    });
    job->start();
  }

  void writeSecret(const std::string& service, const std::string& key, const std::string& value,
                   Callback done) override {
    auto* job = new QKeychain::WritePasswordJob(QString::fromStdString(service));
    prepare(job, key);
    // Stored as binary to match readSecret, so the value comes back byte for byte.
    job->setBinaryData(QByteArray::fromStdString(value));
    QObject::connect(job, &QKeychain::Job::finished, job,
                     [done = std::move(done)](QKeychain::Job* j) { done(resultOf(*j)); });
    job->start();
  }

  void deleteSecret(const std::string& service, const std::string& key, Callback done) override {
    auto* job = new QKeychain::DeletePasswordJob(QString::fromStdString(service));
    prepare(job, key);
    QObject::connect(job, &QKeychain::Job::finished, job,
                     [done = std::move(done)](QKeychain::Job* j) { done(resultOf(*j)); });
    job->start();
  }

 private:
  // Must run before start(). With auto-delete on, the job is valid in its finished handler but
  // must not be kept beyond it.
  static void prepare(QKeychain::Job* job, const std::string& key) {
    job->setKey(QString::fromStdString(key));
    job->setAutoDelete(true);
    job->setInsecureFallback(false);
  }
};

}  // namespace

extern "C" void SecureStoragePluginRegisterWithRegistrar(PluginRegistrarRef registrar) {
  registrar->publish(std::make_shared<SecureStoragePlugin>());
}
