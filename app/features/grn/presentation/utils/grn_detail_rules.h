#pragma once

// What the goods received note's detail page decides, as plain functions: who
// may do what with a note in its status, the approval banner's words, the
// settlement a submission sends, the supplier payment form's presets, checks and
// body, and the texts of the detail cards and the payment history. No widget is
// needed to ask them.

#include "features/grn/data/models/grn_approval_model.h"
#include "features/grn/data/models/grn_item_model.h"
#include "features/grn/data/models/grn_model.h"
#include "features/grn/data/models/vendor_payment_model.h"

#include "core/utils/ordered_json.h"
#include "core/widgets/line_icon.h"

#include <QDate>
#include <QDateTime>
#include <QList>
#include <QString>
#include <QStringList>

#include <optional>
#include <span>
#include <utility>
#include <variant>

namespace GrnDetailRules {

// ---- Who may do what -------------------------------------------------------

// The signed-in user's role (none when signed out) and the rights the access
// gates grant. The three rights beyond "grns" are asked only of users who are
// neither owner nor admin.
struct GrnRights {
  std::optional<QString> role;
  bool grns = false;
  bool approveGrn = false;
  bool editReceivedGrn = false;
  bool deleteGrn = false;
};

struct GrnAccess {
  bool ownerOrAdmin = false;
  bool mayUseGrns = false;
  bool mayApprove = false;
  bool mayEditReceived = false;
  bool mayDelete = false;
};
[[nodiscard]] GrnAccess accessOf(const GrnRights& rights);
// Whether the role is one whose rights are its own (the others are asked).
[[nodiscard]] bool isOwnerOrAdmin(const std::optional<QString>& role);

// What the page offers for the note held (none loaded: nothing but refresh).
struct GrnActions {
  bool editGrn = false;
  bool cancelGrn = false;
  bool deleteGrn = false;
  bool paymentHistory = false;
  // The banner: a draft's "Submit" or "Submit & Finalize" (finalize for those
  // who may approve), a rejected note's "Resubmit for Approval", a waiting
  // note's "Reject" and "Approve & Commit Stock".
  bool submit = false;
  bool finalizeDirectly = false;
  bool resubmit = false;
  bool decide = false;
  bool editNotes = false;
  bool recordPayment = false;
  // The notes card shows (notes written, or the right to write them).
  bool notesCard = false;
};
[[nodiscard]] GrnActions actionsFor(const GrnAccess& access, const GrnModel* grn, qsizetype paymentCount);

// ---- The approval banner ---------------------------------------------------

enum class BannerKind { none, pending, rejected, draft, posted };
struct Banner {
  BannerKind kind = BannerKind::none;
  QString heading;
  QStringList lines;  // under the heading, in order
};
// The banner of the note's status; `symbol` is the business currency's.
[[nodiscard]] Banner bannerOf(const GrnModel& grn, bool mayApprove, const QString& symbol);

// ---- Submission ------------------------------------------------------------

enum class PaymentSource { credit, cashDrawer, cashSafe, bankTransfer, cheque };
struct SourceRow {
  PaymentSource source;
  const char* value;       // "CASH_DRAWER"
  const char* label;       // "POS Cash Drawer"
  const char* method;      // sent as "paymentMethod"
  const char* cashSource;  // sent as "cashSource"
  bool sendsBankAccount;
  const char* hint;  // under the payout field; empty for credit
};
// The five sources in the order offered.
[[nodiscard]] std::span<const SourceRow> paymentSources();
[[nodiscard]] const SourceRow& sourceRow(PaymentSource source);
// The source a note saved with this method and cash source opens on.
[[nodiscard]] PaymentSource preselectedSource(const QString& paymentMethod, const QString& cashSource);

inline const QString kInvalidPayout = QStringLiteral("Enter a valid payout amount");
inline const QString kPayoutAboveTotal = QStringLiteral("Payout cannot exceed the GRN total");
// The payout of a source other than credit: empty text is 0, else a finite
// number (the trimmed text as QString::toDouble reads it) from 0 to the total
// + 0.001; otherwise the message to show. Credit pays out 0 whatever is typed.
[[nodiscard]] std::variant<double, QString> payoutOf(PaymentSource source, const QString& text, double total);

// The bank account a form sends: the preset one while it is among the active
// accounts, else the first of them (the one the drop-down shows). With the list
// not loaded (or failed) the preset stays; with a loaded empty list, none.
[[nodiscard]] std::optional<QString> chosenAccount(const std::optional<QString>& preset,
                                                   const std::optional<QStringList>& activeAccountIds);

struct Settlement {
  QString paymentMethod;
  QString cashSource;
  std::optional<QString> bankAccountId;
  double drawerPayoutAmount = 0;
};
[[nodiscard]] Settlement settlementFor(PaymentSource source, const std::optional<QString>& bankAccountId,
                                       double payout);

// ---- Supplier payments -----------------------------------------------------

enum class PaymentDialogKind { record, edit };

// The methods offered, (label, value), in order.
[[nodiscard]] QList<std::pair<QString, QString>> paymentMethods();
// Whether the method pays from a bank account ("BANK_TRANSFER", "CARD").
[[nodiscard]] bool usesBankAccount(const QString& method);

struct PaymentForm {
  QString amountText;
  QString method = QStringLiteral("CASH");
  QString cashSource = QStringLiteral("SAFE");
  std::optional<QString> bankAccountId;
  QDateTime paymentDate;  // an instant (UTC)
  QString chequeNumber;
  std::optional<QDateTime> chequeDate;  // an instant (UTC)
  QString reference;
  QString notes;
};
// The form a dialog opens with; `now` is the current instant.
[[nodiscard]] PaymentForm recordPreset(const GrnModel& grn, const QDateTime& now);
[[nodiscard]] PaymentForm editPreset(const VendorPaymentModel& payment, const QDateTime& now);
// The most the amount may be: what remains due (and, for an edit, the
// payment's own amount on top).
[[nodiscard]] double limitOf(const GrnModel& grn, const VendorPaymentModel* edited);

inline const QString kInvalidPayment = QStringLiteral("Enter a valid payment amount");
inline const QString kChequeNumberMissing = QStringLiteral("Please enter cheque number");
[[nodiscard]] QString limitExceededText(PaymentDialogKind kind);
// The amount the form holds (QString::toDouble of the trimmed text; 0 when it
// is no number), or the first message that refuses it.
[[nodiscard]] std::variant<double, QString> checkPayment(const PaymentForm& form, double limit, PaymentDialogKind kind);
// The body sent, keys in the back end's order; `bankAccountId` is the account
// the form shows (chosenAccount), sent only for a bank transfer or a card.
// Times go out in UTC.
[[nodiscard]] OrderedJson paymentBody(const PaymentForm& form, double amount,
                                      const std::optional<QString>& bankAccountId);
// An instant as the back end takes it: UTC, "yyyy-MM-ddTHH:mm:ss.zzzZ".
[[nodiscard]] QString utcText(const QDateTime& instant);
// The Sri Lanka day of an instant, and the instant of a Sri Lanka day's midnight.
[[nodiscard]] QDate sriLankaDay(const QDateTime& instant);
[[nodiscard]] QDateTime sriLankaMidnight(const QDate& day);

// ---- The detail cards ------------------------------------------------------

// A quantity: whole without decimals, otherwise with two ("2.50").
[[nodiscard]] QString quantityNumber(double quantity);
// "TOTAL ITEMS": the quantities summed, then " units".
[[nodiscard]] QString totalItemsText(const QList<GrnItemModel>& items);
// The "QTY" cell: the quantity, a blank and the unit ("kg" for a weighed line
// without one).
[[nodiscard]] QString quantityText(const GrnItemModel& item);
// The name a line shows: the catalogue's name for its product, else its own,
// else "Product". `catalogueName` is the catalogue's (empty when none).
[[nodiscard]] QString displayName(const GrnItemModel& item, const QString& catalogueName);
// Whether a line opens its product: its id is 24 hexadecimal digits.
[[nodiscard]] bool isLinked(const QString& productId);
// "Serials: a, b, c", or empty without serials.
[[nodiscard]] QString serialsText(const GrnItemModel& item);
// The line discount's chip: "Disc: -12.5%" or "Disc: -Rs.150.00"; empty without one.
[[nodiscard]] QString discountText(const GrnItemModel& item, const QString& symbol);
// The text of the "No Saved Product" dialog.
[[nodiscard]] QString notLinkedText(const QString& name);

// The grand total card's figures. The gross adds the bill discount back only
// when the lines' net sum (gross less the line discounts) is at most the total
// (+0.005): lines written with their cost before the bill discount already
// carry it.
struct Totals {
  double gross = 0;
  double itemsDiscount = 0;
  double billDiscount = 0;
  bool showsBreakdown = false;
};
[[nodiscard]] Totals totalsOf(const QList<GrnItemModel>& items, double billDiscount, double totalAmount);

enum class PaymentBadge { paidInFull, partiallyPaid, overdue, unpaid };
[[nodiscard]] PaymentBadge paymentBadge(const GrnModel& grn, const QDateTime& now);
[[nodiscard]] QString paymentBadgeText(PaymentBadge badge);
// Something remains to pay (more than 0.001).
[[nodiscard]] bool owes(double balance);

// Times as a person reads them, in Sri Lanka time: the receipt ("MMM dd, yyyy,
// hh:mm a"), a day ("MMM dd, yyyy", "dd MMM yyyy"), a payment ("dd MMM yyyy,
// hh:mm a"); "N/A" or "-" without one.
[[nodiscard]] QString receiptTime(const std::optional<QDateTime>& instant);
[[nodiscard]] QString dayText(const std::optional<QDateTime>& instant, const char* pattern);
[[nodiscard]] QString paymentTime(const std::optional<QDateTime>& instant);

// The approval timeline: "Business Owner" for "business_owner"; an entry's
// time ("MMM d, yyyy  h:mm a" of the Sri Lanka time it holds). A step's icon
// and colour are its row of the approval steps' table (grn_model.h).
[[nodiscard]] QString formatRole(const QString& role);
[[nodiscard]] QString logActor(const GrnApprovalLogModel& entry);
[[nodiscard]] QString logTime(const QDateTime& performedAt);

// ---- The payment history ---------------------------------------------------

enum class MethodTone { till, safe, bank, cheque, other };
struct MethodTag {
  QString text;
  MethodTone tone;
};
[[nodiscard]] MethodTag methodTag(const VendorPaymentModel& payment);
// Notes that name the payment made when the note was entered.
[[nodiscard]] bool isInitialPayment(const QString& notes);
// "Payment Record" for a payment without a number.
[[nodiscard]] QString paymentTitle(const VendorPaymentModel& payment);
[[nodiscard]] QString voidQuestion(const VendorPaymentModel& payment);

}  // namespace GrnDetailRules
