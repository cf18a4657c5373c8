#pragma once

// The figures the batch price cards, the batches card and the commercial
// settings page show: margins, the lowest price a discount cap allows, stock
// and count texts, the selling-option chips, and the batch search and filter.

#include "features/products/data/models/product_batch_model.h"

#include <QList>
#include <QString>

#include <optional>

// The margin of a price over its cost: "+Rs.50.00" and "(50%)", or "-Rs.10.00"
// and "(-10%)" below cost; without a price or a cost, "Cost: Rs.0.00" alone.
struct MarginFigure {
  QString amount{};
  QString percent{};  // empty when the cost is shown instead
  bool belowCost = false;
};
[[nodiscard]] MarginFigure editorMarginFigure(double price, double cost, const QString& symbol);
// The batches card's margin: percent with one decimal, "(0.0%)" without a cost.
[[nodiscard]] MarginFigure batchMarginFigure(double price, double cost, const QString& symbol);

// What a customer pays at most off: a fixed amount, or a percentage (clamped to
// 0..100) of the price. Any type but "fixed" is a percentage.
[[nodiscard]] double discountedPrice(double price, double discount, const QString& type);
// "Min: Rs.180.00" for a discount above 0, else none.
[[nodiscard]] std::optional<QString> editorMinimumText(double price, double discount, const QString& type,
                                                       const QString& symbol);

// A batch's discount cap: "10.0%", "Rs.15.00" or "None", and its "Min: " line.
struct BatchCapFigure {
  QString cap{};
  std::optional<QString> minimum{};
};
[[nodiscard]] BatchCapFigure batchCapFigure(double sellingPrice, double discount, const QString& type,
                                            const QString& symbol);

// "12 In Stock", "2.50 In Stock", "0 In Stock" at or below zero.
[[nodiscard]] QString batchStockText(double stockLevel);
// "3.00 Available", "-2.00 Available".
[[nodiscard]] QString batchAvailableText(double stockLevel);
// "1 Active Batch", "3 Active Batches".
[[nodiscard]] QString activeBatchesText(int count);
// The batch number, or the fallback with the position from 1 ("BATCH-" on the
// batches card, "Stock Batch #" on the commercial page).
[[nodiscard]] QString batchDisplayName(const ProductBatchModel& batch, int position, const QString& fallbackPrefix);
[[nodiscard]] int activeBatchCount(const QList<ProductBatchModel>& batches);

// One chip of a batch's selling options on the commercial page.
struct SellingOptionChip {
  QString text{};  // "1 Year (Rs.900.00)"
  bool warranty = false;
  std::optional<QString> discount{};  // "Disc: -8%", "Disc: -Rs.50.00"
};
[[nodiscard]] QList<SellingOptionChip> sellingOptionChips(const ProductBatchModel& batch, const QString& symbol);

// The batches shown for a search (trimmed, any case, in the batch number, note
// number or supplier) and a filter ("all", "in_stock", "depleted").
[[nodiscard]] bool batchMatches(const ProductBatchModel& batch, const QString& search, const QString& filterKey);
[[nodiscard]] QList<ProductBatchModel> filteredBatches(const QList<ProductBatchModel>& batches, const QString& search,
                                                       const QString& filterKey);
