#pragma once

// The cash drawer's records as the back end reports them: shifts and business
// days, the current-shift answer, one branch's drawer day with its payments,
// movements and end-of-day record, the chart and branch-overview lines, the
// history of saved days and closed shifts, and the audit detail of one closed
// shift or day. All are read-only and built from decoded JSON objects by their
// fromJson, which throws JsonReadError (core/utils/json_reader.h) naming the key
// when a value is of the wrong kind. Keys that are read but not kept are still
// checked for their kind. Times are Sri Lanka wall-clock values
// (TimeSyncService::parseSriLanka).

#include "core/theme/status_look.h"
#include "core/utils/wire_status.h"

#include <QDateTime>
#include <QJsonObject>
#include <QList>
#include <QMap>
#include <QString>

#include <optional>
#include <span>

// A business day: "ACTIVE", "CLOSING", "CLOSED", "FORCED_CLOSED" (a day says
// FORCED_CLOSED where a shift says FORCE_CLOSED).
enum class BusinessDayStatus { active, closing, closed, forcedClosed, other };
std::span<const StatusSpelling<BusinessDayStatus>> statusSpellings(BusinessDayStatus);

// A shift: "OPEN", "CLOSED", "FORCE_CLOSED", "SUSPENDED" (suspended while a
// handover to the next cashier waits).
enum class ShiftStatus { open, closed, forceClosed, suspended, other };
std::span<const StatusSpelling<ShiftStatus>> statusSpellings(ShiftStatus);
// A shift list shows an open shift as active and a suspended one as closed.
std::span<const StatusLookRow<ShiftStatus>> statusLooks(ShiftStatus);

// What happens to an open shift.
enum class ShiftEvent {
  closed,       // the cashier closes it with a count
  forceClosed,  // a manager force-closes it
  handedOver,   // the cashier hands the drawer to the next one
};

// Amounts per payment method ("Cash", "Card", ...) or per note value ("5000").
using DrawerAmountMap = QMap<QString, double>;

// One logical business day of a branch.
class BusinessDayModel {
 public:
  QString id;  // "_id", then "id"
  QString logicalDate;
  int sequenceNumber = 1;
  WireStatus<BusinessDayStatus> status = BusinessDayStatus::active;
  QDateTime openedAt;  // the device clock when the reply has none
  std::optional<QDateTime> closedAt;
  double totalOpeningFloat = 0;
  double actualCountedTotal = 0;
  bool isOverdue = false;
  double durationHours = 0;
  QString notes;

  static BusinessDayModel fromJson(const QJsonObject& json);
  [[nodiscard]] bool isActive() const;
  [[nodiscard]] bool isClosed() const;
};

// One cashier shift.
struct DrawerShiftModel {
  QString id;
  int shiftNumber = 1;
  WireStatus<ShiftStatus> status = ShiftStatus::open;
  QString cashierName = QStringLiteral("Cashier");
  std::optional<QString> userId;
  std::optional<QDateTime> openedAt;
  std::optional<QDateTime> closedAt;
  double openingBalance = 0;
  double suggestedOpeningBalance = 0;
  double openingVariance = 0;
  double cashSalesTotal = 0;
  double cardSalesTotal = 0;
  double bankTransferTotal = 0;
  double safeDropTotal = 0;
  double floatTopupTotal = 0;
  double cashExpenseTotal = 0;
  double cashInTotal = 0;
  double grnDrawerPayoutTotal = 0;
  DrawerAmountMap physicalCount;
  DrawerAmountMap expectedCount;
  DrawerAmountMap variance;
  double handoverAmount = 0;
  double safeDropAtClose = 0;
  QString closingNotes;
  std::optional<QString> logicalDate;
  std::optional<QString> forceCloseReason;
  QString cashDrawerMode = QStringLiteral("SIMPLE");

  static DrawerShiftModel fromJson(const QJsonObject& json);
  [[nodiscard]] bool isOpen() const;
  [[nodiscard]] bool isCustodyMode() const;
  [[nodiscard]] double expectedCash() const;
  [[nodiscard]] double physicalCash() const;
  // The back end's own "Cash" variance when it sent one, else counted minus expected.
  [[nodiscard]] double cashVariance() const;
  // |cashVariance| below 0.01.
  [[nodiscard]] bool isBalanced() const;

