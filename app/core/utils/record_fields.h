#pragma once

// One table of fields per record, from which the record is read from the back
// end's JSON and written back. Each row names the JSON key, the member it fills,
// the kind of value (the row's kind type, by default the member's type's) and the
// field's dialect (another spelling of the key, numbers sent as text, a value of
// another kind read as absent even in a strict read).
//
//   const RecordFields<CategoryModel>& recordFields(const CategoryModel*) {
//     static const RecordFields<CategoryModel> table{
//         field<&CategoryModel::id>("_id", {.alternate = "id"}),
//         field<&CategoryModel::name>("name"),
//         field<&CategoryModel::code>("code", {}, omitNone),
//     };
//     return table;
//   }
//
// A feature declares its tables' recordFields() in a header of their own beside
// the records (its .cpp files and tests include it; the records' own header
// stays as it is), and fieldsOf<R>() finds the table by the record's type.
//
// Reading starts from a default-built record, so a member keeps its default
// initializer when its key is missing, null or (lenient) of another kind:
//
// - strict: a value of another kind throws JsonReadError naming the key; so does
//   a missing `required` key.
// - lenient: nothing throws; a value of another kind reads as absent.
//
// Writing gives the keys in the table's order (the order the back end and the
// stored files see), an optional member without a value as null (or left out
// with `omitNone`; an empty text or list is left out with `omitEmpty`), and
// skips rows marked `notWritten`.
//
// A kind is a type with
//   using type = T;                                       // the member's value
//   static std::optional<T> read(const FieldInput&);      // none: keep the default
//   static OrderedJson write(const T&);
// The kinds every record uses are in namespace fieldkind below; a record with
// a wire form of its own declares its kind beside its table.

#include "core/utils/json_reader.h"
#include "core/utils/ordered_json.h"
#include "core/utils/wire_status.h"

#include <QJsonArray>
#include <QJsonObject>
#include <QList>
#include <QString>
#include <QStringList>

#include <cmath>
#include <concepts>
#include <initializer_list>
#include <optional>
#include <type_traits>
#include <utility>
#include <vector>

// How the back end may spell one field beyond its key.
struct FieldDialect {
  // Another key, read when the key itself holds no value.
  const char* alternate = nullptr;
  // The other key is read first, the key only when it holds no value (the key
  // is still the one written).
  bool alternateFirst = false;
  // A value of another kind reads as absent even in a strict read (the row's
  // kind still decides what its own parts must be).
  bool forgiving = false;
  // A number may come as a text that holds one ("12.5"); another text fails.
  bool numberAsText = false;
};

// The dialect most lenient rows share: a value of another kind reads as absent.
inline constexpr FieldDialect kAny{.forgiving = true};

// Row flags.
enum FieldFlag : unsigned {
  required = 1U,     // strict: a missing or null key throws
  notWritten = 2U,   // read only; toJson leaves it out
  notRead = 4U,      // written only
  omitNone = 8U,     // an optional member without a value is left out, not null
  readAlways = 16U,  // the row's reader runs when the key holds no value too
  omitEmpty = 32U,   // a text or a list without entries is left out (an optional one too)
};

// What a kind reads from: one key of one object.
struct FieldInput {
  const JsonReader& json;  // strict, or lenient for a lenient read or a forgiving row
  const QString& key;      // the spelling that holds the value
  const FieldDialect& dialect;
  JsonDialect mode;  // the whole read's dialect, for nested records

  [[nodiscard]] QJsonValue value() const { return json.value(key); }
  [[nodiscard]] bool strict() const { return json.dialect() == JsonDialect::strict; }
  // A part of another kind: throws in a strict read, else the caller reads none.
  void fail(const char* expected) const {
    if (strict()) throw JsonReadError(key, QLatin1String(expected));
  }
};

// A row's key as a text over storage kept for the whole run, one per spelling:
// a reader copies the key it looks up for every record it reads, and a copy of
// such a text shares nothing that must be counted.
QString recordFieldKey(const char* key);

