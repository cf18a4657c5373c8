/*
 * Turns the prices, discounts and stock of products and their batches into the short texts a user
 * reads, and picks the batches that match a search. The functions keep no state and work on their
 * arguments alone, so they can be called in any order. Amounts share one currency format, with the
 * symbol put in front. The editor and batch variants differ in decimals and in how they treat
 * missing figures.
 */
#include "features/products/domain/batch_pricing/batch_price_figures.h"

#include "features/products/domain/batch_pricing/batch_price_option_row.h"

#include "core/utils/currency_utils.h"

#include <QJsonObject>
#include <QJsonValue>

#include <algorithm>
#include <cmath>

namespace {

QString figuresAmount(const QString& symbol, double value) { return symbol + CurrencyNumExt::toCurrencyFormat(value); }

// 5 gives "5" and 2.5 gives "2.50".
QString figuresWholeOrTwo(double value) {
  return value == std::floor(value) ? QString::number(value, 'f', 0) : QString::number(value, 'f', 2);
}

// The percentage is taken on the cost, not on the price: price 150 at cost 100 gives "(50%)" and
// price 80 gives "(-20%)" without decimals. A cost of 0 or less shows 0 percent, which avoids
// dividing by zero.
MarginFigure figuresMargin(double price, double cost, const QString& symbol, int percentDecimals) {
  const double d = price - cost;
  const double percent = cost > 0 ? d / cost * 100 : 0.0;
  MarginFigure m;
  m.belowCost = d < 0;
  // The sign is written in front of the symbol, so the amount itself is formatted without one.
  m.amount = (m.belowCost ? QStringLiteral("-") : QStringLiteral("+")) + figuresAmount(symbol, std::abs(d));
  m.percent = QStringLiteral("(%1%)").arg(QString::number(percent, 'f', percentDecimals));
  return m;
}

}  // namespace

MarginFigure editorMarginFigure(double price, double cost, const QString& symbol) {
  // Without both a price and a cost there is no margin to show, so the cost alone is given and the
  // percentage stays empty.
  if (price <= 0 || cost <= 0) return MarginFigure{QStringLiteral("Cost: ") + figuresAmount(symbol, cost), {}, false};
  return figuresMargin(price, cost, symbol, 0);
}

MarginFigure batchMarginFigure(double price, double cost, const QString& symbol) {
  return figuresMargin(price, cost, symbol, 1);
}

// Each type other than "fixed" is read as a percentage, held between 0 and 100: 200 less 10
// percent is 180. A fixed discount above the price gives a negative result, which
// editorMinimumText raises to 0.
double discountedPrice(double price, double discount, const QString& type) {
  if (type == QLatin1String("fixed")) return price - discount;
  return price - price * std::clamp(discount, 0.0, 100.0) / 100;
}

std::optional<QString> editorMinimumText(double price, double discount, const QString& type, const QString& symbol) {
  if (discount <= 0) return std::nullopt;
  return QStringLiteral("Min: ") + figuresAmount(symbol, std::max(discountedPrice(price, discount, type), 0.0));
}

BatchCapFigure batchCapFigure(double sellingPrice, double discount, const QString& type, const QString& symbol) {
  if (discount <= 0) return BatchCapFigure{QStringLiteral("None"), std::nullopt};
  const bool percent = type == QLatin1String("percentage");
  // Here only "percentage" is read as a percentage; another type is taken as an amount. A price of
  // 200 with 10 percent shows "10.0%" and a minimum of 180.
  const double amount = percent ? sellingPrice * discount / 100 : discount;
  return BatchCapFigure{
      percent ? QString::number(discount, 'f', 1) + QLatin1Char('%') : figuresAmount(symbol, discount),
      QStringLiteral("Min: ") + figuresAmount(symbol, sellingPrice - amount)};
}

QString batchStockText(double stockLevel) {
  // A negative stock level is shown as 0.
  return (stockLevel > 0 ? figuresWholeOrTwo(stockLevel) : QStringLiteral("0")) + QStringLiteral(" In Stock");
}

