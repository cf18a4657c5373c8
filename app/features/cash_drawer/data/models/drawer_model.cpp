#include "features/cash_drawer/data/models/drawer_model.h"

#include "core/services/time_sync_service.h"
#include "core/utils/json_reader.h"

#include <QJsonArray>

#include <cmath>
#include <initializer_list>

namespace {

const QString kCash = QStringLiteral("Cash");

// The reading kinds of the drawer's replies over one strict reader. A key that is
// missing or null gives the default in every kind; what a wrong kind does is
// stated per reading.
class DrawerReader {
 public:
  explicit DrawerReader(const QJsonObject& json) : m_json(JsonReader::strict(json)) {}

  [[nodiscard]] QJsonValue raw(const QString& key) const { return m_json.value(key); }
  [[nodiscard]] bool has(const QString& key) const { return m_json.has(key); }

  // Text: any value, as its text; never fails.
  [[nodiscard]] std::optional<QString> optText(const QString& key) const { return m_json.optAnyText(key); }
  [[nodiscard]] QString text(const QString& key, const QString& fallback = {}) const {
    return optText(key).value_or(fallback);
  }
  // Text only: a JSON text, anything else fails.
  [[nodiscard]] std::optional<QString> optTextOnly(const QString& key) const { return m_json.optText(key); }
  [[nodiscard]] QString textOnly(const QString& key, const QString& fallback = {}) const {
    return optTextOnly(key).value_or(fallback);
  }
  // Number: any JSON number, anything else fails.
  [[nodiscard]] std::optional<double> optNumber(const QString& key) const { return m_json.optNumber(key); }
  [[nodiscard]] double number(const QString& key, double fallback = 0) const { return m_json.number(key, fallback); }
  // Whole number: a number cut towards zero.
  [[nodiscard]] std::optional<int> optWhole(const QString& key) const {
    const auto v = optNumber(key);
    return v ? std::optional<int>(static_cast<int>(std::trunc(*v))) : std::nullopt;
  }
  [[nodiscard]] int whole(const QString& key, int fallback = 0) const { return optWhole(key).value_or(fallback); }
  // Flag: true only for the JSON true; never fails.
  [[nodiscard]] bool flag(const QString& key) const {
    const QJsonValue v = raw(key);
    return v.isBool() && v.toBool();
  }
  // Flag only: true, false or null; anything else fails.
  [[nodiscard]] bool flagOnly(const QString& key) const { return m_json.flag(key); }
  // A Sri Lanka time; text that is no time gives none, never fails.
  [[nodiscard]] std::optional<QDateTime> time(const QString& key) const {
    return TimeSyncService::parseSriLanka(raw(key));
  }
  // An object with text keys; another kind fails.
  [[nodiscard]] std::optional<QJsonObject> object(const QString& key) const { return m_json.optObject(key); }
  // An object when the value is one; none for any other value.
  [[nodiscard]] std::optional<QJsonObject> objectIfAny(const QString& key) const {
    const QJsonValue v = raw(key);
    return v.isObject() ? std::optional<QJsonObject>(v.toObject()) : std::nullopt;
  }

  // List of R: an array (or null) of objects; another kind, or an element that is
  // no object, fails.
  template <class R>
  [[nodiscard]] QList<R> list(const QString& key) const {
    QList<R> out;
    const auto array = m_json.optArray(key);
    if (!array) return out;
    out.reserve(array->size());
    for (const QJsonValue& element : *array) {
      if (!element.isObject()) throw JsonReadError(key, QStringLiteral("a list of objects"));
      out.append(R::fromJson(element.toObject()));
    }
    return out;
  }
  // Filtered list of R: an array (or null); elements that are no objects are skipped.
  template <class R>
  [[nodiscard]] QList<R> filteredList(const QString& key) const {
    QList<R> out;
    const auto array = m_json.optArray(key);
    if (!array) return out;
    for (const QJsonValue& element : *array) {
      if (element.isObject()) out.append(R::fromJson(element.toObject()));
    }
    return out;
  }

