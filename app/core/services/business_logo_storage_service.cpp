/*
 * Keeps one business logo in a process-wide memory copy backed by two files, and fetches it over
 * the network when the address asked for differs from the cached one. getLogoBytes is the main
 * path: memory first, then disk through loadLocalCachedLogo, then download and saveLogo, with the
 * local copy as the fallback. The address is stored beside the bytes because comparing it is the
 * only test of whether the logo is current.
 */
#include "core/services/business_logo_storage_service.h"

#include <QDir>
#include <QFile>
#include <QLoggingCategory>
#include <QNetworkReply>
#include <QSaveFile>
#include <QStandardPaths>

#include <stdexcept>

#ifdef Q_OS_UNIX
#include <unistd.h>
#endif

#include "core/config/api_config.h"
#include "core/network/plain_request.h"
#include "core/providers/detached_task.h"

Q_LOGGING_CATEGORY(lcLogo, "kavori.core.logo")

namespace {

// The bytes can be present without an address, when the address file could not be read; a request
// that names an address then downloads again.
struct MemoryCopy {
  std::optional<QByteArray> bytes;
  std::optional<QString> address;
};

MemoryCopy& memory() {
  static MemoryCopy copy;
  return copy;
}

// Writes the file whole and syncs it to disk before it replaces the old one.
void writeDurably(const QString& path, const QByteArray& bytes) {
  // QSaveFile writes to a temporary file and renames it in commit, so a throw before that leaves
  // the old file whole.
  QSaveFile file(path);
  if (!file.open(QIODevice::WriteOnly)) throw std::runtime_error(file.errorString().toStdString());
  // flush hands Qt's buffer to the system; without it the fsync below would miss bytes still held
  // in the process.
  if (file.write(bytes) != bytes.size() || !file.flush()) throw std::runtime_error(file.errorString().toStdString());
#ifdef Q_OS_UNIX
  ::fsync(file.handle());
#endif
  if (!file.commit()) throw std::runtime_error(file.errorString().toStdString());
}

// Downloads the bytes with a client of its own: no token, no offline gate.
QCoro::Task<QByteArray> download(QString url) {
  PlainRequest plain{QUrl(url), std::chrono::milliseconds(BusinessLogoStorageService::kTimeoutMs)};
  QNetworkReply* reply = co_await plain.get();
  if (const auto failure = plain.transportFailure()) throw std::runtime_error(failure->toStdString());
  const int status = plain.status();
  // Keeps the body of an error answer from being saved as the logo.
  if (status < 200 || status > 299) throw std::runtime_error("HTTP status " + std::to_string(status));
  co_return reply->readAll();
}

// Takes the address by value, so the coroutine owns its copy after ensureLogoCached has returned.
QCoro::Task<> fetchAndForget(std::optional<QString> address) {
  co_await BusinessLogoStorageService::getLogoBytes(std::move(address));
}

}  // namespace

QString BusinessLogoStorageService::folderPath() {
  return QDir(QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation))
      .filePath(QString::fromLatin1(kFolderName));
}

std::optional<QByteArray> BusinessLogoStorageService::memoryBytes() { return memory().bytes; }
std::optional<QString> BusinessLogoStorageService::memoryAddress() { return memory().address; }

// Leaves the files alone: while they exist, the next load brings the logo back into memory.
void BusinessLogoStorageService::clearMemory() { memory() = MemoryCopy{}; }

QCoro::Task<> BusinessLogoStorageService::init() {
  try {
    co_await loadLocalCachedLogo();
    if (memory().bytes) {
      qCInfo(lcLogo).noquote() << QStringLiteral("🚀 [LogoStorage] Preloaded local business logo into memory (%1 bytes)")
                                      .arg(memory().bytes->size());
    }
  } catch (const std::exception& e) {
    qCWarning(lcLogo).noquote() << QStringLiteral("⚠️ [LogoStorage] Error initializing logo storage: ") +
                                       QString::fromUtf8(e.what());
  }
}

QCoro::Task<std::optional<QByteArray>> BusinessLogoStorageService::loadLocalCachedLogo() {
  // A copy: QCoro 0.8 moves from a non-const lvalue given to co_return.
  if (memory().bytes) co_return std::optional<QByteArray>(memory().bytes);
  try {
    const QDir dir(folderPath());
    if (!QDir().mkpath(dir.path())) co_return std::nullopt;
    QFile logo(dir.filePath(QString::fromLatin1(kLogoFileName)));
    // An empty file counts as no logo, so a request with an address goes on to download.
    if (!logo.exists() || logo.size() == 0) co_return std::nullopt;
    if (!logo.open(QIODevice::ReadOnly)) throw std::runtime_error(logo.errorString().toStdString());
    const QByteArray bytes = logo.readAll();
    if (bytes.isEmpty()) co_return std::nullopt;
    // Set before the address is read, so the logo can still be shown when the address file is
    // absent.
    memory().bytes = bytes;
    QFile url(dir.filePath(QString::fromLatin1(kUrlFileName)));
    if (url.exists() && url.open(QIODevice::ReadOnly)) memory().address = QString::fromUtf8(url.readAll());
    co_return bytes;
  } catch (const std::exception& e) {
    qCWarning(lcLogo).noquote() << QStringLiteral("⚠️ [LogoStorage] Error loading local cached logo: ") +
                                       QString::fromUtf8(e.what());
  }
  co_return std::nullopt;
}

