/*
 * Holds a JSON value as a tree whose objects keep their members in the order of insertion, and
 * converts it to and from Qt's JSON types and JSON text. Parsing runs a recursive reader that
 * builds the tree through insert and append, so a repeated key keeps its first place and takes its
 * last value. Writing recurses over the tree into one shared buffer, and equality compares the
 * texts so written. Members are found by linear scan, which suits small objects.
 */
#include "core/utils/ordered_json.h"

#include <QJsonArray>
#include <QJsonObject>
#include <QLocale>

#include <cctype>
#include <cmath>
#include <cstring>

OrderedJson::OrderedJson(const QJsonValue& value) {
  switch (value.type()) {
    case QJsonValue::Bool:
      m_type = Type::Bool;
      m_bool = value.toBool();
      break;
    case QJsonValue::Double: {
      const double d = value.toDouble();
      // Whole numbers become Integer, so 5.0 is held as 5. The limit lies below 2^53 (about
      // 9.007e15), where the cast is still exact; larger or fractional numbers stay Double.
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

// A QJsonObject iterates in sorted key order, so that is the order the members get, whatever the
// order in the source text. Its keys are unique, which is why they are added without insert's
// search.
OrderedJson::OrderedJson(const QJsonObject& value) : m_type(Type::Object) {
  for (auto it = value.begin(); it != value.end(); ++it) {
    m_members.emplace_back(it.key(), OrderedJson(it.value()));
  }
}

OrderedJson::OrderedJson(const QJsonArray& value) : m_type(Type::Array) {
  for (const QJsonValue& v : value) m_items.emplace_back(v);
}

OrderedJson& OrderedJson::insert(const QString& key, OrderedJson value) {
  // Inserting into a value of another type replaces that value with an empty object first, and
  // what it held is lost.
  if (m_type != Type::Object) {
    *this = object();
  }
  for (auto& [k, v] : m_members) {
    if (k == key) {
      // A known key is overwritten where it stands: setting "a" to 3 in {"a":1,"b":2} gives
      // {"a":3,"b":2}. This keeps keys unique, which remove and value rely on when they stop at
      // the first match.
      v = std::move(value);
      return *this;
    }
  }
  m_members.emplace_back(key, std::move(value));
  return *this;
}

// Sets aside room only and adds no members. Like insert, it turns a value of another type into an
// empty object.
OrderedJson& OrderedJson::reserve(std::size_t members) {
  if (m_type != Type::Object) *this = object();
  m_members.reserve(members);
  return *this;
}

// A null changes nothing at all: a member already under the key keeps its old value and is not
// removed.
OrderedJson& OrderedJson::insertIfNotNull(const QString& key, OrderedJson value) {
  if (!value.isNull()) insert(key, std::move(value));
  return *this;
}

void OrderedJson::remove(const QString& key) {
  for (auto it = m_members.begin(); it != m_members.end(); ++it) {
    if (it->first == key) {
      m_members.erase(it);
      // The erase invalidates the iterator, so the loop must end here. Keys are unique, so nothing
      // further could match.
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

// Gives a copy, so changing the result does not change this tree. A missing key gives a default
// value; contains tells whether the key was there.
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

// Starts from an array, so an empty list is written as [] and not as null.
OrderedJson OrderedJson::textArray(const QStringList& texts) {
  OrderedJson out = array();
  for (const QString& text : texts) out.append(text);
  return out;
}

// Appending to anything but an array replaces it with an empty array first.
OrderedJson& OrderedJson::append(OrderedJson value) {
  if (m_type != Type::Array) *this = array();
  m_items.push_back(std::move(value));
  return *this;
}

// Counts members or items; other types, texts included, give 0.
int OrderedJson::size() const {
  if (m_type == Type::Object) return static_cast<int>(m_members.size());
  if (m_type == Type::Array) return static_cast<int>(m_items.size());
  return 0;
}

OrderedJson OrderedJson::at(int index) const {
  // Objects are not read by position: like an index out of range, they give a default value.
  if (m_type != Type::Array || index < 0 || index >= size()) return {};
  return m_items[static_cast<std::size_t>(index)];
}

// Converts the two number types only: a text such as "12" gives 0.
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
    // The bytes of a multi-byte UTF-8 character are 0x80 or above. Where char is signed they are
    // negative, and without this cast they would pass the test for control characters below.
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
        // The shortest form that reads back as the same double. A whole one has no ".0", so 3.0 is
        // written as 3.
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

namespace {

// A recursive-descent reader of RFC 8259 JSON text.
class OrderedJsonParser {
 public:
  explicit OrderedJsonParser(const QByteArray& text) : m_text(text) {}

  std::optional<OrderedJson> document() {
    // Once one value is read, only blanks may follow: "1 x" leaves m_pos before the "x" and is
    // refused.
    std::optional<OrderedJson> value = parseValue(0);
    skipSpace();
    if (!value || m_pos != m_text.size()) return std::nullopt;
    return value;
  }

 private:
  // Bounds the recursion of parseValue, so deeply nested text ends in none instead of exhausting
  // the stack. The outermost value has depth 0, so depth 512 is still read and 513 is refused.
  static constexpr int kMaxDepth = 512;

  void skipSpace() {
    while (m_pos < m_text.size()) {
      const char c = m_text.at(m_pos);
      if (c != ' ' && c != '\t' && c != '\n' && c != '\r') return;
      ++m_pos;
    }
  }

  bool consume(const char* word) {
    const qsizetype n = static_cast<qsizetype>(std::strlen(word));
    // Near the end of the text mid returns fewer bytes, which simply compare unequal. The position
    // moves on a full match only, so the caller can try the next word.
    if (m_text.mid(m_pos, n) != word) return false;
    m_pos += n;
    return true;
  }

  std::optional<OrderedJson> parseValue(int depth) {
    if (depth > kMaxDepth) return std::nullopt;
    skipSpace();
    if (m_pos >= m_text.size()) return std::nullopt;
    const char c = m_text.at(m_pos);
    if (c == '{') return parseObject(depth);
    if (c == '[') return parseArray(depth);
    if (c == '"') {
      std::optional<QString> s = parseString();
      if (!s) return std::nullopt;
      return OrderedJson(*s);
    }
    if (consume("true")) return OrderedJson(true);
    if (consume("false")) return OrderedJson(false);
    if (consume("null")) return OrderedJson(nullptr);
    // Whatever matched nothing above ends here, and parseNumber refuses it unless a digit follows
    // an optional minus.
    return parseNumber();
  }

  std::optional<OrderedJson> parseObject(int depth) {
    ++m_pos;  // {
    OrderedJson out = OrderedJson::object();
    skipSpace();
    if (m_pos < m_text.size() && m_text.at(m_pos) == '}') {
      ++m_pos;
      return out;
    }
    while (true) {
      skipSpace();
      // After a comma the loop comes back here and needs a key, so {"a":1,} is refused.
      if (m_pos >= m_text.size() || m_text.at(m_pos) != '"') return std::nullopt;
      std::optional<QString> key = parseString();
      if (!key) return std::nullopt;
      skipSpace();
      if (m_pos >= m_text.size() || m_text.at(m_pos) != ':') return std::nullopt;
      ++m_pos;
      std::optional<OrderedJson> value = parseValue(depth + 1);
      if (!value) return std::nullopt;
      out.insert(*key, std::move(*value));
      skipSpace();
      if (m_pos >= m_text.size()) return std::nullopt;
      const char next = m_text.at(m_pos++);
      if (next == '}') return out;
      if (next != ',') return std::nullopt;
    }
  }

  std::optional<OrderedJson> parseArray(int depth) {
    ++m_pos;  // [
    OrderedJson out = OrderedJson::array();
    skipSpace();
    if (m_pos < m_text.size() && m_text.at(m_pos) == ']') {
      ++m_pos;
      return out;
    }
    while (true) {
      // A "]" straight after a comma starts no value, so [1,] is refused here.
      std::optional<OrderedJson> value = parseValue(depth + 1);
      if (!value) return std::nullopt;
      out.append(std::move(*value));
      skipSpace();
      if (m_pos >= m_text.size()) return std::nullopt;
      const char next = m_text.at(m_pos++);
      if (next == ']') return out;
      if (next != ',') return std::nullopt;
    }
  }

  std::optional<uint> hex4() {
    if (m_pos + 4 > m_text.size()) return std::nullopt;
    bool ok = false;
    const uint v = m_text.mid(m_pos, 4).toUInt(&ok, 16);
    if (!ok) return std::nullopt;
    // toUInt also takes forms such as "0x1F" or "+12F", so each of the four characters must be a
    // hex digit itself.
    for (qsizetype i = m_pos; i < m_pos + 4; ++i) {
      if (!std::isxdigit(static_cast<unsigned char>(m_text.at(i)))) return std::nullopt;
    }
    m_pos += 4;
    return v;
  }

  // Raw bytes and decoded escapes are gathered as UTF-8 and converted once at the closing quote,
  // so a multi-byte character is not converted in pieces. Text that ends before that quote gives
  // none.
  std::optional<QString> parseString() {
    ++m_pos;  // "
    QByteArray utf8;
    while (m_pos < m_text.size()) {
      const char c = m_text.at(m_pos++);
      if (c == '"') return QString::fromUtf8(utf8);
      // JSON allows control characters in a string only as escapes.
      if (static_cast<unsigned char>(c) < 0x20) return std::nullopt;
      if (c != '\\') {
        utf8.append(c);
        continue;
      }
      if (m_pos >= m_text.size()) return std::nullopt;
      const char e = m_text.at(m_pos++);
      switch (e) {
        case '"':
          utf8.append('"');
          break;
        case '\\':
          utf8.append('\\');
          break;
        case '/':
          utf8.append('/');
          break;
        case 'b':
          utf8.append('\b');
          break;
        case 'f':
          utf8.append('\f');
          break;
        case 'n':
          utf8.append('\n');
          break;
        case 'r':
          utf8.append('\r');
          break;
        case 't':
          utf8.append('\t');
          break;
        case 'u': {
          std::optional<uint> unit = hex4();
          if (!unit) return std::nullopt;
          char32_t code = *unit;
          if (code >= 0xD800 && code <= 0xDBFF && consume("\\u")) {
            std::optional<uint> low = hex4();
            if (!low) return std::nullopt;
            if (*low >= 0xDC00 && *low <= 0xDFFF) {
              code = 0x10000 + ((code - 0xD800) << 10) + (*low - 0xDC00);
            } else {
              utf8.append(QString(QChar(0xFFFD)).toUtf8());
              code = *low;
            }
          }
          if (code >= 0xD800 && code <= 0xDFFF) code = 0xFFFD;  // a lone surrogate
          utf8.append(QString::fromUcs4(&code, 1).toUtf8());
          break;
        }
        default:
          return std::nullopt;
      }
    }
    return std::nullopt;
  }

  std::optional<OrderedJson> parseNumber() {
    const qsizetype start = m_pos;
    bool integral = true;
    if (m_pos < m_text.size() && m_text.at(m_pos) == '-') ++m_pos;
    const qsizetype digits = m_pos;
    while (m_pos < m_text.size() && std::isdigit(static_cast<unsigned char>(m_text.at(m_pos)))) ++m_pos;
    // Besides refusing a bare "-", this ensures that a character exists at digits for the next
    // test.
    if (m_pos == digits) return std::nullopt;
    // "0" and "-0" pass, "01" and "-01" do not.
    if (m_text.at(digits) == '0' && m_pos - digits > 1) return std::nullopt;  // no leading zeros
    if (m_pos < m_text.size() && m_text.at(m_pos) == '.') {
      integral = false;
      const qsizetype fraction = ++m_pos;
      while (m_pos < m_text.size() && std::isdigit(static_cast<unsigned char>(m_text.at(m_pos)))) ++m_pos;
      if (m_pos == fraction) return std::nullopt;
    }
    if (m_pos < m_text.size() && (m_text.at(m_pos) == 'e' || m_text.at(m_pos) == 'E')) {
      integral = false;
      ++m_pos;
      if (m_pos < m_text.size() && (m_text.at(m_pos) == '+' || m_text.at(m_pos) == '-')) ++m_pos;
      const qsizetype exponent = m_pos;
      while (m_pos < m_text.size() && std::isdigit(static_cast<unsigned char>(m_text.at(m_pos)))) ++m_pos;
      if (m_pos == exponent) return std::nullopt;
    }
    const QByteArray token = m_text.mid(start, m_pos - start);
    if (integral) {
      bool ok = false;
      const qint64 v = token.toLongLong(&ok);
      // An integer too large for qint64, such as 9223372036854775808, is not an error: it goes on
      // and is read as a double.
      if (ok) return OrderedJson(v);
    }
    bool ok = false;
    const double d = token.toDouble(&ok);
    if (!ok && !std::isinf(d)) return std::nullopt;
    return OrderedJson(d);
  }

  // A reference, not a copy: the text must outlive the parser. parse uses a temporary parser
  // within a single expression, which keeps to that.
  const QByteArray& m_text;
  qsizetype m_pos = 0;
};

}  // namespace

std::optional<OrderedJson> OrderedJson::parse(const QByteArray& text) { return OrderedJsonParser(text).document(); }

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
      // QJsonObject sorts its keys, so the order of the members is lost on this way out.
      for (const auto& [k, v] : m_members) o.insert(k, v.toQJson());
      return o;
    }
  }
  return {};
}

// Order counts: {"a":1,"b":2} differs from {"b":2,"a":1}. The stored type does not: Integer 3 and
// Double 3.0 are both written as 3 and are equal, and a Double NaN equals null. Each comparison
// writes out both trees in full.
bool operator==(const OrderedJson& a, const OrderedJson& b) { return a.toJson() == b.toJson(); }

// Converted to UTC first so that the text ends in "Z", with three digits of milliseconds, as in
// "2024-03-01T20:00:00.000Z". An invalid time gives an empty text.
OrderedJson OrderedJson::instant(const QDateTime& value) {
  return OrderedJson(value.toUTC().toString(Qt::ISODateWithMs));
}

// The objects keep their order in the list, while the keys inside each come out sorted, as
// QJsonObject holds them.
OrderedJson OrderedJson::objectArray(const QList<QJsonObject>& objects) {
  OrderedJson list = array();
  for (const QJsonObject& o : objects) list.append(OrderedJson(o));
  return list;
}
