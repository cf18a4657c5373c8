#pragma once

// The choices of a claim's resolution form and how they move one another,
// without widgets: the remedy, what becomes of the defective item, the repair
// option, the supplier and its claim status; what the form then asks for; the
// outsource cost's check; and the resolution it sends.

#include "features/warranties/domain/warranty_repository.h"

#include <QList>
#include <QString>

#include <optional>
#include <utility>

struct WarrantyResolveChoices {
  QString resolutionType = QStringLiteral("REPLACEMENT_FROM_STOCK");
  QString disposition = QStringLiteral("STORED_DEFECTIVE");
  std::optional<QString> vendorId;
  QString vendorClaimStatus = QStringLiteral("PENDING_RESPONSE");
  QString repairOption = QStringLiteral("IN_HOUSE");
  // The claim carries a serial number (a replacement unit's serial is asked for).
  bool claimHasSerial = false;

  // A repair moves the disposition to the repair option's; a replacement from
  // stock or a refund stores the item and drops the supplier.
  void setResolutionType(const QString& type);
  // Any disposition but "SENT_TO_VENDOR" drops the supplier.
  void setDisposition(const QString& value);
  // Outsourced: sent to the supplier; in-house: repaired and returned.
  void setRepairOption(const QString& option);
  // Tapping the chosen supplier again drops it.
  void tapSupplier(const QString& id);

  [[nodiscard]] bool isOutsourcedRepair() const;
  [[nodiscard]] bool asksSupplier() const;
  [[nodiscard]] bool asksReplacementSerial() const;

  // The resolution sent: the replacement serial only while it is asked for, the
  // repair option, cost and tracking number only for their repairs.
  [[nodiscard]] WarrantyResolution resolution(const QString& notes, const QString& replacementSerial,
                                              std::optional<double> outsourceCost, const QString& trackingNumber) const;
};

namespace WarrantyResolveRules {

// (code, label) of each list, in order; "REPAIR" only with the repairs right.
[[nodiscard]] QList<std::pair<QString, QString>> resolutionTypes(bool mayRepair);
[[nodiscard]] const QList<std::pair<QString, QString>>& dispositions();
[[nodiscard]] const QList<std::pair<QString, QString>>& repairOptions();
[[nodiscard]] const QList<std::pair<QString, QString>>& supplierResponses();

// A decimal number of digits with an optional fraction, blanks around it
// allowed: no sign, no grouping, no currency. None for any other text.
[[nodiscard]] std::optional<double> costOf(const QString& text);
// "Outsource cost is required", "Enter a valid cost", or none.
[[nodiscard]] std::optional<QString> costError(const QString& text);

}  // namespace WarrantyResolveRules
