#pragma once

// The one set of field rules. Each rule takes the field's text and answers the
// message to show, or none; the page gives the texts its fields read. An empty
// "required" text makes a rule pass on an empty field (an optional field).

#include <QString>

#include <functional>
#include <initializer_list>
#include <optional>

namespace FormValidators {

using Rule = std::function<std::optional<QString>(const QString&)>;

// The trimmed text must not be empty.
[[nodiscard]] Rule required(QString message);

// A list's rule: something must be chosen (an empty key is none).
using ChoiceRule = std::function<std::optional<QString>(const std::optional<QString>&)>;
[[nodiscard]] ChoiceRule chosen(QString message);

// A field whose text must read as something: `requiredText` when the trimmed
// text is empty (an empty `requiredText`: the field may stay empty), else
// `invalidText` when `reads` refuses the text.
[[nodiscard]] Rule reading(QString requiredText, QString invalidText, std::function<bool(const QString&)> reads);

// The two e-mail patterns in use: `strict` (the sign-in pages: word characters,
// '-' and '.' before the '@', dotted labels, a last label of two to four
// characters) and `loose` (the business profile: anything around one '@' with a
// dot after it). Surrounding white space is ignored.
enum class EmailPattern { strict, loose };
[[nodiscard]] bool isEmail(const QString& text, EmailPattern pattern);
[[nodiscard]] Rule email(QString requiredText, QString invalidText, EmailPattern pattern = EmailPattern::strict);

// A number as typed (trimmed): digits with an optional sign, decimal point and
// exponent; none for anything else.
[[nodiscard]] std::optional<double> readNumber(const QString& text);
[[nodiscard]] Rule number(QString requiredText, QString invalidText);
// An amount: a number, not negative, at most two decimals.
[[nodiscard]] std::optional<double> readMoney(const QString& text);
[[nodiscard]] Rule money(QString requiredText, QString invalidText);

// A phone number: digits with an optional leading '+' and spaces or dashes
// between, 7 to 15 digits.
[[nodiscard]] bool isPhone(const QString& text);
[[nodiscard]] Rule phone(QString requiredText, QString invalidText);

// The rules in order: the first message.
[[nodiscard]] Rule all(std::initializer_list<Rule> rules);

}  // namespace FormValidators