  // Strict amount map: an object (or null) whose every value is a number.
  [[nodiscard]] DrawerAmountMap strictAmounts(const QString& key) const {
    DrawerAmountMap out;
    const auto map = object(key);
    if (!map) return out;
    for (auto it = map->begin(); it != map->end(); ++it) {
      if (!it.value().isDouble()) throw JsonReadError(key, QStringLiteral("numbers"));
      out.insert(it.key(), it.value().toDouble());
    }
    return out;
  }
  // Loose amount map: when an object, every value a number or null (0); any other
  // value gives an empty map.
  [[nodiscard]] DrawerAmountMap looseAmounts(const QString& key) const {
    DrawerAmountMap out;
    const auto map = objectIfAny(key);
    if (!map) return out;
    for (auto it = map->begin(); it != map->end(); ++it) {
      if (it.value().isNull()) {
        out.insert(it.key(), 0);
      } else if (it.value().isDouble()) {
        out.insert(it.key(), it.value().toDouble());
      } else {
        throw JsonReadError(key, QStringLiteral("numbers or null"));
      }
    }
    return out;
  }

  // Keys read for their kind only.
  void checkNumbers(std::initializer_list<const char*> keys) const {
    for (const char* key : keys) (void)optNumber(QLatin1String(key));
  }
  void checkTextOnly(std::initializer_list<const char*> keys) const {
    for (const char* key : keys) (void)optTextOnly(QLatin1String(key));
  }
  void checkLooseAmounts(std::initializer_list<const char*> keys) const {
    for (const char* key : keys) (void)looseAmounts(QLatin1String(key));
  }

 private:
  JsonReader m_json;
};

double cashOf(const DrawerAmountMap& map) { return map.value(kCash, 0.0); }

double cashVarianceOf(const DrawerAmountMap& variance, const DrawerAmountMap& physical,
                      const DrawerAmountMap& expected) {
  const auto it = variance.constFind(kCash);
  if (it != variance.constEnd()) return it.value();
  return cashOf(physical) - cashOf(expected);
}

// A person given as a record with "fullName", or as a value of its own.
std::optional<QString> personName(const DrawerReader& r, const QString& key) {
  if (const auto record = r.objectIfAny(key)) return JsonReader::strict(*record).optAnyText(QStringLiteral("fullName"));
  return r.optText(key);
}

}  // namespace

// ---------------------------------------------------------------------------
// Shifts and business days

BusinessDayModel BusinessDayModel::fromJson(const QJsonObject& json) {
  const DrawerReader r(json);
  BusinessDayModel m;
  m.id = r.optText(QStringLiteral("_id")).value_or(r.text(QStringLiteral("id")));
  m.logicalDate = r.text(QStringLiteral("logicalDate"));
  m.sequenceNumber = r.whole(QStringLiteral("sequenceNumber"), 1);
  m.status = WireStatus<BusinessDayStatus>::fromWire(r.text(QStringLiteral("status"), QStringLiteral("ACTIVE")));
  m.openedAt = r.time(QStringLiteral("openedAt")).value_or(QDateTime::currentDateTime());
  m.closedAt = r.time(QStringLiteral("closedAt"));
  m.totalOpeningFloat = r.number(QStringLiteral("totalOpeningFloat"));
  m.actualCountedTotal = r.number(QStringLiteral("actualCountedTotal"));
  m.isOverdue = r.flag(QStringLiteral("isOverdue"));
  m.durationHours = r.number(QStringLiteral("durationHours"));
  m.notes = r.text(QStringLiteral("notes"));
  r.checkNumbers({"totalCashSales", "totalCashIn", "totalCashOut", "totalSafeDrops", "expectedCashTotal",
                  "grossDiscrepancy", "shiftCount", "openShiftCount"});
  return m;
}

std::span<const StatusSpelling<BusinessDayStatus>> statusSpellings(BusinessDayStatus) {
  using S = BusinessDayStatus;
  static constexpr StatusSpelling<S> kSpellings[] = {
      {S::active, "ACTIVE"}, {S::closing, "CLOSING"}, {S::closed, "CLOSED"}, {S::forcedClosed, "FORCED_CLOSED"}};
  return kSpellings;
}

std::span<const StatusSpelling<ShiftStatus>> statusSpellings(ShiftStatus) {
  using S = ShiftStatus;
  static constexpr StatusSpelling<S> kSpellings[] = {
      {S::open, "OPEN"}, {S::closed, "CLOSED"}, {S::forceClosed, "FORCE_CLOSED"}, {S::suspended, "SUSPENDED"}};
  return kSpellings;
}

