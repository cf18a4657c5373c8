#pragma once

// One received product line of a goods received note, with the selling price
// options it sets and the serial numbers of each unit received.

#include "core/utils/ordered_json.h"
#include "shared/models/grn_serial_entry.h"

#include <QDateTime>
#include <QJsonObject>
#include <QList>
#include <QString>

#include <optional>

// A selling price option of a line ("STANDARD", a warranty tier...), as the
// creation wizard names it.
struct GrnSellingOption {
  QString code = QStringLiteral("STANDARD");
  QString label{};
  double price = 0;
  double cashDiscount = 0;
  QString cashDiscountType = QStringLiteral("fixed");
  double cardDiscount = 0;
  QString cardDiscountType = QStringLiteral("fixed");
  bool isWarrantyIncluded = false;  // true only for a JSON true
  int warrantyDurationDays = 0;     // a real number is cut to its whole part

  QString warrantyTerms{};

  // Texts in their text form (a number becomes its text); a text in a number
  // key throws JsonReadError.
  [[nodiscard]] static GrnSellingOption fromJson(const QJsonObject& json);
  // All ten keys, always, in field order.
  [[nodiscard]] OrderedJson toJson() const;

  friend bool operator==(const GrnSellingOption&, const GrnSellingOption&) = default;
};

struct GrnItemModel {
  QString productId{};
  QString productName{};
  QString trackingMethod = QStringLiteral("NONE");  // "NONE", "QUANTITY", "SERIALIZED"
  double quantityReceived = 0;                      // fractional for weighed goods
  double costPrice = 0;                             // net unit cost, after the line discount
  std::optional<double> originalCostPrice{};        // unit cost before it
  double discount = 0;
  QString discountType = QStringLiteral("fixed");  // "fixed" or "percentage"
  double totalCost = 0;                            // the line total as its creator worked it out
  QList<GrnSerialEntry> serialNumbers{};           // one entry per serialised unit
  QString batchNumber{};
  QString measurementUnit{};
  bool isWeighted = false;
  QString pluCode{};
  double sellingPrice = 0;
  QList<GrnSellingOption> sellingOptions{};
  double cashDiscount = 0;
  QString cashDiscountType = QStringLiteral("fixed");
  double cardDiscount = 0;
  QString cardDiscountType = QStringLiteral("fixed");
  std::optional<QDateTime> expiryDate{};
  bool applyPriceToExistingBatches = false;

  // A populated "productId" (the catalogue's product) gives the id, name,
  // tracking method, unit, weighed flag and PLU; a plain id leaves them to the
  // line's own keys. A discount type counts only beside a discount above 0.
  // Strict about kinds: a value of another kind throws JsonReadError.
  [[nodiscard]] static GrnItemModel fromJson(const QJsonObject& json);
  // The line as a create or edit body sends it: the product id, quantity, costs
  // and discount always, then what is set, "totalCost" last. No name or
  // tracking method.
  [[nodiscard]] OrderedJson toJson() const;

  // The fields a changed line takes; unset ones (and an unset original cost,
  // which cannot be cleared) keep theirs. The product, batch, unit, weighed
  // flag, PLU, selling options and expiry are always kept.
  struct Changes {
    Changes() {}
    std::optional<QString> productName;
    std::optional<QString> trackingMethod;
    std::optional<double> quantityReceived;
    std::optional<double> costPrice;
    std::optional<double> originalCostPrice;
    std::optional<double> discount;
    std::optional<QString> discountType;
    std::optional<double> totalCost;
    std::optional<QList<GrnSerialEntry>> serialNumbers;
    std::optional<double> sellingPrice;
    std::optional<double> cashDiscount;
    std::optional<QString> cashDiscountType;
    std::optional<double> cardDiscount;
    std::optional<QString> cardDiscountType;
    std::optional<bool> applyPriceToExistingBatches;
  };
  [[nodiscard]] GrnItemModel copyWith(const Changes& changes) const;

  // Quantity times the unit cost before the discount (the original cost when
  // it is above 0, else the net cost).
  [[nodiscard]] double grossTotal() const;
  // The line discount as an amount: a percentage of the gross total, or the
  // fixed value; none for a discount at most 0; never beyond the gross total.
  [[nodiscard]] double discountAmount() const;

  friend bool operator==(const GrnItemModel&, const GrnItemModel&) = default;
};
