#pragma once

// One priced line of the point-of-sale cart: a snapshot of the cached product it
// sells, the quantity (kilograms for a weighed product, always 3 decimals at
// most), the unit price and the discount on ONE unit. A value: every change makes
// a new line. Amounts are plain doubles and are never rounded.

#include "features/pos/data/local/models/pos_product.h"
#include "features/pos/data/models/pos_sale_item.h"

#include "core/utils/ordered_json.h"

#include <QString>
#include <QStringList>

#include <optional>

struct CartItem {
  QString id{};
  PosProduct product{};
  double quantity = 1.0;
  double unitPrice = 0.0;
  double lineDiscount = 0.0;
  double serviceChargePercent = 0.0;
  QStringList serialNumbers{};
  std::optional<QString> batchId{};
  std::optional<QString> batchNumber{};
  std::optional<QString> saleOptionCode{};
  std::optional<QString> saleOptionLabel{};
  bool isWarrantyIncluded = false;
  int warrantyDurationDays = 0;

  // The fields copyWith replaces; one left empty keeps the line's value (so a
  // nullable field cannot be reset to none this way). id, product and
  // serviceChargePercent are always kept.
  struct Changes {
    std::optional<double> quantity{};
    std::optional<double> unitPrice{};
    std::optional<double> lineDiscount{};
    std::optional<QStringList> serialNumbers{};
    std::optional<QString> batchId{};
    std::optional<QString> batchNumber{};
    std::optional<QString> saleOptionCode{};
    std::optional<QString> saleOptionLabel{};
    std::optional<bool> isWarrantyIncluded{};
    std::optional<int> warrantyDurationDays{};
  };
  [[nodiscard]] CartItem copyWith(const Changes& changes) const;

  // A new line id (UUID version 4, without braces).
  [[nodiscard]] static QString newId();
  // A quantity to 3 decimals, half away from zero.
  [[nodiscard]] static double roundQuantity(double quantity);

  // "2" for a whole quantity, else three decimals ("1.250").
  [[nodiscard]] QString formattedQuantity() const;
  [[nodiscard]] bool isSerialized() const;
  // False only for a serialised line whose serial count differs from the whole
  // part of its quantity.
  [[nodiscard]] bool hasValidSerials() const;
  // A stocked product sold beyond its cached stock.
  [[nodiscard]] bool isOverSold() const;
  // Charged on the price after the line discount when discounts are on, on the
  // full price when they are off (no discount was given then).
  [[nodiscard]] double serviceChargeAmount(bool discountsEnabled = true) const;
  [[nodiscard]] QString warrantyPeriodText() const;
  [[nodiscard]] QString displayNameWithWarranty() const;
  [[nodiscard]] QString fullDisplayName() const { return displayNameWithWarranty(); }

  // The held-cart form of the line.
  [[nodiscard]] OrderedJson toJson() const;
  // One element of the sale payload's "items".
  [[nodiscard]] OrderedJson toBackendJson(bool discountsEnabled) const;

  // The unit the line is sold in: "kg" for a weighed product.
  [[nodiscard]] std::optional<QString> soldUnit() const;

  // Every field alike, the product's included: the cart list keeps a line's tile
  // while its line compares equal.
  friend bool operator==(const CartItem&, const CartItem&) = default;

 private:
  [[nodiscard]] PosSaleItem warrantyWording() const;
};
