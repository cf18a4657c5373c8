/*
 * Holds the rules for adding a product line to a goods received note, as functions that keep no
 * state of their own. A product is found by exact code or ranked by a search, its catalogue values
 * become prefilled texts, and the footer previews the totals while those texts are edited. The
 * last step reads the texts again, checks them and returns either a finished line or a message for
 * the user. The footer and the finished line work out the net by the same formula, so a change to
 * one belongs in the other too.
 */
#include "features/grn/domain/wizard/grn_add_line.h"

#include "features/grn/domain/wizard/grn_line_math.h"

#include "core/utils/currency_utils.h"

#include <QRegularExpression>

#include <algorithm>
#include <cmath>

namespace GrnAddLine {

// Takes the first run of digits and scales it by the unit word, ignoring case: "2 Years" gives
// 730, "18 months" 540 and "90" 90. A text without digits, or a number too large for an int, gives
// 0, which callers treat as no warranty.
int parseWarrantyDays(const QString& text) {
  static const QRegularExpression digits(QStringLiteral("\\d+"));
  const QRegularExpressionMatch m = digits.match(text);
  const int n = m.hasMatch() ? m.captured().toInt() : 0;
  const QString lower = text.toLower();
  if (lower.contains(QLatin1String("year"))) return n * 365;
  if (lower.contains(QLatin1String("month"))) return n * 30;
  return n;
}

// Returns the index of the first product in list order that matches, or -1. Barcode and SKU are
// compared without regard to case; the PLU code counts only for weighted products and is compared
// as typed.
int exactMatch(const QList<ProductCodes>& products, const QString& code) {
  const QString c = code.trimmed();
  // Without this check a blank code would match the first product that has no barcode or no SKU.
  if (c.isEmpty()) return -1;
  const QString q = c.toLower();
  for (int i = 0; i < products.size(); ++i) {
    const ProductCodes& p = products[i];
    if (p.barcode.trimmed().toLower() == q || p.sku.trimmed().toLower() == q) return i;
    if (p.isWeighted && p.pluCode.trimmed() == c) return i;
  }
  return -1;
}

// Returns indexes into the given list, best match first. Nothing is filtered out: products that
// match no code follow in name order, and a blank query keeps the list's own order.
QList<int> searchOrder(const QList<ProductCodes>& products, const QString& query) {
  QList<int> order;
  order.reserve(products.size());
  for (int i = 0; i < products.size(); ++i) order.append(i);
  const QString q = query.trimmed().toLower();
  if (q.isEmpty()) return order;
  struct Key {
    bool barcode, sku, barcodePrefix, skuPrefix;
    QString name;
  };
  // The lowered texts are prepared once per product instead of in each comparison. Keys stay in
  // product order while only the indexes move, so an index always finds its own key.
  QList<Key> keys;
  keys.reserve(products.size());
  for (const ProductCodes& p : products) {
    const QString b = p.barcode.trimmed().toLower();
    const QString s = p.sku.trimmed().toLower();
    keys.append({b == q, s == q, b.startsWith(q), s.startsWith(q), p.name.toLower()});
  }
  // For the query "12", barcode "12" comes first, then SKU "12", then barcode "1234", then SKU
  // "12-a", then the rest by name. The stable sort keeps equal names in list order.
  std::stable_sort(order.begin(), order.end(), [&](int a, int b) {
    const Key& x = keys[a];
    const Key& y = keys[b];
    if (x.barcode != y.barcode) return x.barcode;
    if (x.sku != y.sku) return x.sku;
    if (x.barcodePrefix != y.barcodePrefix) return x.barcodePrefix;
    if (x.skuPrefix != y.skuPrefix) return x.skuPrefix;
    return x.name < y.name;
  });
  return order;
}

QString unitOf(const QString& measurementUnit, bool isWeighted) {
  if (!measurementUnit.isEmpty()) return measurementUnit;
  return isWeighted ? QStringLiteral("kg") : QStringLiteral("pcs");
}

Prefill prefillOf(const Catalogue& product, bool warrantiesEnabled) {
  Prefill f;
  const QString price = product.price > 0 ? QString::number(product.price, 'f', 2) : QString();
  const int days = parseWarrantyDays(product.warrantyDuration);
  // With a usable duration the catalogue price goes into a warranty option and the standard price
  // is not filled in; otherwise it becomes the standard price.
  if (warrantiesEnabled && days > 0)
    f.warranties.append(WarrantyDraft{price, QString::number(days), QString(), QString()});
  else f.sellingPriceText = price;
  // A cash discount above 0 wins over the general discount, and the type below is taken from the
  // same source, so an amount is never paired with the other one's type. A blank type becomes
  // "fixed".
  const double cash = product.cashDiscount > 0 ? product.cashDiscount : product.discount;
  f.cashText = cash > 0 ? QString::number(cash, 'f', 2) : QString();
  if (product.cashDiscount > 0) f.cashType = product.cashDiscountType;
  else if (product.discount > 0) f.cashType = product.discountType;
  if (f.cashType.isEmpty()) f.cashType = QStringLiteral("fixed");
  f.cardText = product.cardDiscount > 0 ? QString::number(product.cardDiscount, 'f', 2) : QString();
  if (product.cardDiscount > 0 && !product.cardDiscountType.isEmpty()) f.cardType = product.cardDiscountType;
  return f;
}

Footer footerOf(const QString& quantityText, const QString& costText, const QString& discountText,
                const QString& discountType, const QString& unit) {
  const double qty = GrnNumbers::read(quantityText);
  const double cost = GrnNumbers::read(costText);
  const double disc = GrnNumbers::read(discountText);
  const double gross = cost * qty;
  const double off = GrnLineMath::discountAmount(gross, disc, discountType);
  Footer f;
  // The gross and discount texts are filled only when something is taken off; otherwise the
  // subtotal and net stand alone.
  if (off > 0) {
    f.grossText = QStringLiteral("Gross: %1 (%2 %3)")
                      .arg(CurrencyNumExt::toCurrencyFormat(gross), GrnNumbers::quantityText(qty), unit);
    f.discountText =
        QStringLiteral("Disc: -%1 (%2)")
            .arg(CurrencyNumExt::toCurrencyFormat(off), discountType == QLatin1String("percentage")
                                                            ? NumberText::keepingPointZero(disc) + QLatin1Char('%')
                                                            : QStringLiteral("Fixed"));
  }
  f.subtotalLabel = QStringLiteral("Subtotal (%1 %2)").arg(NumberText::keepingPointZero(qty), unit);
  // A discount larger than the gross shows a net of 0, not a negative amount.
  f.netText = CurrencyNumExt::toCurrencyFormat(std::max(0.0, gross - off));
  return f;
}

// Checks run in order and the first failure is returned as the message, so the caller must test
// which alternative it holds before using the line.
std::variant<GrnItemModel, QString> buildLine(const Inputs& in) {
  const double cost = GrnNumbers::read(in.costText);
  const double qty = GrnNumbers::read(in.quantityText);
  const double disc = GrnNumbers::read(in.discountText);
  // Written as a negation so that a value that is not a number is refused as well; the unit cost
  // below divides by this quantity.
  if (!(qty > 0)) return QStringLiteral("Please enter a valid quantity greater than zero.");
  // Serialised units cannot be split: 2 passes and 2.5 is refused.
  if (in.trackingMethod == QLatin1String("SERIALIZED") && qty != std::floor(qty))
    return QStringLiteral("Serialized products require a whole integer quantity.");
  const double gross = cost * qty;
  const double net = std::max(0.0, gross - GrnLineMath::discountAmount(gross, disc, in.discountType));
  const double price = GrnNumbers::read(in.sellingPriceText);
  // Options entered while the feature is off are refused rather than dropped silently.
  if (!in.warrantiesEnabled && !in.warranties.isEmpty())
    return QStringLiteral("Enable the Warranties feature to add a warranty selling price.");
  const double cash = GrnNumbers::read(in.cashText);
  const double card = GrnNumbers::read(in.cardText);

  QList<GrnSellingOption> warranties;
  for (int i = 0; i < in.warranties.size(); ++i) {
    const WarrantyDraft& d = in.warranties[i];
    const double p = GrnNumbers::read(d.priceText);
    bool ok = false;
    // The days must be a plain whole number here; "12 months" does not parse, becomes 0 and is
    // refused below. One bad option refuses the whole line.
    int n = d.daysText.trimmed().toInt(&ok);
    if (!ok) n = 0;
    const double a = GrnNumbers::read(d.cashDiscountText);
    const double b = GrnNumbers::read(d.cardDiscountText);
    if (!(p > 0) || n <= 0 || a < 0 || b < 0 || a > p || b > p)
      return QStringLiteral("Each warranty option needs a valid price, duration, and discount.");
    GrnSellingOption o;
    // The position at the end keeps codes distinct when two options share a duration:
    // WARRANTY_365_DAYS_1 and WARRANTY_365_DAYS_2.
    o.code = QStringLiteral("WARRANTY_%1_DAYS_%2").arg(n).arg(i + 1);
    o.label = QStringLiteral("With Warranty (%1 Days)").arg(n);
    o.price = p;
    o.cashDiscount = a;
    o.cashDiscountType = in.cashType;
    o.cardDiscount = b;
    o.cardDiscountType = in.cardType;
    o.isWarrantyIncluded = true;
    o.warrantyDurationDays = n;
    warranties.append(o);
  }
  QList<GrnSellingOption> options;
  // Without a standard price there is no standard option, yet the line is still valid; when there
  // is one, it comes before the warranty options.
  if (price > 0) {
    GrnSellingOption standard;
    standard.code = QStringLiteral("STANDARD");
    standard.label = QStringLiteral("Without Warranty");
    standard.price = price;
    standard.cashDiscount = cash;
    standard.cashDiscountType = in.cashType;
    standard.cardDiscount = card;
    standard.cardDiscountType = in.cardType;
    options.append(standard);
  }
  options.append(warranties);

  GrnItemModel line;
  line.productId = in.productId;
  line.productName = in.productName;
  line.trackingMethod = in.trackingMethod;
  line.quantityReceived = qty;
  // The unit cost after discount: 3 units at 100 with 30 off give a net of 270 and a cost of 90,
  // while the entered 100 is kept as the original cost.
  line.costPrice = net / qty;
  line.originalCostPrice = cost;
  line.discount = disc;
  line.discountType = in.discountType;
  line.totalCost = net;
  line.measurementUnit = unitOf(in.measurementUnit, in.isWeighted);
  line.isWeighted = in.isWeighted;
  line.pluCode = in.pluCode;
  line.sellingPrice = price;
  line.sellingOptions = options;
  line.cashDiscount = cash;
  line.cashDiscountType = in.cashType;
  line.cardDiscount = card;
  line.cardDiscountType = in.cardType;
  line.applyPriceToExistingBatches = in.applyToAllBatches;
  return line;
}

}  // namespace GrnAddLine