bool BusinessDayModel::isActive() const {
  return status == BusinessDayStatus::active || status == BusinessDayStatus::closing;
}

bool BusinessDayModel::isClosed() const {
  return status == BusinessDayStatus::closed || status == BusinessDayStatus::forcedClosed;
}

DrawerShiftModel DrawerShiftModel::fromJson(const QJsonObject& json) {
  const DrawerReader r(json);
  DrawerShiftModel m;
  m.id = r.optText(QStringLiteral("id")).value_or(r.text(QStringLiteral("_id")));
  m.shiftNumber = r.whole(QStringLiteral("shiftNumber"), 1);
  m.status = WireStatus<ShiftStatus>::fromWire(r.text(QStringLiteral("status"), QStringLiteral("OPEN")));
  const auto user = r.objectIfAny(QStringLiteral("userId"));
  std::optional<QString> name = r.optText(QStringLiteral("cashierName"));
  if (!name) name = r.optText(QStringLiteral("userName"));
  if (!name && user) name = JsonReader::strict(*user).optAnyText(QStringLiteral("fullName"));
  m.cashierName = name.value_or(QStringLiteral("Cashier"));
  m.userId = user ? JsonReader::strict(*user).optAnyText(QStringLiteral("_id")) : r.optText(QStringLiteral("userId"));
  m.logicalDate = r.optText(QStringLiteral("logicalDate"));
  m.openedAt = r.time(QStringLiteral("openedAt"));
  m.closedAt = r.time(QStringLiteral("closedAt"));
  m.openingBalance = r.number(QStringLiteral("openingBalance"));
  m.suggestedOpeningBalance = r.number(QStringLiteral("suggestedOpeningBalance"));
  m.openingVariance = r.number(QStringLiteral("openingVariance"));
  m.cashSalesTotal = r.number(QStringLiteral("cashSalesTotal"));
  m.cardSalesTotal = r.number(QStringLiteral("cardSalesTotal"));
  m.bankTransferTotal = r.number(QStringLiteral("bankTransferTotal"));
  m.safeDropTotal = r.number(QStringLiteral("safeDropTotal"));
  m.floatTopupTotal = r.number(QStringLiteral("floatTopupTotal"));
  m.cashExpenseTotal = r.number(QStringLiteral("cashExpenseTotal"));
  m.cashInTotal = r.number(QStringLiteral("cashInTotal"));
  m.grnDrawerPayoutTotal = r.number(QStringLiteral("grnDrawerPayoutTotal"));
  m.physicalCount = r.looseAmounts(QStringLiteral("physicalCount"));
  m.expectedCount = r.looseAmounts(QStringLiteral("expectedCount"));
  m.variance = r.looseAmounts(QStringLiteral("variance"));
  m.handoverAmount = r.number(QStringLiteral("handoverAmount"));
  m.safeDropAtClose = r.number(QStringLiteral("safeDropAtClose"));
  m.closingNotes = r.text(QStringLiteral("closingNotes"));
  m.forceCloseReason = r.optText(QStringLiteral("forceCloseReason"));
  m.cashDrawerMode = r.text(QStringLiteral("cashDrawerMode"), QStringLiteral("SIMPLE"));
  r.checkNumbers({"chequeTotal"});
  r.checkLooseAmounts({"openingDenominations", "cashDenominations"});
  return m;
}

bool DrawerShiftModel::isOpen() const { return status == ShiftStatus::open; }

std::optional<ShiftStatus> DrawerShiftModel::next(ShiftStatus from, ShiftEvent event) {
  using S = ShiftStatus;
  using E = ShiftEvent;
  // Only an open shift moves; what follows a handover is the back end's.
  static constexpr StatusTransition<S, E> kTable[] = {
      {S::open, E::closed, S::closed},
      {S::open, E::forceClosed, S::forceClosed},
      {S::open, E::handedOver, S::suspended},
  };
  return nextStatus<S, E>(kTable, from, event);
}

bool DrawerShiftModel::isCustodyMode() const { return cashDrawerMode.toUpper() == QLatin1String("CUSTODY"); }
double DrawerShiftModel::expectedCash() const { return cashOf(expectedCount); }
double DrawerShiftModel::physicalCash() const { return cashOf(physicalCount); }
double DrawerShiftModel::cashVariance() const { return cashVarianceOf(variance, physicalCount, expectedCount); }
bool DrawerShiftModel::isBalanced() const { return std::abs(cashVariance()) < 0.01; }

