/*
 * Carries a goods received note through the wizard. fresh or fromNote starts a draft, detailsOf
 * opens it as the editable state of the details step, handOver checks that state and returns a new
 * draft, and saveBody writes the draft as JSON. Line costs change form at both ends of the step:
 * detailsOf takes the bill discount out of them and handOver spreads it in again. Payment fields
 * that do not fit the chosen mode or method are reset in handOver, so saveBody can copy the draft
 * as it is.
 */
#include "features/grn/domain/wizard/grn_wizard_draft.h"

#include "features/grn/domain/wizard/grn_line_math.h"

#include <algorithm>
#include <cmath>

GrnDraft GrnDraft::fresh(const QDateTime& now) {
  GrnDraft d;
  d.grnDate = now;
  return d;
}

GrnDraft GrnDraft::fromNote(const GrnModel& note, const QDateTime& now) {
  // Starting from fresh gives a note without a date the current time.
  GrnDraft d = fresh(now);
  d.vendorId = note.vendorId;
  d.locationId = note.locationId;
  if (note.grnDate) d.grnDate = *note.grnDate;
  d.supplierInvoiceNumber = note.supplierInvoiceNumber;
  d.supplierInvoiceDate = note.supplierInvoiceDate;
  d.items = note.items;
  // The draft holds the lines in the opposite order to the note, and saveBody walks them
  // backwards. Lines A, B, C are kept as C, B, A and sent as A, B, C; changing one side alone
  // would flip the order at each save.
  std::reverse(d.items.begin(), d.items.end());
  d.notes = note.notes;
  d.isPaid = note.isPaid;
  d.paidAmount = note.paidAmount;
  d.dueDate = note.dueDate;
  d.creditDays = note.creditDays;
  d.paymentStatus = note.paymentStatus.wire();
  d.paymentDate = note.paymentDate;
  d.paymentMethod = note.paymentMethod;
  d.cashSource = note.cashSource.isEmpty() ? QStringLiteral("SAFE") : note.cashSource;
  d.bankAccountId = note.bankAccountId;
  d.chequeNumber = note.chequeNumber;
  d.chequeDate = note.chequeDate;
  d.chequeStatus = note.chequeStatus;
  d.billDiscount = note.billDiscount;
  return d;
}

