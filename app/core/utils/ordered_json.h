#pragma once

// A JSON value whose objects keep their keys in insertion order. Request bodies and
// toJson() forms are written with it, because their key order is fixed; QJsonObject
// sorts keys. Reading stays with QJsonDocument.

#include <QByteArray>
#include <QDateTime>
#include <QJsonObject>
#include <QJsonValue>
#include <QList>
#include <QString>
#include <QStringList>

#include <memory>
#include <optional>
#include <utility>
#include <vector>

class OrderedJson {
 public:
  enum class Type { Null, Bool, Integer, Double, String, Array, Object };

  OrderedJson() = default;  // null
  OrderedJson(std::nullptr_t) {}
  OrderedJson(bool value) : m_type(Type::Bool), m_bool(value) {}
  OrderedJson(int value) : m_type(Type::Integer), m_int(value) {}
  OrderedJson(qint64 value) : m_type(Type::Integer), m_int(value) {}
  OrderedJson(double value) : m_type(Type::Double), m_double(value) {}
  OrderedJson(const QString& value) : m_type(Type::String), m_string(value) {}
  OrderedJson(const char* value) : m_type(Type::String), m_string(QString::fromUtf8(value)) {}
  // From Qt's JSON; objects come in Qt's (sorted) key order.
  OrderedJson(const QJsonValue& value);
  OrderedJson(const QJsonObject& value);
  OrderedJson(const QJsonArray& value);

  static OrderedJson object() { return OrderedJson(Type::Object); }
  static OrderedJson array() { return OrderedJson(Type::Array); }
  // The text, or null when there is none.
  static OrderedJson textOrNull(const std::optional<QString>& value) {
    return value ? OrderedJson(*value) : OrderedJson();
  }
  // An instant as ISO 8601 text in UTC with milliseconds, or null without one.
  static OrderedJson instant(const QDateTime& value);
  static OrderedJson instantOrNull(const std::optional<QDateTime>& value) {
    return value ? instant(*value) : OrderedJson();
  }
  // A list of the texts.
  static OrderedJson textArray(const QStringList& texts);
  // A list of the objects, each in Qt's key order.
  static OrderedJson objectArray(const QList<QJsonObject>& objects);

  [[nodiscard]] Type type() const { return m_type; }
  [[nodiscard]] bool isNull() const { return m_type == Type::Null; }
  [[nodiscard]] bool isObject() const { return m_type == Type::Object; }
  [[nodiscard]] bool isArray() const { return m_type == Type::Array; }

  // Object: sets the key, keeping its place when it is there already.
  OrderedJson& insert(const QString& key, OrderedJson value);
  // Object: room for `members` keys, so a writer that knows its size fills the
  // object without growing it key by key.
  OrderedJson& reserve(std::size_t members);
  // Object: sets the key only when the value is not null.
  OrderedJson& insertIfNotNull(const QString& key, OrderedJson value);
  void remove(const QString& key);
  [[nodiscard]] bool contains(const QString& key) const;
  [[nodiscard]] OrderedJson value(const QString& key) const;  // null when absent
  [[nodiscard]] QStringList keys() const;
  // Array: adds at the end.
  OrderedJson& append(OrderedJson value);
  [[nodiscard]] int size() const;  // members of an object or an array
  [[nodiscard]] OrderedJson at(int index) const;

  [[nodiscard]] bool toBool() const { return m_type == Type::Bool && m_bool; }
  [[nodiscard]] double toDouble() const;
  [[nodiscard]] QString toString() const { return m_type == Type::String ? m_string : QString(); }

  // Compact JSON text, keys in insertion order.
  [[nodiscard]] QByteArray toJson() const;
  // The value of a JSON text with every object's keys in the order the text
  // gives them (a repeated key keeps its first place and takes the last value);
  // none when the text is not JSON.
  [[nodiscard]] static std::optional<OrderedJson> parse(const QByteArray& text);
  // Qt's form (loses the key order).
  [[nodiscard]] QJsonValue toQJson() const;

  friend bool operator==(const OrderedJson& a, const OrderedJson& b);

 private:
  explicit OrderedJson(Type type) : m_type(type) {}
  void write(QByteArray& out) const;

  Type m_type = Type::Null;
  bool m_bool = false;
  qint64 m_int = 0;
  double m_double = 0;
  QString m_string;
  std::vector<std::pair<QString, OrderedJson>> m_members;  // object
  std::vector<OrderedJson> m_items;                        // array
};