template <class R>
struct Field {
  QString key;
  QString alternate;
  FieldDialect dialect;
  unsigned flags = 0;
  void (*read)(R&, const FieldInput&) = nullptr;
  // The value to write; none to leave the key out.
  std::optional<OrderedJson> (*write)(const R&, unsigned flags) = nullptr;
};

template <class R>
class RecordFields;

// A record that has a field table: `const RecordFields<R>& recordFields(const R*)`,
// found by argument-dependent lookup.
template <class R>
concept TabledRecord = requires(const R* r) {
  { recordFields(r) } -> std::same_as<const RecordFields<R>&>;
};

template <TabledRecord R>
const RecordFields<R>& fieldsOf() {
  return recordFields(static_cast<const R*>(nullptr));
}

namespace fieldkind {

// A JSON text.
struct Text {
  using type = QString;
  static std::optional<QString> read(const FieldInput& in) { return in.json.optText(in.key); }
  static OrderedJson write(const QString& v) { return v; }
};

// Any value as its text (JsonReader::textOf); never of the wrong kind.
struct AnyText {
  using type = QString;
  static std::optional<QString> read(const FieldInput& in) { return in.json.optAnyText(in.key); }
  static OrderedJson write(const QString& v) { return v; }
};

// An id: a text or a number's text; another kind reads as none in both dialects.
struct IdText {
  using type = QString;
  static std::optional<QString> read(const FieldInput& in) { return in.json.optIdText(in.key); }
  static OrderedJson write(const QString& v) { return v; }
};

// An id or a populated record (JsonReader::optIdOf): a text or a number gives its
// text, an object its "_id" or "id".
struct IdOf {
  using type = QString;
  static std::optional<QString> read(const FieldInput& in) { return in.json.optIdOf(in.key); }
  static OrderedJson write(const QString& v) { return v; }
};

// Any JSON number as a double (or a text holding one, in that dialect).
struct Number {
  using type = double;
  static std::optional<double> read(const FieldInput& in) {
    if (in.dialect.numberAsText) {
      const QJsonValue v = in.value();
      if (v.isString()) {
        bool ok = false;
        const double d = v.toString().trimmed().toDouble(&ok);
        if (ok) return d;
        in.fail("a number");
        return std::nullopt;
      }
    }
    return in.json.optNumber(in.key);
  }
  static OrderedJson write(double v) { return v; }
};

// A JSON integer that fits an int (JsonReader::integer).
struct Integer {
  using type = int;
  static std::optional<int> read(const FieldInput& in) {
    if (in.dialect.numberAsText && in.value().isString()) {
      bool ok = false;
      const int v = in.value().toString().trimmed().toInt(&ok);
      if (ok) return v;
      in.fail("an integer");
      return std::nullopt;
    }
    if (!in.json.optInteger(in.key)) return std::nullopt;
    return in.json.integer(in.key);
  }
  static OrderedJson write(int v) { return v; }
};

// Any JSON number cut to its whole part (JsonReader::truncated), as an int.
struct Truncated {
  using type = int;
  static std::optional<int> read(const FieldInput& in) {
    const auto v = in.json.optTruncated(in.key);
    return v ? std::optional<int>(static_cast<int>(*v)) : std::nullopt;
  }
  static OrderedJson write(int v) { return v; }
};

// Any JSON number cut towards zero as a double is cut (no range check).
struct Whole {
  using type = int;
  static std::optional<int> read(const FieldInput& in) {
    const auto v = Number::read(in);
    return v ? std::optional<int>(static_cast<int>(std::trunc(*v))) : std::nullopt;
  }
  static OrderedJson write(int v) { return v; }
};

struct Flag {
  using type = bool;
  static std::optional<bool> read(const FieldInput& in) { return in.json.optFlag(in.key); }
  static OrderedJson write(bool v) { return v; }
};

// An ISO 8601 instant; written in UTC with milliseconds.
struct Instant {
  using type = QDateTime;
  static std::optional<QDateTime> read(const FieldInput& in) { return in.json.optInstant(in.key); }
  static OrderedJson write(const QDateTime& v) { return OrderedJson::instant(v); }
};

// An instant as Instant reads it; a row with `readAlways` reads a missing or
// null one (or, leniently, one of another kind) as the current time.
struct InstantOrNow {
  using type = QDateTime;
  static std::optional<QDateTime> read(const FieldInput& in) {
    return Instant::read(in).value_or(QDateTime::currentDateTimeUtc());
  }
  static OrderedJson write(const QDateTime& v) { return OrderedJson::instant(v); }
};

// An ISO 8601 time as it was sent (JsonReader::parseAsSent: an instant with a
// zone, the wall clock as written without one); a text that is not one is of
// the wrong kind. Written in UTC with milliseconds.
struct InstantAsSent {
  using type = QDateTime;
  static std::optional<QDateTime> read(const FieldInput& in) {
    const std::optional<QString> text = in.json.optText(in.key);
    if (!text) return std::nullopt;
    std::optional<QDateTime> value = JsonReader::parseAsSent(*text);
    if (!value) in.fail("an ISO 8601 time");
    return value;
  }
  static OrderedJson write(const QDateTime& v) { return OrderedJson::instant(v); }
};

// An ISO 8601 instant in a text, where a text that is none (or empty) reads as
// none and only a value of another kind fails; written in UTC with milliseconds.
struct InstantText {
  using type = QDateTime;
  static std::optional<QDateTime> read(const FieldInput& in) {
    const std::optional<QString> text = in.json.optText(in.key);
    if (!text || text->isEmpty()) return std::nullopt;
    return JsonReader::parseInstant(*text);
  }
  static OrderedJson write(const QDateTime& v) { return OrderedJson::instant(v); }
};

// A list of texts; lenient: entries of another kind are skipped.
struct TextList {
  using type = QStringList;
  static std::optional<QStringList> read(const FieldInput& in) {
    if (!in.json.optArray(in.key)) return std::nullopt;
    return in.json.textList(in.key);
  }
  static OrderedJson write(const QStringList& v) { return OrderedJson::textArray(v); }
};

// A list whose entries are taken by their text (JsonReader::anyTextList).
struct AnyTextList {
  using type = QStringList;
  static std::optional<QStringList> read(const FieldInput& in) {
    if (!in.json.optArray(in.key)) return std::nullopt;
    return in.json.anyTextList(in.key);
  }
  static OrderedJson write(const QStringList& v) { return OrderedJson::textArray(v); }
};

// A list of objects kept as sent; entries that are no objects are dropped.
struct ObjectList {
  using type = QList<QJsonObject>;
  static std::optional<QList<QJsonObject>> read(const FieldInput& in) {
    const auto list = in.json.optArray(in.key);
    if (!list) return std::nullopt;
    QList<QJsonObject> out;
    for (const QJsonValue& item : *list) {
      if (item.isObject()) out.append(item.toObject());
    }
    return out;
  }
  static OrderedJson write(const QList<QJsonObject>& v) { return OrderedJson::objectArray(v); }
};

// An object kept as sent.
struct Object {
  using type = QJsonObject;
  static std::optional<QJsonObject> read(const FieldInput& in) { return in.json.optObject(in.key); }
  static OrderedJson write(const QJsonObject& v) { return v; }
};

// Any value kept as sent.
struct Value {
  using type = QJsonValue;
  static std::optional<QJsonValue> read(const FieldInput& in) { return in.value(); }
  static OrderedJson write(const QJsonValue& v) { return v; }
};

// A status by its wire spelling, read as the base kind reads texts.
template <class E, class Base = Text>
struct Status {
  using type = WireStatus<E>;
  static std::optional<WireStatus<E>> read(const FieldInput& in) {
    const auto text = Base::read(in);
    return text ? std::optional<WireStatus<E>>(WireStatus<E>::fromWire(*text)) : std::nullopt;
  }
  static OrderedJson write(const WireStatus<E>& v) { return v.wire(); }
};

// The entries of a list of objects, each made by `make`. An entry that is no
// object fails a strict read; lenient: it is skipped.
template <class R, class Make>
std::optional<QList<R>> readEntries(const FieldInput& in, Make make) {
  const auto array = in.json.optArray(in.key);
  if (!array) return std::nullopt;
  QList<R> out;
  out.reserve(array->size());
  for (const QJsonValue& item : *array) {
    if (item.isObject()) {
      out.append(make(item.toObject()));
    } else {
      in.fail("a list of objects");
    }
  }
  return out;
}

// A nested record: by its table in the read's dialect, else by its fromJson.
template <class R>
struct Record {
  using type = R;
  static R fromObject(const QJsonObject& o, JsonDialect mode);
  static OrderedJson toJson(const R& r);
  static std::optional<R> read(const FieldInput& in) {
    const auto o = in.json.optObject(in.key);
    return o ? std::optional<R>(fromObject(*o, in.mode)) : std::nullopt;
  }
  static OrderedJson write(const R& v) { return toJson(v); }
};

// A list of records. An entry that is no object fails; lenient: it is skipped.
template <class R>
struct ListOf {
  using type = QList<R>;
  static std::optional<QList<R>> read(const FieldInput& in) {
    return readEntries<R>(in, [&in](const QJsonObject& o) { return Record<R>::fromObject(o, in.mode); });
  }
  static OrderedJson write(const QList<R>& v) {
    OrderedJson out = OrderedJson::array();
    for (const R& r : v) out.append(Record<R>::toJson(r));
    return out;
  }
};

// A list of records whose entries that are no objects are skipped in both
// dialects; the list itself must be a list.
template <class R>
struct FilteredListOf : ListOf<R> {
  static std::optional<QList<R>> read(const FieldInput& in) {
    const JsonReader lenientItems = in.json.lenientView();
    if (in.strict()) (void)in.json.optArray(in.key);  // the list's own kind
    return ListOf<R>::read(FieldInput{lenientItems, in.key, in.dialect, in.mode});
  }
};

// A list of records by the given table (another form of the record, say), in
// the read's dialect or, with `lenientEntries`, each entry leniently. An entry
// that is no object fails a strict read; lenient: it is skipped.
template <class R, const RecordFields<R>& (*Table)(), bool lenientEntries = false>
struct ListBy {
  using type = QList<R>;
  static std::optional<QList<R>> read(const FieldInput& in) {
    return readEntries<R>(
        in, [&in](const QJsonObject& o) { return Table().read(o, lenientEntries ? JsonDialect::lenient : in.mode); });
  }
  static OrderedJson write(const QList<R>& v) {
    OrderedJson out = OrderedJson::array();
    for (const R& r : v) out.append(Table().write(r));
    return out;
  }
};

template <class T>
struct IsList : std::false_type {};
template <class R>
struct IsList<QList<R>> : std::true_type {};
template <class T>
struct IsStatus : std::false_type {};
template <class E>
struct IsStatus<WireStatus<E>> : std::true_type {
  using Enum = E;
};

// The kind a member's type reads with when the row names none.
template <class T>
auto defaultKind() {
  if constexpr (std::is_same_v<T, QString>) return std::type_identity<Text>{};
  else if constexpr (std::is_same_v<T, double>) return std::type_identity<Number>{};
  else if constexpr (std::is_same_v<T, int>) return std::type_identity<Integer>{};
  else if constexpr (std::is_same_v<T, bool>) return std::type_identity<Flag>{};
  else if constexpr (std::is_same_v<T, QDateTime>) return std::type_identity<Instant>{};
  else if constexpr (std::is_same_v<T, QStringList>) return std::type_identity<TextList>{};
  else if constexpr (std::is_same_v<T, QJsonObject>) return std::type_identity<Object>{};
  else if constexpr (std::is_same_v<T, QJsonValue>) return std::type_identity<Value>{};
  else if constexpr (IsStatus<T>::value) return std::type_identity<Status<typename IsStatus<T>::Enum>>{};
  else if constexpr (IsList<T>::value) return std::type_identity<ListOf<typename T::value_type>>{};
  else return std::type_identity<Record<T>>{};
}

template <class T>
using DefaultOf = typename decltype(defaultKind<T>())::type;

}  // namespace fieldkind

