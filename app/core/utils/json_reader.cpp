/*
 * Finds a key's position in a JSON object once, remembers it, and turns the entry there into a
 * text, number, flag, list, record or time. Most typed readers go through present, which treats
 * null as absent, and then ofKind, where wrongKind either throws or lets the caller give none. The
 * plain forms add a fallback to the optional forms. Times take their own path: a fixed-layout
 * reader first, then a pattern, then either UTC arithmetic or a date kept as written. Lookups
 * update mutable members even in const methods, so threads must not use one reader at the same
 * time.
 */
#include "core/utils/json_reader.h"

#include <QCborMap>
#include <QJsonDocument>
#include <QLocale>
#include <QMetaType>
#include <QRegularExpression>
#include <QVariant>

#include <cmath>
#include <limits>

namespace {

// A JSON number reports the type Double however it is stored, so the variant's type is what tells
// a stored integer from a stored double.
template <class V>
bool isInteger(const V& v) {
  return v.isDouble() && v.toVariant().typeId() == QMetaType::LongLong;
}

// Doubles hold every whole number up to 2^53 exactly.
constexpr double kExactWholeLimit = 9007199254740992.0;

// JsonReader::textOf, for a value or a reference to one in an object.
template <class V>
QString jsonReaderTextOf(const V& value) {
  switch (value.type()) {
    case QJsonValue::String:
      return value.toString();
    case QJsonValue::Bool:
      return value.toBool() ? QStringLiteral("true") : QStringLiteral("false");
    case QJsonValue::Double: {
      // Stored integers are printed without passing through a double, so 9007199254740993 keeps
      // its last digit.
      if (isInteger(value)) return QString::number(value.toInteger());
      const double d = value.toDouble();
      // A whole double is printed by way of qint64 to avoid an exponent: 1e15 gives
      // "1000000000000000", not "1e+15". The limit keeps the cast exact and in range; 1e20 goes on
      // to the shortest form below.
      if (std::isfinite(d) && d == std::floor(d) && std::fabs(d) < kExactWholeLimit) {
        return QString::number(static_cast<qint64>(d));
      }
      return QString::number(d, 'g', QLocale::FloatingPointShortest);
    }
    case QJsonValue::Array:
      return QString::fromUtf8(QJsonDocument(value.toArray()).toJson(QJsonDocument::Compact));
    case QJsonValue::Object:
      return QString::fromUtf8(QJsonDocument(value.toObject()).toJson(QJsonDocument::Compact));
    case QJsonValue::Null:
    case QJsonValue::Undefined:
      break;
  }
  return QStringLiteral("null");
}

}  // namespace

JsonReadError::JsonReadError(const QString& key, const QString& expected)
    : std::runtime_error(QStringLiteral("Invalid value under \"%1\": expected %2").arg(key, expected).toStdString()),
      m_key(key) {}

qsizetype JsonReader::indexOf(const QString& key) const {
  // The kept answer may also be -1, so asking again for a missing key costs no second search. It
  // stays right because no method changes m_object after construction; one that did would have to
  // reset m_hasMap and m_hasLast.
  if (m_hasLast && key == m_lastKey) return m_lastIndex;
  // QJsonObject::value searches its sorted keys with ordering comparisons and
  // builds a value; the same container seen as a CBOR map is searched for
  // equality, which turns most keys away on their length alone, about twice as
  // fast over a record's keys. Both views hold the entries in the same order,
  // so the map's position is the object's.
  if (!m_hasMap) {
    m_map = QCborMap::fromJsonObject(m_object);
    m_hasMap = true;
  }
  const QCborMap::const_iterator at = m_map.constFind(key);
  m_lastIndex = at == m_map.constEnd() ? -1 : qsizetype(at - m_map.constBegin());
  m_lastKey = key;
  m_hasLast = true;
  return m_lastIndex;
}

// Unlike has and the typed readers, this keeps null apart from absent: a stored null comes back as
// Null, a missing key as Undefined.
QJsonValue JsonReader::value(const QString& key) const {
  const qsizetype at = indexOf(key);
  return at < 0 ? QJsonValue(QJsonValue::Undefined) : QJsonValue((m_object.constBegin() + at).value());
}