ActiveShiftRunningTotals ActiveShiftRunningTotals::fromJson(const QJsonObject& json) {
  const DrawerReader r(json);
  ActiveShiftRunningTotals m;
  m.cardSales = r.number(QStringLiteral("cardSales"));
  m.bankSales = r.number(QStringLiteral("bankSales"));
  m.expectedCash = r.number(QStringLiteral("expectedCash"));
  r.checkNumbers({"cashSales", "chequeSales", "safeDropTotal", "floatTopupTotal", "cashExpenseTotal"});
  return m;
}

CurrentShiftStatusModel CurrentShiftStatusModel::fromJson(const QJsonObject& json) {
  const DrawerReader r(json);
  CurrentShiftStatusModel m;
  m.hasActiveShift = r.flag(QStringLiteral("hasActiveShift"));
  if (const auto day = r.object(QStringLiteral("activeBusinessDay")))
    m.activeBusinessDay = BusinessDayModel::fromJson(*day);
  if (const auto shift = r.object(QStringLiteral("shift"))) m.shift = DrawerShiftModel::fromJson(*shift);
  if (const auto totals = r.object(QStringLiteral("runningTotals"))) {
    m.runningTotals = ActiveShiftRunningTotals::fromJson(*totals);
  }
  m.suggestedOpeningBalance = r.number(QStringLiteral("suggestedOpeningBalance"));
  m.lastClosedShift = r.object(QStringLiteral("lastClosedShift"));
  m.otherActiveShift = r.object(QStringLiteral("otherActiveShift"));
  return m;
}

// ---------------------------------------------------------------------------
// The drawer day

DrawerMethodDetail DrawerMethodDetail::fromJson(const QJsonObject& json) {
  const DrawerReader r(json);
  DrawerMethodDetail m;
  m.invoices = r.number(QStringLiteral("invoices"));
  m.repairs = r.number(QStringLiteral("repairs"));
  m.pos = r.number(QStringLiteral("pos"));
  m.total = r.number(QStringLiteral("total"));
  m.count = r.whole(QStringLiteral("count"));
  return m;
}

DrawerTransactionModel DrawerTransactionModel::fromJson(const QJsonObject& json) {
  const DrawerReader r(json);
  DrawerTransactionModel m;
  m.type = r.textOnly(QStringLiteral("type"));
  m.documentId = r.textOnly(QStringLiteral("documentId"));
  m.documentNumber = r.optTextOnly(QStringLiteral("documentNumber"));
  m.customerName = r.textOnly(QStringLiteral("customerName"), m.customerName);
  m.amountReceived = r.number(QStringLiteral("amountReceived"));
  m.paymentMethod = r.textOnly(QStringLiteral("paymentMethod"), m.paymentMethod);
  m.recordedBy = r.textOnly(QStringLiteral("recordedBy"), m.recordedBy);
  m.isDeferred = r.flagOnly(QStringLiteral("isDeferred"));
  return m;
}

DeferredTransactionModel DeferredTransactionModel::fromJson(const QJsonObject& json) {
  const DrawerReader r(json);
  DeferredTransactionModel m;
  m.type = r.textOnly(QStringLiteral("type"));
  m.documentId = r.textOnly(QStringLiteral("documentId"));
  m.documentNumber = r.optTextOnly(QStringLiteral("documentNumber"));
  m.customerName = r.textOnly(QStringLiteral("customerName"), m.customerName);
  m.amountReceived = r.number(QStringLiteral("amountReceived"));
  m.documentIssueDate = r.time(QStringLiteral("documentIssueDate"));
  m.daysLate = r.whole(QStringLiteral("daysLate"));
  m.paymentMethod = r.textOnly(QStringLiteral("paymentMethod"), m.paymentMethod);
  r.checkTextOnly({"recordedBy"});
  return m;
}

