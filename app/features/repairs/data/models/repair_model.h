#pragma once

// The repair job record as the whole application holds it: who brought the
// devices in, the devices and the parts used on them, the money owed, paid and
// refunded, the job's status and payment status, job-level outsourcing to a
// repair partner, the invoice made from it, the warranty sale it is tied to, an
// optional billing currency and the four branch or workshop locations the job
// passes through. An immutable value: fromJson reads the back end's job (the
// customer, the partner, the locations and the parts' products may be
// populated records); toJson writes the map the repair note's worker reads back
// (customer, creation time and products included). The record computes nothing:
// every amount is what was read or given.

#include "features/customers/data/models/customer_model.h"
#include "features/repairs/data/models/repair_item_model.h"
#include "features/vendors/data/models/vendor_model.h"

#include "core/theme/status_look.h"
#include "core/utils/ordered_json.h"
#include "core/utils/wire_status.h"

#include <QDateTime>
#include <QJsonObject>
#include <QList>
#include <QString>

#include <optional>
#include <span>

// Where a repair job stands, as the back end spells it (lower case), with the
// workshop's own words for some steps (under repair, waiting for parts, sent
// back to the branch, completed); another text is kept as sent in `other`.
// Every page that shows a job's status (the list, the detail's chip, the
// customer's repair tab, the workshop queue) takes its look from one row.
enum class RepairJobStatus {
  received,
  diagnosing,
  waitingParts,
  inProgress,
  sentToWorkshop,
  workshopReceived,
  readyForPickup,
  repaired,
  returned,
  delivered,
  cancelled,
  underRepair,
  waitingForParts,
  sentToHandover,
  completed,
  other
};
std::span<const StatusSpelling<RepairJobStatus>> statusSpellings(RepairJobStatus);
std::span<const StatusLookRow<RepairJobStatus>> statusLooks(RepairJobStatus);

// Whether the customer has paid for the job.
enum class RepairPaymentStatus { paid, partial, unpaid, other };
std::span<const StatusSpelling<RepairPaymentStatus>> statusSpellings(RepairPaymentStatus);
std::span<const StatusLookRow<RepairPaymentStatus>> statusLooks(RepairPaymentStatus);

struct RepairModel {
  QString id{};            // empty for a job not yet saved
  QString repairNumber{};  // empty until the back end numbers it
  std::optional<QString> customerId{};
  std::optional<CustomerModel> customer{};  // when the back end sent the record
  std::optional<QString> businessId{};      // read, never written
  std::optional<QDateTime> expectedReturnDate{};
  QList<RepairItemModel> items{};
  // Each tied to a device by its repairItemId, or the job's when that is none or empty.
  QList<RepairUsedItemModel> usedItems{};
  double subtotal = 0.0;
  double taxRate = 0.0;  // percent
  double tax = 0.0;
  double discount = 0.0;
  double grandTotal = 0.0;
  double paidAmount = 0.0;
  double inspectionCharge = 0.0;
  bool inspectionChargeRefunded = false;
  bool isInspectionChargePaid = true;  // missing: paid
  double advancePayment = 0.0;
  double grossBillable = 0.0;
  double totalRefunded = 0.0;
  double balanceAmount = 0.0;  // below zero the customer is in credit
  WireStatus<RepairJobStatus> status = RepairJobStatus::received;
  WireStatus<RepairPaymentStatus> paymentStatus = RepairPaymentStatus::unpaid;
  std::optional<QString> paymentMethod{};
  std::optional<QString> notes{};
  std::optional<QString> internalNotes{};
  // A display name when the back end sent the user record, else the user's id.
  std::optional<QString> createdBy{};
  bool isActive = true;
  std::optional<QDateTime> createdAt{};
  bool isOutsourced = false;
  std::optional<QString> outsourcedTo{};
  std::optional<VendorModel> outsourceVendor{};  // when the back end sent the record
  double outsourceCost = 0.0;
  QString outsourceStatus = QStringLiteral("NONE");
  std::optional<QString> outsourceTrackingNumber{};
  std::optional<QDateTime> sentToOutsourceDate{};
  std::optional<QDateTime> receivedFromOutsourceDate{};
  QString outsourcePaymentStatus = QStringLiteral("unpaid");
  std::optional<QDateTime> outsourcePaidDate{};
  std::optional<QString> invoiceId{};
  std::optional<QString> invoiceNumber{};
  std::optional<QString> warrantyEntitlementId{};
  std::optional<QString> originalSaleType{};
  std::optional<QString> originalSaleId{};
  std::optional<QString> foreignCurrency{};
  std::optional<double> exchangeRate{};  // units of the business currency per unit of the billing one
  std::optional<double> foreignGrandTotal{};
  // Ids, and the names a populated location record brought (never written).
  std::optional<QString> intakeLocationId{};
  std::optional<QString> intakeLocationName{};
  std::optional<QString> currentLocationId{};
  std::optional<QString> currentLocationName{};
  std::optional<QString> workshopLocationId{};
  std::optional<QString> workshopLocationName{};
  std::optional<QString> handoverLocationId{};
  std::optional<QString> handoverLocationName{};

  // The fields copyWith may replace (a job shown in its billing currency); an
  // unset one keeps its value, and every other field is always kept.
  struct Changes {
    Changes() {}
    std::optional<QList<RepairItemModel>> items;
    std::optional<QList<RepairUsedItemModel>> usedItems;
    std::optional<double> subtotal;
    std::optional<double> tax;
    std::optional<double> discount;
    std::optional<double> grandTotal;
    std::optional<double> paidAmount;
    std::optional<double> totalRefunded;
    std::optional<double> balanceAmount;
    std::optional<double> outsourceCost;
  };
  [[nodiscard]] RepairModel copyWith(const Changes& changes) const;

  // Throws JsonReadError when a key holds a value of the wrong kind; a date
  // text that is not a date reads as none. A device sent without locations
  // takes the job's.
  [[nodiscard]] static RepairModel fromJson(const QJsonObject& json);
  // Every field but the business and the location names, dates in UTC; the
  // customer, the partner and the parts' catalogue items as their records when
  // the job has them.
  [[nodiscard]] OrderedJson toJson() const;
};
