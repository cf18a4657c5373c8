/*
 * Keeps one clock offset for the process and converts between UTC instants and Sri Lanka
 * wall-clock values. syncTime() sets the offset from one request to the server; the now functions
 * add it to the device clock at each call, so before a sync they give plain device time. The
 * conversions and parsers are static and do not use the offset. The parser overloads for other
 * value types pass what they can read on to the QString one or to toSriLanka().
 */
#include "core/services/time_sync_service.h"

#include "core/config/api_config.h"
#include "core/network/plain_request.h"
#include "core/utils/json_reader.h"

#include <QElapsedTimer>
#include <QJsonDocument>
#include <QJsonObject>
#include <QLoggingCategory>
#include <QNetworkReply>
#include <QRegularExpression>
#include <QTimeZone>
#include <QUrl>

#include <stdexcept>

Q_LOGGING_CATEGORY(lcTimeSync, "kavori.core.time")

TimeSyncService& TimeSyncService::instance() {
  static TimeSyncService service;
  return service;
}

QDateTime TimeSyncService::nowLocal() const { return QDateTime::currentDateTime().addMSecs(m_offsetMs); }

QDateTime TimeSyncService::now() const { return nowLocal().toUTC(); }

QDateTime TimeSyncService::nowSriLanka() const { return toSriLanka(now()); }

QDateTime TimeSyncService::toSriLanka(const QDateTime& value) {
  // A local-kind value counts as already converted, so a second call does not shift it again.
  // 20:00 UTC on 1 May plus 19800 s gives 01:30 on 2 May, returned with those fields as local
  // kind.
  if (!value.isValid() || value.timeSpec() == Qt::LocalTime) return value;
  const QDateTime shifted = value.toUTC().addSecs(kSriLankaOffsetSeconds);
  return QDateTime(shifted.date(), shifted.time(), Qt::LocalTime);
}

QDateTime TimeSyncService::sriLankaOfInstant(const QDateTime& instant) {
  // toUTC() comes first because toSriLanka() would return a local-kind instant unshifted.
  return instant.isValid() ? toSriLanka(instant.toUTC()) : instant;
}

QDateTime TimeSyncService::instantOfSriLanka(const QDateTime& wallClock) {
  if (!wallClock.isValid()) return wallClock;
  // 01:30 on 2 May is first read as if it were UTC, then moved back 19800 s to 20:00 UTC on 1 May.
  return QDateTime(wallClock.date(), wallClock.time(), Qt::UTC).addSecs(-kSriLankaOffsetSeconds);
}

std::optional<QDateTime> TimeSyncService::parseSriLanka(const QString& value) {
  const QString text = value.trimmed();
  if (text.isEmpty() || text == QStringLiteral("null")) return std::nullopt;
  // A bare date must not reach parseInstant(): midnight UTC would be shifted to 05:30. A text of
  // the right shape that is no real day, such as 2023-02-30, gives none.
  static const QRegularExpression bareDate(QStringLiteral(R"(^\d{4}-\d{2}-\d{2}$)"));
  if (bareDate.match(text).hasMatch()) {
    const QDate date = QDate::fromString(text, QStringLiteral("yyyy-MM-dd"));
    if (!date.isValid()) return std::nullopt;
    return QDateTime(date, QTime(0, 0), Qt::LocalTime);
  }
  const auto instant = JsonReader::parseInstant(text);
  if (!instant) return std::nullopt;
  return toSriLanka(*instant);
}

std::optional<QDateTime> TimeSyncService::parseSriLanka(const char* value) {
  if (!value) return std::nullopt;
  return parseSriLanka(QString::fromUtf8(value));
}

std::optional<QDateTime> TimeSyncService::parseSriLanka(const QVariant& value) {
  if (!value.isValid() || value.isNull()) return std::nullopt;
  if (value.metaType().id() == QMetaType::QDateTime) return toSriLanka(value.toDateTime());
  if (value.metaType().id() == QMetaType::QJsonValue) return parseSriLanka(value.toJsonValue());
  return parseSriLanka(value.toString());
}

std::optional<QDateTime> TimeSyncService::parseSriLanka(const QJsonValue& value) {
  if (value.isNull() || value.isUndefined()) return std::nullopt;
  if (value.isString()) return parseSriLanka(value.toString());
  if (value.isDouble()) return parseSriLanka(value.toVariant().toString());
  return std::nullopt;
}

QCoro::Task<> TimeSyncService::syncTime() {
  QString error;
  try {
    PlainRequest plain{QUrl(ApiConfig::baseUrl() + QStringLiteral("/api/v1/auth/time")), m_syncLimit,
                       ApiConfig::kSmallReplyLimit};
    plain.request().setRawHeader("Accept", "application/json");

    QElapsedTimer roundTrip;
    roundTrip.start();
    QNetworkReply* reply = co_await plain.get();
    const qint64 rttMs = roundTrip.elapsed();
    const QDateTime t1 = QDateTime::currentDateTimeUtc();

    if (plain.status() != 200) {
      const QString why = plain.transportFailure().value_or(QStringLiteral("Time sync response invalid."));
      throw std::runtime_error(why.toStdString());
    }
    const QJsonValue body = QJsonDocument::fromJson(reply->readAll()).object().value(QStringLiteral("data"));
    const QJsonValue serverTime = body.toObject().value(QStringLiteral("serverTime"));
    const auto server =
        serverTime.isString() ? JsonReader::parseInstant(serverTime.toString().trimmed()) : std::optional<QDateTime>{};
    if (!server) throw std::runtime_error("Time sync response invalid.");

    // The server's time is taken as read halfway through the round trip. With a 200 ms round trip,
    // a server time of 10:00:05.000 and a device time t1 of 10:00:00.000, the server is at
    // 10:00:05.100 by now and the offset is 5100 ms.
    const qint64 halfMs = rttMs / 2;
    const qint64 offset = t1.msecsTo(server->addMSecs(halfMs));
    m_offsetMs = offset;
    qCInfo(lcTimeSync).noquote() << QStringLiteral(
                                        "⏱️ TimeSyncService: Clock sync successful. Drift: %1ms (RTT: %2ms)")
                                        .arg(offset)
                                        .arg(rttMs);
    co_return;
  } catch (const std::exception& e) {
    error = QString::fromUtf8(e.what());
  }
  // Reached only after a failure, since success returns above; an offset from an earlier sync is
  // dropped too.
  m_offsetMs = 0;
  qCWarning(lcTimeSync).noquote()
      << QStringLiteral("⚠️ TimeSyncService: Clock sync failed. Defaulting to local clock. Error: ") + error;
}
