#pragma once

// One line of a point-of-sale sale (PosSaleModel), as the back end returns it or
// as a queued sale's payload holds it, with the display texts receipts and the
// sale detail print: the quantity with its unit and the name with its warranty
// wording.
//
// Reading: numbers are any JSON number (0 when missing), texts the value's text
// form; a text where a number is expected, or a number where text is required,
// fails the read with JsonReadError.

#include "core/utils/ordered_json.h"

#include <QDateTime>
#include <QJsonObject>
#include <QString>
#include <QStringList>

#include <optional>

// The warranty wording of a sale line, shared by the cart's lines and the sale
// record's.
namespace pos_warranty {
// "1 Year Warranty", "2 Years Warranty", "90 Days Warranty", "Warranty
// Included", the selling option's own label, or "" without a warranty.
QString periodText(int durationDays, bool isWarrantyIncluded, const std::optional<QString>& saleOptionLabel);
// The name without "(No Warranty)" or "(Without Warranty)", with the period in
// parentheses unless the name already holds it.
QString nameWithWarranty(const QString& name, const QString& periodText);
}  // namespace pos_warranty

class PosSaleItem {
 public:
  std::optional<QString> productId;
  QString title;
  double quantity = 1;
  double unitPrice = 0;
  double lineDiscount = 0;  // per unit
  double total = 0;
  bool isWeighted = false;
  std::optional<QString> measurementUnit;
  std::optional<QString> pluCode;
  std::optional<QString> batchId;
  std::optional<QString> batchNumber;
  std::optional<QString> saleOptionCode;
  std::optional<QString> saleOptionLabel;
  bool isWarrantyIncluded = false;
  std::optional<QDateTime> warrantyExpiresAt;
  int warrantyDurationDays = 0;
  // The line's service charge rate in percent ("serviceChargePercent", 0 when
  // missing) and its serial numbers ("serialNumbers", empty when missing).
  double serviceChargePercent = 0;
  QStringList serialNumbers;

  [[nodiscard]] static PosSaleItem fromJson(const QJsonObject& json);
  [[nodiscard]] OrderedJson toJson() const;

  // "kg" for a weighed line, else the unit when it is not empty, else "".
  [[nodiscard]] QString unitLabel() const;
  // A whole quantity without decimals ("3"), any other with three ("1.250").
  [[nodiscard]] QString formattedQuantity() const;
  // "1.250 kg", "3 pcs", "2".
  [[nodiscard]] QString quantityWithUnit() const;
  // "1 Year Warranty", "2 Years Warranty", "90 Days Warranty", "Warranty
  // Included", the selling option's own label, or "" without a warranty.
  [[nodiscard]] QString warrantyPeriodText() const;
  // The title without a "(No Warranty)" or "(Without Warranty)" and with the
  // warranty period in parentheses unless the title already names it.
  [[nodiscard]] QString displayNameWithWarranty() const;
};