namespace record_fields_detail {

template <class T>
struct Unwrapped {
  using type = T;
  static constexpr bool optional = false;
};
template <class T>
struct Unwrapped<std::optional<T>> {
  using type = T;
  static constexpr bool optional = true;
};

template <auto M>
struct MemberOf;
template <class R, class T, T R::*M>
struct MemberOf<M> {
  using record = R;
  using stored = T;
  using value = typename Unwrapped<T>::type;
  static constexpr bool optional = Unwrapped<T>::optional;
};

template <auto M, class K>
void readMember(typename MemberOf<M>::record& r, const FieldInput& in) {
  auto v = K::read(in);
  if (v) r.*M = std::move(*v);
}

template <auto M, class K>
std::optional<OrderedJson> writeMember(const typename MemberOf<M>::record& r, unsigned flags) {
  const auto& v = r.*M;
  if constexpr (MemberOf<M>::optional) {
    if (!v) return (flags & omitNone) ? std::nullopt : std::optional<OrderedJson>(OrderedJson());
    if constexpr (requires { v->isEmpty(); }) {
      if ((flags & omitEmpty) && v->isEmpty()) return std::nullopt;
    }
    return K::write(*v);
  } else {
    if constexpr (requires { v.isEmpty(); }) {
      if ((flags & omitEmpty) && v.isEmpty()) return std::nullopt;
    }
    return K::write(v);
  }
}

}  // namespace record_fields_detail

