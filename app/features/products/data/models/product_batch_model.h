#pragma once

// One stock batch of a product, received on a goods received note: its prices,
// selling options (warranty tiers), price history, discounts, stock, status, dates
// and the note and supplier it came from. Its toJson() map is also how the point
// of sale keeps batches inside a cached product.

#include "core/utils/ordered_json.h"
#include "core/utils/wire_status.h"

#include <QDateTime>
#include <QJsonObject>
#include <QList>
#include <QString>

#include <optional>
#include <span>

// A batch: "ACTIVE" or "DEPLETED".
enum class BatchStatus { active, depleted, other };
std::span<const StatusSpelling<BatchStatus>> statusSpellings(BatchStatus);

struct ProductBatchModel {
  QString id{};
  QString batchNumber{};
  double costPrice = 0.0;
  double sellingPrice = 0.0;
  // Each option as the back end sent it ("code", "label", "price", ...).
  QList<QJsonObject> sellingOptions{};
  QList<QJsonObject> priceChangeHistory{};
  double discount = 0.0;
  QString discountType = QStringLiteral("fixed");
  double cashDiscount = 0.0;
  QString cashDiscountType = QStringLiteral("fixed");
  double cardDiscount = 0.0;
  QString cardDiscountType = QStringLiteral("fixed");
  double stockLevel = 0.0;
  WireStatus<BatchStatus> status = BatchStatus::active;
  std::optional<QDateTime> receivedDate{};
  std::optional<QDateTime> expiryDate{};
  std::optional<QString> grnNumber{};
  std::optional<QString> grnId{};
  std::optional<QString> vendorName{};

  // No discount falls back to the legacy one. "grnId" is the note's id or the
  // populated note (then also its number and supplier). Throws JsonReadError when
  // a price, discount or stock is not a number, or an option or history list is
  // not a list (entries that are not objects are dropped).
  [[nodiscard]] static ProductBatchModel fromJson(const QJsonObject& json);
  // The 19 keys from "_id" to "vendorName"; "grnNumber" and "vendorName" at the
  // top level, where fromJson does not read them.
  [[nodiscard]] OrderedJson toJson() const;
  // A map toJson() wrote (as the point of sale keeps it), read back whole and
  // leniently: "grnNumber" and "vendorName" too, the discount kinds as written.
  [[nodiscard]] static ProductBatchModel fromStored(const QJsonObject& json);

  [[nodiscard]] bool isDepleted() const { return status == BatchStatus::depleted || stockLevel <= 0; }

  friend bool operator==(const ProductBatchModel&, const ProductBatchModel&) = default;
};