bool JsonReader::has(const QString& key) const { return present(key).has_value(); }

// The reference returned is good only while this reader lives and its object is unchanged, so
// callers convert it to a value before they return.
std::optional<QJsonValueConstRef> JsonReader::present(const QString& key) const {
  const qsizetype at = indexOf(key);
  if (at < 0) return std::nullopt;
  QJsonValueConstRef v = (m_object.constBegin() + at).value();
  if (v.isNull()) return std::nullopt;
  return v;
}

void JsonReader::wrongKind(const QString& key, const char* expected) const {
  if (m_dialect == JsonDialect::strict) throw JsonReadError(key, QLatin1String(expected));
}

// The test is a plain function pointer, so the lambdas passed in cannot capture anything. It is
// not called for a null, which present has already turned into none.
std::optional<QJsonValueConstRef> JsonReader::ofKind(const QString& key, bool (*isKind)(QJsonValueConstRef),
                                                     const char* expected) const {
  std::optional<QJsonValueConstRef> v = present(key);
  if (!v) return std::nullopt;
  if (!isKind(*v)) {
    wrongKind(key, expected);
    return std::nullopt;
  }
  return v;
}

std::optional<QString> JsonReader::optText(const QString& key) const {
  const auto v = ofKind(
      key, [](QJsonValueConstRef x) { return x.isString(); }, "text");
  return v ? std::optional<QString>(v->toString()) : std::nullopt;
}

// The fallback stands in for an absent, null or (lenient) wrong-kind value. An empty text is a
// value and is returned as it is.
QString JsonReader::text(const QString& key, const QString& fallback) const { return optText(key).value_or(fallback); }

QString JsonReader::requiredText(const QString& key) const {
  const qsizetype at = indexOf(key);
  // Thrown here rather than through wrongKind, which stays silent in the lenient dialect. A null
  // fails isString, so it needs no test of its own.
  if (at < 0 || !(m_object.constBegin() + at).value().isString()) throw JsonReadError(key, QStringLiteral("text"));
  return (m_object.constBegin() + at).value().toString();
}

// A null gives none here, although textOf would write it as "null", because present drops it
// first.
std::optional<QString> JsonReader::optAnyText(const QString& key) const {
  const auto v = present(key);
  if (!v) return std::nullopt;
  return jsonReaderTextOf(*v);
}

std::optional<bool> JsonReader::optFlag(const QString& key) const {
  const auto v = ofKind(
      key, [](QJsonValueConstRef x) { return x.isBool(); }, "a boolean");
  return v ? std::optional<bool>(v->toBool()) : std::nullopt;
}

bool JsonReader::flag(const QString& key, bool fallback) const { return optFlag(key).value_or(fallback); }

std::optional<double> JsonReader::optNumber(const QString& key) const {
  const auto v = ofKind(
      key, [](QJsonValueConstRef x) { return x.isDouble(); }, "a number");
  return v ? std::optional<double>(v->toDouble()) : std::nullopt;
}

double JsonReader::number(const QString& key, double fallback) const { return optNumber(key).value_or(fallback); }

// Asks without judging: a missing key, a null or another kind gives false and does not throw, even
// in the strict dialect.
bool JsonReader::holdsInteger(const QString& key) const {
  const qsizetype at = indexOf(key);
  return at >= 0 && isInteger((m_object.constBegin() + at).value());
}

std::optional<qint64> JsonReader::optInteger(const QString& key) const {
  const auto v = ofKind(
      key, [](QJsonValueConstRef x) { return isInteger(x); }, "an integer");
  return v ? std::optional<qint64>(v->toInteger()) : std::nullopt;
}

int JsonReader::integer(const QString& key, int fallback) const {
  const auto v = optInteger(key);
  if (!v) return fallback;
  // Never wrapped into another number: a value an int cannot hold is of the wrong kind.
  if (*v < std::numeric_limits<int>::min() || *v > std::numeric_limits<int>::max()) {
    wrongKind(key, "an integer in range");
    return fallback;
  }
  return static_cast<int>(*v);
}