// A row for a member, read with kind K (the member type's by default).
template <auto M, class K = fieldkind::DefaultOf<typename record_fields_detail::MemberOf<M>::value>>
Field<typename record_fields_detail::MemberOf<M>::record> field(const char* key, FieldDialect dialect = {},
                                                                unsigned flags = 0) {
  using R = typename record_fields_detail::MemberOf<M>::record;
  return Field<R>{recordFieldKey(key),
                  dialect.alternate ? recordFieldKey(dialect.alternate) : QString(),
                  dialect,
                  flags,
                  &record_fields_detail::readMember<M, K>,
                  &record_fields_detail::writeMember<M, K>};
}

// A row read by a reader of its own (which runs only when the key holds a value,
// unless `readAlways`) and written as field<M, K> writes the member.
template <auto M, class K = fieldkind::DefaultOf<typename record_fields_detail::MemberOf<M>::value>>
Field<typename record_fields_detail::MemberOf<M>::record> fieldReadBy(
    const char* key, void (*read)(typename record_fields_detail::MemberOf<M>::record&, const FieldInput&),
    FieldDialect dialect = {}, unsigned flags = 0) {
  auto row = field<M, K>(key, dialect, flags);
  row.read = read;
  return row;
}

// A row of its own: the reader fills the record (it runs only when the key
// holds a value, unless `readAlways`), the writer gives the value (none: left
// out; no writer: not written).
template <class R>
Field<R> customField(const char* key, void (*read)(R&, const FieldInput&),
                     std::optional<OrderedJson> (*write)(const R&, unsigned) = nullptr, FieldDialect dialect = {},
                     unsigned flags = 0) {
  if (!write) flags |= notWritten;
  if (!read) flags |= notRead;
  return Field<R>{recordFieldKey(key),
                  dialect.alternate ? recordFieldKey(dialect.alternate) : QString(),
                  dialect,
                  flags,
                  read,
                  write};
}

