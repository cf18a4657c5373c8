#pragma once

// A warranty claim as the back end returns it: the claimed unit of one invoice
// (or point-of-sale) line, the complaint, the decision, what became of the
// defective item and the supplier's answer, with the populated customer,
// invoice, product, supplier and repair job when the back end sends them, and
// the claim's history log. The one JSON reading of a claim for the whole
// program. Immutable.

#include "features/customers/data/models/customer_model.h"
#include "features/invoices/data/models/invoice_model.h"
#include "features/products/data/models/product_model.h"
#include "features/repairs/data/models/repair_model.h"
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

// Where a claim stands (the back end's capitals, read without regard to case):
// pending amber, approved blue, rejected red, resolved green; another value is
// kept as sent and shows grey.
enum class WarrantyClaimStatus { pending, approved, rejected, resolved, other };
std::span<const StatusSpelling<WarrantyClaimStatus>> statusSpellings(WarrantyClaimStatus);
std::span<const StatusLookRow<WarrantyClaimStatus>> statusLooks(WarrantyClaimStatus);

// The supplier's answer to the claim: not sent (also when none is held) grey,
// waiting amber, replaced green, refunded teal, rejected red; another value
// grey.
enum class VendorClaimStatus { notSent, pendingResponse, replaced, refunded, rejected, other };
std::span<const StatusSpelling<VendorClaimStatus>> statusSpellings(VendorClaimStatus);
std::span<const StatusLookRow<VendorClaimStatus>> statusLooks(VendorClaimStatus);

// One entry of a claim's history: who did what, and when.
struct WarrantyHistoryModel {
  QString id{};  // "_id", else "id"
  QString action{};
  QString performedBy{};  // the user's id (of a populated user, its "_id", else "id")
  std::optional<QString> performedByName{};
  std::optional<QString> performedByRole{};
  QString details{};
  QDateTime timestamp{};  // missing: now, by the server-corrected clock

  // Throws JsonReadError on a key read as a text that holds another kind, and
  // on a "timestamp" that is no ISO 8601 date and time.
  [[nodiscard]] static WarrantyHistoryModel fromJson(const QJsonObject& json);
  // "action", "performedBy", "details", "timestamp" (UTC).
  [[nodiscard]] OrderedJson toJson() const;
};

struct WarrantyClaimModel {
  QString id{};
  QString claimNumber{};
  QString customerId{};
  std::optional<CustomerModel> customer{};
  QString invoiceId{};
  std::optional<QString> posSaleId{};
  QString saleSourceType = QStringLiteral("INVOICE");
  std::optional<InvoiceModel> invoice{};
  QString productId{};
  std::optional<ProductModel> product{};
  QString serialNumber{};
  QDateTime claimDate{};  // missing: now, by the server-corrected clock
  QString issueDescription{};
  QString status = QStringLiteral("PENDING");
  std::optional<QString> resolutionType{};
  std::optional<QDateTime> resolutionDate{};
  QString defectiveItemDisposition = QStringLiteral("STORED_DEFECTIVE");
  std::optional<QString> replacementSerialNumber{};
  std::optional<QString> vendorId{};
  std::optional<VendorModel> vendor{};
  std::optional<QString> vendorClaimStatus{};
  std::optional<QString> repairId{};
  std::optional<RepairModel> repair{};
  bool isActive = true;
  QString notes{};
  QList<WarrantyHistoryModel> history{};

  // Strict: a key read as a text that holds another kind, a malformed date, a
  // history entry that is no object or an embedded record that does not read
  // throws (JsonReadError), which fails the whole reply it came in.
  [[nodiscard]] static WarrantyClaimModel fromJson(const QJsonObject& json);
  // The claim's writable keys in order, the linked records as their ids; the
  // id, number, claim date and active flag are not written.
  [[nodiscard]] OrderedJson toJson() const;
};
