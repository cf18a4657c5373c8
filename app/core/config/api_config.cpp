/*
 * Keeps two process-wide settings, the back end's address and the reply size limit, and builds the
 * endpoint paths. Both settings live in function-local statics that the public getters and setters
 * reach by reference. Each address passes through the same normalisation, so it ends without a
 * slash and can be joined to paths that start with one. The paths hold no host, and ids enter them
 * through segment().
 */
#include "core/config/api_config.h"

#include <QByteArray>
#include <QDebug>
#include <QUrl>

namespace {

QString normalized(QString url) {
  url = url.trimmed();
  while (url.endsWith(QLatin1Char('/'))) url.chop(1);
  return url;
}

QString configuredBaseUrl() {
  const QByteArray fromEnv = qgetenv("KAVORI_API_BASE_URL");
  // A variable holding only white space counts as unset, but the value itself is trimmed in
  // normalized().
  if (!fromEnv.trimmed().isEmpty()) return normalized(QString::fromUtf8(fromEnv));
  return normalized(QStringLiteral(KAVORI_DEFAULT_API_BASE_URL));
}

QString& baseUrlStorage() {
  // The environment is read at the first use; a later change to it is picked up only through
  // initialize().
  static QString value = configuredBaseUrl();
  return value;
}

qint64& replyLimitStorage() {
  static qint64 value = ApiConfig::kDefaultReplyLimit;
  return value;
}

// Only the id is encoded. Prefix and suffix go in as written, so they must bring their own
// slashes: "/api/v1/locations/", "a/b" and "/stock" give "/api/v1/locations/a%2Fb/stock".
QString withId(const char* prefix, const QString& id, const char* suffix = "") {
  return QString::fromUtf8(prefix) + ApiConfig::segment(id) + QString::fromUtf8(suffix);
}

}  // namespace

QString ApiConfig::baseUrl() { return baseUrlStorage(); }

void ApiConfig::setBaseUrl(QString url) { baseUrlStorage() = normalized(std::move(url)); }

qint64 ApiConfig::replyLimit() { return replyLimitStorage(); }

void ApiConfig::setReplyLimit(qint64 bytes) { replyLimitStorage() = bytes > 0 ? bytes : kDefaultReplyLimit; }

QCoro::Task<> ApiConfig::initialize() {
  // Replaces an address set earlier with setBaseUrl(). QCoro tasks start at once, so it is in
  // place when the call returns, even before the task is awaited.
  setBaseUrl(configuredBaseUrl());
  qInfo().noquote() << QStringLiteral("🔌 ApiConfig: Running in RELEASE mode. Base URL set to Production: ") + baseUrl();
  co_return;
}

// Percent-encoding yields plain ASCII, so Latin-1 loses nothing. Pass the raw id: an encoded one
// would be encoded again, "%2F" becoming "%252F".
QString ApiConfig::segment(const QString& id) { return QString::fromLatin1(QUrl::toPercentEncoding(id)); }

QString ApiConfig::path(const QStringList& segments) {
  QString out;
  for (const QString& s : segments) out += QLatin1Char('/') + segment(s);
  // An empty list gives the root path.
  return out.isEmpty() ? QStringLiteral("/") : out;
}

QString ApiConfig::businessDetail(const QString& id) { return withId("/api/v1/business/", id); }
QString ApiConfig::updatePdfSettings(const QString& id) { return withId("/api/v1/business/", id, "/pdf-settings"); }
QString ApiConfig::updateRepairConfig(const QString& id) { return withId("/api/v1/business/", id, "/repair-config"); }
QString ApiConfig::pdfTemplateDetail(const QString& id) { return withId("/api/v1/pdf-templates/", id); }
QString ApiConfig::employeeDetail(const QString& id) { return withId("/api/v1/employees/", id); }
QString ApiConfig::locationDetail(const QString& id) { return withId("/api/v1/locations/", id); }
QString ApiConfig::locationStock(const QString& id) { return withId("/api/v1/locations/", id, "/stock"); }
QString ApiConfig::locationDefault(const QString& id) { return withId("/api/v1/locations/", id, "/default"); }
QString ApiConfig::readNotification(const QString& id) { return withId("/api/v1/notification/", id, "/read"); }
QString ApiConfig::stockTransferDetail(const QString& id) { return withId("/api/v1/stock-transfers/", id); }
QString ApiConfig::stockTransferDispatch(const QString& id) {
  return withId("/api/v1/stock-transfers/", id, "/dispatch");
}
QString ApiConfig::stockTransferConfirmTransit(const QString& id) {
  return withId("/api/v1/stock-transfers/", id, "/confirm-transit");
}
QString ApiConfig::stockTransferReceive(const QString& id) {
  return withId("/api/v1/stock-transfers/", id, "/receive");
}
QString ApiConfig::stockTransferCancel(const QString& id) { return withId("/api/v1/stock-transfers/", id, "/cancel"); }