// A link to another record kept as an id and a number: the key holds the id's
// text, or the populated record with its id under "_id" and its number under
// `NumberKey` (a name with static storage); another kind reads as none. Written
// as the id (or null).
template <auto Id, auto Number, const char* NumberKey>
Field<typename record_fields_detail::MemberOf<Id>::record> linkField(const char* key) {
  using R = typename record_fields_detail::MemberOf<Id>::record;
  return customField<R>(
      key,
      [](R& r, const FieldInput& in) {
        const QJsonValue v = in.value();
        if (v.isString()) {
          r.*Id = v.toString();
        } else if (v.isObject()) {
          const JsonReader linked(v.toObject(), JsonDialect::lenient);
          r.*Id = linked.optAnyText(QStringLiteral("_id"));
          r.*Number = linked.optAnyText(QLatin1String(NumberKey));
        }
      },
      [](const R& r, unsigned) -> std::optional<OrderedJson> { return OrderedJson::textOrNull(r.*Id); });
}

// A key that is read for its kind only: a strict read fails on another kind,
// nothing is kept or written.
template <class R, class K>
Field<R> checkedField(const char* key, FieldDialect dialect = {}) {
  return customField<R>(
      key, [](R&, const FieldInput& in) { (void)K::read(in); }, nullptr, dialect);
}

