#pragma once

// The repair job record, with the fields the repair receipt reads. An immutable
// value: fromJson reads the back end's job (the customer and the parts' products
// may be populated records) and toJson writes it back in the map form the
// receipt's worker reads, customer, creation time and products included.

#include "features/customers/data/models/customer_model.h"
#include "features/repairs/data/models/repair_item_model.h"

#include "core/theme/status_look.h"
#include "core/utils/ordered_json.h"
#include "core/utils/wire_status.h"

#include <QDateTime>
#include <QJsonObject>
#include <QList>
#include <QString>

#include <optional>
#include <span>

// Where a repair job stands; compared without regard to case where the screens
// always did.
enum class RepairJobStatus { received, diagnosing, waitingParts, inProgress, repaired, returned, cancelled, other };
std::span<const StatusSpelling<RepairJobStatus>> statusSpellings(RepairJobStatus);
std::span<const StatusLookRow<RepairJobStatus>> statusLooks(RepairJobStatus);

struct RepairModel {
  QString id{};
  QString repairNumber{};
  std::optional<QString> customerId{};
  std::optional<CustomerModel> customer{};
  std::optional<QDateTime> createdAt{};
  std::optional<QDateTime> expectedReturnDate{};
  WireStatus<RepairJobStatus> status = RepairJobStatus::received;
  QList<RepairItemModel> items{};
  QList<RepairUsedItemModel> usedItems{};
  double subtotal = 0.0;
  double taxRate = 0.0;  // percent
  double tax = 0.0;
  double discount = 0.0;
  double grandTotal = 0.0;
  double paidAmount = 0.0;
  double totalRefunded = 0.0;
  double balanceAmount = 0.0;
  double outsourceCost = 0.0;
  double inspectionCharge = 0.0;
  double advancePayment = 0.0;
  double grossBillable = 0.0;
  bool inspectionChargeRefunded = false;
  bool isInspectionChargePaid = true;
  std::optional<QString> notes{};
  std::optional<QString> foreignCurrency{};
  std::optional<double> exchangeRate{};
  std::optional<double> foreignGrandTotal{};

  // Throws JsonReadError when a key holds a value of the wrong kind; a date text
  // that is not a date reads as none.
  [[nodiscard]] static RepairModel fromJson(const QJsonObject& json);
  [[nodiscard]] OrderedJson toJson() const;
};
