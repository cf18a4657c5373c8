#pragma once

// The back end's notion of "now". syncTime() measures once how far the device
// clock is from the server's; now(), nowLocal() and nowSriLanka() apply that
// offset. Sri Lanka values (UTC+05:30, no daylight saving) are local-kind
// QDateTimes whose fields are the Sri Lanka wall-clock fields, whatever the
// device's own zone: they are for showing and formatting, not for converting again.

#include <QCoroTask>
#include <QDateTime>
#include <QJsonValue>
#include <QString>
#include <QVariant>

#include <chrono>
#include <optional>

class TimeSyncService {
 public:
  static constexpr qint64 kSriLankaOffsetSeconds = 19800;

  static TimeSyncService& instance();

  // GET "/api/v1/auth/time" on a plain client of its own, bounded by syncLimit(). A
  // failure is logged and leaves the offset at zero. Never throws.
  QCoro::Task<> syncTime();

  // The connect, send and receive limit of the sync: 5 s; tests shorten it.
  [[nodiscard]] std::chrono::milliseconds syncLimit() const { return m_syncLimit; }
  void setSyncLimit(std::chrono::milliseconds limit) { m_syncLimit = limit; }

  // Server time minus device time, in milliseconds.
  [[nodiscard]] qint64 offsetMs() const { return m_offsetMs; }

  [[nodiscard]] QDateTime nowLocal() const;     // local kind
  [[nodiscard]] QDateTime now() const;          // UTC kind
  [[nodiscard]] QDateTime nowSriLanka() const;  // Sri Lanka wall clock

  // UTC: shifted by 5 h 30 min, returned as a local-kind value. Other values are
  // returned unchanged.
  [[nodiscard]] static QDateTime toSriLanka(const QDateTime& value);
  // Any instant, UTC or the device's local time (QDateTime::currentDateTime(), a
  // time read without its zone as the device's), as Sri Lanka wall clock.
  [[nodiscard]] static QDateTime sriLankaOfInstant(const QDateTime& instant);
  // The UTC instant of a Sri Lanka wall-clock value (its fields read as
  // UTC+05:30, whatever its kind): what a picker shown in Sri Lanka time gives back.
  [[nodiscard]] static QDateTime instantOfSriLanka(const QDateTime& wallClock);

  // A Sri Lanka value, or none; never throws. A bare "yyyy-MM-dd" date is that day
  // at midnight, unshifted; a time without a zone counts as UTC.
  [[nodiscard]] static std::optional<QDateTime> parseSriLanka(const QVariant& value);
  [[nodiscard]] static std::optional<QDateTime> parseSriLanka(const QJsonValue& value);
  [[nodiscard]] static std::optional<QDateTime> parseSriLanka(const QString& value);
  [[nodiscard]] static std::optional<QDateTime> parseSriLanka(const char* value);

  TimeSyncService(const TimeSyncService&) = delete;
  TimeSyncService& operator=(const TimeSyncService&) = delete;

 private:
  TimeSyncService() = default;
  qint64 m_offsetMs = 0;
  std::chrono::milliseconds m_syncLimit{5000};
};

// The same conversion on any date-time value.
struct SriLankaDateTimeExtension {
  [[nodiscard]] static QDateTime toSriLanka(const QDateTime& value) { return TimeSyncService::toSriLanka(value); }
};
