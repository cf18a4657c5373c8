#pragma once

// Back-end access of the repair jobs ("/api/v1/repairs"): one request per
// operation, bodies with exactly their keys in their order, replies read into
// the repair records. It keeps no state and catches nothing: every failure of
// the back-end client passes through unchanged, and a reply that lacks what an
// operation reads fails with the shape error (std::runtime_error) or the
// record's JsonReadError. Ids are percent-encoded as one path segment each.
// Instants go out as UTC ISO 8601 with milliseconds.

#include "features/repairs/data/models/item_transfer_log_model.h"
#include "features/repairs/data/models/repair_history_model.h"
#include "features/repairs/data/models/repair_model.h"

#include "core/providers/provider.h"
#include "core/utils/ordered_json.h"
#include "shared/providers/paged_document_list.h"

#include <QCoroTask>
#include <QDateTime>
#include <QJsonObject>
#include <QList>
#include <QString>

#include <optional>
#include <stdexcept>

// A create or field update the back end accepted (its 2xx reply came) whose
// reply could not be read as a job, or read as a job without id: the change
// happened and must not be sent again; the caller reports it as done and
// reloads what it shows.
class RepairReplyUnread : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

// A payment or a refund; the optional texts are left out of the body when none.
struct RepairPayment {
  RepairPayment() {}
  double amount = 0;
  QString paymentMethod;
  QDateTime paymentDate;
  std::optional<QString> cashSource;     // payments only
  std::optional<QString> bankAccountId;  // payments only
};

// A device sent out to a repair partner.
struct RepairOutsourcing {
  RepairOutsourcing() {}
  QString vendorId;
  QString vendorName;  // the partner as picked or typed; left out when empty
  double vendorQuotedCost = 0;
  double customerQuotedFee = 0;
  std::optional<QString> vendorReferenceNo;
  std::optional<QDateTime> expectedReturnDate;
  std::optional<QString> vendorNotes;
};

// A device back from its partner: the outcome and the actual figures.
struct RepairOutsourceResolution {
  RepairOutsourceResolution() {}
  QString vendorResult = QStringLiteral("repaired");
  double actualVendorCost = 0;
  double finalCustomerFee = 0;
  std::optional<QString> vendorInvoiceNumber;
  std::optional<QString> resolutionNotes;
};

// The courier of a transfer; each left out when none.
struct RepairCourier {
  RepairCourier() {}
  std::optional<QString> courierProvider;
  std::optional<QString> courierTrackingNumber;
  std::optional<QString> dispatchNotes;
};

class RepairRepository {
 public:
  virtual ~RepairRepository() = default;

  // GET with the query's "page", "limit", "sortBy" and each filter that is
  // set. "data"."docs", or "data" itself when it is a list; no "data" (or
  // another kind of "data") gives no jobs; a "docs" that is no list fails.
  virtual QCoro::Task<QList<RepairModel>> getRepairs(PagedListQuery query) = 0;
  virtual QCoro::Task<RepairModel> getRepairDetail(QString id) = 0;
  // POST with createBody(job): the back end numbers it and works out its totals.
  // Create and update fail with RepairReplyUnread when the change was accepted
  // but its reply does not read as a job with an id.
  virtual QCoro::Task<RepairModel> createRepair(RepairModel job) = 0;
  // PUT with the fields as given.
  virtual QCoro::Task<RepairModel> updateRepair(QString id, OrderedJson fields) = 0;
  virtual QCoro::Task<RepairModel> updateStatus(QString id, QString status) = 0;
  virtual QCoro::Task<RepairModel> recordPayment(QString id, RepairPayment payment) = 0;
  // The refund's cash source and bank account are not sent.
  virtual QCoro::Task<RepairModel> refundPayment(QString id, RepairPayment refund) = 0;
  virtual QCoro::Task<RepairModel> refundInspectionCharge(QString id) = 0;
  virtual QCoro::Task<RepairModel> updateItemStatus(QString id, QString itemId, QString status,
                                                    std::optional<bool> isNonRepairable,
                                                    std::optional<QString> nonRepairableReason) = 0;
  // The replies of these four carry the job under "data"."repair".
  virtual QCoro::Task<RepairModel> outsourceItem(QString id, QString itemId, RepairOutsourcing outsourcing) = 0;
  virtual QCoro::Task<RepairModel> resolveOutsourceItem(QString outsourceId, RepairOutsourceResolution resolution) = 0;
  // The entries are sent as built by the caller.
  virtual QCoro::Task<RepairModel> transferItems(QString id, QList<QJsonObject> itemTransfers,
                                                 RepairCourier courier) = 0;
  virtual QCoro::Task<RepairModel> receiveTransfer(QString transferId, std::optional<QString> receivingNotes) = 0;
  // "data" must be a list.
  virtual QCoro::Task<QList<ItemTransferLogModel>> getItemTransfers(QString id, QString repairItemId) = 0;
  // No "data" gives no entries.
  virtual QCoro::Task<QList<RepairHistoryModel>> getRepairHistory(QString id) = 0;
  virtual QCoro::Task<RepairModel> dispatchToHandover(QString id, QString handoverLocationId) = 0;
  virtual QCoro::Task<RepairModel> confirmWorkshopReceipt(QString id) = 0;
  // A link valid 30 days: the "data"."shareUrl" text.
  virtual QCoro::Task<QString> shareRepair(QString id) = 0;
  // The reply is not read.
  virtual QCoro::Task<> deactivateRepair(QString id) = 0;
  // The client's sales whose warranty a new job may claim: GET
  // "/api/v1/warranties/eligible-sales" with "customerId"; each entry as the
  // back end sent it, in its order ("_id", "sourceType", "sourceId",
  // "expiresAt", "remainingQuantity"). No "data" gives none.
  virtual QCoro::Task<QList<QJsonObject>> getEligibleWarrantySales(QString customerId) = 0;

  // The create body: "customerId", the warranty keys that are set, the return
  // date, devices and parts in their body forms, the pricing, payment and notes,
  // the billing keys that are set. No id, number, totals, status, creator,
  // outsourcing, invoice or locations: the back end sets them.
  [[nodiscard]] static OrderedJson createBody(const RepairModel& job);
};

// The one RepairRepositoryImpl over the API client of apiClientProvider,
// built afresh when the client changes.
extern const Provider<RepairRepository> concreteRepairRepositoryProvider;
// What every caller reads: whatever concreteRepairRepositoryProvider holds.
extern const Provider<RepairRepository> repairRepositoryProvider;
