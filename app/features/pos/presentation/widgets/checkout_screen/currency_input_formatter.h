#pragma once

// The cash field's input rule: digits with at most one "." and two decimals,
// the whole part grouped by thousands with ",". A pure function of the text and
// caret before and after an edit, so the rule is the same for typing, pasting
// and the number pad.

#include <QString>

struct CurrencyEditValue {
  QString text{};
  // The caret (the selection's base offset).
  int caret = 0;

  friend bool operator==(const CurrencyEditValue&, const CurrencyEditValue&) = default;
};

struct CurrencyInputFormatter {
  // The value to show for an edit from `previous` to `proposed`: `previous`
  // itself when the edit is refused, else the regrouped text with the caret
  // after the same digit it followed in the proposed text.
  [[nodiscard]] static CurrencyEditValue formatEditUpdate(const CurrencyEditValue& previous,
                                                          const CurrencyEditValue& proposed);
  // The amount a field text stands for: commas removed, read as a number; 0
  // when it is not one (the empty text included).
  [[nodiscard]] static double parseAmount(const QString& text);
};