  // The status a shift in `from` takes on `event`; none when the table has no
  // such change.
  [[nodiscard]] static std::optional<ShiftStatus> next(ShiftStatus from, ShiftEvent event);
};

// The running sales totals of the open shift.
struct ActiveShiftRunningTotals {
  double cardSales = 0;
  double bankSales = 0;
  double expectedCash = 0;

  static ActiveShiftRunningTotals fromJson(const QJsonObject& json);
};

// Whether the signed-in user has an open shift in the branch asked about.
struct CurrentShiftStatusModel {
  bool hasActiveShift = false;
  std::optional<BusinessDayModel> activeBusinessDay;
  std::optional<DrawerShiftModel> shift;
  std::optional<ActiveShiftRunningTotals> runningTotals;
  double suggestedOpeningBalance = 0;
  std::optional<QJsonObject> lastClosedShift;   // as sent: "shiftNumber", "closedBy"
  std::optional<QJsonObject> otherActiveShift;  // as sent: "shiftNumber", "userName"

  static CurrentShiftStatusModel fromJson(const QJsonObject& json);
};

// Receipts of one payment method.
struct DrawerMethodDetail {
  double invoices = 0;
  double repairs = 0;
  double pos = 0;
  double total = 0;
  int count = 0;

  static DrawerMethodDetail fromJson(const QJsonObject& json);
};

// One payment or cash movement of the day.
struct DrawerTransactionModel {
  QString type;  // invoice, repair, pos, expense, grn, grn_payment, float_topup, safe_drop, misc
  QString documentId;
  std::optional<QString> documentNumber;
  QString customerName = QStringLiteral("Walk-in Customer");
  double amountReceived = 0;
  QString paymentMethod = QStringLiteral("Cash");
  QString recordedBy = QStringLiteral("System");
  bool isDeferred = false;

  static DrawerTransactionModel fromJson(const QJsonObject& json);
};

// A payment received today for a document issued earlier.
struct DeferredTransactionModel {
  QString type;
  QString documentId;
  std::optional<QString> documentNumber;
  QString customerName = QStringLiteral("Walk-in Customer");
  double amountReceived = 0;
  std::optional<QDateTime> documentIssueDate;
  int daysLate = 0;
  QString paymentMethod = QStringLiteral("Cash");

  static DeferredTransactionModel fromJson(const QJsonObject& json);
};

// One recorded cash movement (safe drop, float top-up, ...).
struct DrawerEventModel {
  QString id;
  QString type;
  double amount = 0;
  QString reason;
  QString recordedBy = QStringLiteral("System");
  QDateTime createdAt;  // the corrected Sri Lanka clock when the reply has none

  static DrawerEventModel fromJson(const QJsonObject& json);
};

// A cash expense of the day; only its id is kept.
struct DrawerExpenseModel {
  QString id;

  static DrawerExpenseModel fromJson(const QJsonObject& json);
};

// The saved end-of-day count of the day.
struct DrawerEODRecordModel {
  QString savedBy = QStringLiteral("System");
  DrawerAmountMap physicalCount;
  DrawerAmountMap variance;
  DrawerAmountMap cashDenominations;  // note value -> count, "Coins" -> amount
  QString notes;
  bool wasBlindCount = false;
  bool isApproved = false;
  std::optional<QString> approvedBy;
  std::optional<QDateTime> approvedAt;

  static DrawerEODRecordModel fromJson(const QJsonObject& json);
};

// The drawer of one branch for one date.
struct TodayDrawerModel {
  QString drawerDate;
  double totalReceivedToday = 0;
  QMap<QString, DrawerMethodDetail> byMethod;
  QList<DeferredTransactionModel> deferredTransactions;
  QList<DrawerTransactionModel> transactions;
  double suggestedOpeningBalance = 0;
  double openingBalance = 0;
  bool openingBalanceConfirmed = false;
  double grnCashOut = 0;
  double expenseCashOut = 0;
  double miscCashOut = 0;
  double safeDropTotal = 0;
  double floatTopupTotal = 0;
  QList<DrawerEventModel> drawerEvents;
  std::optional<DrawerEODRecordModel> eodRecord;
  double pendingChequesTotal = 0;
  int pendingChequesCount = 0;
  QList<DrawerShiftModel> shiftsToday;

