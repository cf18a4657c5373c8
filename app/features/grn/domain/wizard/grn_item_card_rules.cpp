/*
 * Turns a received line and the texts typed on its card into what the card shows and what it
 * accepts, keeping no state between calls. Typed numbers go through GrnNumbers, and the cost
 * figures come from GrnLineMath, so the card and the note use the same arithmetic. opened gives a
 * card its first texts, and followed compares them with the line each time it comes back.
 * pricingOf and withPricing are the two ends of the pricing dialog: line to texts, then texts to a
 * new line.
 */
#include "features/grn/domain/wizard/grn_item_card_rules.h"

#include "features/grn/domain/wizard/grn_add_line.h"
#include "features/grn/domain/wizard/grn_line_math.h"

#include "core/utils/currency_utils.h"

#include <cmath>

namespace GrnCardRules {

namespace {

bool grnCardRulesWhole(double v) { return v == std::floor(v); }

// A value with 2 decimals when above 0, else empty.
QString grnCardRulesTwo(double v) { return v > 0 ? QString::number(v, 'f', 2) : QString(); }

// A stored type counts only beside a value above 0: "percentage" with a discount of 0 comes back
// as "fixed".
QString grnCardRulesType(double value, const QString& type) {
  return value > 0 && !type.isEmpty() ? type : QStringLiteral("fixed");
}

}  // namespace

double step(bool isWeighted) { return isWeighted ? 0.5 : 1.0; }

std::optional<double> minus(double quantity, bool isWeighted) {
  // The result stays above 0: by pieces 1 gives none and 1.5 gives 0.5, weighed 0.5 gives none and
  // 0.75 gives 0.25.
  if (!(quantity > step(isWeighted))) return std::nullopt;
  return quantity - step(isWeighted);
}

double plus(double quantity, bool isWeighted) { return quantity + step(isWeighted); }

QuantityAnswer readQuantity(const QString& text, bool serialized) {
  QuantityAnswer a;
  const std::optional<double> v = GrnNumbers::parse(text);
  // Empty, unreadable, zero and negative texts all end here with the default closeUnchanged. Only
  // a fraction on a serialized line keeps the dialog open: "2.5" is refused there, "3.0" is taken
  // as 3.
  if (!v || !(*v > 0)) return a;
  if (serialized && !grnCardRulesWhole(*v)) {
    a.kind = QuantityAnswer::refuse;
    a.message = QStringLiteral("Serialized products require a whole integer quantity.");
    return a;
  }
  a.kind = QuantityAnswer::accept;
  a.value = *v;
  return a;
}

QString quantityDialogText(double quantity) {
  return grnCardRulesWhole(quantity) ? QString::number(static_cast<qint64>(quantity))
                                     : NumberText::keepingPointZero(quantity);
}

SerialAdd addSerial(const QList<GrnSerialEntry>& entries, double quantity, const QString& value) {
  SerialAdd r;
  // The cast drops a fraction, so a quantity of 2.7 holds two entries. The limit is tested before
  // duplicates, so a full line reports the limit even for a serial it already has.
  if (entries.size() >= static_cast<qint64>(quantity)) {
    r.message = QStringLiteral("Quantity limit reached");
    return r;
  }
  // An entry can hold several serials, so the search looks inside each one.
  for (const GrnSerialEntry& e : entries)
    if (e.serials.contains(value)) {
      r.message = QStringLiteral("Duplicate serial number");
      return r;
    }
  // The caller's list is left alone. A refusal leaves r.entries unset, which tells it apart from a
  // success.
  QList<GrnSerialEntry> next = entries;
  next.append(GrnSerialEntry{{value}});
  r.entries = next;
  return r;
}

// held does not yet count the code just accepted, hence the + 1. With a quantity of 3, held 1
// stays open (2 < 3) and held 2 closes (3 < 3).
bool scanStaysOpen(int held, double quantity) { return held + 1 < static_cast<qint64>(quantity); }

QString serialHeader(const GrnItemModel& line) {
  return QStringLiteral("Serial Numbers (%1/%2)")
      .arg(line.serialNumbers.size())
      .arg(static_cast<qint64>(line.quantityReceived));
}

QString priceTag(const GrnItemModel& line, const QString& symbol) {
  if (!(line.sellingPrice > 0)) return QStringLiteral("+ Add MRP");
  return QStringLiteral("MRP: ") + symbol + QLatin1Char(' ') + QString::number(line.sellingPrice, 'f', 2);
}

std::optional<QString> maxDiscountTag(const GrnItemModel& line, const QString& symbol) {
  if (!(line.cashDiscount > 0)) return std::nullopt;
  // A type other than "percentage" is shown as an amount rounded to a whole number, so 149.50
  // reads 150.
  if (line.cashDiscountType == QLatin1String("percentage"))
    return QStringLiteral("Max Disc: ") + NumberText::keepingPointZero(line.cashDiscount) + QLatin1Char('%');
  return QStringLiteral("Max Disc: ") + symbol + QLatin1Char(' ') +
         QString::number(static_cast<qint64>(std::llround(line.cashDiscount)));
}

QList<SummaryRow> summaryRows(const GrnItemModel& line, const QString& costText, const QString& discountText,
                              const QString& discountType, double billDiscount, double linesTotal,
                              const QString& symbol) {
  // The figures come from the typed texts, not from the line's stored total, so the rows follow
  // the typing.
  const GrnLineMath::CardFigures f =
      GrnLineMath::cardFigures(line, costText, discountText, discountType, billDiscount, linesTotal);
  const QString unit = GrnAddLine::unitOf(line.measurementUnit, line.isWeighted);
  const QString qty = GrnNumbers::quantityText(line.quantityReceived);
  const auto money = [&symbol](double v) { return CurrencyNumExt::toCurrencyDisplay(v, symbol); };
  QList<SummaryRow> rows;
  // With neither discount the gross is also the final cost, so a single row is enough.
  if (!(f.lineDiscount > 0) && !(f.billShare > 0)) {
    rows.append({SummaryRow::total, QStringLiteral("Total: %1 %2 × %3").arg(qty, unit, money(f.cost)), money(f.gross)});
    return rows;
  }
  rows.append({SummaryRow::gross, QStringLiteral("Gross (%1 %2 × %3):").arg(qty, unit, money(f.cost)), money(f.gross)});
  if (f.lineDiscount > 0) {
    // Falls back to the line's discount just as cardFigures does, so the label and the amount
    // speak of the same value. The label is not capped: a typed 120 percent is shown as such while
    // the amount stops at the gross.
    const double disc = GrnNumbers::parse(discountText).value_or(line.discount);
    const QString kind = discountType == QLatin1String("percentage")
                             ? NumberText::keepingPointZero(disc) + QLatin1Char('%')
                             : QStringLiteral("Fixed");
    rows.append({SummaryRow::itemDiscount, QStringLiteral("Item Discount (%1):").arg(kind),
                 QStringLiteral("- ") + money(f.lineDiscount)});
  }
  if (f.billShare > 0)
    rows.append({SummaryRow::billShare, QStringLiteral("Whole-Bill Discount Share:"),
                 QStringLiteral("- ") + money(f.billShare)});
  rows.append({SummaryRow::divider, QString(), QString()});
  rows.append(
      {SummaryRow::final, QStringLiteral("Final Cost (%1 / %2):").arg(money(f.finalUnitCost), unit), money(f.final)});
  return rows;
}

std::optional<double> reportedCost(const QString& text) {
  // An emptied field reports a cost of 0, while text such as "abc" reports none, so the caller can
  // tell the two apart.
  if (text.trimmed().isEmpty()) return 0.0;
  return GrnNumbers::parse(text);
}

CardTexts opened(const GrnItemModel& line) {
  CardTexts t;
  // The card edits the cost before discounts. costPrice is the net cost, and showing it would take
  // the line discount off a second time.
  const double v = GrnLineMath::listUnitCost(line);
  t.cost = v != 0 ? QString::number(v, 'f', 2) : QString();
  t.discount = grnCardRulesTwo(line.discount);
  t.discountType = line.discountType.isEmpty() ? QStringLiteral("fixed") : line.discountType;
  return t;
}

CardTexts followed(const CardTexts& typed, const GrnItemModel& previous, const GrnItemModel& next) {
  // Texts typed for another product must not carry over, so they are all dropped.
  if (previous.productId != next.productId) return opened(next);
  CardTexts t = typed;
  const double v = GrnLineMath::listUnitCost(next);
  // A typed "12.5" matches a cost of 12.50 and stays as typed. A cost of 33.333 was written as
  // "33.33", which is 0.003 off, so it is rewritten, to the same text. Unreadable text compares as
  // 0.
  if (std::abs(GrnNumbers::read(typed.cost) - v) > 0.001) t.cost = v != 0 ? QString::number(v, 'f', 2) : QString();
  if (std::abs(GrnNumbers::read(typed.discount) - next.discount) > 0.001) t.discount = grnCardRulesTwo(next.discount);
  if (next.discountType != typed.discountType)
    t.discountType = next.discountType.isEmpty() ? QStringLiteral("fixed") : next.discountType;
  return t;
}

// A value of 0 becomes an empty text, which withPricing reads back as 0. Texts have 2 decimals, so
// 12.3456 returns from the dialog as 12.35.
Pricing pricingOf(const GrnItemModel& line) {
  Pricing p;
  p.priceText = grnCardRulesTwo(line.sellingPrice);
  p.cashText = grnCardRulesTwo(line.cashDiscount);
  p.cashType = grnCardRulesType(line.cashDiscount, line.cashDiscountType);
  p.cardText = grnCardRulesTwo(line.cardDiscount);
  p.cardType = grnCardRulesType(line.cardDiscount, line.cardDiscountType);
  p.applyToAllBatches = line.applyPriceToExistingBatches;
  return p;
}

GrnItemModel withPricing(const GrnItemModel& line, const Pricing& pricing) {
  GrnItemModel::Changes c;
  // An empty or unreadable text is stored as 0 and does not keep the line's old value.
  c.sellingPrice = GrnNumbers::read(pricing.priceText);
  c.cashDiscount = GrnNumbers::read(pricing.cashText);
  c.cashDiscountType = pricing.cashType;
  c.cardDiscount = GrnNumbers::read(pricing.cardText);
  c.cardDiscountType = pricing.cardType;
  c.applyPriceToExistingBatches = pricing.applyToAllBatches;
  return line.copyWith(c);
}

}  // namespace GrnCardRules