std::optional<qint64> JsonReader::optTruncated(const QString& key) const {
  const std::optional<double> d = optNumber(key);
  if (!d) return std::nullopt;
  // optNumber has shown that the key holds a number, so present can be dereferenced. A stored
  // integer is read again as one because its double may be rounded: 9007199254740993 would come
  // back as 9007199254740992.
  if (holdsInteger(key)) return present(key)->toInteger();
  const double whole = std::trunc(*d);
  // The bound lies just under 2^63 (about 9.22e18), since casting a double outside the range of
  // qint64 is undefined. 1e19 is refused here, and so are infinity and NaN.
  if (!std::isfinite(whole) || std::fabs(whole) >= 9.2e18) {
    wrongKind(key, "a number in range");
    return std::nullopt;
  }
  return static_cast<qint64>(whole);
}

qint64 JsonReader::truncated(const QString& key, qint64 fallback) const { return optTruncated(key).value_or(fallback); }

// Strict throws at the first entry that is not a text, a null included. Lenient drops such
// entries, so positions in the result may differ from those in the source list.
QStringList JsonReader::textList(const QString& key) const {
  const auto list = optArray(key);
  if (!list) return {};
  QStringList out;
  for (const QJsonValue& item : *list) {
    if (item.isString()) {
      out.append(item.toString());
    } else {
      wrongKind(key, "a list of texts");
    }
  }
  return out;
}

QStringList JsonReader::anyTextList(const QString& key) const {
  const auto list = optArray(key);
  if (!list) return {};
  QStringList out;
  // No entry is dropped, so positions match the source: ["a", 7, null] gives "a", "7", "null".
  for (const QJsonValue& item : *list) out.append(textOf(item));
  return out;
}

std::optional<QJsonObject> JsonReader::optObject(const QString& key) const {
  const auto v = ofKind(
      key, [](QJsonValueConstRef x) { return x.isObject(); }, "an object");
  return v ? std::optional<QJsonObject>(v->toObject()) : std::nullopt;
}

// An empty list gives an empty array and a missing one gives none. textList, anyTextList and
// objectList fold both into an empty result.
std::optional<QJsonArray> JsonReader::optArray(const QString& key) const {
  const auto v = ofKind(
      key, [](QJsonValueConstRef x) { return x.isArray(); }, "a list");
  return v ? std::optional<QJsonArray>(v->toArray()) : std::nullopt;
}

QList<QJsonObject> JsonReader::objectList(const QString& key) const {
  const auto list = optArray(key);
  if (!list) return {};
  QList<QJsonObject> out;
  for (const QJsonValue& item : *list) {
    if (item.isObject()) {
      out.append(item.toObject());
    } else {
      wrongKind(key, "a list of objects");
    }
  }
  return out;
}

// With {"_id": [1], "id": "7"} the result is "", not "7". A null "_id" counts as absent, so "id"
// is then used.
QString JsonReader::id() const {
  // A present "_id" decides, even when it is of another kind.
  if (has(QStringLiteral("_id"))) return optIdText(QStringLiteral("_id")).value_or(QString());
  return optIdText(QStringLiteral("id")).value_or(QString());
}

// A number under "_id" does not fall through to "id": it throws in strict and gives "" in lenient.
QString JsonReader::textId() const {
  if (has(QStringLiteral("_id"))) return text(QStringLiteral("_id"));
  return text(QStringLiteral("id"));
}

std::optional<QString> JsonReader::optIdText(const QString& key) const {
  const auto v = present(key);
  // A boolean is accepted too and gives "true" or "false", whereas optIdOf passes one to
  // wrongKind. No kind throws here, so id() does not throw either.
  if (!v || !(v->isString() || v->isDouble() || v->isBool())) return std::nullopt;
  return jsonReaderTextOf(*v);
}

std::optional<QString> JsonReader::optIdOf(const QString& key) const {
  const auto v = present(key);
  if (!v) return std::nullopt;
  if (v->isString() || v->isDouble()) return jsonReaderTextOf(*v);
  // The nested record is read in the same dialect. When it has no usable id the result is an empty
  // text rather than none, so a caller that tests only for a value must also test for "".
  if (v->isObject()) return JsonReader(v->toObject(), m_dialect).id();
  wrongKind(key, "an id or a record");
  return std::nullopt;
}

