#pragma once

// The 70 mm customer receipt of a sale, laid out as a one-page PDF for a
// thermal roll printer, and the text helpers it uses to print Sinhala with a
// legacy (non-Unicode) Sinhala font.

#include <QString>

class ThermalReceiptBuilder {
 public:
  // The fixed labels of the receipt, each in English and in Sinhala.
  enum class Label {
    receiptNo,
    cashierRow,
    customerRow,
    cashierPair,
    customerPair,
    column1,
    column2,
    column3,
    column4,
    column5,
    grossSubtotal,
    subtotal,
    itemDiscounts,
    orderDiscount,
    totalDiscounts,
    taxPrefix,
    serviceCharge,
    grandTotal,
    paymentMethod,
    amountTendered,
    change,
    printedAt
  };

  // The text in the legacy font's codes when it holds Sinhala; any other text
  // (English labels, digits, Latin letters, marks) comes back unchanged.
  [[nodiscard]] static QString toFm(const QString& text);
  // Whether the text holds a character of the Sinhala block, U+0D80 to U+0DFF.
  [[nodiscard]] static bool containsSinhala(const QString& text);
  // A label as Unicode text, English or Sinhala.
  [[nodiscard]] static QString label(Label which, bool sinhala);
  // The Sinhala name of a month, 1 to 12, as Unicode text.
  [[nodiscard]] static QString sinhalaMonth(int month);
};
