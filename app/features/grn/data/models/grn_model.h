#pragma once

// A goods received note: the delivery record through which stock batches and
// serialised units enter the business, with the supplier's bill, its payment
// terms and what of it is paid. Other records carry it populated (a serial
// record's "grnId") or by its id. Records are immutable values, read whole from
// the back end's JSON and written back in the key order the back end takes.

#include "features/grn/data/models/grn_approval_model.h"
#include "features/grn/data/models/grn_item_model.h"

#include "core/theme/status_look.h"
#include "core/utils/ordered_json.h"
#include "core/utils/wire_status.h"

#include <QDateTime>
#include <QJsonObject>
#include <QList>
#include <QString>

#include <optional>
#include <span>

// A note's own status, in the back end's exact upper case; other spellings are
// kept and shown as they came.
enum class GrnNoteStatus { draft, pendingApproval, approved, rejected, received, cancelled, other };
std::span<const StatusSpelling<GrnNoteStatus>> statusSpellings(GrnNoteStatus);
// Each status shows as its own spelling: a draft in amber, every other status
// (an unknown one too) in green.
std::span<const StatusLookRow<GrnNoteStatus>> statusLooks(GrnNoteStatus);

// A step of a note's approval as its audit timeline shows it (the status the
// step led to, read without regard to case): approved green, waiting for
// approval amber, rejected red, a draft slate, any other step grey. The
// timeline tells the steps apart where the note's own chip shows most of them
// green.
enum class GrnApprovalStep { draft, pendingApproval, approved, rejected, other };
std::span<const StatusSpelling<GrnApprovalStep>> statusSpellings(GrnApprovalStep);
std::span<const StatusLookRow<GrnApprovalStep>> statusLooks(GrnApprovalStep);

// What of the bill is paid: "UNPAID", "PARTIALLY_PAID", "PAID".
enum class GrnPaymentStatus { unpaid, partiallyPaid, paid, other };
std::span<const StatusSpelling<GrnPaymentStatus>> statusSpellings(GrnPaymentStatus);

struct GrnModel {
  // A balance at most this large counts as nothing left to pay.
  static constexpr double kPaidTolerance = 0.001;

  QString id{};         // "_id", else "id"
  QString grnNumber{};  // "GRN-0031"
  // The supplier: "vendorId" as an id, or populated (its "_id" only, and the
  // display texts below; all empty for a bare id).
  QString vendorId{};
  QString vendorName{};
  QString vendorContactPerson{};
  QString vendorPhone{};
  QString vendorAddress{};
  QString vendorEmail{};
  std::optional<QDateTime> grnDate{};  // UTC; a text that is no date gives none
  QString supplierInvoiceNumber{};
  std::optional<QDateTime> supplierInvoiceDate{};
  WireStatus<GrnNoteStatus> status = GrnNoteStatus::draft;
  QList<GrnItemModel> items{};
  double totalAmount = 0;
  double paidAmount = 0;
  double balanceAmount = 0;
  WireStatus<GrnPaymentStatus> paymentStatus = GrnPaymentStatus::unpaid;
  std::optional<QDateTime> paymentDate{};
  std::optional<QDateTime> dueDate{};
  int creditDays = 0;  // a whole JSON number
  QString notes{};
  bool isPaid = false;
  QString paymentMethod{};
  QString chequeNumber{};
  std::optional<QDateTime> chequeDate{};
  QString chequeStatus{};
  // The receiving location: "locationId" as an id, or populated (its "_id",
  // else "id", with its name and type); any scalar in text form.
  QString locationId{};
  QString locationName{};
  QString locationType{};
  double billDiscount = 0;
  std::optional<GrnApprovalWorkflowModel> approvalWorkflow{};
  double drawerPayoutAmount = 0;
  QString cashSource = QStringLiteral("SAFE");
  std::optional<QString> bankAccountId{};

  // Strict about kinds (a value of another kind throws JsonReadError naming its
  // key; a date text that is no date is none); missing keys take their
  // defaults. Without "paidAmount", a paid note counts its total as paid; without
  // "balanceAmount", an unpaid note owes its total; without a "paymentStatus" it
  // is worked out from the amounts ("PAID" only for a note above 0 that owes
  // nothing); a "PAID" note is paid.
  [[nodiscard]] static GrnModel fromJson(const QJsonObject& json);
  // The note as the full update sends it: "_id", "grnNumber", "vendorId",
  // "status", "items", the amounts and payment terms, the supplier's bill, the
  // settlement and "locationId", "billDiscount"; unset dates and empty optional
  // texts left out, dates in UTC. No display texts, workflow or payout.
  [[nodiscard]] OrderedJson toJson() const;

  [[nodiscard]] bool isDraft() const { return status == GrnNoteStatus::draft; }
  [[nodiscard]] bool isPendingApproval() const { return status == GrnNoteStatus::pendingApproval; }
  [[nodiscard]] bool isApproved() const { return status == GrnNoteStatus::approved; }
  [[nodiscard]] bool isRejected() const { return status == GrnNoteStatus::rejected; }
  [[nodiscard]] bool isReceived() const { return status == GrnNoteStatus::received; }
  // A balance is left and the due date has passed, by the device clock (or
  // `now`).
  [[nodiscard]] bool isOverdue() const;
  [[nodiscard]] bool isOverdue(const QDateTime& now) const;
  // Marked part paid, or some paid with a balance left. Both this and
  // isFullyPaid can hold (a part-paid mark on a settled note): screens showing
  // one payment badge ask isFullyPaid first.
  [[nodiscard]] bool isPartiallyPaid() const;
  [[nodiscard]] bool isFullyPaid() const;
};