DrawerEventModel DrawerEventModel::fromJson(const QJsonObject& json) {
  const DrawerReader r(json);
  DrawerEventModel m;
  m.id = r.optTextOnly(QStringLiteral("id")).value_or(r.textOnly(QStringLiteral("_id")));
  m.type = r.textOnly(QStringLiteral("type"));
  m.amount = r.number(QStringLiteral("amount"));
  m.reason = r.textOnly(QStringLiteral("reason"));
  m.recordedBy = r.textOnly(QStringLiteral("recordedBy"), m.recordedBy);
  const auto created = r.time(QStringLiteral("createdAt"));
  m.createdAt = created ? *created : TimeSyncService::instance().nowSriLanka();
  return m;
}

DrawerExpenseModel DrawerExpenseModel::fromJson(const QJsonObject& json) {
  const DrawerReader r(json);
  DrawerExpenseModel m;
  m.id = r.textOnly(QStringLiteral("id"));
  r.checkTextOnly({"title", "recordedBy"});
  r.checkNumbers({"amount"});
  return m;
}

DrawerEODRecordModel DrawerEODRecordModel::fromJson(const QJsonObject& json) {
  const DrawerReader r(json);
  DrawerEODRecordModel m;
  m.savedBy = r.textOnly(QStringLiteral("savedBy"), m.savedBy);
  m.physicalCount = r.strictAmounts(QStringLiteral("physicalCount"));
  m.variance = r.strictAmounts(QStringLiteral("variance"));
  m.cashDenominations = r.strictAmounts(QStringLiteral("cashDenominations"));
  m.notes = r.textOnly(QStringLiteral("notes"));
  m.wasBlindCount = r.flagOnly(QStringLiteral("wasBlindCount"));
  m.isApproved = r.flagOnly(QStringLiteral("isApproved"));
  m.approvedBy = r.optTextOnly(QStringLiteral("approvedBy"));
  m.approvedAt = r.time(QStringLiteral("approvedAt"));
  (void)r.strictAmounts(QStringLiteral("expectedCount"));
  return m;
}

TodayDrawerModel TodayDrawerModel::fromJson(const QJsonObject& json) {
  const DrawerReader r(json);
  TodayDrawerModel m;
  if (const auto methods = r.object(QStringLiteral("byMethod"))) {
    for (auto it = methods->begin(); it != methods->end(); ++it) {
      if (!it.value().isObject()) throw JsonReadError(QStringLiteral("byMethod"), QStringLiteral("objects"));
      m.byMethod.insert(it.key(), DrawerMethodDetail::fromJson(it.value().toObject()));
    }
  }
  m.drawerDate = r.textOnly(QStringLiteral("drawerDate"));
  m.totalReceivedToday = r.number(QStringLiteral("totalReceivedToday"));
  r.checkNumbers({"invoiceTotal", "repairTotal", "todaySalesReceived", "deferredReceived"});
  m.deferredTransactions = r.list<DeferredTransactionModel>(QStringLiteral("deferredTransactions"));
  m.transactions = r.list<DrawerTransactionModel>(QStringLiteral("transactions"));
  m.suggestedOpeningBalance = r.number(QStringLiteral("suggestedOpeningBalance"));
  m.openingBalance = r.number(QStringLiteral("openingBalance"));
  m.openingBalanceConfirmed = r.flagOnly(QStringLiteral("openingBalanceConfirmed"));
  r.checkNumbers({"openingVariance"});
  r.checkTextOnly({"openingBalanceSetBy"});
  m.grnCashOut = r.number(QStringLiteral("grnCashOut"));
  m.expenseCashOut = r.number(QStringLiteral("expenseCashOut"));
  m.miscCashOut = r.number(QStringLiteral("miscCashOut"));
  m.safeDropTotal = r.number(QStringLiteral("safeDropTotal"));
  m.floatTopupTotal = r.number(QStringLiteral("floatTopupTotal"));
  r.checkNumbers({"totalCashOut"});
  m.drawerEvents = r.list<DrawerEventModel>(QStringLiteral("drawerEvents"));
  (void)r.list<DrawerExpenseModel>(QStringLiteral("cashExpenses"));
  if (const auto eod = r.object(QStringLiteral("eodRecord"))) m.eodRecord = DrawerEODRecordModel::fromJson(*eod);
  m.pendingChequesTotal = r.number(QStringLiteral("pendingChequesTotal"));
  m.pendingChequesCount = r.whole(QStringLiteral("pendingChequesCount"));
  m.shiftsToday = r.list<DrawerShiftModel>(QStringLiteral("shiftsToday"));
  return m;
}

