#include "core/utils/ordered_json.h"

#include <QJsonArray>
#include <QJsonObject>
#include <QLocale>

#include <cmath>

OrderedJson::OrderedJson(const QJsonValue& value) {
  switch (value.type()) {
    case QJsonValue::Bool:
      m_type = Type::Bool;
      m_bool = value.toBool();
      break;
    case QJsonValue::Double: {
      const double d = value.toDouble();
      if (std::isfinite(d) && d == std::floor(d) && std::fabs(d) < 9.0e15) {
        m_type = Type::Integer;
        m_int = static_cast<qint64>(d);
      } else {
        m_type = Type::Double;
        m_double = d;
      }
      break;
    }
    case QJsonValue::String:
      m_type = Type::String;
      m_string = value.toString();
      break;
    case QJsonValue::Array:
      *this = OrderedJson(value.toArray());
      break;
    case QJsonValue::Object:
      *this = OrderedJson(value.toObject());
      break;
    default:
      break;
  }
}

OrderedJson::OrderedJson(const QJsonObject& value) : m_type(Type::Object) {
  for (auto it = value.begin(); it != value.end(); ++it) {
    m_members.emplace_back(it.key(), OrderedJson(it.value()));
  }
}

OrderedJson::OrderedJson(const QJsonArray& value) : m_type(Type::Array) {
  for (const QJsonValue& v : value) m_items.emplace_back(v);
}

OrderedJson& OrderedJson::insert(const QString& key, OrderedJson value) {
  if (m_type != Type::Object) {
    *this = object();
  }
  for (auto& [k, v] : m_members) {
    if (k == key) {
      v = std::move(value);
      return *this;
    }
  }
  m_members.emplace_back(key, std::move(value));
  return *this;
}

OrderedJson& OrderedJson::insertIfNotNull(const QString& key, OrderedJson value) {
  if (!value.isNull()) insert(key, std::move(value));
  return *this;
}

void OrderedJson::remove(const QString& key) {
  for (auto it = m_members.begin(); it != m_members.end(); ++it) {
    if (it->first == key) {
      m_members.erase(it);
      return;
    }
  }
}

bool OrderedJson::contains(const QString& key) const {
  for (const auto& [k, v] : m_members) {
    if (k == key) return true;
  }
  return false;
}

OrderedJson OrderedJson::value(const QString& key) const {
  for (const auto& [k, v] : m_members) {
    if (k == key) return v;
  }
  return {};
}

QStringList OrderedJson::keys() const {
  QStringList out;
  for (const auto& [k, v] : m_members) out << k;
  return out;
}

OrderedJson OrderedJson::textArray(const QStringList& texts) {
  OrderedJson out = array();
  for (const QString& text : texts) out.append(text);
  return out;
}

OrderedJson& OrderedJson::append(OrderedJson value) {
  if (m_type != Type::Array) *this = array();
  m_items.push_back(std::move(value));
  return *this;
}

int OrderedJson::size() const {
  if (m_type == Type::Object) return static_cast<int>(m_members.size());
  if (m_type == Type::Array) return static_cast<int>(m_items.size());
  return 0;
}

OrderedJson OrderedJson::at(int index) const {
  if (m_type != Type::Array || index < 0 || index >= size()) return {};
  return m_items[static_cast<std::size_t>(index)];
}

double OrderedJson::toDouble() const {
  if (m_type == Type::Integer) return static_cast<double>(m_int);
  if (m_type == Type::Double) return m_double;
  return 0;
}

namespace {

void writeString(QByteArray& out, const QString& text) {
  out.append('"');
  const QByteArray utf8 = text.toUtf8();
  for (char c : utf8) {
    const auto u = static_cast<unsigned char>(c);
    switch (c) {
      case '"':
        out.append("\\\"");
        break;
      case '\\':
        out.append("\\\\");
        break;
      case '\b':
        out.append("\\b");
        break;
      case '\f':
        out.append("\\f");
        break;
      case '\n':
        out.append("\\n");
        break;
      case '\r':
        out.append("\\r");
        break;
      case '\t':
        out.append("\\t");
        break;
      default:
        if (u < 0x20) {
          out.append("\\u00");
          out.append("0123456789abcdef"[u >> 4]);
          out.append("0123456789abcdef"[u & 0xF]);
        } else {
          out.append(c);
        }
    }
  }
  out.append('"');
}

}  // namespace

void OrderedJson::write(QByteArray& out) const {
  switch (m_type) {
    case Type::Null:
      out.append("null");
      break;
    case Type::Bool:
      out.append(m_bool ? "true" : "false");
      break;
    case Type::Integer:
      out.append(QByteArray::number(m_int));
      break;
    case Type::Double:
      if (!std::isfinite(m_double)) {
        out.append("null");  // JSON has no NaN or infinity
      } else {
        out.append(QByteArray::number(m_double, 'g', QLocale::FloatingPointShortest));
      }
      break;
    case Type::String:
      writeString(out, m_string);
      break;
    case Type::Array: {
      out.append('[');
      bool first = true;
      for (const auto& item : m_items) {
        if (!first) out.append(',');
        first = false;
        item.write(out);
      }
      out.append(']');
      break;
    }
    case Type::Object: {
      out.append('{');
      bool first = true;
      for (const auto& [k, v] : m_members) {
        if (!first) out.append(',');
        first = false;
        writeString(out, k);
        out.append(':');
        v.write(out);
      }
      out.append('}');
      break;
    }
  }
}

QByteArray OrderedJson::toJson() const {
  QByteArray out;
  write(out);
  return out;
}

QJsonValue OrderedJson::toQJson() const {
  switch (m_type) {
    case Type::Null:
      return QJsonValue(QJsonValue::Null);
    case Type::Bool:
      return m_bool;
    case Type::Integer:
      return m_int;
    case Type::Double:
      return m_double;
    case Type::String:
      return m_string;
    case Type::Array: {
      QJsonArray a;
      for (const auto& item : m_items) a.append(item.toQJson());
      return a;
    }
    case Type::Object: {
      QJsonObject o;
      for (const auto& [k, v] : m_members) o.insert(k, v.toQJson());
      return o;
    }
  }
  return {};
}

bool operator==(const OrderedJson& a, const OrderedJson& b) { return a.toJson() == b.toJson(); }

OrderedJson OrderedJson::instant(const QDateTime& value) {
  return OrderedJson(value.toUTC().toString(Qt::ISODateWithMs));
}

OrderedJson OrderedJson::objectArray(const QList<QJsonObject>& objects) {
  OrderedJson list = array();
  for (const QJsonObject& o : objects) list.append(OrderedJson(o));
  return list;
}
