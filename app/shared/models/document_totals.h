#pragma once

// The money arithmetic of invoices and quotations, in one place: the line total
// and the document's totals, each step rounded to cents by
// CurrencyUtils::roundToCents and nothing else. The forms show these figures,
// the records handed to the preview carry them and the demo back end stores
// them, so what is saved is what was shown. Qt Core only.

#include "core/utils/currency_utils.h"

#include <QList>
#include <QString>

#include <cmath>
#include <optional>

namespace DocumentTotals {

// A number typed or read that is no finite number ("nan", "inf") counts as 0.
inline double finiteOrZero(double value) { return std::isfinite(value) ? value : 0.0; }

// quantity × unit price less the line discount: "fixed" takes the amount off the
// whole line, any other type a percentage of it. Below 0 it is 0 unless the
// price itself is negative (a deduction keeps its negative total). Rounded.
inline double lineTotal(double quantity, double unitPrice, double discount, const QString& discountType) {
  const double gross = quantity * unitPrice;
  double total = discountType == QLatin1String("fixed") ? gross - discount : gross * ((100 - discount) / 100);
  if (unitPrice >= 0 && total < 0) total = 0;
  return CurrencyUtils::roundToCents(total);
}

// One line as the totals see it.
struct Line {
  double quantity = 0;
  double unitPrice = 0;
  double discount = 0;
  QString discountType = QStringLiteral("fixed");
  // The line's own service-charge switch, and the rate it is charged at (the
  // catalogue product's rate when the product carries a charge, else the
  // line's own).
  bool chargeApplies = false;
  double chargeRate = 0;

  [[nodiscard]] double total() const { return lineTotal(quantity, unitPrice, discount, discountType); }
};

struct Input {
  QList<Line> lines;
  double discountValue = 0;  // an amount, or a percentage with percentageDiscount
  bool percentageDiscount = false;
  double taxRate = 0;
  // The business module and the document's switch together.
  bool serviceChargeOn = false;
  // Foreign billing: a code and a rate above 0 give a billing total.
  QString foreignCurrency;
  std::optional<double> exchangeRate;
};

struct Result {
  double rawSubtotal = 0;
  double itemDiscounts = 0;
  double subtotal = 0;
  double lineSum = 0;  // the plain sum of the line totals, not rounded again
  double discount = 0;
  double serviceCharge = 0;
  double taxAmount = 0;
  double total = 0;
  std::optional<double> foreignGrandTotal;
};

inline Result compute(const Input& in) {
  Result r;
  double raw = 0;
  double itemDiscounts = 0;
  double sum = 0;
  double charge = 0;
  for (const Line& line : in.lines) {
    const double gross = line.quantity * line.unitPrice;
    const double total = line.total();
    raw += gross;
    itemDiscounts += gross - total;
    sum += total;
    if (in.serviceChargeOn && line.chargeApplies && line.chargeRate > 0) charge += total * (line.chargeRate / 100);
  }
  r.rawSubtotal = CurrencyUtils::roundToCents(raw);
  r.itemDiscounts = CurrencyUtils::roundToCents(itemDiscounts);
  r.subtotal = CurrencyUtils::roundToCents(sum);
  r.lineSum = sum;
  r.discount =
      in.percentageDiscount ? CurrencyUtils::roundToCents(r.subtotal * in.discountValue / 100) : in.discountValue;
  r.serviceCharge = CurrencyUtils::roundToCents(charge);
  double base = r.subtotal - r.discount + r.serviceCharge;
  if (base < 0) base = 0;
  r.taxAmount = CurrencyUtils::roundToCents(base * in.taxRate / 100);
  r.total = CurrencyUtils::roundToCents(r.subtotal - r.discount + r.serviceCharge + r.taxAmount);
  if (!in.foreignCurrency.isEmpty() && in.exchangeRate && *in.exchangeRate > 0) {
    r.foreignGrandTotal = CurrencyUtils::roundToCents(r.total / *in.exchangeRate);
  }
  return r;
}

}  // namespace DocumentTotals