namespace GrnWizard {

Details detailsOf(const GrnDraft& draft, bool multiBranch, const QDateTime& now) {
  Details d;
  d.multiBranch = multiBranch;
  // The draft's lines already carry the bill discount. It must come out before billDiscount is
  // kept beside them, or netPayable would take it off twice.
  d.items = GrnLineMath::reopened(draft.items, draft.billDiscount);
  d.billDiscount = draft.billDiscount;
  d.billDiscountText = draft.billDiscount > 0 ? QString::number(draft.billDiscount, 'f', 2) : QString();
  // Full payment is tested first because a paid note also has a paid amount and would otherwise
  // open as "PARTIAL".
  if (draft.paymentStatus == QLatin1String("PAID") || draft.isPaid) d.paymentMode = QStringLiteral("FULL");
  else if (draft.paidAmount > 0) d.paymentMode = QStringLiteral("PARTIAL");
  else d.paymentMode = QStringLiteral("CREDIT");
  d.paidAmountText = draft.paidAmount > 0 ? QString::number(draft.paidAmount, 'f', 2) : QString();
  // handOver stores 0 days for a fully paid note, so reopening one offers 30 again.
  d.creditDays = draft.creditDays > 0 ? draft.creditDays : 30;
  d.paymentDate = draft.paymentDate ? draft.paymentDate : std::optional<QDateTime>(draft.grnDate);
  // Needs creditDays settled above. A stored due date wins, even when it does not agree with the
  // days.
  d.dueDate = draft.dueDate ? draft.dueDate : std::optional<QDateTime>(now.addDays(d.creditDays));
  d.paymentMethod = draft.paymentMethod.isEmpty() ? QStringLiteral("CASH") : draft.paymentMethod;
  d.cashSource = draft.cashSource.isEmpty() ? QStringLiteral("SAFE") : draft.cashSource;
  d.bankAccountId = draft.bankAccountId;
  d.chequeNumberText = draft.chequeNumber;
  d.chequeDate = draft.chequeDate;
  d.chequeStatus = draft.chequeStatus.isEmpty() ? QStringLiteral("PENDING") : draft.chequeStatus;
  d.grnDate = draft.grnDate;
  d.supplierInvoiceNumber = draft.supplierInvoiceNumber;
  d.supplierInvoiceDate = draft.supplierInvoiceDate;
  d.notes = draft.notes;
  return d;
}

double typedBillDiscount(const QString& text, const QList<GrnItemModel>& items) {
  // The limit is the lines' total before the bill discount: 1500 typed against lines worth 1000
  // counts as 1000, and unreadable text as 0.
  return GrnLineMath::billDiscountInForce(GrnNumbers::read(text), GrnLineMath::linesTotal(items));
}

double netPayable(const Details& d) {
  const double total = GrnLineMath::linesTotal(d.items);
  // The discount is limited again because the lines may have changed since it was typed: 500
  // against lines now worth 300 leaves 0 to pay, not -200.
  return std::max(0.0, total - GrnLineMath::billDiscountInForce(d.billDiscount, total));
}

void choosePaymentMode(Details& d, const QString& mode) {
  // "PARTIAL" leaves the amount text alone. Coming from "CREDIT" it is still "0", which handOver
  // refuses until a larger amount is typed.
  d.paymentMode = mode;
  if (mode == QLatin1String("FULL")) d.paidAmountText.clear();
  if (mode == QLatin1String("CREDIT")) d.paidAmountText = QStringLiteral("0");
}

void pickDueDate(Details& d, const QDateTime& date, const QDateTime& now) {
  d.dueDate = date;
  // The division drops part days: a date 36 hours ahead gives 1 credit day. A past date gives 0
  // days but is itself kept.
  const qint64 days = now.secsTo(date) / 86400;
  d.creditDays = days > 0 ? static_cast<int>(days) : 0;
}

PaymentSummary paymentSummary(const QString& mode, double payable, const QString& paidText) {
  if (mode == QLatin1String("FULL")) return {payable, 0};
  if (mode == QLatin1String("CREDIT")) return {0, payable};
  const double p = GrnNumbers::read(paidText);
  // Any mode other than the two above is handled as partial. Paying 1200 of 1000 shows 1200 paid
  // and a balance of 0, not -200.
  return {p, std::clamp(payable - p, 0.0, std::max(0.0, payable))};
}

bool usesBankAccount(const QString& method) {
  return method == QLatin1String("BANK_TRANSFER") || method == QLatin1String("CARD");
}

std::variant<GrnDraft, QString> handOver(const Details& d, bool hasSupplier, bool hasLocation, const GrnDraft& draft) {
  // The checks stop at the first failure and return its message, so their order decides what the
  // user sees first. The draft is built only after they have all passed.
  if (!hasSupplier) return QStringLiteral("Please select a supplier/vendor");
  if (d.multiBranch && !hasLocation) return QStringLiteral("Please select a receiving destination");
  if (d.items.isEmpty()) return QStringLiteral("Add at least one product to the list");
  for (const GrnItemModel& l : d.items) {
    if (l.trackingMethod != QLatin1String("SERIALIZED")) continue;
    // A fraction is dropped, as in the limit of GrnCardRules::addSerial, so a quantity of 2.5 asks
    // for 2 serials.
    const auto n = static_cast<qint64>(std::trunc(l.quantityReceived));
    // Too many serials fail as well as too few: lowering a quantity from 5 to 4 after five were
    // registered stops here.
    if (l.serialNumbers.size() != n)
      return QStringLiteral("Please register exactly %1 serial numbers for \"%2\". (Currently registered: %3)")
          .arg(n)
          .arg(l.productName)
          .arg(l.serialNumbers.size());
  }
  const double payable = netPayable(d);
  const bool full = d.paymentMode == QLatin1String("FULL");
  const bool partial = d.paymentMode == QLatin1String("PARTIAL");
  // Stays 0 for credit.
  double paid = 0;
  if (full) paid = payable;
  if (partial) {
    paid = GrnNumbers::read(d.paidAmountText);
    if (!(paid > 0)) return QStringLiteral("Please enter a valid partial amount greater than zero");
    if (payable > 0 && paid >= payable)
      return QStringLiteral("Partial amount cannot equal or exceed total amount. Select \"Full Payment\" instead.");
  }
  const bool paysNow = full || partial;
  // The cheque checks apply only when something is paid now, so a cheque method left over from
  // another mode does not block a credit note.
  const bool cheque = paysNow && d.paymentMethod == QLatin1String("CHEQUE");
  if (cheque && d.chequeNumberText.trimmed().isEmpty()) return QStringLiteral("Please enter a cheque number");
  if (cheque && !d.chequeDate) return QStringLiteral("Please select a cheque date");

  // Starts from the given draft because the supplier and the location are not set below and must
  // carry over.
  GrnDraft out = draft;
  out.grnDate = d.grnDate;
  out.supplierInvoiceNumber = d.supplierInvoiceNumber.trimmed();
  out.supplierInvoiceDate = d.supplierInvoiceDate;
  // spreadBillDiscount expects totals before the bill discount, which is what the step's lines
  // hold.
  out.items = GrnLineMath::spreadBillDiscount(d.items, d.billDiscount);
  out.notes = d.notes.trimmed();
  out.isPaid = full;
  out.paidAmount = paid;
  out.paymentStatus = full      ? QStringLiteral("PAID")
                      : partial ? QStringLiteral("PARTIALLY_PAID")
                                : QStringLiteral("UNPAID");
  // Credit has no payment date, and full payment has neither a due date nor credit days. Clearing
  // them here keeps values from an earlier choice out of the saved note.
  out.paymentDate = paysNow ? d.paymentDate : std::nullopt;
  out.dueDate = full ? std::nullopt : d.dueDate;
  out.creditDays = full ? 0 : d.creditDays;
  // Empty for credit; detailsOf turns it back into "CASH" when the draft is opened again.
  out.paymentMethod = paysNow ? d.paymentMethod : QString();
  out.cashSource = paysNow && !d.cashSource.isEmpty() ? d.cashSource : QStringLiteral("SAFE");
  // Only a method that pays from an account names one.
  out.bankAccountId = paysNow && usesBankAccount(d.paymentMethod) ? d.bankAccountId : std::nullopt;
  // The cheque fields are emptied for other methods, even when the step still holds typed values.
  out.chequeNumber = cheque ? d.chequeNumberText.trimmed() : QString();
  out.chequeDate = cheque ? d.chequeDate : std::nullopt;
  out.chequeStatus = cheque ? d.chequeStatus : QString();
  // Measured against d.items, not out.items, whose totals are already reduced. For lines worth
  // 1000 and a discount of 600, out.items add up to 400 and would wrongly cap the discount at 400.
  out.billDiscount = GrnLineMath::billDiscountInForce(d.billDiscount, GrnLineMath::linesTotal(d.items));
  return out;
}

OrderedJson saveBody(const GrnDraft& draft, const QString& status, const GrnModel* edited) {
  QString sent = status;
  // Saving an approved note as "RECEIVED" sends "APPROVED", so editing does not take its approval
  // back. Other statuses go out as given, and edited is null when there is no such note.
  if (edited && edited->isApproved() && status == QLatin1String("RECEIVED")) sent = QStringLiteral("APPROVED");
  OrderedJson b = OrderedJson::object();
  // Room for the 21 keys below when no optional one is left out.
  b.reserve(21);
  b.insert(QStringLiteral("vendorId"), draft.vendorId);
  // The key is left out when there is no location, while texts such as notes or chequeNumber are
  // sent even when empty.
  if (!draft.locationId.isEmpty()) b.insert(QStringLiteral("locationId"), draft.locationId);
  b.insert(QStringLiteral("grnDate"), OrderedJson::instant(draft.grnDate));
  b.insert(QStringLiteral("supplierInvoiceNumber"), draft.supplierInvoiceNumber.trimmed());
  b.insertIfNotNull(QStringLiteral("supplierInvoiceDate"), OrderedJson::instantOrNull(draft.supplierInvoiceDate));
  b.insert(QStringLiteral("status"), sent);
  b.insert(QStringLiteral("notes"), draft.notes);
  OrderedJson items = OrderedJson::array();
  // Backwards, to undo the reversal made in fromNote.
  for (auto it = draft.items.crbegin(); it != draft.items.crend(); ++it) items.append(it->toJson());
  b.insert(QStringLiteral("items"), items);
  b.insert(QStringLiteral("isPaid"), draft.isPaid);
  b.insert(QStringLiteral("paidAmount"), draft.paidAmount);
  b.insert(QStringLiteral("paymentStatus"), draft.paymentStatus);
  b.insertIfNotNull(QStringLiteral("paymentDate"), OrderedJson::instantOrNull(draft.paymentDate));
  b.insertIfNotNull(QStringLiteral("dueDate"), OrderedJson::instantOrNull(draft.dueDate));
  b.insert(QStringLiteral("creditDays"), draft.creditDays);
  b.insert(QStringLiteral("paymentMethod"), draft.paymentMethod);
  b.insert(QStringLiteral("cashSource"), draft.cashSource);
  if (draft.bankAccountId) b.insert(QStringLiteral("bankAccountId"), *draft.bankAccountId);
  b.insert(QStringLiteral("chequeNumber"), draft.chequeNumber);
  b.insertIfNotNull(QStringLiteral("chequeDate"), OrderedJson::instantOrNull(draft.chequeDate));
  b.insert(QStringLiteral("chequeStatus"), draft.chequeStatus);
  b.insert(QStringLiteral("billDiscount"), draft.billDiscount);
  return b;
}

QString savedText(const QString& status, bool editing) {
  // Tested before the status, so an edited draft also reports an update.
  if (editing) return QStringLiteral("GRN updated successfully.");
  if (status == QLatin1String("DRAFT")) return QStringLiteral("GRN saved as draft.");
  return QStringLiteral("GRN submitted — inventory updated!");
}

// The fixed day holds until a year from now lies beyond it: on 2 January 2029 the limit becomes 2
// January 2030 and moves on daily from there.
QDate latestChequeDate(const QDateTime& now) { return std::max(QDate(2030, 1, 1), now.date().addDays(365)); }
QDate latestDueDate(const QDateTime& now) { return std::max(QDate(2035, 1, 1), now.date().addDays(365)); }

}  // namespace GrnWizard
