/*
 * Works out the money of the lines: quantity times list unit cost gives the gross, the line
 * discount gives the total, and the bill discount is then shared over the totals. The functions
 * return new lines and leave their input unchanged. withQuantity, withCost, withDiscount and
 * reopened share one pricing helper, so total and net unit cost change together.
 * spreadBillDiscount writes the bill discount into the lines and reopened takes it out again, so
 * spread lines must be reopened before they are edited or spread once more.
 */
#include "features/grn/domain/wizard/grn_line_math.h"

#include <algorithm>
#include <cmath>

namespace GrnNumbers {

std::optional<double> parse(const QString& text) {
  QString t = text.trimmed();
  // "2,50" reads as 2.5. A text with both signs, such as "1,000.50", turns into "1.000.50" and
  // gives none.
  t.replace(QLatin1Char(','), QLatin1Char('.'));
  if (t.isEmpty()) return std::nullopt;
  bool ok = false;
  const double v = t.toDouble(&ok);
  if (!ok || !std::isfinite(v)) return std::nullopt;
  return v;
}

double read(const QString& text) { return parse(text).value_or(0.0); }

QString quantityText(double value) {
  if (value == std::floor(value)) return QString::number(static_cast<qint64>(value));
  return QString::number(value, 'f', 2);
}

}  // namespace GrnNumbers

