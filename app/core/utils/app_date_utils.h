#pragma once

// Lenient date reading and the display texts of dates, always with English
// month names whatever the system locale:
//   date           "dd MMM yyyy"          05 Mar 2025
//   date and time  "dd MMM yyyy, hh:mm a" 05 Mar 2025, 02:30 PM
//   short date     "dd MMM"               05 Mar

#include <QDateTime>
#include <QPair>
#include <QString>
#include <QVariant>

#include <optional>

class QJsonValue;

struct AppDateUtils {
  static constexpr const char* kDatePattern = "dd MMM yyyy";
  static constexpr const char* kDateTimePattern = "dd MMM yyyy, hh:mm a";
  static constexpr const char* kShortDatePattern = "dd MMM";

  // A date-time value (a UTC or zoned one as its Sri Lanka wall clock, a local
  // one as it is), or any value read as text: back-end timestamps in Sri Lanka
  // wall-clock time, a bare
  // "yyyy-MM-dd" as that day, else ISO 8601. None for empty, "null",
  // "undefined" and unreadable values; never throws.
  static std::optional<QDateTime> parse(const QVariant& value);
  static std::optional<QDateTime> parse(const QJsonValue& value);

  // The parsed value in its format; the empty text when it cannot be read.
  static QString formatDate(const QVariant& value);
  static QString formatDateTime(const QVariant& value);
  static QString formatShortDate(const QVariant& value);

  // The label of a period from its start and end (each falling back to the
  // secondary value): "05 – 12 Mar 2025", "Until 05 Mar 2025", "All Time", ...
  static QString formatDateRange(const std::optional<QString>& periodKey = std::nullopt,
                                 const std::optional<QString>& start = std::nullopt,
                                 const std::optional<QString>& end = std::nullopt,
                                 const std::optional<QString>& secondaryStart = std::nullopt,
                                 const std::optional<QString>& secondaryEnd = std::nullopt);

  // (from text, to text): from defaults to today at 00:00, to to now, by the
  // shop's (Sri Lanka) clock; both in the date-and-time format with the flag, else the date format.
  static QPair<QString, QString> formatFromToRange(const QVariant& from, bool withTime, const QVariant& to);

  // A date-time in one of the patterns above (the pattern language of the
  // original, "a" for AM/PM), with English names.
  static QString formatWith(const QDateTime& value, const QString& pattern);
  // An instant (UTC or the device's local time) in the pattern as Sri Lanka
  // wall clock, whatever the device's zone; empty for an invalid value.
  static QString formatInstant(const QDateTime& instant, const QString& pattern);
  // The pattern in Qt's language ("a" becomes "AP").
  static QString qtPattern(const QString& pattern);
};
