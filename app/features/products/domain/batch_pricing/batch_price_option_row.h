#pragma once

// The editable form of one selling option of a stock batch (the standard price
// or a warranty tier), how a batch's stored options become rows, and how rows
// become the selling option records of a batch update. Amounts stay texts while
// they are edited and are read as numbers when needed.

#include "features/products/data/models/product_batch_model.h"

#include "core/utils/ordered_json.h"

#include <QJsonObject>
#include <QList>
#include <QString>

#include <optional>

struct BatchPriceOptionRow {
  QString key{};  // unique, tells tier cards apart
  QString code{};
  bool isStandard = false;
  QString label{};
  QString days{};
  QString price{};
  QString cashDiscount{};
  QString cashDiscountType = QStringLiteral("fixed");
  QString cardDiscount{};
  QString cardDiscountType = QStringLiteral("fixed");

  // A fresh row with its own key: amounts above 0 with two decimals, else empty;
  // days "0" on the standard row, else empty below 1.
  [[nodiscard]] static BatchPriceOptionRow create(const QString& code, int days, bool isStandard, const QString& label,
                                                  double price, double cashDiscount, double cardDiscount,
                                                  const QString& cashType = {}, const QString& cardType = {});

  [[nodiscard]] double priceValue() const { return readAmount(price); }
  [[nodiscard]] double cashDiscountValue() const { return readAmount(cashDiscount); }
  [[nodiscard]] double cardDiscountValue() const { return readAmount(cardDiscount); }
  [[nodiscard]] int daysValue() const;
  [[nodiscard]] QString trimmedLabel() const { return label.trimmed(); }

  // The text trimmed, a decimal comma read as a point; not a number reads as 0.
  [[nodiscard]] static double readAmount(const QString& text);
  // Whether the text reads as a number, or is empty (then 0).
  [[nodiscard]] static bool isAmountText(const QString& text);

  friend bool operator==(const BatchPriceOptionRow&, const BatchPriceOptionRow&) = default;
};

// A stored option counts as a warranty option when "isWarrantyIncluded" is true
// or its "warrantyDurationDays", cut to a whole number, is at least 1.
[[nodiscard]] bool isWarrantySellingOption(const QJsonObject& option);
[[nodiscard]] bool hasWarrantySellingOption(const ProductBatchModel& batch);

// The standard row from the first stored option without warranty, else from
// the batch's own price and discounts.
[[nodiscard]] BatchPriceOptionRow standardPriceRow(const ProductBatchModel& batch, bool warrantyMode);
// One row per stored warranty option, in stored order.
[[nodiscard]] QList<BatchPriceOptionRow> warrantyTierRows(const ProductBatchModel& batch);
// A new tier from a preset: its days and label, the standard price when above 0.
[[nodiscard]] BatchPriceOptionRow presetWarrantyTier(int days, const QString& label,
                                                     const BatchPriceOptionRow& standard);
// The standard row after copying another batch's own price and discounts; the
// label and code stay.
[[nodiscard]] BatchPriceOptionRow copiedStandardRow(const BatchPriceOptionRow& standard, const ProductBatchModel& from);
// A tier's days typed anew: a whole number above 0 recodes the tier and, when
// its label is empty or one of the generated ones, relabels it.
void applyTierDays(BatchPriceOptionRow& tier, const QString& daysText);

// The records of "sellingOptions": the standard one first, then in warranty
// mode one per tier with codes made unique.
[[nodiscard]] OrderedJson sellingOptionRecords(const BatchPriceOptionRow& standard,
                                               const QList<BatchPriceOptionRow>& tiers, bool warrantyMode);

// The first reason the prices cannot be saved, or none.
[[nodiscard]] std::optional<QString> batchPricingProblem(const QString& reason, const BatchPriceOptionRow& standard,
                                                         const QList<BatchPriceOptionRow>& tiers, bool warrantyMode);

// The edits of the pricing editor, as the batch update's body.
struct BatchPricingChoice {
  QString reason{};
  bool updateMasterPrice = false;
  bool applyToAllBatches = false;
};
[[nodiscard]] OrderedJson batchPricingBody(const BatchPriceOptionRow& standard, const OrderedJson& sellingOptions,
                                           const BatchPricingChoice& choice);

// Whether the pricing editor and the commercial settings page offer warranty
// tiers: the business shows warranty durations (no business or setting counts
// as yes), the product has a base warranty, a batch sells with a warranty, or
// the user may work with warranties.
struct WarrantyModeInputs {
  std::optional<bool> showWarrantyDuration{};
  int warrantyDurationMonths = 0;
  QString warrantyDuration{};
  bool batchHasWarrantyOption = false;
  bool warrantiesFeature = false;
};
[[nodiscard]] bool isWarrantyMode(const WarrantyModeInputs& inputs);