template <class R>
class RecordFields {
 public:
  RecordFields(std::initializer_list<Field<R>> rows) : m_rows(rows) {}
  // Rows given in runs (a record's own rows around a run of rows its kind
  // shares with others), kept in the order given.
  RecordFields(std::initializer_list<std::vector<Field<R>>> runs) {
    for (const std::vector<Field<R>>& run : runs) m_rows.insert(m_rows.end(), run.begin(), run.end());
  }

  [[nodiscard]] R read(const QJsonObject& json, JsonDialect mode) const {
    R record{};
    const JsonReader exact(json, mode);
    // Made at the first forgiving row: most tables have none.
    std::optional<JsonReader> forgiving;
    for (const Field<R>& row : m_rows) {
      if (row.flags & notRead) continue;
      if (row.dialect.forgiving && !forgiving) forgiving.emplace(json, JsonDialect::lenient);
      const JsonReader& reader = row.dialect.forgiving ? *forgiving : exact;
      const QString* key = &row.key;
      const QString* other = row.alternate.isEmpty() ? nullptr : &row.alternate;
      if (other && row.dialect.alternateFirst) std::swap(key, other);
      bool held = reader.has(*key);
      if (!held && other && reader.has(*other)) {
        key = other;
        held = true;
      }
      if (!held) {
        if ((row.flags & required) && mode == JsonDialect::strict) {
          throw JsonReadError(row.key, QStringLiteral("a value (the key is missing)"));
        }
        if (!(row.flags & readAlways)) continue;
      }
      row.read(record, FieldInput{reader, *key, row.dialect, mode});
    }
    return record;
  }
  [[nodiscard]] R strict(const QJsonObject& json) const { return read(json, JsonDialect::strict); }
  [[nodiscard]] R lenient(const QJsonObject& json) const { return read(json, JsonDialect::lenient); }

  [[nodiscard]] OrderedJson write(const R& record) const {
    OrderedJson out = OrderedJson::object();
    out.reserve(m_rows.size());
    for (const Field<R>& row : m_rows) {
      if (row.flags & notWritten) continue;
      if (std::optional<OrderedJson> v = row.write(record, row.flags)) out.insert(row.key, std::move(*v));
    }
    return out;
  }

  [[nodiscard]] const std::vector<Field<R>>& rows() const { return m_rows; }

 private:
  std::vector<Field<R>> m_rows;
};

template <class R>
R fieldkind::Record<R>::fromObject(const QJsonObject& o, JsonDialect mode) {
  if constexpr (TabledRecord<R>) {
    return fieldsOf<R>().read(o, mode);
  } else {
    return R::fromJson(o);
  }
}

template <class R>
OrderedJson fieldkind::Record<R>::toJson(const R& r) {
  if constexpr (TabledRecord<R>) {
    return fieldsOf<R>().write(r);
  } else {
    return r.toJson();
  }
}
