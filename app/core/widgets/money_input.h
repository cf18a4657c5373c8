#pragma once

// One way to type an amount of money, for every field that takes one: digits,
// at most one decimal point and two decimals (a field of the cash received
// kind may also keep the grouping commas it writes itself). A field that
// already holds an amount (a suggested float, a handed-over count) has it
// selected when it takes the keyboard focus, so what the cashier types
// replaces it instead of being added to its end.

#include <QValidator>

class QLineEdit;

class MoneyValidator final : public QValidator {
 public:
  explicit MoneyValidator(QObject* parent = nullptr, bool allowGrouping = false);
  State validate(QString& input, int& pos) const override;

 private:
  bool m_allowGrouping;
};

namespace MoneyInput {

// Gives the field the money validator and the select-on-focus rule.
void apply(QLineEdit* field, bool allowGrouping = false);

// Whether the text reads as an amount the validator accepts in full ("" does
// not: it is no amount, and callers decide what an empty field means).
[[nodiscard]] bool reads(const QString& text);

}  // namespace MoneyInput
