/*
 * Fetches typed values from a JSON object by key, and turns optional texts and text lists back
 * into JSON. The readers that take a key share one path: look the value up, let isMissing settle
 * absent and null, then check the kind and end in typeError if it does not fit. The id readers are
 * looser and answer an unsuitable kind with an empty text.
 */
#pragma once

// Readers for the business records' JSON: absent or null keys give the default,
// a value of the wrong kind throws std::runtime_error naming the key.

#include <QJsonArray>
#include <QJsonObject>
#include <QJsonValue>
#include <QMetaType>
#include <QString>
#include <QStringList>
#include <QVariant>

#include <optional>
#include <stdexcept>

#include "core/utils/ordered_json.h"

namespace business_json {

// Does not return, so a caller may use the value on the next line as being of the right kind. A
// text under "rate" gives: Invalid value under "rate": expected a number.
[[noreturn]] inline void typeError(const QString& key, const char* expected) {
  throw std::runtime_error(
      QStringLiteral("Invalid value under \"%1\": expected %2").arg(key, QLatin1String(expected))
          .toStdString());
}

// QJsonObject::value answers an absent key with an undefined value, so one test covers both cases.
inline bool isMissing(const QJsonValue& v) { return v.isUndefined() || v.isNull(); }

inline std::optional<QString> optString(const QJsonObject& json, const QString& key) {
  const QJsonValue v = json.value(key);
  if (isMissing(v)) return std::nullopt;
  if (!v.isString()) typeError(key, "text");
  return v.toString();
}

// The fallback is for a missing key only; an empty text in the JSON stays empty.
inline QString stringOr(const QJsonObject& json, const QString& key, const QString& fallback = {}) {
  return optString(json, key).value_or(fallback);
}

inline bool boolOr(const QJsonObject& json, const QString& key, bool fallback) {
  const QJsonValue v = json.value(key);
  if (isMissing(v)) return fallback;
  // No conversion: 1 or "true" throws.
  if (!v.isBool()) typeError(key, "a boolean");
  return v.toBool();
}

inline double doubleOr(const QJsonObject& json, const QString& key, double fallback) {
  const QJsonValue v = json.value(key);
  if (isMissing(v)) return fallback;
  if (!v.isDouble()) typeError(key, "a number");
  return v.toDouble();
}

// A JSON integer (no fraction, no exponent).
inline int intOr(const QJsonObject& json, const QString& key, int fallback) {
  const QJsonValue v = json.value(key);
  if (isMissing(v)) return fallback;
  // JSON has one number kind, so isDouble alone would let 2.5 through. The variant's type tells
  // the two apart: 2.5 is held as a double there and throws.
  if (!v.isDouble() || v.toVariant().typeId() != QMetaType::LongLong) typeError(key, "an integer");
  return static_cast<int>(v.toInteger());
}

inline QStringList stringListOr(const QJsonObject& json, const QString& key) {
  const QJsonValue v = json.value(key);
  if (isMissing(v)) return {};
  if (!v.isArray()) typeError(key, "a list");
  QStringList out{};
  for (const QJsonValue& item : v.toArray()) {
    // One unsuitable item, null included, rejects the whole list rather than being skipped.
    if (!item.isString()) typeError(key, "a list of texts");
    out.append(item.toString());
  }
  return out;
}

// A nested record: absent or null gives none, anything but an object throws.
inline std::optional<QJsonObject> optObject(const QJsonObject& json, const QString& key) {
  const QJsonValue v = json.value(key);
  if (isMissing(v)) return std::nullopt;
  if (!v.isObject()) typeError(key, "an object");
  return v.toObject();
}

// Any scalar as text (ids): a number becomes its decimal text.
inline QString anyText(const QJsonValue& v) {
  switch (v.type()) {
    case QJsonValue::String:
      return v.toString();
    case QJsonValue::Double:
      // Whole numbers go first and are printed from the integer, so long ids keep every digit.
      if (v.toVariant().typeId() == QMetaType::LongLong) return QString::number(v.toInteger());
      // Seventeen digits identify a double exactly, at the price of 0.1 becoming
      // "0.10000000000000001".
      return QString::number(v.toDouble(), 'g', 17);
    case QJsonValue::Bool:
      return v.toBool() ? QStringLiteral("true") : QStringLiteral("false");
    default:
      return {};
  }
}

// "_id", else "id", else "".
inline QString idOf(const QJsonObject& json) {
  const QJsonValue underscored = json.value(QStringLiteral("_id"));
  // Any value present under "_id" settles the matter: with "_id" empty and "id" set to "b7" the
  // result is empty, not "b7".
  if (!isMissing(underscored)) return anyText(underscored);
  const QJsonValue plain = json.value(QStringLiteral("id"));
  if (!isMissing(plain)) return anyText(plain);
  return {};
}

inline OrderedJson optText(const std::optional<QString>& value) {
  return value ? OrderedJson(*value) : OrderedJson();
}

// Begins as an array, so an empty list is written as an empty array and not as null.
inline OrderedJson stringArray(const QStringList& list) {
  OrderedJson out = OrderedJson::array();
  for (const QString& s : list) out.append(s);
  return out;
}

}  // namespace business_json
