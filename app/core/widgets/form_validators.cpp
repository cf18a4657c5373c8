/*
 * Turns field checks into closures that own their messages and answer one of them, or none when
 * the text passes. The e-mail, number, money and phone rules all go through reading(), which
 * settles the empty field first and only then runs the given test on the untrimmed text, so each
 * test trims for itself. all() chains finished rules into one.
 */
#include "core/widgets/form_validators.h"

#include <QList>
#include <QRegularExpression>

#include <cmath>

namespace FormValidators {

Rule required(QString message) {
  return [message = std::move(message)](const QString& text) -> std::optional<QString> {
    if (text.trimmed().isEmpty()) return message;
    return std::nullopt;
  };
}

bool isEmail(const QString& text, EmailPattern pattern) {
  // '-' and '.' sit at the end of the classes so they are literal characters.
  static const QRegularExpression strict(QStringLiteral(R"(^[\w.-]+@([\w-]+\.)+[\w-]{2,4}$)"));
  static const QRegularExpression loose(QStringLiteral("^[^@]+@[^@]+\\.[^@]+"));
  return (pattern == EmailPattern::strict ? strict : loose).match(text.trimmed()).hasMatch();
}

ChoiceRule chosen(QString message) {
  return [message = std::move(message)](const std::optional<QString>& key) -> std::optional<QString> {
    if (!key || key->isEmpty()) return message;
    return std::nullopt;
  };
}

Rule reading(QString requiredText, QString invalidText, std::function<bool(const QString&)> reads) {
  return [requiredText = std::move(requiredText), invalidText = std::move(invalidText),
          reads = std::move(reads)](const QString& text) -> std::optional<QString> {
    if (text.trimmed().isEmpty()) {
      if (requiredText.isEmpty()) return std::nullopt;
      return requiredText;
    }
    if (!reads(text)) return invalidText;
    return std::nullopt;
  };
}

Rule email(QString requiredText, QString invalidText, EmailPattern pattern) {
  return reading(std::move(requiredText), std::move(invalidText),
                 [pattern](const QString& text) { return isEmail(text, pattern); });
}

std::optional<double> readNumber(const QString& text) {
  static const QRegularExpression pattern(QStringLiteral("^[+-]?(\\d+(\\.\\d*)?|\\.\\d+)([eE][+-]?\\d+)?$"));
  const QString trimmed = text.trimmed();
  if (!pattern.match(trimmed).hasMatch()) return std::nullopt;
  bool ok = false;
  const double value = trimmed.toDouble(&ok);
  // A text can fit the pattern and still be out of range: "1e999" overflows and answers none.
  if (!ok || !std::isfinite(value)) return std::nullopt;
  return value;
}

Rule number(QString requiredText, QString invalidText) {
  return reading(std::move(requiredText), std::move(invalidText),
                 [](const QString& text) { return readNumber(text).has_value(); });
}

std::optional<double> readMoney(const QString& text) {
  static const QRegularExpression pattern(QStringLiteral("^\\+?(\\d+(\\.\\d{0,2})?|\\.\\d{1,2})$"));
  QString trimmed = text.trimmed();
  // Commas go before the match, wherever they stand: "1,234.50" becomes "1234.50" and reads as
  // 1234.5. A minus sign has no place in the pattern, so "-5" is refused.
  trimmed.remove(QLatin1Char(','));
  if (!pattern.match(trimmed).hasMatch()) return std::nullopt;
  return trimmed.toDouble();
}

Rule money(QString requiredText, QString invalidText) {
  return reading(std::move(requiredText), std::move(invalidText),
                 [](const QString& text) { return readMoney(text).has_value(); });
}

bool isPhone(const QString& text) {
  static const QRegularExpression pattern(QStringLiteral("^\\+?[0-9]+([ -]?[0-9]+)*$"));
  const QString trimmed = text.trimmed();
  if (!pattern.match(trimmed).hasMatch()) return false;
  int digits = 0;
  for (const QChar c : trimmed) digits += c.isDigit() ? 1 : 0;
  // Only digits count towards the length: "+44 20 7946" has 8 and passes, "12-34" has 4 and fails.
  return digits >= 7 && digits <= 15;
}

Rule phone(QString requiredText, QString invalidText) {
  return reading(std::move(requiredText), std::move(invalidText), &isPhone);
}

Rule all(std::initializer_list<Rule> rules) {
  // The list is copied into the closure, since the initializer list's own array ends with the
  // call.
  return [list = QList<Rule>(rules)](const QString& text) -> std::optional<QString> {
    for (const Rule& rule : list) {
      // Calling an empty std::function would throw, so an unset rule counts as passed.
      if (!rule) continue;
      if (std::optional<QString> message = rule(text)) return message;
    }
    return std::nullopt;
  };
}

}  // namespace FormValidators