namespace GrnLineMath {

namespace {

// The line with its total and net unit cost from a gross at the quantity.
GrnItemModel grnLineMathPriced(const GrnItemModel& line, double quantity, double unitCost, double discount,
                               const QString& type, GrnItemModel::Changes changes) {
  // 10 units at 100 with 10 percent off: gross 1000, total 900, net unit cost 90. At a quantity of
  // 0 there is nothing to divide by and the unit cost stands.
  const double gross = quantity * unitCost;
  const double total = std::max(0.0, gross - discountAmount(gross, discount, type));
  changes.totalCost = total;
  changes.costPrice = quantity > 0 ? total / quantity : unitCost;
  return line.copyWith(changes);
}

}  // namespace

double listUnitCost(const GrnItemModel& line) {
  // An original cost of 0 counts as missing, so the net cost is used.
  if (line.originalCostPrice && *line.originalCostPrice > 0) return *line.originalCostPrice;
  return line.costPrice;
}

double discountAmount(double gross, double value, const QString& type) {
  if (!(value > 0)) return 0;
  const double amount = type == QLatin1String("percentage") ? gross * value / 100 : value;
  // A fixed 150 on a gross of 100 counts as 100. The inner max keeps the upper bound from falling
  // below 0, which std::clamp does not allow.
  return std::clamp(amount, 0.0, std::max(0.0, gross));
}

GrnItemModel withQuantity(const GrnItemModel& line, double quantity) {
  if (!(quantity > 0)) return line;
  GrnItemModel::Changes c;
  c.quantityReceived = quantity;
  return grnLineMathPriced(line, quantity, listUnitCost(line), line.discount, line.discountType, c);
}

GrnItemModel withCost(const GrnItemModel& line, double cost) {
  GrnItemModel::Changes c;
  c.originalCostPrice = cost;
  // The new cost is passed in because listUnitCost(line) would still give the old one.
  GrnItemModel out = grnLineMathPriced(line, line.quantityReceived, cost, line.discount, line.discountType, c);
  // copyWith cannot clear an original cost: a cost of 0 is set directly.
  out.originalCostPrice = cost;
  return out;
}

GrnItemModel withDiscount(const GrnItemModel& line, const QString& type, double value) {
  GrnItemModel::Changes c;
  c.discount = value;
  c.discountType = type;
  return grnLineMathPriced(line, line.quantityReceived, listUnitCost(line), value, type, c);
}

QList<GrnItemModel> reopened(const QList<GrnItemModel>& lines, double billDiscount) {
  double s = 0;
  // costPrice is net of the bill discount in a saved line, so adding the discount to this sum
  // gives the total before it.
  for (const GrnItemModel& l : lines)
    if (l.costPrice > 0) s += l.costPrice * l.quantityReceived;
  const double t = s + billDiscount;
  const double r = t > 0 ? billDiscount / t : 0;

  QList<GrnItemModel> out;
  out.reserve(lines.size());
  for (const GrnItemModel& l : lines) {
    double u = listUnitCost(l);
    // Stored lines worth 900 with a bill discount of 100 give t = 1000 and r = 0.1, so a cost of
    // 90 goes back to 90 / 0.9 = 100. A line with an original cost already holds its cost before
    // the discount and must not be raised.
    if (!l.originalCostPrice && billDiscount > 0 && l.costPrice > 0 && t > 0 && r < 1) u = l.costPrice / (1 - r);
    GrnItemModel::Changes c;
    c.originalCostPrice = u;
    GrnItemModel next = grnLineMathPriced(l, l.quantityReceived, u, l.discount, l.discountType, c);
    // Set directly as in withCost, so that a cost of 0 is kept.
    next.originalCostPrice = u;
    out.append(next);
  }
  return out;
}

double linesTotal(const QList<GrnItemModel>& lines) {
  double sum = 0;
  for (const GrnItemModel& l : lines) sum += l.totalCost;
  return sum;
}

double billDiscountInForce(double billDiscount, double total) {
  // A negative discount counts as 0, and one above the total stops at the total, so the lines
  // cannot go below 0.
  return std::clamp(billDiscount, 0.0, std::max(0.0, total));
}

QList<GrnItemModel> spreadBillDiscount(const QList<GrnItemModel>& lines, double billDiscount) {
  const double total = linesTotal(lines);
  const double inForce = billDiscountInForce(billDiscount, total);
  if (!(inForce > 0) || !(total > 0)) return lines;
  const double r = inForce / total;
  QList<GrnItemModel> out;
  out.reserve(lines.size());
  for (const GrnItemModel& l : lines) {
    if (!(l.totalCost > 0)) {
      out.append(l);
      continue;
    }
    GrnItemModel::Changes c;
    // Totals of 600 and 400 with a discount of 100 give r = 0.1 and become 540 and 360.
    const double next = l.totalCost * (1 - r);
    c.totalCost = next;
    c.costPrice = l.quantityReceived > 0 ? next / l.quantityReceived : l.costPrice;
    out.append(l.copyWith(c));
  }
  return out;
}

CardFigures cardFigures(const GrnItemModel& line, const QString& costText, const QString& discountText,
                        const QString& discountType, double billDiscount, double total) {
  CardFigures f;
  const double qty = line.quantityReceived;
  f.cost = GrnNumbers::parse(costText).value_or(listUnitCost(line));
  const double disc = GrnNumbers::parse(discountText).value_or(line.discount);
  f.gross = qty * f.cost;
  f.lineDiscount = discountAmount(f.gross, disc, discountType);
  f.net = std::max(0.0, f.gross - f.lineDiscount);
  // A net of 600 out of a total of 1000 carries 60 of a bill discount of 100. The ratio stops at
  // 1, so the share cannot exceed the net.
  if (billDiscount > 0 && total > 0 && f.net > 0)
    f.billShare = std::clamp(f.net * std::clamp(billDiscount / total, 0.0, 1.0), 0.0, f.net);
  f.final = std::max(0.0, f.net - f.billShare);
  f.finalUnitCost = qty > 0 ? f.final / qty : f.cost;
  return f;
}

ReviewTotals reviewTotals(const QList<GrnItemModel>& lines, double billDiscount) {
  ReviewTotals t;
  for (const GrnItemModel& l : lines) {
    t.gross += l.grossTotal();
    t.itemsDiscount += l.discountAmount();
    t.totalCost += l.totalCost;
    t.quantity += l.quantityReceived;
  }
  // The totals are taken as already spread, so adding the discount back gives the base: 900 + 100
  // = 1000, hence 10 percent.
  const double base = t.totalCost + billDiscount;
  t.billDiscountPercent = billDiscount > 0 && base > 0 ? billDiscount / base * 100 : 0;
  return t;
}

}  // namespace GrnLineMath