  static TodayDrawerModel fromJson(const QJsonObject& json);
};

// One day of the expected-against-counted chart.
struct DrawerWeeklyChartItem {
  QString date;
  QString dayName;
  double expected = 0;
  double physical = 0;
  bool reconciled = false;

  static DrawerWeeklyChartItem fromJson(const QJsonObject& json);
};

// One branch in the all-branches overview.
struct BranchDrawerSummaryItem {
  QString locationId;
  QString locationName = QStringLiteral("Branch");
  bool isDefault = false;
  double openingBalance = 0;
  double totalCashReceived = 0;
  double totalCashOut = 0;
  double expectedCash = 0;
  bool isReconciled = false;
  bool isApproved = false;
  std::optional<double> variance;  // none: not counted yet

  static BranchDrawerSummaryItem fromJson(const QJsonObject& json);
};

// One saved end of day or closed shift of the history.
struct DrawerEODHistoryItem {
  QString id;
  QString drawerDate;
  std::optional<QString> locationId;
  std::optional<QString> locationName;
  DrawerAmountMap physicalCount;
  DrawerAmountMap expectedCount;
  DrawerAmountMap variance;
  DrawerAmountMap cashDenominations;
  QString notes;
  bool wasBlindCount = false;
  bool isApproved = false;
  std::optional<QString> savedBy;
  std::optional<QString> approvedBy;
  bool isShift = false;
  std::optional<int> shiftNumber;

  static DrawerEODHistoryItem fromJson(const QJsonObject& json);
  [[nodiscard]] double physicalCash() const;
  [[nodiscard]] double expectedCash() const;
  [[nodiscard]] double cashVariance() const;
  // |cashVariance| below 0.001 (finer than a shift's own limit).
  [[nodiscard]] bool isBalanced() const;
};

// The cash flow of a closed shift or day, from opening float to counted cash.
struct CashFlowSummary {
  double openingBalance = 0;
  double cashSalesTotal = 0;
  double floatTopupTotal = 0;
  double grnCashOut = 0;
  double expenseCashOut = 0;
  double safeDropTotal = 0;
  double totalCashIn = 0;
  double totalCashOut = 0;
  double expectedCash = 0;
  double physicalCash = 0;
  double variance = 0;

  static CashFlowSummary fromJson(const QJsonObject& json);
};

// One cash receipt of a closed shift or day.
struct SessionCashTransaction {
  QString type = QStringLiteral("invoice");  // invoice, repair, pos, float_topup
  std::optional<QString> documentId;
  QString documentNumber;
  QString customerName = QStringLiteral("Customer");
  double amount = 0;
  std::optional<QDateTime> time;
  QString recordedBy = QStringLiteral("System");

  static SessionCashTransaction fromJson(const QJsonObject& json);
};

// One cash payment out of the drawer.
struct SessionCashOut {
  QString type = QStringLiteral("expense");
  std::optional<QString> documentId;
  std::optional<QString> documentNumber;
  QString label = QStringLiteral("Cash Out");
  double amount = 0;
  std::optional<QDateTime> time;
  QString recordedBy = QStringLiteral("System");

  static SessionCashOut fromJson(const QJsonObject& json);
};

// The end-of-day sign-off.
struct SessionEODInfo {
  std::optional<QString> savedBy;
  std::optional<QString> approvedBy;
  bool isApproved = false;
  bool wasBlindCount = false;
  QString notes;

  static SessionEODInfo fromJson(const QJsonObject& json);
};

// The audit detail of one closed shift or a whole business day.
struct CashDrawerSessionDetail {
  bool isShift = false;
  std::optional<int> shiftNumber;
  QString cashierName = QStringLiteral("Cashier");
  QString drawerDate;
  QString locationName = QStringLiteral("Main Branch");
  std::optional<QDateTime> closedAt;
  CashFlowSummary cashFlow;
  QList<SessionCashTransaction> transactions;
  QList<SessionCashOut> cashOuts;
  QMap<QString, int> denominations;
  QJsonObject byMethod;
  SessionEODInfo eodInfo;
  QList<DrawerShiftModel> shifts;

  static CashDrawerSessionDetail fromJson(const QJsonObject& json);
};
