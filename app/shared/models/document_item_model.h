#pragma once

// One line of an invoice or a quotation: a catalogue product (with its tracking
// method, batch, selling option and serial units), a service or a free-text
// item, with quantity, unit price, its own discount, an optional service charge
// and a warranty text. Immutable: the forms replace a line with an edited copy.
// Reading is strict: a value of the wrong kind fails with JsonReadError, and with
// it the whole document being read.

#include "core/utils/ordered_json.h"
#include "shared/models/grn_serial_entry.h"

#include <QJsonObject>
#include <QList>
#include <QString>
#include <QStringList>

#include <optional>

class DocumentItemModel {
 public:
  QString title;
  std::optional<QString> description;
  double quantity = 0;
  double unitPrice = 0;
  double discount = 0;
  QString discountType = QStringLiteral("fixed");  // "fixed", anything else a percentage
  std::optional<QString> productId;
  QString trackingMethod = QStringLiteral("NONE");  // "NONE", "QUANTITY", "SERIALIZED"
  QList<GrnSerialEntry> serialNumbers;              // one entry per unit sold
  QString warrantyDuration;
  double returnedQuantity = 0;
  QStringList returnedSerials;
  bool applyServiceCharge = false;
  double serviceChargePercentage = 0;
  std::optional<QString> batchId;
  std::optional<QString> batchNumber;
  std::optional<QString> saleOptionCode;

  [[nodiscard]] static DocumentItemModel fromJson(const QJsonObject& json);
  // The line's keys in their fixed order; the line total is not written.
  [[nodiscard]] OrderedJson toJson() const;

  struct Changes {
    Changes() {}
    std::optional<double> quantity;
    std::optional<double> unitPrice;
    std::optional<double> discount;
    std::optional<QString> trackingMethod;
    std::optional<QList<GrnSerialEntry>> serialNumbers;
    std::optional<bool> applyServiceCharge;
    std::optional<double> serviceChargePercentage;
  };
  // A copy with the given values replaced; every other field carried over.
  [[nodiscard]] DocumentItemModel copyWith(const Changes& changes) const;

  // The line total (DocumentTotals::lineTotal), worked out on every read.
  [[nodiscard]] double totalPrice() const;
  [[nodiscard]] bool isSerialized() const { return trackingMethod == QLatin1String("SERIALIZED"); }

  friend bool operator==(const DocumentItemModel&, const DocumentItemModel&) = default;
};
