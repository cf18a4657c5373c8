#pragma once

// How GoogleTest shows Qt values in a failure message: as quoted text and compact
// JSON rather than as dumps of their bytes. GoogleTest finds these by argument-
// dependent lookup; the test precompiled header pulls them in through
// support/test_backend.h, so every test program has them.

#include <QByteArray>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QJsonValue>
#include <QString>

#include <cstdio>
#include <ostream>
#include <string>

namespace testprint {

// The bytes as a C-like quoted literal: printable ASCII as is, the rest escaped.
inline std::string quoted(const QByteArray& bytes) {
  std::string out = "\"";
  for (const char c : bytes) {
    const auto byte = static_cast<unsigned char>(c);
    switch (c) {
      case '"':
        out += "\\\"";
        break;
      case '\\':
        out += "\\\\";
        break;
      case '\n':
        out += "\\n";
        break;
      case '\r':
        out += "\\r";
        break;
      case '\t':
        out += "\\t";
        break;
      default:
        if (byte >= 0x20 && byte < 0x7f) {
          out += c;
        } else {
          char escaped[5];
          std::snprintf(escaped, sizeof escaped, "\\x%02x", byte);
          out += escaped;
        }
    }
  }
  return out + "\"";
}

}  // namespace testprint

// Text as UTF-8 between quotes (letters beyond ASCII stay readable).
inline void PrintTo(const QString& text, std::ostream* os) {
  const QByteArray utf8 = text.toUtf8();
  std::string out = "\"";
  for (const char c : utf8) {
    if (c == '"' || c == '\\') out += '\\';
    if (c == '\n') {
      out += "\\n";
      continue;
    }
    out += c;
  }
  *os << out << '"';
}

inline void PrintTo(const QByteArray& bytes, std::ostream* os) { *os << testprint::quoted(bytes); }

inline void PrintTo(const QJsonObject& object, std::ostream* os) {
  *os << QJsonDocument(object).toJson(QJsonDocument::Compact).toStdString();
}

inline void PrintTo(const QJsonArray& array, std::ostream* os) {
  *os << QJsonDocument(array).toJson(QJsonDocument::Compact).toStdString();
}

inline void PrintTo(const QJsonValue& value, std::ostream* os) {
  if (value.isUndefined()) {
    *os << "undefined";
    return;
  }
  // A scalar as the one element of an array, without the brackets.
  const QByteArray inArray = QJsonDocument(QJsonArray{value}).toJson(QJsonDocument::Compact);
  *os << inArray.mid(1, inArray.size() - 2).toStdString();
}