DrawerWeeklyChartItem DrawerWeeklyChartItem::fromJson(const QJsonObject& json) {
  const DrawerReader r(json);
  DrawerWeeklyChartItem m;
  m.date = r.textOnly(QStringLiteral("date"));
  m.dayName = r.textOnly(QStringLiteral("dayName"));
  m.expected = r.number(QStringLiteral("expected"));
  m.physical = r.number(QStringLiteral("physical"));
  m.reconciled = r.flagOnly(QStringLiteral("reconciled"));
  return m;
}

BranchDrawerSummaryItem BranchDrawerSummaryItem::fromJson(const QJsonObject& json) {
  const DrawerReader r(json);
  BranchDrawerSummaryItem m;
  m.locationId = r.text(QStringLiteral("locationId"));
  m.locationName = r.text(QStringLiteral("locationName"), m.locationName);
  m.isDefault = r.flag(QStringLiteral("isDefault"));
  m.openingBalance = r.number(QStringLiteral("openingBalance"));
  m.totalCashReceived = r.number(QStringLiteral("totalCashReceived"));
  m.totalCashOut = r.number(QStringLiteral("totalCashOut"));
  m.expectedCash = r.number(QStringLiteral("expectedCash"));
  m.isReconciled = r.flag(QStringLiteral("isReconciled"));
  m.isApproved = r.flag(QStringLiteral("isApproved"));
  m.variance = r.optNumber(QStringLiteral("variance"));
  return m;
}

DrawerEODHistoryItem DrawerEODHistoryItem::fromJson(const QJsonObject& json) {
  const DrawerReader r(json);
  DrawerEODHistoryItem m;
  m.id = r.text(QStringLiteral("_id"));
  m.drawerDate = r.text(QStringLiteral("drawerDate"));
  if (const auto location = r.objectIfAny(QStringLiteral("locationId"))) {
    const JsonReader l = JsonReader::strict(*location);
    m.locationId = l.optAnyText(QStringLiteral("_id"));
    m.locationName = l.optAnyText(QStringLiteral("name"));
  } else {
    m.locationId = r.optText(QStringLiteral("locationId"));
  }
  m.physicalCount = r.looseAmounts(QStringLiteral("physicalCount"));
  m.expectedCount = r.looseAmounts(QStringLiteral("expectedCount"));
  m.variance = r.looseAmounts(QStringLiteral("variance"));
  m.cashDenominations = r.looseAmounts(QStringLiteral("cashDenominations"));
  m.notes = r.text(QStringLiteral("notes"));
  m.wasBlindCount = r.flag(QStringLiteral("wasBlindCount"));
  m.isApproved = r.flag(QStringLiteral("isApproved"));
  m.savedBy = personName(r, QStringLiteral("savedBy"));
  m.approvedBy = personName(r, QStringLiteral("approvedBy"));
  m.isShift = r.flag(QStringLiteral("isShift"));
  m.shiftNumber = r.optWhole(QStringLiteral("shiftNumber"));
  r.checkNumbers({"openingBalance", "suggestedOpeningBalance", "openingVariance", "grnDrawerPayoutTotal"});
  return m;
}

double DrawerEODHistoryItem::physicalCash() const { return cashOf(physicalCount); }
double DrawerEODHistoryItem::expectedCash() const { return cashOf(expectedCount); }
double DrawerEODHistoryItem::cashVariance() const { return cashVarianceOf(variance, physicalCount, expectedCount); }
bool DrawerEODHistoryItem::isBalanced() const { return std::abs(cashVariance()) < 0.001; }

// ---------------------------------------------------------------------------
// Session detail

CashFlowSummary CashFlowSummary::fromJson(const QJsonObject& json) {
  const DrawerReader r(json);
  CashFlowSummary m;
  m.openingBalance = r.number(QStringLiteral("openingBalance"));
  m.cashSalesTotal = r.number(QStringLiteral("cashSalesTotal"));
  m.floatTopupTotal = r.number(QStringLiteral("floatTopupTotal"));
  m.grnCashOut = r.number(QStringLiteral("grnCashOut"));
  m.expenseCashOut = r.number(QStringLiteral("expenseCashOut"));
  r.checkNumbers({"miscCashOut"});
  m.safeDropTotal = r.number(QStringLiteral("safeDropTotal"));
  m.totalCashIn = r.number(QStringLiteral("totalCashIn"));
  m.totalCashOut = r.number(QStringLiteral("totalCashOut"));
  m.expectedCash = r.number(QStringLiteral("expectedCash"));
  m.physicalCash = r.number(QStringLiteral("physicalCash"));
  m.variance = r.number(QStringLiteral("variance"));
  return m;
}

