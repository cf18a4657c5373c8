#pragma once

// The back end's base address and the endpoint paths that several features share.
//
// baseUrl(): the scheme and host of the back end without a trailing slash. It is
// read from the environment variable KAVORI_API_BASE_URL when that is set, else
// from the build's default (KAVORI_DEFAULT_API_BASE_URL). Tests point it at their
// test back end with setBaseUrl() before the first ApiClient is created.
//
// Paths: record ids are percent-encoded as one path segment each, so an id can
// never add segments or a query ("a/b" becomes "a%2Fb"). Build other id paths with
// path() or segment():
//   ApiConfig::path({"api", "v1", "invoices", id, "payments"})  -> "/api/v1/invoices/<id>/payments"
//   "/api/v1/invoices/" + ApiConfig::segment(id)
//
// Reply limits: no reply body is read past replyLimit() bytes (the back-end
// client and every plain request abort the reply and fail). The largest replies
// are catalogue pages, about 1.3 MB for 1,000 products; calls whose replies are
// small (sign-in, permissions, the clock, the token refresh) ask for
// kSmallReplyLimit through their request options.

#include <QCoroTask>
#include <QString>
#include <QStringList>
#include <QtGlobal>

class ApiConfig {
 public:
  [[nodiscard]] static QString baseUrl();
  static void setBaseUrl(QString url);  // trailing slashes are dropped

  // The most bytes of one reply body that are read: 32 MB unless set.
  static constexpr qint64 kDefaultReplyLimit = qint64(32) * 1024 * 1024;
  // The limit of the calls whose replies are small.
  static constexpr qint64 kSmallReplyLimit = qint64(1) * 1024 * 1024;
  [[nodiscard]] static qint64 replyLimit();
  static void setReplyLimit(qint64 bytes);  // a value below 1 restores the default

  // Sets the base address from its setting again and logs it. Never fails.
  static QCoro::Task<> initialize();

  // "/" + each segment percent-encoded, joined with "/".
  [[nodiscard]] static QString path(const QStringList& segments);
  // One id as a path segment (percent-encoded, "/" included).
  [[nodiscard]] static QString segment(const QString& id);

  [[nodiscard]] static QString businessDetail(const QString& id);
  [[nodiscard]] static QString updatePdfSettings(const QString& id);
  [[nodiscard]] static QString updateRepairConfig(const QString& id);
  [[nodiscard]] static QString pdfTemplateDetail(const QString& id);
  [[nodiscard]] static QString employeeDetail(const QString& id);
  [[nodiscard]] static QString locationDetail(const QString& id);
  [[nodiscard]] static QString locationStock(const QString& id);
  [[nodiscard]] static QString locationDefault(const QString& id);
  [[nodiscard]] static QString readNotification(const QString& id);
  [[nodiscard]] static QString stockTransferDetail(const QString& id);
  [[nodiscard]] static QString stockTransferDispatch(const QString& id);
  [[nodiscard]] static QString stockTransferConfirmTransit(const QString& id);
  [[nodiscard]] static QString stockTransferReceive(const QString& id);
  [[nodiscard]] static QString stockTransferCancel(const QString& id);
};