QString batchAvailableText(double stockLevel) {
  return CurrencyNumExt::toCurrencyFormat(stockLevel) + QStringLiteral(" Available");
}

QString activeBatchesText(int count) {
  return QString::number(count) + (count == 1 ? QStringLiteral(" Active Batch") : QStringLiteral(" Active Batches"));
}

QString batchDisplayName(const ProductBatchModel& batch, int position, const QString& fallbackPrefix) {
  // Positions count from 0 and the shown numbers from 1, so position 0 with the prefix "Batch "
  // gives "Batch 1".
  return batch.batchNumber.isEmpty() ? fallbackPrefix + QString::number(position + 1) : batch.batchNumber;
}

int activeBatchCount(const QList<ProductBatchModel>& batches) {
  return static_cast<int>(
      std::count_if(batches.cbegin(), batches.cend(), [](const ProductBatchModel& b) { return !b.isDepleted(); }));
}

QList<SellingOptionChip> sellingOptionChips(const ProductBatchModel& batch, const QString& symbol) {
  QList<SellingOptionChip> chips;
  for (const QJsonObject& o : batch.sellingOptions) {
    SellingOptionChip chip;
    chip.warranty = isWarrantySellingOption(o);
    // The label is tried first, then the title, then a fixed text that depends on the warranty
    // flag, so a chip always has a name.
    QString label = o.value(QLatin1String("label")).toString();
    if (label.isEmpty()) label = o.value(QLatin1String("title")).toString();
    if (label.isEmpty()) label = chip.warranty ? QStringLiteral("With Warranty") : QStringLiteral("Without Warranty");
    // A price that is missing or not a number falls back to the selling price of the batch.
    const double price = o.value(QLatin1String("price")).toDouble(batch.sellingPrice);
    chip.text = label + QStringLiteral(" (") + figuresAmount(symbol, price) + QLatin1Char(')');
    const double cash = o.value(QLatin1String("cashDiscount")).toDouble(0);
    const double card = o.value(QLatin1String("cardDiscount")).toDouble(0);
    if (cash > 0 || card > 0) {
      // The chip has room for one discount and cash goes first: cash 5 percent with card 10
      // percent shows "Disc: -5%".
      const bool useCash = cash > 0;
      const double value = useCash ? cash : card;
      const QString type = o.value(QLatin1String(useCash ? "cashDiscountType" : "cardDiscountType")).toString();
      chip.discount = QStringLiteral("Disc: -") + (type == QLatin1String("percentage")
                                                       ? QString::number(value, 'f', 0) + QLatin1Char('%')
                                                       : figuresAmount(symbol, value));
    }
    chips.append(chip);
  }
  return chips;
}

bool batchMatches(const ProductBatchModel& batch, const QString& search, const QString& filterKey) {
  const QString q = search.trimmed().toLower();
  if (!q.isEmpty()) {
    const bool found = batch.batchNumber.toLower().contains(q) ||
                       (batch.grnNumber && batch.grnNumber->toLower().contains(q)) ||
                       (batch.vendorName && batch.vendorName->toLower().contains(q));
    if (!found) return false;
  }
  // The two stock filters are opposites: a batch marked depleted counts as depleted even with
  // stock left. An unknown key filters nothing.
  if (filterKey == QLatin1String("in_stock")) return !batch.isDepleted() && batch.stockLevel > 0;
  if (filterKey == QLatin1String("depleted")) return batch.isDepleted() || batch.stockLevel <= 0;
  return true;
}

// Keeps the order of the given list, and an empty search with no known filter key returns it
// whole.
QList<ProductBatchModel> filteredBatches(const QList<ProductBatchModel>& batches, const QString& search,
                                         const QString& filterKey) {
  QList<ProductBatchModel> shown;
  for (const ProductBatchModel& b : batches) {
    if (batchMatches(b, search, filterKey)) shown.append(b);
  }
  return shown;
}
