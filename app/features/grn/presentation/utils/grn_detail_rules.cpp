/*
 * Turns a goods received note, its supplier payments and the user's rights into the decisions and
 * texts of a detail page, keeping no state between calls. Rights go through accessOf into
 * actionsFor, which weighs them against the note's status. For a submission, preselectedSource
 * picks the source, payoutOf checks the typed payout and settlementFor builds what is sent. For a
 * supplier payment, recordPreset or editPreset fills the form, limitOf and checkPayment test it
 * and paymentBody writes it out. Both checks return a variant of amount or message, so a caller
 * must see which one it holds before using the amount.
 */
#include "features/grn/presentation/utils/grn_detail_rules.h"

#include "core/services/time_sync_service.h"
#include "core/utils/app_date_utils.h"
#include "core/utils/currency_utils.h"

#include <QRegularExpression>

#include <cmath>

namespace GrnDetailRules {

namespace {

// How far a sum of line amounts may stand above the stored total and still
// count as the same (rounding of the lines).
constexpr double kGrnTotalsSlack = 0.005;

// A missing role matches nothing, and the comparison is case-sensitive, so "Admin" is not "admin".
bool grnRoleIs(const std::optional<QString>& role, const char* name) { return role && *role == QLatin1String(name); }

QString grnAmountFormat(double amount) { return CurrencyNumExt::toCurrencyFormat(amount); }

}  // namespace

// ---- Who may do what -------------------------------------------------------

bool isOwnerOrAdmin(const std::optional<QString>& role) {
  return grnRoleIs(role, "business_owner") || grnRoleIs(role, "admin");
}

// Without a role everything stays false, even when the rights passed in are true. An owner or
// admin gets the approve, edit and delete rights whatever their flags say, but mayUseGrns comes
// from r.grns alone: an admin with grns false still has mayApprove true and mayUseGrns false.
GrnAccess accessOf(const GrnRights& r) {
  GrnAccess a;
  if (!r.role) return a;
  a.ownerOrAdmin = isOwnerOrAdmin(r.role);
  a.mayUseGrns = r.grns;
  a.mayApprove = a.ownerOrAdmin || r.approveGrn;
  a.mayEditReceived = a.ownerOrAdmin || r.editReceivedGrn;
  a.mayDelete = a.ownerOrAdmin || r.deleteGrn;
  return a;
}

// Combines the rights with the note's status, so the result goes stale once either changes. With
// no note every action stays false.
GrnActions actionsFor(const GrnAccess& access, const GrnModel* grn, qsizetype paymentCount) {
  GrnActions out;
  if (!grn) return out;
  const bool openStatus = grn->isDraft() || grn->isPendingApproval();
  const bool posted = grn->isReceived() || grn->isApproved();
  // Open notes need only the right to use notes; posted ones also need mayEditReceived. A user
  // with grns alone can thus edit a draft but not a received note.
  out.editGrn = access.mayUseGrns && (openStatus || (posted && access.mayEditReceived));
  // Cancelling asks for the role itself: holding editReceivedGrn or deleteGrn is not enough.
  out.cancelGrn = access.mayUseGrns && access.ownerOrAdmin && posted;
  out.deleteGrn = access.mayUseGrns && access.mayDelete;
  out.paymentHistory = paymentCount > 0;
  out.submit = grn->isDraft();
  // Comes on top of submit rather than replacing it: for an approver's draft both are true, so
  // code choosing between the two button texts has to look at this one first.
  out.finalizeDirectly = grn->isDraft() && access.mayApprove;
  out.resubmit = grn->isRejected();
  out.decide = grn->isPendingApproval() && access.mayApprove;
  out.editNotes = access.mayUseGrns;
  // Follows the balance, not the status or the rights.
  out.recordPayment = owes(grn->balanceAmount);
  out.notesCard = !grn->notes.isEmpty() || access.mayUseGrns;
  return out;
}

// ---- The approval banner ---------------------------------------------------

Banner bannerOf(const GrnModel& grn, bool mayApprove, const QString& symbol) {
  // The first matching status decides. If none matches, the banner keeps kind none with no heading
  // and no lines, which a caller can take as nothing to show.
  Banner b;
  const std::optional<GrnApprovalWorkflowModel>& flow = grn.approvalWorkflow;
  if (grn.isPendingApproval()) {
    b.kind = BannerKind::pending;
    b.heading = QStringLiteral("Pending Approval");
    const QString by = flow && flow->submittedByName ? *flow->submittedByName : QStringLiteral("Cashier");
    b.lines << QStringLiteral("Submitted by ") + by +
                   QStringLiteral(". Inventory and vendor statement are locked until approved.");
    if (grn.drawerPayoutAmount > 0) {
      b.lines << QStringLiteral("Recorded Cash Drawer Payout: ") + symbol + QLatin1Char(' ') +
                     QString::number(grn.drawerPayoutAmount, 'f', 2);
    }
  } else if (grn.isRejected()) {
    b.kind = BannerKind::rejected;
    b.heading = QStringLiteral("GRN Rejected");
    const QString note = flow ? flow->rejectionNote : QString();
    b.lines << QStringLiteral("Reason: ") + (note.isEmpty() ? QStringLiteral("Please review and correct.") : note);
  } else if (grn.isDraft()) {
    b.kind = BannerKind::draft;
    b.heading = QStringLiteral("Draft Goods Received Note");
    b.lines << (mayApprove ? QStringLiteral("Submit to finalize stock and commit ledger directly.")
                           : QStringLiteral("Submit to owner for stock and ledger commitment."));
  } else if (grn.isApproved() || grn.isReceived()) {
    b.kind = BannerKind::posted;
    // The posted banner carries its whole message in the heading and leaves the lines empty.
    b.heading = QStringLiteral("Approved & Posted by ") +
                (flow && flow->approvedByName ? *flow->approvedByName : QStringLiteral("Owner"));
  }
  return b;
}

// ---- Submission ------------------------------------------------------------

std::span<const SourceRow> paymentSources() {
  using S = PaymentSource;
  // Static storage keeps the span returned here, and the references sourceRow hands out, valid
  // after the call. Credit has to stay first for as long as it is meant to be sourceRow's
  // fallback. A new PaymentSource value needs a row here, or it is settled as credit.
  static constexpr SourceRow kRows[] = {
      {S::credit, "CREDIT", "Supplier Credit (Pay Later)", "CREDIT", "SAFE", false, ""},
      {S::cashDrawer, "CASH_DRAWER", "POS Cash Drawer", "CASH", "TILL", false,
       "Requires an active cash drawer shift. Cash will be deducted immediately."},
      {S::cashSafe, "CASH_SAFE", "Cash Safe (Vault)", "CASH", "SAFE", false,
       "Funds will be disbursed directly from the Cash Safe vault upon approval."},
      {S::bankTransfer, "BANK_TRANSFER", "Bank Transfer", "BANK_TRANSFER", "SAFE", true,
       "Amount will be deducted from chosen bank account upon approval."},
      {S::cheque, "CHEQUE", "Cheque", "CHEQUE", "SAFE", false, "Cheque payment will be recorded upon approval."},
  };
  return kRows;
}

const SourceRow& sourceRow(PaymentSource source) {
  for (const SourceRow& row : paymentSources()) {
    if (row.source == source) return row;
  }
  // Reached only for a value without a row in the table; it answers with the credit row.
  return paymentSources().front();
}

// Matches upper-case values exactly. Cash with any source but "TILL", and any method not named
// here, including an empty one, ends at the cash safe: ("CASH", "") and ("OTHER", "TILL") both
// give cashSafe.
PaymentSource preselectedSource(const QString& method, const QString& cashSource) {
  if (method == QLatin1String("CASH") && cashSource == QLatin1String("TILL")) return PaymentSource::cashDrawer;
  if (method == QLatin1String("BANK_TRANSFER")) return PaymentSource::bankTransfer;
  if (method == QLatin1String("CHEQUE")) return PaymentSource::cheque;
  if (method == QLatin1String("CREDIT")) return PaymentSource::credit;
  return PaymentSource::cashSafe;
}

std::variant<double, QString> payoutOf(PaymentSource source, const QString& text, double total) {
  // Credit returns before the text is read, so leftover or unreadable input in the field cannot
  // block a credit submission.
  if (source == PaymentSource::credit) return 0.0;
  const QString trimmed = text.trimmed();
  if (trimmed.isEmpty()) return 0.0;
  bool ok = false;
  const double amount = trimmed.toDouble(&ok);
  if (!ok || !std::isfinite(amount) || amount < 0) return kInvalidPayout;
  // The tolerance absorbs floating-point noise: for a total of 100, 100.0005 passes and 100.01 is
  // refused.
  if (amount > total + GrnModel::kPaidTolerance) return kPayoutAboveTotal;
  return amount;
}

std::optional<QString> chosenAccount(const std::optional<QString>& preset,
                                     const std::optional<QStringList>& activeAccountIds) {
  // A list that is absent differs from one that is empty: without a list the preset cannot be
  // judged and is kept, while an empty list drops it. With preset "b" and active accounts "a" and
  // "c" the answer is "a".
  if (!activeAccountIds) return preset;
  if (preset && activeAccountIds->contains(*preset)) return preset;
  // Has to come before front(), which needs a non-empty list.
  if (activeAccountIds->isEmpty()) return std::nullopt;
  return activeAccountIds->front();
}

Settlement settlementFor(PaymentSource source, const std::optional<QString>& bankAccountId, double payout) {
  const SourceRow& row = sourceRow(source);
  Settlement s;
  s.paymentMethod = QString::fromLatin1(row.method);
  s.cashSource = QString::fromLatin1(row.cashSource);
  // An account passed in for a source that does not send one is dropped here, so callers may pass
  // the form's account whatever the source.
  if (row.sendsBankAccount) s.bankAccountId = bankAccountId;
  // Holds the payout of every source but credit, a bank transfer's included, despite the drawer in
  // its name. Credit is forced to 0 even if a payout is passed.
  s.drawerPayoutAmount = source == PaymentSource::credit ? 0.0 : payout;
  return s;
}

// ---- Supplier payments -----------------------------------------------------

QList<std::pair<QString, QString>> paymentMethods() {
  return {{QStringLiteral("Cash"), QStringLiteral("CASH")},
          {QStringLiteral("Bank Transfer"), QStringLiteral("BANK_TRANSFER")},
          {QStringLiteral("Cheque"), QStringLiteral("CHEQUE")},
          {QStringLiteral("Card"), QStringLiteral("CARD")},
          {QStringLiteral("Other"), QStringLiteral("OTHER")}};
}

// Separate from SourceRow::sendsBankAccount, which serves submissions; card exists only among the
// supplier payment methods. The match is case-sensitive and relies on upper-case values such as
// editPreset produces.
bool usesBankAccount(const QString& method) {
  return method == QLatin1String("BANK_TRANSFER") || method == QLatin1String("CARD");
}

// The method stays at the form's default, cash, however the note was settled; only the cash source
// and the bank account are taken over from it. A balance of 1234.5 opens as "1234.50".
PaymentForm recordPreset(const GrnModel& grn, const QDateTime& now) {
  PaymentForm f;
  f.amountText = QString::number(grn.balanceAmount, 'f', 2);
  f.cashSource = grn.cashSource.isEmpty() ? QStringLiteral("SAFE") : grn.cashSource;
  f.bankAccountId = grn.bankAccountId;
  f.paymentDate = now.toUTC();
  return f;
}

PaymentForm editPreset(const VendorPaymentModel& p, const QDateTime& now) {
  PaymentForm f;
  f.amountText = QString::number(p.amount, 'f', 2);
  // Upper case is needed because checkPayment and usesBankAccount compare exactly: a stored
  // "cheque" would otherwise skip the cheque number check.
  f.method = p.paymentMethod.isEmpty() ? QStringLiteral("CASH") : p.paymentMethod.toUpper();
  f.cashSource = p.cashSource.isEmpty() ? QStringLiteral("SAFE") : p.cashSource.toUpper();
  f.bankAccountId = p.bankAccountId;
  // A payment whose date is missing or invalid opens on the current instant, and saving the form
  // then sends that instant.
  f.paymentDate = (p.paymentDate && p.paymentDate->isValid() ? *p.paymentDate : now).toUTC();
  f.chequeNumber = p.chequeNumber;
  f.chequeDate = p.chequeDate;
  f.reference = p.transactionReference;
  f.notes = p.notes;
  return f;
}

// Pass null when recording. When editing, the old amount is given back because the new one
// replaces it: with 40 still due and an edited payment of 60, up to 100 may be entered.
double limitOf(const GrnModel& grn, const VendorPaymentModel* edited) {
  return grn.balanceAmount + (edited ? edited->amount : 0.0);
}

QString limitExceededText(PaymentDialogKind kind) {
  return kind == PaymentDialogKind::record ? QStringLiteral("Amount exceeds remaining balance")
                                           : QStringLiteral("Amount exceeds maximum allowed balance");
}

std::variant<double, QString> checkPayment(const PaymentForm& form, double limit, PaymentDialogKind kind) {
  bool ok = false;
  double amount = form.amountText.trimmed().toDouble(&ok);
  if (!ok) amount = 0;
  // A text QString::toDouble reads as "nan" is no amount either.
  if (!(amount > 0)) return kInvalidPayment;
  // Also stops a typed "inf", which passes the test for a positive amount.
  if (amount > limit + GrnModel::kPaidTolerance) return limitExceededText(kind);
  // Checked last, so a wrong amount is reported before a missing cheque number. A number made only
  // of blanks counts as missing.
  if (form.method == QLatin1String("CHEQUE") && form.chequeNumber.trimmed().isEmpty()) return kChequeNumberMissing;
  return amount;
}

// The conversion comes first because Qt writes the closing "Z" only for a time held in UTC.
QString utcText(const QDateTime& instant) { return instant.toUTC().toString(Qt::ISODateWithMs); }

// The day can differ from the UTC one: 20:00 UTC is already 01:30 of the next day in Sri Lanka.
QDate sriLankaDay(const QDateTime& instant) { return TimeSyncService::toSriLanka(instant.toUTC()).date(); }

QDateTime sriLankaMidnight(const QDate& day) {
  // Builds midnight as if it were UTC and then takes the offset off, giving 18:30 UTC of the day
  // before. sriLankaDay turns that instant back into the same day.
  return QDateTime(day, QTime(0, 0), Qt::UTC).addSecs(-TimeSyncService::kSriLankaOffsetSeconds);
}

// The amount is the parameter, not form.amountText, so pass the number checkPayment returned. The
// order of the inserts is the order of the keys. An absent bank account or cheque date leaves its
// key out, while cheque number, reference and notes are sent even when empty, whatever the method.
OrderedJson paymentBody(const PaymentForm& form, double amount, const std::optional<QString>& bankAccountId) {
  OrderedJson o = OrderedJson::object();
  o.insert(QStringLiteral("amount"), amount);
  o.insert(QStringLiteral("paymentMethod"), form.method);
  o.insert(QStringLiteral("cashSource"), form.cashSource);
  if (usesBankAccount(form.method) && bankAccountId) o.insert(QStringLiteral("bankAccountId"), *bankAccountId);
  o.insert(QStringLiteral("paymentDate"), utcText(form.paymentDate));
  o.insert(QStringLiteral("chequeNumber"), form.chequeNumber.trimmed());
  if (form.chequeDate && form.chequeDate->isValid()) {
    o.insert(QStringLiteral("chequeDate"), utcText(*form.chequeDate));
  }
  o.insert(QStringLiteral("transactionReference"), form.reference.trimmed());
  o.insert(QStringLiteral("notes"), form.notes.trimmed());
  return o;
}

// ---- The detail cards ------------------------------------------------------

QString quantityNumber(double quantity) {
  // The finite and size tests keep the cast to qint64 within its range, since converting a larger
  // value or a NaN is undefined. So 3.0 gives "3" and 2.5 gives "2.50".
  if (std::isfinite(quantity) && quantity == std::floor(quantity) && std::fabs(quantity) < 1e15) {
    return QString::number(static_cast<qint64>(quantity));
  }
  return QString::number(quantity, 'f', 2);
}

QString totalItemsText(const QList<GrnItemModel>& items) {
  double sum = 0;
  // Sums the raw quantities and formats once, so two lines of 1.5 read "3 units". Lines in
  // different units are added together as plain numbers.
  for (const GrnItemModel& item : items) sum += item.quantityReceived;
  return quantityNumber(sum) + QStringLiteral(" units");
}

QString quantityText(const GrnItemModel& item) {
  QString unit = item.measurementUnit;
  // The line's own unit wins; the weighed flag only fills in when it is empty.
  if (unit.isEmpty() && item.isWeighted) unit = QStringLiteral("kg");
  return quantityNumber(item.quantityReceived) + QLatin1Char(' ') + unit;
}

QString displayName(const GrnItemModel& item, const QString& catalogueName) {
  if (!catalogueName.isEmpty()) return catalogueName;
  if (!item.productName.isEmpty()) return item.productName;
  return QStringLiteral("Product");
}

bool isLinked(const QString& productId) {
  // Static, so the pattern is built once and shared by later calls.
  static const QRegularExpression hex(QStringLiteral("^[0-9a-fA-F]{24}$"));
  return !productId.isEmpty() && hex.match(productId).hasMatch();
}

QString serialsText(const GrnItemModel& item) {
  QStringList entries;
  for (const GrnSerialEntry& entry : item.serialNumbers) {
    const QString text = entry.serials.join(QStringLiteral(", "));
    // Skipping entries without serials avoids doubled commas: entries (a, b), () and (c) give
    // "Serials: a, b, c".
    if (!text.isEmpty()) entries << text;
  }
  if (entries.isEmpty()) return {};
  return QStringLiteral("Serials: ") + entries.join(QStringLiteral(", "));
}

QString discountText(const GrnItemModel& item, const QString& symbol) {
  // Written as a negated comparison so that a NaN discount shows no chip either.
  if (!(item.discount > 0)) return {};
  if (item.discountType == QLatin1String("percentage")) {
    return QStringLiteral("Disc: -") + QString::number(item.discount, 'f', 1) + QLatin1Char('%');
  }
  // Any type other than "percentage" shows the amount the item works out, not the raw discount
  // field.
  return QStringLiteral("Disc: -") + symbol + grnAmountFormat(item.discountAmount());
}

QString notLinkedText(const QString& name) {
  return QLatin1Char('"') + name + QLatin1Char('"') +
         QStringLiteral(
             " is not linked to a saved product in your catalogue. Only items added via the product "
             "catalogue can be viewed here.");
}

Totals totalsOf(const QList<GrnItemModel>& items, double billDiscount, double totalAmount) {
  Totals t;
  double linesGross = 0;
  for (const GrnItemModel& item : items) {
    linesGross += item.grossTotal();
    t.itemsDiscount += item.discountAmount();
  }
  // A negative or NaN bill discount counts as none.
  t.billDiscount = billDiscount > 0 ? billDiscount : 0;
  const double net = linesGross - t.itemsDiscount;
  // Take a bill discount of 50, line discounts of 100 and a total of 850. Lines grossing 1000 net
  // 900, above the total, so they still include the 50 and the gross stays 1000. Lines grossing
  // 950 net 850, so the 50 was already taken off their costs and is added back, again giving 1000.
  t.gross = linesGross + (t.billDiscount > 0 && net <= totalAmount + kGrnTotalsSlack ? t.billDiscount : 0);
  t.showsBreakdown = t.billDiscount > 0 || t.itemsDiscount > 0;
  return t;
}

bool owes(double balance) { return balance > GrnModel::kPaidTolerance; }

// The order of the tests is the priority: a note that is partly paid and also past due shows as
// partially paid, not overdue.
PaymentBadge paymentBadge(const GrnModel& grn, const QDateTime& now) {
  if (grn.isFullyPaid()) return PaymentBadge::paidInFull;
  if (grn.isPartiallyPaid()) return PaymentBadge::partiallyPaid;
  if (grn.isOverdue(now)) return PaymentBadge::overdue;
  return PaymentBadge::unpaid;
}

QString paymentBadgeText(PaymentBadge badge) {
  switch (badge) {
    case PaymentBadge::paidInFull:
      return QStringLiteral("PAID IN FULL");
    case PaymentBadge::partiallyPaid:
      return QStringLiteral("PARTIALLY PAID");
    case PaymentBadge::overdue:
      return QStringLiteral("OVERDUE");
    // Leaves the switch for the return below it, which also answers for a value outside the
    // enumerators.
    case PaymentBadge::unpaid:
      break;
  }
  return QStringLiteral("UNPAID (CREDIT)");
}

QString receiptTime(const std::optional<QDateTime>& instant) {
  // An instant that is absent and one that is present but invalid are treated alike, here and in
  // the two functions below.
  if (!instant || !instant->isValid()) return QStringLiteral("N/A");
  return AppDateUtils::formatWith(TimeSyncService::toSriLanka(instant->toUTC()),
                                  QStringLiteral("MMM dd, yyyy, hh:mm a"));
}

QString dayText(const std::optional<QDateTime>& instant, const char* pattern) {
  if (!instant || !instant->isValid()) return {};
  return AppDateUtils::formatWith(TimeSyncService::toSriLanka(instant->toUTC()), QString::fromLatin1(pattern));
}

QString paymentTime(const std::optional<QDateTime>& instant) {
  if (!instant || !instant->isValid()) return QStringLiteral("-");
  return AppDateUtils::formatWith(TimeSyncService::toSriLanka(instant->toUTC()),
                                  QString::fromLatin1(AppDateUtils::kDateTimePattern));
}

// Underscores become blanks and each word gets one capital with the rest lowered: "STORE_manager"
// becomes "Store Manager".
QString formatRole(const QString& role) {
  if (role.isEmpty()) return {};
  QString text = role;
  text.replace(QLatin1Char('_'), QLatin1Char(' '));
  QStringList pieces = text.split(QLatin1Char(' '));
  for (QString& piece : pieces) {
    // Doubled underscores leave empty pieces; they stay in the list, so the join keeps the extra
    // blanks.
    if (piece.isEmpty()) continue;
    piece = piece.left(1).toUpper() + piece.mid(1).toLower();
  }
  return pieces.join(QLatin1Char(' '));
}

QString logActor(const GrnApprovalLogModel& entry) {
  QString text = QStringLiteral("By ") + (entry.actorName.isEmpty() ? QStringLiteral("System") : entry.actorName);
  if (!entry.actorRole.isEmpty()) text += QStringLiteral(" (") + formatRole(entry.actorRole) + QLatin1Char(')');
  return text;
}

// Formats the time as given, unlike receiptTime: it is already Sri Lanka time, and converting it
// would add the offset a second time.
QString logTime(const QDateTime& performedAt) {
  return AppDateUtils::formatWith(performedAt, QStringLiteral("MMM d, yyyy  h:mm a"));
}

// ---- The payment history ---------------------------------------------------

MethodTag methodTag(const VendorPaymentModel& p) {
  // The upper-case copy serves the comparisons only. An unlisted method shows its stored casing
  // with blanks for underscores, so "store_credit" reads "store credit".
  const QString method = p.paymentMethod.toUpper();
  if (method == QLatin1String("CASH")) {
    if (p.cashSource.toUpper() == QLatin1String("TILL")) return {QStringLiteral("CASH [DRAWER]"), MethodTone::till};
    // Cash from any source other than the till, an empty one included, is tagged as safe.
    return {QStringLiteral("CASH [SAFE / VAULT]"), MethodTone::safe};
  }
  if (method == QLatin1String("BANK_TRANSFER")) return {QStringLiteral("BANK TRANSFER"), MethodTone::bank};
  if (method == QLatin1String("CHEQUE")) return {QStringLiteral("CHEQUE"), MethodTone::cheque};
  QString text = p.paymentMethod;
  text.replace(QLatin1Char('_'), QLatin1Char(' '));
  return {text, MethodTone::other};
}

// Decided by the wording of the notes alone, not by date or amount: any one of the three phrases,
// in any case and anywhere in the text, is enough.
bool isInitialPayment(const QString& notes) {
  const QString lower = notes.toLower();
  return lower.contains(QLatin1String("initial payment")) || lower.contains(QLatin1String("grn entry")) ||
         lower.contains(QLatin1String("creation"));
}

QString paymentTitle(const VendorPaymentModel& p) {
  return p.paymentNumber.isEmpty() ? QStringLiteral("Payment Record") : p.paymentNumber;
}

QString voidQuestion(const VendorPaymentModel& p) {
  return QStringLiteral("Are you sure you want to void payment ") + p.paymentNumber + QStringLiteral(" of ") +
         grnAmountFormat(p.amount) +
         QStringLiteral("?\n\nThis will mark this amount as unpaid on the GRN and refund the cash/bank vault.");
}

}  // namespace GrnDetailRules
