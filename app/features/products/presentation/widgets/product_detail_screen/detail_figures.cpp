/*
 * Turns product, invoice, quotation, claim and point-of-sale records into the numbers, texts and
 * tones the product page shows. It keeps no state between calls: each function works from its
 * arguments, and the insights take the current time as one of them. Unit counts are gathered by
 * matching product ids on document lines, then become a weekly pace, and that pace drives both the
 * stock cover and the recommendation. Prices go through one small discount record per payment
 * method, so the price block and the two payment tiles agree on which discounts are active.
 */
#include "features/products/presentation/widgets/product_detail_screen/detail_figures.h"

#include "features/invoices/data/models/invoice_model.h"
#include "features/pos/data/models/pos_sale_model.h"
#include "features/quotations/data/models/quotation_model.h"
#include "features/warranties/data/models/warranty_claim_model.h"

#include "core/utils/currency_utils.h"

#include <QRegularExpression>

#include <cmath>

namespace DetailFigures {

namespace {

// Adds up the quantities of the lines that name this product. A line without a product id is
// skipped, and a product listed twice on one document counts both times.
double figuresProductUnits(const QList<DocumentItemModel>& items, const QString& productId) {
  double sum = 0;
  for (const DocumentItemModel& item : items) {
    if (item.productId && *item.productId == productId) sum += item.quantity;
  }
  return sum;
}

QString figuresPercent(double value) { return QString::number(value, 'f', 1); }

// One payment method's discount as the texts need it. A type of "percentage" makes the value a
// percent; any other type is shown as a money amount.
struct FiguresDiscount {
  bool active = false;
  double value = 0;
  QString type;
};

// The product's general discount stands in for cash when no cash discount above zero is set. A
// product with just a general discount therefore shows as discounted for cash but not for card.
FiguresDiscount figuresCash(const ProductModel& p) {
  if (p.cashDiscount > 0) return {true, p.cashDiscount, p.cashDiscountType};
  return {p.discount > 0, p.discount, p.discountType};
}

// Unlike cash, card has no fallback to the general discount.
FiguresDiscount figuresCard(const ProductModel& p) { return {p.cardDiscount > 0, p.cardDiscount, p.cardDiscountType}; }

// Shared by the cash and card tiles. The caller passes the effective price and saving that belong
// to the same method as the discount, since nothing here checks that they match.
PaymentTile figuresTile(const ProductModel& p, const QString& symbol, const FiguresDiscount& d, double effective,
                        double saving) {
  PaymentTile tile;
  tile.active = d.active;
  tile.price = money(symbol, effective);
  if (!d.active) {
    tile.badge = QStringLiteral("Standard");
    tile.footer = QStringLiteral("No payment discount configured");
    return tile;
  }
  tile.badge = d.type == QLatin1String("percentage")
                   ? QStringLiteral("-") + figuresPercent(d.value) + QStringLiteral("% OFF")
                   : QStringLiteral("-") + money(symbol, d.value) + QStringLiteral(" OFF");
  // The catalogue price is struck through just when the payer really pays less, so an active
  // discount that leaves the price unchanged shows no struck price.
  if (effective < p.price) tile.struck = money(symbol, p.price);
  tile.footer = QStringLiteral("Save ") + money(symbol, saving) + QStringLiteral(" per unit");
  return tile;
}

}  // namespace

QString formatQty(const QString& unit, bool weighed, double quantity) {
  const QString shownUnit = unit.isEmpty() ? (weighed ? QStringLiteral("kg") : QStringLiteral("pcs")) : unit;
  if (!weighed) return whole(quantity) + QLatin1Char(' ') + shownUnit;
  // Removes trailing zeros together with the decimal point when nothing is left after it: "12.250"
  // becomes "12.25" and "10.000" becomes "10". The anchor at the end keeps the zero in front of
  // the point.
  static const QRegularExpression trailing(QStringLiteral("\\.?0+$"));
  QString text = QString::number(quantity, 'f', 3);
  if (text.contains(QLatin1Char('.'))) text.remove(trailing);
  return text + QLatin1Char(' ') + shownUnit;
}

QString money(const QString& symbol, double amount) { return symbol + CurrencyNumExt::toCurrencyFormat(amount); }

QString whole(double value) {
  const double cut = std::trunc(value);
  // Truncating -0.4 gives a negative zero, which could print with a minus sign; replacing it with
  // plain 0.0 avoids that.
  return QString::number(cut == 0 ? 0.0 : cut, 'f', 0);
}

// Works from the cash price after discount, not the catalogue price. With a net price of 80 and an
// average cost of 60 the profit is 20, the margin 25 percent and the markup about 33.3 percent.
// Selling below cost gives negative figures.
Margins marginsOf(const ProductModel& product) {
  Margins m;
  m.netPrice = product.effectiveCashPrice();
  m.cost = product.averageCost;
  m.profit = m.netPrice - m.cost;
  // The guards here and on the markup avoid dividing by zero: a free item reports a margin of 0,
  // and an item without a cost a markup of 0.
  m.margin = m.netPrice > 0 ? m.profit / m.netPrice * 100 : 0;
  m.markup = m.cost > 0 ? m.profit / m.cost * 100 : 0;
  m.discounted = product.discount > 0 || product.cashDiscount > 0 || product.cardDiscount > 0;
  return m;
}

// The order matters: units and claims are counted first, then the claim rate, then the cover, and
// last the recommendation, which reads all of them.
Insights insightsOf(const ProductModel& product, const QList<InvoiceModel>& invoices,
                    const QList<QuotationModel>& quotations, const QList<WarrantyClaimModel>& claims,
                    InsightGrants grants, const QDateTime& now) {
  Insights in;
  // 2,592,000 seconds are 30 days of 86,400 seconds. A document dated exactly at the cutoff is
  // left out, because the comparison below is strict.
  const QDateTime cutoff = now.addSecs(-2592000);
  for (const InvoiceModel& invoice : invoices) {
    // An invoice without a creation time is dated by its due date; with neither it adds nothing to
    // the 30-day units but can still count in the all-time total.
    const std::optional<QDateTime> when = invoice.createdAt ? invoice.createdAt : invoice.dueDate;
    if (when && *when > cutoff) in.unitsSold30 += figuresProductUnits(invoice.items, product.id);
    if (grants.invoices) in.unitsSoldAll += figuresProductUnits(invoice.items, product.id);
  }
  // 30 days are about 4.28 weeks, so 21.4 units sold give a pace of 5 a week.
  in.velocity = in.unitsSold30 / 4.28;
  if (grants.quotations) {
    for (const QuotationModel& q : quotations) {
      // Drafts and sent quotations count as possible demand; any other status is ignored.
      const QString status = q.status.wire();
      if (status == QLatin1String("draft") || status == QLatin1String("sent")) {
        in.quotedUnits += figuresProductUnits(q.items, product.id);
      }
    }
  }
  for (const WarrantyClaimModel& claim : claims) {
    if (claim.productId == product.id) ++in.claims;
  }
  // Stays 0 without the invoice grant or without sales, which also avoids a division by zero.
  // Three claims on 40 units sold give 7.5 percent.
  if (grants.invoices && in.unitsSoldAll > 0) in.claimRate = in.claims / in.unitsSoldAll * 100;
  // Needs two claims as well as a rate above 5 percent, so a single claim on 4 units, 25 percent,
  // does not raise the alarm.
  in.highClaimRate = grants.invoices && in.claimRate > 5 && in.claims >= 2;

  const QString claimsAction = QStringLiteral(
      "Action Required: Hold reorders and investigate manufacturer quality. High returns/claims detected.");
  const double stock = product.stockLevel;
  // An item without stock (a service, labour) has no cover to run out of and
  // nothing to reorder: only its claims can ask for action.
  if (!product.isTracked()) {
    // The cover's tone keeps its muted default here, and the early return skips all the stock
    // rules below.
    in.coverage = QStringLiteral("Not Stock-Tracked");
    in.recommendation = in.highClaimRate
                            ? claimsAction
                            : QStringLiteral(
                                  "This item is not stock-tracked: there is nothing to reorder. Follow its sales and "
                                  "quotations to see its demand.");
    return in;
  }
  if (in.velocity > 0) {
    const double weeks = stock / in.velocity;
    // The text is rounded but the limits test the exact value: 2.04 weeks reads "2.0" and still
    // falls in the "Reorder soon" band.
    const QString shown = QString::number(weeks, 'f', 1);
    if (weeks <= 2) {
      in.coverage = shown + QStringLiteral(" Weeks (Critical Shortage)");
      in.coverageTone = DetailTone::red;
    } else if (weeks <= 4) {
      in.coverage = shown + QStringLiteral(" Weeks (Reorder soon)");
      in.coverageTone = DetailTone::orange;
    } else {
      in.coverage = shown + QStringLiteral(" Weeks (Healthy)");
      in.coverageTone = DetailTone::teal;
    }
  } else if (stock != 0) {
    in.coverage = QStringLiteral("Stable (No recent sales)");
  } else {
    in.coverage = QStringLiteral("Out of Stock");
    in.coverageTone = DetailTone::red;
  }

  // The first matching rule wins, so many claims outrank even an empty stock. The quotation rule
  // takes quoted units off the stock first: with 20 in stock, a reorder point of 5, 10 quoted and
  // a pace of 5 a week, 2 weeks remain, within its limit of 3, although the cover reads 4.0 weeks.
  if (in.highClaimRate) {
    in.recommendation = claimsAction;
  } else if (stock == 0) {
    in.recommendation = QStringLiteral(
        "Stock is completely depleted. Reorder immediately to fulfill potential outstanding customer requests.");
  } else if (stock <= product.reorderPoint) {
    in.recommendation = QStringLiteral(
        "Inventory level has dropped below the reorder point. Place a purchase order to prevent stockout.");
  } else if (in.velocity > 0 && (stock - in.quotedUnits) / in.velocity <= 3) {
    in.recommendation = QStringLiteral(
        "Velocity check: Stock level is healthy but committed quotes/sales pace suggests ordering within 2 weeks.");
  } else if (in.velocity == 0) {
    in.recommendation =
        QStringLiteral("Low demand detected: Avoid placing new orders. Focus on sales promotions to move slow stock.");
  } else {
    in.recommendation = QStringLiteral(
        "Stock level is healthy and stable. Continually monitor incoming quotes and maintain current inventory "
        "levels.");
  }
  return in;
}

PriceTexts priceTextsOf(const ProductModel& p, const QString& symbol) {
  // Weighed items are priced per unit of measure, with "kg" when none is set; other items get no
  // suffix.
  const QString suffix =
      p.isWeighted ? QStringLiteral(" / ") + (p.measurementUnit.isEmpty() ? QStringLiteral("kg") : p.measurementUnit)
                   : QString();
  const FiguresDiscount cash = figuresCash(p);
  const FiguresDiscount card = figuresCard(p);
  PriceTexts t;
  // With both discounts active there is no single net price to show, so the headline stays at the
  // catalogue price.
  if (cash.active && card.active) {
    t.label = QStringLiteral("Base Catalog Price");
    t.headline = money(symbol, p.price) + suffix;
    t.tag = QStringLiteral("Cash & Card Discounts Active");
  } else if (cash.active || card.active) {
    // One payment method's discount: its net price over the struck catalogue price.
    const FiguresDiscount& d = cash.active ? cash : card;
    const QString method = cash.active ? QStringLiteral("Cash") : QStringLiteral("Card");
    t.label = QStringLiteral("Net Selling Price (") + method + QStringLiteral(")");
    t.headline = money(symbol, cash.active ? p.effectiveCashPrice() : p.effectiveCardPrice()) + suffix;
    t.headlineTone = cash.active ? DetailTone::green : DetailTone::indigo;
    t.struck = money(symbol, p.price) + suffix;
    const QString lead = method + QStringLiteral(" Discount: -");
    // A percentage also shows the money it saves, as in "Cash Discount: -5.0% (-" followed by the
    // saving; a fixed discount is already an amount.
    t.tag = d.type == QLatin1String("percentage")
                ? lead + figuresPercent(d.value) + QStringLiteral("% (-") +
                      money(symbol, cash.active ? p.cashSavings() : p.cardSavings()) + QStringLiteral(")")
                : lead + money(symbol, d.value) + QStringLiteral(" OFF");
  } else {
    t.label = QStringLiteral("Selling Price");
    t.headline = money(symbol, p.price) + suffix;
  }
  return t;
}

bool hasPaymentDiscounts(const ProductModel& p) { return p.discount > 0 || p.cashDiscount > 0 || p.cardDiscount > 0; }

PaymentTile cashTileOf(const ProductModel& p, const QString& symbol) {
  return figuresTile(p, symbol, figuresCash(p), p.effectiveCashPrice(), p.cashSavings());
}

PaymentTile cardTileOf(const ProductModel& p, const QString& symbol) {
  return figuresTile(p, symbol, figuresCard(p), p.effectiveCardPrice(), p.cardSavings());
}

// Sums line by line, so a product repeated on one document counts each time, and lines without a
// product id are skipped. No match leaves both totals at 0.
DocumentTotals documentTotalsOf(const QString& productId, const QList<InvoiceModel>& invoices,
                                const QList<PosSaleModel>& sales) {
  DocumentTotals totals;
  for (const InvoiceModel& invoice : invoices) {
    for (const DocumentItemModel& item : invoice.items) {
      if (!item.productId || *item.productId != productId) continue;
      totals.revenue += item.totalPrice();
      totals.units += item.quantity;
    }
  }
  for (const PosSaleModel& sale : sales) {
    if (sale.isVoided) continue;
    for (const PosSaleItem& item : sale.items) {
      if (!item.productId || *item.productId != productId) continue;
      totals.revenue += item.total;
      totals.units += item.quantity;
    }
  }
  return totals;
}

}  // namespace DetailFigures
