#pragma once

// Back-end access of the warranty claims ("/api/v1/warranties"): one request
// per operation, bodies with exactly their keys in their order, replies read
// into WarrantyClaimModel. It keeps no state and catches nothing: every failure
// of the back-end client passes through unchanged; a payload that must be an
// object and is not fails with the shape error (std::runtime_error), a claim
// that does not read with its JsonReadError (so one bad claim fails a page).

#include "features/warranties/data/models/warranty_claim_model.h"

#include "core/providers/provider.h"
#include "core/utils/ordered_json.h"

#include <QCoroTask>
#include <QDateTime>
#include <QList>
#include <QString>
#include <QStringList>

#include <optional>

// The filters of one page of claims; empty texts are not sent.
struct WarrantyClaimQuery {
  WarrantyClaimQuery() {}
  int page = 1;
  QString search;
  QString status;
  QString dateFrom;
  QString dateTo;
  QString productId;
};

// The edited values of a claim, each compared with the claim as it was loaded;
// a none value that differs goes out as null.
struct WarrantyClaimEdit {
  WarrantyClaimEdit() {}
  std::optional<QDateTime> claimDate;  // none: never sent
  std::optional<QString> customerId;
  std::optional<QString> invoiceId;
  std::optional<QString> productId;
  std::optional<QString> serialNumber;
  std::optional<QString> issueDescription;
  std::optional<QString> status;
  std::optional<QString> resolutionType;
  std::optional<QString> defectiveItemDisposition;
  std::optional<QString> replacementSerialNumber;
  std::optional<QString> vendorId;
  std::optional<QString> vendorClaimStatus;
  std::optional<QString> notes;

  // Every value as `claim` holds it (an empty serial number as none).
  [[nodiscard]] static WarrantyClaimEdit of(const WarrantyClaimModel& claim);
};

// A new claim against one invoice line.
struct WarrantyClaimDraft {
  WarrantyClaimDraft() {}
  QString customerId;
  std::optional<QString> invoiceId;
  QString productId;
  std::optional<QString> serialNumber;  // none or empty: not sent
  QString issueDescription;
  bool bypassExpiry = false;
};

// How a claim was resolved; the optional parts go out only when set and not empty.
struct WarrantyResolution {
  WarrantyResolution() {}
  QString resolutionType;
  QString defectiveItemDisposition;
  QString notes;
  QString replacementSerialNumber;
  std::optional<QString> vendorId;
  QString vendorClaimStatus;
  std::optional<QString> repairOption;  // "IN_HOUSE" or "OUTSOURCED"
  std::optional<double> outsourceCost;  // sent whenever given
  std::optional<QString> outsourceTrackingNumber;
};

// The supplier's side of a claim; each part goes out only when set and not empty.
struct WarrantyVendorUpdate {
  WarrantyVendorUpdate() {}
  std::optional<QString> vendorId;
  QString vendorClaimStatus;
  QString notes;
  std::optional<QString> replacementSerialNumber;
};

// A change the back end accepted: the changed claim, or none when its reply
// carries no claim that reads (the change still counts as done).
using WarrantyChange = std::optional<WarrantyClaimModel>;

class WarrantyRepository {
 public:
  static constexpr int kPageSize = 20;

  virtual ~WarrantyRepository() = default;

  // GET with "page", "limit" 20, "sortBy" "newest" and each filter that is set;
  // the claims under "data"."docs" (none when null), or "data" when it is a
  // list; any other payload holds none.
  virtual QCoro::Task<QList<WarrantyClaimModel>> getClaims(WarrantyClaimQuery query) = 0;
  virtual QCoro::Task<WarrantyClaimModel> getClaimDetail(QString id) = 0;
  // Without an invoice id: std::invalid_argument before any request.
  virtual QCoro::Task<WarrantyClaimModel> createClaim(WarrantyClaimDraft draft) = 0;
  // The four changes: a refusal or a failed request throws; a 2xx reply is a
  // done change, whether or not its "data" reads as a claim.
  // PUT with updateBody.
  virtual QCoro::Task<WarrantyChange> updateClaim(QString id, WarrantyClaimModel existing, WarrantyClaimEdit edit) = 0;
  virtual QCoro::Task<WarrantyChange> resolveClaim(QString id, WarrantyResolution resolution) = 0;
  // POST {"notes": ...}, or {} when the notes are empty.
  virtual QCoro::Task<WarrantyChange> rejectClaim(QString id, QString notes) = 0;
  virtual QCoro::Task<WarrantyChange> updateVendorStatus(QString id, WarrantyVendorUpdate update) = 0;
  // The serial numbers of the product's units still in stock: of each serial
  // record whose "status" is "IN_STOCK" (or missing), its "serialNumbers" list.
  virtual QCoro::Task<QStringList> getInStockSerials(QString productId) = 0;

  // The create body: "customerId", "invoiceId", "productId", "serialNumber"
  // (when not empty), "issueDescription", "bypassExpiry".
  [[nodiscard]] static OrderedJson createBody(const WarrantyClaimDraft& draft);
  // What changed against `existing`, in the back end's order.
  [[nodiscard]] static OrderedJson updateBody(const WarrantyClaimModel& existing, const WarrantyClaimEdit& edit);
  [[nodiscard]] static OrderedJson resolveBody(const WarrantyResolution& resolution);
  [[nodiscard]] static OrderedJson vendorStatusBody(const WarrantyVendorUpdate& update);
};

// The one WarrantyRepositoryImpl over the API client of apiClientProvider.
extern const Provider<WarrantyRepository> concreteWarrantyRepositoryProvider;
// What every caller reads: whatever concreteWarrantyRepositoryProvider holds.
extern const Provider<WarrantyRepository> warrantyRepositoryProvider;
