/*
 * Reads dates leniently from variants, JSON values and text, and formats them in English. The
 * parse overloads lead to parseText, except that a QDateTime is converted directly; unreadable
 * input becomes an empty optional, which the single-date formatters turn into an empty text.
 * Formatting goes through formatWith, which translates the pattern and applies a fixed locale.
 * TimeSyncService converts to Sri Lanka time and supplies the clock for missing ends of a from-to
 * range.
 */
#include "core/utils/app_date_utils.h"

#include "core/services/time_sync_service.h"

#include <QJsonValue>
#include <QLocale>

namespace {

const QLocale& english() {
  static const QLocale locale(QLocale::English, QLocale::UnitedStates);
  return locale;
}

std::optional<QDateTime> parseText(const QString& raw) {
  const QString text = raw.trimmed();
  if (text.isEmpty() || text == QLatin1String("null") || text == QLatin1String("undefined")) return std::nullopt;
  // Tried before ISO, since Qt reads an ISO text without a zone as the device's local time; a text
  // both readers accept must keep its Sri Lanka reading.
  if (auto value = TimeSyncService::parseSriLanka(text)) return value;
  const QDateTime iso = QDateTime::fromString(text, Qt::ISODateWithMs);
  if (iso.isValid()) return TimeSyncService::toSriLanka(iso);
  return std::nullopt;
}

}  // namespace

QString AppDateUtils::qtPattern(const QString& pattern) {
  // Outside quotes, each run of "a" is the AM/PM marker.
  QString out;
  bool quoted = false;
  for (int i = 0; i < pattern.size(); ++i) {
    const QChar c = pattern.at(i);
    // The quote itself is copied too. A doubled quote flips the flag twice and so leaves it as it
    // was. Outside quotes "hh:mm a" becomes "hh:mm AP", and "aa" also gives a single AP.
    if (c == QLatin1Char('\'')) quoted = !quoted;
    if (!quoted && c == QLatin1Char('a')) {
      while (i + 1 < pattern.size() && pattern.at(i + 1) == QLatin1Char('a')) ++i;
      out += QStringLiteral("AP");
      continue;
    }
    out += c;
  }
  return out;
}

QString AppDateUtils::formatWith(const QDateTime& value, const QString& pattern) {
  return english().toString(value, qtPattern(pattern));
}

QString AppDateUtils::formatInstant(const QDateTime& instant, const QString& pattern) {
  return instant.isValid() ? formatWith(TimeSyncService::sriLankaOfInstant(instant), pattern) : QString();
}

std::optional<QDateTime> AppDateUtils::parse(const QVariant& value) {
  if (!value.isValid() || value.isNull()) return std::nullopt;
  const int type = value.metaType().id();
  if (type == QMetaType::QDateTime) {
    const QDateTime dt = value.toDateTime();
    if (!dt.isValid()) return std::nullopt;
    return TimeSyncService::toSriLanka(dt);
  }
  // Unwrapped here so that JSON null, numbers and booleans reach their own branches in the other
  // overload.
  if (type == QMetaType::QJsonValue) return parse(value.toJsonValue());
  return parseText(value.toString());
}

std::optional<QDateTime> AppDateUtils::parse(const QJsonValue& value) {
  if (value.isNull() || value.isUndefined()) return std::nullopt;
  if (value.isString()) return parseText(value.toString());
  // A number gets no date meaning of its own: its text goes through the same reader as a string.
  if (value.isDouble()) return parseText(value.toVariant().toString());
  if (value.isBool()) return parseText(value.toBool() ? QStringLiteral("true") : QStringLiteral("false"));
  return std::nullopt;
}

QString AppDateUtils::formatDate(const QVariant& value) {
  const auto dt = parse(value);
  return dt ? formatWith(*dt, QString::fromLatin1(kDatePattern)) : QString();
}

QString AppDateUtils::formatDateTime(const QVariant& value) {
  const auto dt = parse(value);
  return dt ? formatWith(*dt, QString::fromLatin1(kDateTimePattern)) : QString();
}

QString AppDateUtils::formatShortDate(const QVariant& value) {
  const auto dt = parse(value);
  return dt ? formatWith(*dt, QString::fromLatin1(kShortDatePattern)) : QString();
}

QString AppDateUtils::formatDateRange(const std::optional<QString>& periodKey, const std::optional<QString>& start,
                                      const std::optional<QString>& end, const std::optional<QString>& secondaryStart,
                                      const std::optional<QString>& secondaryEnd) {
  auto read = [](const std::optional<QString>& v) -> std::optional<QDateTime> {
    return v ? parse(QVariant(*v)) : std::nullopt;
  };
  std::optional<QDateTime> from = read(start);
  // The secondary value steps in when the first is missing and also when it is present but
  // unreadable, as read() gives none for both.
  if (!from) from = read(secondaryStart);
  std::optional<QDateTime> to = read(end);
  if (!to) to = read(secondaryEnd);
  const bool all = periodKey && *periodKey == QLatin1String("all");
  const QString datePattern = QString::fromLatin1(kDatePattern);

  if (!from && !to) return all ? QStringLiteral("All Time") : QString();
  if (!from) return QStringLiteral("Until ") + formatWith(*to, datePattern);
  if (!to) return QStringLiteral("From ") + formatWith(*from, datePattern);

  QString label;
  const QDate a = from->date();
  const QDate b = to->date();
  // Only the days are compared, so two times on one day give a single date.
  if (a == b) {
    label = formatWith(*from, datePattern);
  } else {
    QString startPart;
    // The start drops what it shares with the end: 28 Feb and 05 Mar 2025 give "28 Feb – 05 Mar
    // 2025", while 30 Dec 2024 to 02 Jan 2025 keeps both years.
    if (a.year() == b.year() && a.month() == b.month()) {
      startPart = formatWith(*from, QStringLiteral("dd"));
    } else if (a.year() == b.year()) {
      startPart = formatWith(*from, QString::fromLatin1(kShortDatePattern));
    } else {
      startPart = formatWith(*from, datePattern);
    }
    label = startPart + QStringLiteral(" \u2013 ") + formatWith(*to, datePattern);
  }
  return all ? QStringLiteral("All Time: ") + label : label;
}

QPair<QString, QString> AppDateUtils::formatFromToRange(const QVariant& from, bool withTime, const QVariant& to) {
  // Read once, so that both defaults come from the same moment: two readings around midnight could
  // put them on different days. An unreadable value takes its default just as a missing one does.
  const QDateTime now = TimeSyncService::instance().nowSriLanka();
  const QDateTime fromValue = parse(from).value_or(QDateTime(now.date(), QTime(0, 0)));
  const QDateTime toValue = parse(to).value_or(now);
  const QString pattern = QString::fromLatin1(withTime ? kDateTimePattern : kDatePattern);
  return {formatWith(fromValue, pattern), formatWith(toValue, pattern)};
}