SessionCashTransaction SessionCashTransaction::fromJson(const QJsonObject& json) {
  const DrawerReader r(json);
  SessionCashTransaction m;
  m.type = r.textOnly(QStringLiteral("type"), m.type);
  m.documentId = r.optText(QStringLiteral("documentId"));
  m.documentNumber = r.textOnly(QStringLiteral("documentNumber"));
  m.customerName = r.textOnly(QStringLiteral("customerName"), m.customerName);
  m.amount = r.number(QStringLiteral("amount"));
  m.time = r.time(QStringLiteral("time"));
  m.recordedBy = r.textOnly(QStringLiteral("recordedBy"), m.recordedBy);
  return m;
}

SessionCashOut SessionCashOut::fromJson(const QJsonObject& json) {
  const DrawerReader r(json);
  SessionCashOut m;
  m.type = r.textOnly(QStringLiteral("type"), m.type);
  m.documentId = r.optText(QStringLiteral("documentId"));
  m.documentNumber = r.optTextOnly(QStringLiteral("documentNumber"));
  m.label = r.textOnly(QStringLiteral("label"), m.label);
  m.amount = r.number(QStringLiteral("amount"));
  m.time = r.time(QStringLiteral("time"));
  m.recordedBy = r.textOnly(QStringLiteral("recordedBy"), m.recordedBy);
  return m;
}

SessionEODInfo SessionEODInfo::fromJson(const QJsonObject& json) {
  const DrawerReader r(json);
  SessionEODInfo m;
  m.savedBy = r.optTextOnly(QStringLiteral("savedBy"));
  m.approvedBy = r.optTextOnly(QStringLiteral("approvedBy"));
  m.isApproved = r.flag(QStringLiteral("isApproved"));
  m.wasBlindCount = r.flag(QStringLiteral("wasBlindCount"));
  m.notes = r.textOnly(QStringLiteral("notes"));
  return m;
}

CashDrawerSessionDetail CashDrawerSessionDetail::fromJson(const QJsonObject& json) {
  const DrawerReader r(json);
  CashDrawerSessionDetail m;
  if (const auto notes = r.objectIfAny(QStringLiteral("denominations"))) {
    for (auto it = notes->begin(); it != notes->end(); ++it) {
      if (it.value().isNull()) {
        m.denominations.insert(it.key(), 0);
      } else if (it.value().isDouble()) {
        m.denominations.insert(it.key(), static_cast<int>(std::trunc(it.value().toDouble())));
      } else {
        throw JsonReadError(QStringLiteral("denominations"), QStringLiteral("numbers or null"));
      }
    }
  }
  m.transactions = r.filteredList<SessionCashTransaction>(QStringLiteral("transactions"));
  m.cashOuts = r.filteredList<SessionCashOut>(QStringLiteral("cashOuts"));
  m.shifts = r.filteredList<DrawerShiftModel>(QStringLiteral("shifts"));
  m.isShift = r.flag(QStringLiteral("isShift"));
  m.shiftNumber = r.optWhole(QStringLiteral("shiftNumber"));
  r.checkTextOnly({"shiftStatus"});
  m.cashierName = r.textOnly(QStringLiteral("cashierName"), m.cashierName);
  m.drawerDate = r.textOnly(QStringLiteral("drawerDate"));
  m.locationName = r.textOnly(QStringLiteral("locationName"), m.locationName);
  m.closedAt = r.time(QStringLiteral("closedAt"));
  if (const auto flow = r.objectIfAny(QStringLiteral("cashFlow"))) m.cashFlow = CashFlowSummary::fromJson(*flow);
  if (const auto methods = r.objectIfAny(QStringLiteral("byMethod"))) m.byMethod = *methods;
  if (const auto eod = r.objectIfAny(QStringLiteral("eodInfo"))) m.eodInfo = SessionEODInfo::fromJson(*eod);
  return m;
}