std::optional<QDateTime> JsonReader::optInstant(const QString& key) const {
  const auto v = present(key);
  if (!v) return std::nullopt;
  std::optional<QDateTime> instant;
  // Trimmed here because parseInstant does not trim and its forms allow no leading blank. A value
  // that is not a text leaves instant empty and meets the same wrongKind call as a text that
  // cannot be read.
  if (v->isString()) instant = parseInstant(v->toString().trimmed());
  if (!instant) wrongKind(key, "an ISO 8601 time");
  return instant;
}

QString JsonReader::textOf(const QJsonValue& value) { return jsonReaderTextOf(value); }

namespace {

// A date, a time and the zone's offset in seconds (none without a zone), or none.
struct JsonReaderTimeParts {
  QDate date;
  QTime time;
  std::optional<int> offsetSeconds;
};

// The digits of text[from, from + count) as a number, or -1.
int jsonReaderDigits(const QString& text, qsizetype from, qsizetype count) {
  int out = 0;
  for (qsizetype i = from; i < from + count; ++i) {
    const char16_t c = text.at(i).unicode();
    if (c < u'0' || c > u'9') return -1;
    out = out * 10 + (c - u'0');
  }
  return out;
}

// The form nearly every reply sends, "2024-03-01T20:00:00.000Z" (the fraction
// optional, of any length), read without the pattern below: a long list reads
// thousands of these. Anything else gives none and goes to the pattern.
std::optional<JsonReaderTimeParts> jsonReaderUsualTime(const QString& text) {
  const qsizetype n = text.size();
  // The length is tested first because the fixed positions below are read without further bounds
  // checks. 20 is the length of "2024-03-01T20:00:00Z".
  if (n < 20 || (text.at(n - 1) != u'Z' && text.at(n - 1) != u'z')) return std::nullopt;
  if (text.at(4) != u'-' || text.at(7) != u'-' || text.at(10) != u'T' || text.at(13) != u':' || text.at(16) != u':') {
    return std::nullopt;
  }
  const int year = jsonReaderDigits(text, 0, 4), month = jsonReaderDigits(text, 5, 2),
            day = jsonReaderDigits(text, 8, 2), hour = jsonReaderDigits(text, 11, 2),
            minute = jsonReaderDigits(text, 14, 2), second = jsonReaderDigits(text, 17, 2);
  if (year < 0 || month < 0 || day < 0 || hour < 0 || minute < 0 || second < 0) return std::nullopt;
  int ms = 0;
  if (n > 20) {
    // ".f…" before the "Z": the first three digits, padded with zeros.
    if (n < 22 || (text.at(19) != u'.' && text.at(19) != u',')) return std::nullopt;
    // 21 characters are not fraction digits: 19 of date and time, the separator and the "Z". The
    // 24-character form thus has 3 digits, and the test for 22 above ensures at least one.
    const qsizetype digits = n - 21;
    for (qsizetype i = 0; i < digits; ++i) {
      const int d = jsonReaderDigits(text, 20 + i, 1);
      if (d < 0) return std::nullopt;
      // Digits after the third are checked but cut off, not rounded: ".1239" gives 123 ms.
      if (i < 3) ms = ms * 10 + d;
    }
    // A short fraction is scaled up: ".5" leaves ms at 5 after one digit, and two more steps make
    // it 500.
    for (qsizetype i = digits; i < 3; ++i) ms *= 10;
  }
  JsonReaderTimeParts parts;
  parts.date = QDate(year, month, day);
  parts.time = QTime(hour, minute, second, ms);
  parts.offsetSeconds = 0;
  return parts;
}

std::optional<JsonReaderTimeParts> jsonReaderTimeParts(const QString& text) {
  if (std::optional<JsonReaderTimeParts> usual = jsonReaderUsualTime(text)) {
    // The layout fitted but the numbers do not, as in "2024-02-30T10:00:00Z". The pattern would
    // read the same numbers, so the answer is none without trying it.
    if (!usual->date.isValid() || !usual->time.isValid()) return std::nullopt;
    return usual;
  }
  // Static, so the pattern is compiled once. It also takes texts without separators ("20240301")
  // and times that stop at the hour or the minute.
  static const QRegularExpression pattern(QStringLiteral(
      R"(^(\d{4})-?(\d{2})-?(\d{2})(?:[T ](\d{2})(?::?(\d{2})(?::?(\d{2})(?:[.,](\d+))?)?)?)?\s*(Z|z|[+-]\d{2}(?::?\d{2})?)?$)"));
  const auto match = pattern.match(text);
  if (!match.hasMatch()) return std::nullopt;
  JsonReaderTimeParts parts;
  parts.date = QDate(match.captured(1).toInt(), match.captured(2).toInt(), match.captured(3).toInt());
  if (!parts.date.isValid()) return std::nullopt;
  int ms = 0;
  const QString fraction = match.captured(7);
  // Padding and then cutting gives milliseconds for any length: "5" becomes "500", "123456"
  // becomes "123".
  if (!fraction.isEmpty()) ms = (fraction + QStringLiteral("00")).left(3).toInt();
  // Groups that took no part in the match are empty and convert to 0, so a date alone gets the
  // time 00:00.
  parts.time = QTime(match.captured(4).toInt(), match.captured(5).toInt(), match.captured(6).toInt(), ms);
  if (!parts.time.isValid()) return std::nullopt;
  const QString zone = match.captured(8);
  // Without a zone offsetSeconds stays unset rather than 0. parseAsSent relies on that difference;
  // parseInstant reads both as UTC.
  if (zone.compare(QStringLiteral("Z"), Qt::CaseInsensitive) == 0) {
    parts.offsetSeconds = 0;
  } else if (!zone.isEmpty()) {
    const int sign = zone.startsWith(QLatin1Char('-')) ? -1 : 1;
    QString digits = zone.mid(1);
    digits.remove(QLatin1Char(':'));
    const int hours = digits.left(2).toInt();
    const int minutes = digits.size() > 2 ? digits.mid(2, 2).toInt() : 0;
    // "+05:30" gives 5 * 3600 + 30 * 60 = 19800, and "-0330" gives -12600. An offset of hours
    // alone, such as "+05", has minutes 0.
    parts.offsetSeconds = sign * (hours * 3600 + minutes * 60);
  }
  return parts;
}

}  // namespace

