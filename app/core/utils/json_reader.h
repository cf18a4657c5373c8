#pragma once

// Reads the back end's JSON objects into records, in one of two dialects:
//
// - strict: an absent or null key gives the default; a value of another kind
//   throws JsonReadError naming the key and the kind expected.
// - lenient: the same defaults, and a value of another kind reads as absent, so
//   the read never fails (numbers of any JSON kind, 0 when missing; ids from
//   "_id" or "id").
//
// The parser keeps no trace of a number's literal: 4.0 arrives as the integer 4,
// so "a JSON integer" below means a number the parser stored as an integer.

#include <QCborMap>
#include <QDateTime>
#include <QJsonArray>
#include <QJsonObject>
#include <QJsonValue>
#include <QList>
#include <QString>
#include <QStringList>

#include <optional>
#include <stdexcept>

// A value of the wrong kind under a key, in the strict dialect.
class JsonReadError : public std::runtime_error {
 public:
  // what(): Invalid value under "key": expected <expected>
  JsonReadError(const QString& key, const QString& expected);
  [[nodiscard]] const QString& key() const { return m_key; }

 private:
  QString m_key;
};

enum class JsonDialect { strict, lenient };

class JsonReader {
 public:
  JsonReader(QJsonObject object, JsonDialect dialect) : m_object(std::move(object)), m_dialect(dialect) {}
  static JsonReader strict(QJsonObject object) { return {std::move(object), JsonDialect::strict}; }
  static JsonReader lenient(QJsonObject object) { return {std::move(object), JsonDialect::lenient}; }

  [[nodiscard]] JsonDialect dialect() const { return m_dialect; }
  [[nodiscard]] const QJsonObject& object() const { return m_object; }
  // The same object read leniently (a strict record with a few forgiving keys).
  [[nodiscard]] JsonReader lenientView() const { return {m_object, JsonDialect::lenient}; }

  // The raw value; undefined when absent.
  [[nodiscard]] QJsonValue value(const QString& key) const;
  // The key holds a value: present and not null.
  [[nodiscard]] bool has(const QString& key) const;

  // Text only: a JSON text.
  [[nodiscard]] std::optional<QString> optText(const QString& key) const;
  [[nodiscard]] QString text(const QString& key, const QString& fallback = {}) const;
  // A text that must be there: absent or null throws JsonReadError in both
  // dialects, as does another kind.
  [[nodiscard]] QString requiredText(const QString& key) const;
  // Any value's text (see textOf); no kind is wrong.
  [[nodiscard]] std::optional<QString> optAnyText(const QString& key) const;

  [[nodiscard]] std::optional<bool> optFlag(const QString& key) const;
  [[nodiscard]] bool flag(const QString& key, bool fallback = false) const;

  // Any JSON number, as a double.
  [[nodiscard]] std::optional<double> optNumber(const QString& key) const;
  [[nodiscard]] double number(const QString& key, double fallback = 0.0) const;
  // A JSON integer; a number with a fraction is of the wrong kind.
  [[nodiscard]] bool holdsInteger(const QString& key) const;
  [[nodiscard]] std::optional<qint64> optInteger(const QString& key) const;
  // integer(): one that fits an int; a larger one is of the wrong kind too.
  [[nodiscard]] int integer(const QString& key, int fallback = 0) const;
  // Any JSON number cut to its whole part (towards zero): 2.9 reads 2, -2.9 reads -2.
  [[nodiscard]] std::optional<qint64> optTruncated(const QString& key) const;
  [[nodiscard]] qint64 truncated(const QString& key, qint64 fallback = 0) const;

  // A list of texts. Lenient: a non-list gives none, non-text entries are skipped.
  [[nodiscard]] QStringList textList(const QString& key) const;
  // A list whose entries are taken by their text (textOf), ids given as numbers
  // included. Lenient: a non-list gives none.
  [[nodiscard]] QStringList anyTextList(const QString& key) const;
  [[nodiscard]] std::optional<QJsonObject> optObject(const QString& key) const;
  [[nodiscard]] std::optional<QJsonArray> optArray(const QString& key) const;
  // A list of objects. Lenient: a non-list gives none, other entries are skipped.
  [[nodiscard]] QList<QJsonObject> objectList(const QString& key) const;

  // The record's id: "_id", else "id", each a text or a number; "" when neither
  // holds one.
  [[nodiscard]] QString id() const;
  // The same, text only: "_id" when it holds a value, else "id"; "" when neither
  // does. Strict: a value of another kind throws.
  [[nodiscard]] QString textId() const;
  // An id under the key: a text, or a number's text; another kind (a list, an
  // object) reads as none in both dialects.
  [[nodiscard]] std::optional<QString> optIdText(const QString& key) const;
  // An id or a populated record: a text or a number gives its text, an object
  // its id(); none when absent. Strict: any other kind throws.
  [[nodiscard]] std::optional<QString> optIdOf(const QString& key) const;

  // An ISO 8601 instant, read leniently (see parseInstant); a text that is not
  // one is of the wrong kind.
  [[nodiscard]] std::optional<QDateTime> optInstant(const QString& key) const;

  // The text of any value: a text as it is, a whole number without a fraction
  // ("12"), another number in its shortest exact form ("12.5"), "true"/"false",
  // null as "null", lists and objects as compact JSON.
  static QString textOf(const QJsonValue& value);
  // A date, optionally "T" or a blank and a time (minutes, seconds and a fraction
  // optional), and "Z" or a numeric offset; a text without a zone is UTC. The
  // instant in UTC, or none when the text is not one.
  static std::optional<QDateTime> parseInstant(const QString& text);
  // The same texts read as they stand: with "Z" or an offset the instant (in
  // UTC), without a zone the wall-clock time as written (a local-kind value,
  // which the Sri Lanka conversion leaves as it is), a date alone that day at
  // 00:00 as written. None when the text is not one.
  static std::optional<QDateTime> parseAsSent(const QString& text);

 private:
  // The value, or none when absent or null. A reference into the object this
  // reader holds: no value is built or copied to look at it.
  [[nodiscard]] std::optional<QJsonValueConstRef> present(const QString& key) const;
  // Strict: throws; lenient: returns (the caller then gives none).
  void wrongKind(const QString& key, const char* expected) const;
  // The value when it is of the kind; none when absent, and for another kind
  // none (lenient) or JsonReadError (strict).
  [[nodiscard]] std::optional<QJsonValueConstRef> ofKind(const QString& key, bool (*isKind)(QJsonValueConstRef),
                                                         const char* expected) const;

  // The position of the key's entry in the object, or -1. A record's reading
  // asks for the same key two or three times in a row (is it there, then its
  // value as a kind): the last answer is kept and given again for the same key.
  [[nodiscard]] qsizetype indexOf(const QString& key) const;

  QJsonObject m_object;
  JsonDialect m_dialect;
  // The object's entries seen as a CBOR map (the same container, shared),
  // made at the first lookup and kept for the rest.
  mutable QCborMap m_map;
  mutable bool m_hasMap = false;
  mutable QString m_lastKey;
  mutable qsizetype m_lastIndex = -1;
  mutable bool m_hasLast = false;
};
