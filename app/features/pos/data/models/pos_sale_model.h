#pragma once

// One point-of-sale sale as the rest of the client sees it: read from the back
// end (fromJson: the history, the sale detail, the dashboard's recent sales) or
// built from an entry of the offline queue (fromUnsyncedQueue), so that queued
// sales show beside uploaded ones. Immutable once built.
//
// A value of the wrong JSON kind in a typed field, "items" that is not a list of
// objects, or an issue or creation time that is not ISO 8601 fails the whole
// read (JsonReadError or std::runtime_error).

#include "features/pos/data/local/models/pos_queue_entry.h"
#include "features/pos/data/models/pos_sale_item.h"

#include "core/theme/status_look.h"
#include "core/utils/wire_status.h"

#include <QDateTime>
#include <QJsonObject>
#include <QList>
#include <QString>

#include <optional>
#include <span>

// Whether a sale is paid: "paid", or "unpaid" (a credit sale).
enum class SalePaymentStatus { paid, unpaid, other };
std::span<const StatusSpelling<SalePaymentStatus>> statusSpellings(SalePaymentStatus);
// A sale not paid in full, in any spelling, shows as waiting for its payment.
std::span<const StatusLookRow<SalePaymentStatus>> statusLooks(SalePaymentStatus);

// Where a sale stands with the back end: "SYNCED", "PENDING" (queued here or
// not yet accepted), "CONFLICT" (the back end holds it with a conflict to
// resolve).
enum class SaleSyncStatus { synced, pending, conflict, other };
std::span<const StatusSpelling<SaleSyncStatus>> statusSpellings(SaleSyncStatus);

class PosSaleModel {
 public:
  QString id;
  std::optional<QString> localId;
  QString saleNumber;
  QString customerName = QStringLiteral("Walk-in Customer");
  std::optional<QString> customerId;
  QList<PosSaleItem> items;
  double subtotal = 0;
  double discountAmount = 0;
  double taxRate = 0;  // percent
  double taxAmount = 0;
  double serviceCharge = 0;
  double grandTotal = 0;
  QString paymentMethod = QStringLiteral("cash");
  WireStatus<SalePaymentStatus> paymentStatus = SalePaymentStatus::paid;
  double amountTendered = 0;
  double change = 0;
  std::optional<QString> note;
  QDateTime issueDate;
  QDateTime createdAt;
  std::optional<QString> createdById;
  std::optional<QString> createdByName;
  std::optional<QString> editedById;
  std::optional<QString> editedByName;
  std::optional<QDateTime> editedAt;
  bool isSynced = true;
  WireStatus<SaleSyncStatus> syncStatus = SaleSyncStatus::synced;
  std::optional<QString> syncConflictReason;
  bool isVoided = false;
  std::optional<QString> locationId;
  std::optional<QString> locationName;
  std::optional<QString> businessDayId;
  // A queued sale's upload state and the last failure its entry records; none
  // for a sale of the back end.
  std::optional<PosQueueStatus> queueStatus;
  std::optional<QString> queueError;

  // A sale of the back end (its field table is in pos_sale_fields.h).
  [[nodiscard]] static PosSaleModel fromJson(const QJsonObject& json);
  // An entry of "pos_un_synced_invoices"; its "invoiceJson" (text or object) is
  // the sale payload. Unreadable "invoiceJson" counts as an empty payload.
  [[nodiscard]] static PosSaleModel fromUnsyncedQueue(const QJsonObject& entry);
};