std::optional<QDateTime> JsonReader::parseInstant(const QString& text) {
  const std::optional<JsonReaderTimeParts> parts = jsonReaderTimeParts(text);
  if (!parts) return std::nullopt;
  // The instant counted straight from its parts: a long list reads thousands,
  // and building the date and time into a value and moving it costs more.
  constexpr qint64 kEpochJulianDay = 2440588;  // 1970-01-01
  constexpr qint64 kDayMs = 86'400'000;
  // The offset is subtracted because the written time runs ahead of UTC by that much.
  // "1970-01-02T00:00:00+05:30" gives 86400000 - 19800000 = 66600000 ms, which is 18:30 UTC on
  // 1970-01-01. Days before 1970 give negative counts.
  const qint64 ms = (parts->date.toJulianDay() - kEpochJulianDay) * kDayMs + parts->time.msecsSinceStartOfDay() -
                    qint64(parts->offsetSeconds.value_or(0)) * 1000;
  return QDateTime::fromMSecsSinceEpoch(ms, Qt::UTC);
}

std::optional<QDateTime> JsonReader::parseAsSent(const QString& text) {
  const std::optional<JsonReaderTimeParts> parts = jsonReaderTimeParts(text.trimmed());
  if (!parts) return std::nullopt;
  if (!parts->offsetSeconds) return QDateTime(parts->date, parts->time, Qt::LocalTime);
  // The written parts are first taken as UTC, then moved back by the offset: 12:00 at +05:30
  // becomes 06:30 UTC.
  return QDateTime(parts->date, parts->time, Qt::UTC).addSecs(-*parts->offsetSeconds);
}