QCoro::Task<> BusinessLogoStorageService::saveLogo(QByteArray bytes, QString address) {
  // Memory comes first, so the new logo serves this run even when the disk write fails.
  memory().bytes = bytes;
  memory().address = address;
  try {
    const QDir dir(folderPath());
    if (!QDir().mkpath(dir.path())) throw std::runtime_error("cannot create " + dir.path().toStdString());
    // The image goes before its address. If the second write fails, the old address stays beside
    // the new image, and a request for the new address downloads again after a restart. In the
    // other order the old image would pass as the new one.
    writeDurably(dir.filePath(QString::fromLatin1(kLogoFileName)), bytes);
    writeDurably(dir.filePath(QString::fromLatin1(kUrlFileName)), address.toUtf8());
    qCInfo(lcLogo).noquote()
        << QStringLiteral("✅ [LogoStorage] Saved business logo permanently (%1 bytes)").arg(bytes.size());
  } catch (const std::exception& e) {
    qCWarning(lcLogo).noquote() << QStringLiteral("⚠️ [LogoStorage] Error saving logo to storage: ") +
                                       QString::fromUtf8(e.what());
  }
  co_return;
}

QCoro::Task<std::optional<QByteArray>> BusinessLogoStorageService::getLogoBytes(std::optional<QString> address) {
  const QString trimmed = address ? address->trimmed() : QString();
  const bool given = !trimmed.isEmpty();
  // Without an address any cached logo will do; with one, the text must equal the stored address.
  if (memory().bytes && (!given || memory().address == trimmed)) {
    co_return std::optional<QByteArray>(memory().bytes);  // a copy, never the stored value itself
  }

  std::optional<QByteArray> local = co_await loadLocalCachedLogo();
  // Compares the addresses as given, not resolved: a cached "/uploads/a.png" and the same image
  // asked for by its absolute address count as different, and the logo is downloaded again.
  if (given && (!local || memory().address != trimmed)) {
    try {
      QByteArray bytes = co_await download(resolveImageUrl(trimmed));
      // An empty body is not saved, so it cannot replace a good logo; control falls through to the
      // local copy.
      if (!bytes.isEmpty()) {
        co_await saveLogo(bytes, trimmed);
        co_return bytes;
      }
    } catch (const std::exception& e) {
      qCInfo(lcLogo).noquote() << QStringLiteral("ℹ️ [LogoStorage] Network fetch failed for logo (") +
                                      QString::fromUtf8(e.what()) + QStringLiteral("). Using local cached copy.");
    }
  }
  // After a failed download this can be the logo of an earlier address, or none when nothing was
  // cached.
  co_return local;
}

void BusinessLogoStorageService::ensureLogoCached(const std::optional<QString>& address) {
  // A blank address would make getLogoBytes merely load the disk copy, so no task is started for
  // it.
  if (!address || address->trimmed().isEmpty()) return;
  runDetached(fetchAndForget(address), "BusinessLogoStorageService::ensureLogoCached");
}

QString BusinessLogoStorageService::resolveImageUrl(const QString& address) {
  if (address.startsWith(QLatin1String("http://")) || address.startsWith(QLatin1String("https://"))) return address;
  QString base = ApiConfig::baseUrl();
  // Leaves exactly one slash at the joint: a base ending in "/api/" with "logo.png" or "/logo.png"
  // ends in "/api/logo.png".
  if (base.endsWith(QLatin1Char('/'))) base.chop(1);
  return base + (address.startsWith(QLatin1Char('/')) ? address : QLatin1Char('/') + address);
}

namespace {

// `longer` ends with `shorter` at a path boundary: the whole text, a suffix that
// starts with "/", or one that follows a "/" (so "/uploads/logo.png" and
// "https://host/uploads/logo.png" match, "go.png" does not).
bool endsWithPath(const QString& longer, const QString& shorter) {
  // Every text ends with the empty one, so that case is refused first.
  if (shorter.isEmpty() || !longer.endsWith(shorter)) return false;
  if (longer.size() == shorter.size() || shorter.startsWith(QLatin1Char('/'))) return true;
  // The character just before the suffix decides: for "/uploads/logo.png" (17) and "logo.png" (8)
  // it is index 8, a "/".
  return longer.at(longer.size() - shorter.size() - 1) == QLatin1Char('/');
}

}  // namespace

// Looks only at memory, so the answer is false until a logo and its address have been loaded or
// saved.
bool BusinessLogoStorageService::isBusinessLogoUrl(const std::optional<QString>& address) {
  if (!address) return false;
  const QString trimmed = address->trimmed();
  if (trimmed.isEmpty()) return false;
  const QString cached = memory().address.value_or(QString());
  // Only the address the cached logo came from (the profile's logo) counts; an
  // address that merely mentions "logo" is someone else's image.
  if (cached.isEmpty()) return false;
  // Either address may be the absolute one, so the suffix test runs both ways.
  return trimmed == cached || resolveImageUrl(trimmed) == resolveImageUrl(cached) || endsWithPath(trimmed, cached) ||
         endsWithPath(cached, trimmed);
}
