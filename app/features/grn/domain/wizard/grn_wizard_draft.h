#pragma once

// The note the goods-received wizard prepares: the frame's draft (new, or
// filled from a saved note), the details step's working values made from it,
// the step's checks and hand-over for each payment mode, and the save body in
// the back end's key order. The screens hold the supplier and location records
// and give the draft their ids.

#include "features/grn/data/models/grn_item_model.h"
#include "features/grn/data/models/grn_model.h"

#include "core/utils/ordered_json.h"

#include <QDateTime>
#include <QList>
#include <QString>

#include <optional>
#include <variant>

struct GrnDraft {
  QString vendorId{};    // empty: no supplier chosen
  QString locationId{};  // empty: no location chosen
  QDateTime grnDate{};
  QString supplierInvoiceNumber{};
  std::optional<QDateTime> supplierInvoiceDate{};
  QList<GrnItemModel> items{};  // newest first
  QString notes{};
  bool isPaid = false;
  double paidAmount = 0;
  std::optional<QDateTime> dueDate{};
  int creditDays = 30;
  QString paymentStatus = QStringLiteral("UNPAID");
  std::optional<QDateTime> paymentDate{};
  QString paymentMethod{};
  QString cashSource = QStringLiteral("SAFE");
  std::optional<QString> bankAccountId{};
  QString chequeNumber{};
  std::optional<QDateTime> chequeDate{};
  QString chequeStatus{};
  double billDiscount = 0;

  // A new note received now.
  [[nodiscard]] static GrnDraft fresh(const QDateTime& now);
  // A saved note to edit: its lines newest first, "SAFE" for an empty cash
  // source, its receipt date or now.
  [[nodiscard]] static GrnDraft fromNote(const GrnModel& note, const QDateTime& now);

  // Whether anything was typed that leaving would lose.
  [[nodiscard]] bool hasWork() const { return !vendorId.isEmpty() || !items.isEmpty(); }
};

namespace GrnWizard {

// The details step's working values.
struct Details {
  bool multiBranch = false;
  QList<GrnItemModel> items{};  // newest first, without the bill discount's share
  QString billDiscountText{};
  double billDiscount = 0;  // as typed, 0 .. the lines' total when typed
  QString paymentMode{};    // "FULL", "PARTIAL", "CREDIT"
  QString paidAmountText{};
  int creditDays = 30;
  std::optional<QDateTime> dueDate{};
  std::optional<QDateTime> paymentDate{};
  QString paymentMethod{};
  QString cashSource{};
  std::optional<QString> bankAccountId{};
  QString chequeNumberText{};
  std::optional<QDateTime> chequeDate{};
  QString chequeStatus{};
  QDateTime grnDate{};
  QString supplierInvoiceNumber{};
  std::optional<QDateTime> supplierInvoiceDate{};
  QString notes{};
};

// The step opened on the draft: lines reopened, the mode from the payment,
// defaults where the draft has none (30 days, due now + days, "CASH", "SAFE",
// "PENDING").
[[nodiscard]] Details detailsOf(const GrnDraft& draft, bool multiBranch, const QDateTime& now);

// The bill discount typed: 0 .. the lines' total.
[[nodiscard]] double typedBillDiscount(const QString& text, const QList<GrnItemModel>& items);
// The net payable: the lines' total less the bill discount in force.
[[nodiscard]] double netPayable(const Details& d);

// A payment mode chosen: the paid amount's text follows ("" for full, "0" for
// credit).
void choosePaymentMode(Details& d, const QString& mode);
// A due date picked: the whole days from now to it, 0 when past.
void pickDueDate(Details& d, const QDateTime& date, const QDateTime& now);

// "Paying Now" and "Remaining Debt" of the payment card.
struct PaymentSummary {
  double payingNow = 0;
  double remaining = 0;
};
[[nodiscard]] PaymentSummary paymentSummary(const QString& mode, double payable, const QString& paidText);

// Whether a method pays from a bank account.
[[nodiscard]] bool usesBankAccount(const QString& method);

// The checks in order; the first failing one's text, or the draft with the
// hand-over applied (the supplier and location ids are the draft's own).
[[nodiscard]] std::variant<GrnDraft, QString> handOver(const Details& d, bool hasSupplier, bool hasLocation,
                                                       const GrnDraft& draft);

// The save body, lines oldest first; an edited approved note stays approved.
[[nodiscard]] OrderedJson saveBody(const GrnDraft& draft, const QString& status, const GrnModel* edited);
// The toast of a save that succeeded.
[[nodiscard]] QString savedText(const QString& status, bool editing);

// The latest day the cheque-date and due-date calendars offer: the later of a
// fixed day and a year from now.
[[nodiscard]] QDate latestChequeDate(const QDateTime& now);
[[nodiscard]] QDate latestDueDate(const QDateTime& now);

}  // namespace GrnWizard
