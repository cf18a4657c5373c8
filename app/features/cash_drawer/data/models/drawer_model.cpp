/*
 * Turns the cash drawer's JSON replies into records and back, and works out cash differences and
 * shift rules from them. Each fromJson passes its object to the record's field table in strict
 * mode; the tables are built on first use and shared from then on. Fields with an unusual shape go
 * through the small read/write kinds defined first, and nested records go through their own
 * tables. Cash figures are not stored but computed on request from the amount maps, by helpers
 * that shifts and history rows share.
 */
#include "features/cash_drawer/data/models/drawer_model.h"

#include "features/cash_drawer/data/models/drawer_fields.h"

#include "core/services/time_sync_service.h"
#include "core/utils/json_reader.h"
#include "core/utils/record_fields.h"

#include <QJsonArray>

#include <cmath>

namespace {

// The key of cash in the amount maps. Lookups are exact and case-sensitive, so an amount under
// "cash" would count as no cash at all.
const QString kCash = QStringLiteral("Cash");

// The drawer's own kinds of value. Its replies are read strictly, but texts take
// any value's text, and flags, times and some objects of another kind read as
// absent (the rows' forgiving dialect).

OrderedJson amountsJson(const DrawerAmountMap& map) {
  // Starting from an object makes an empty map come out as {} and not as null. Both amount kinds
  // write through here, so their output has the same form.
  OrderedJson out = OrderedJson::object();
  for (auto it = map.begin(); it != map.end(); ++it) out.insert(it.key(), it.value());
  return out;
}

// An object whose every value is a number.
struct Amounts {
  using type = DrawerAmountMap;
  // No object gives none, but an empty object gives an empty map. Null is not accepted as an
  // amount here, which is the main difference from LooseAmounts.
  static std::optional<DrawerAmountMap> read(const FieldInput& in) {
    const auto map = in.json.optObject(in.key);
    if (!map) return std::nullopt;
    DrawerAmountMap out;
    for (auto it = map->begin(); it != map->end(); ++it) {
      // Qt has a single JSON number type, so isDouble also accepts whole numbers such as 500. The
      // text "500" is not a number and takes the failing branch.
      if (it.value().isDouble()) {
        out.insert(it.key(), it.value().toDouble());
      } else {
        in.fail("numbers");
      }
    }
    return out;
  }
  static OrderedJson write(const DrawerAmountMap& v) { return amountsJson(v); }
};

// When an object, every value a number or null (0); any other value gives none.
struct LooseAmounts {
  using type = DrawerAmountMap;
  // Forgiving about the container, strict about its contents: a list or a text in place of the
  // object gives none, but {"Cash": "1500"} fails.
  static std::optional<DrawerAmountMap> read(const FieldInput& in) {
    const QJsonValue v = in.value();
    if (!v.isObject()) return std::nullopt;
    // The object is kept in a named local because toObject() returns by value; begin() and end()
    // must come from the same object for the loop to end properly.
    const QJsonObject map = v.toObject();
    DrawerAmountMap out;
    for (auto it = map.begin(); it != map.end(); ++it) {
      // A null keeps its key, with 0 as the amount. {"Cash": 1500, "Card": null} gives two
      // entries, and cashVarianceOf treats a null "Cash" variance as a recorded 0, not as a
      // missing one.
      if (it.value().isNull()) {
        out.insert(it.key(), 0);
      } else if (it.value().isDouble()) {
        out.insert(it.key(), it.value().toDouble());
      } else {
        in.fail("numbers or null");
      }
    }
    return out;
  }
  static OrderedJson write(const DrawerAmountMap& v) { return amountsJson(v); }
};

// Note value -> count: like LooseAmounts, each count cut towards zero.
struct NoteCounts {
  using type = QMap<QString, int>;
  // Goes through LooseAmounts first, so the same inputs give none or fail, and a null count
  // becomes 0. Only then are the numbers cut: 2.9 becomes 2 and -2.9 becomes -2.
  static std::optional<QMap<QString, int>> read(const FieldInput& in) {
    const auto amounts = LooseAmounts::read(in);
    if (!amounts) return std::nullopt;
    QMap<QString, int> out;
    for (auto it = amounts->begin(); it != amounts->end(); ++it)
      out.insert(it.key(), static_cast<int>(std::trunc(*it)));
    return out;
  }
  // QMap walks its keys in text order, not by value, so the note "1000" is inserted before "500".
  static OrderedJson write(const QMap<QString, int>& v) {
    OrderedJson out = OrderedJson::object();
    for (auto it = v.begin(); it != v.end(); ++it) out.insert(it.key(), it.value());
    return out;
  }
};

// Payment method -> its receipts, each an object.
struct MethodDetails {
  using type = QMap<QString, DrawerMethodDetail>;
  // Only a missing object gives none; an empty one gives an empty map. A method whose value is not
  // an object fails.
  static std::optional<type> read(const FieldInput& in) {
    const auto methods = in.json.optObject(in.key);
    if (!methods) return std::nullopt;
    type out;
    for (auto it = methods->begin(); it != methods->end(); ++it) {
      if (it.value().isObject()) {
        // The mode of the surrounding read is passed on, so each method's receipts are held to the
        // same strictness as the record they sit in.
        out.insert(it.key(), fieldkind::Record<DrawerMethodDetail>::fromObject(it.value().toObject(), in.mode));
      } else {
        in.fail("objects");
      }
    }
    return out;
  }
  // Each entry is written through DrawerMethodDetail's own table, which keeps its keys the same
  // for reading and writing.
  static OrderedJson write(const type& v) {
    OrderedJson out = OrderedJson::object();
    for (auto it = v.begin(); it != v.end(); ++it) out.insert(it.key(), fieldsOf<DrawerMethodDetail>().write(*it));
    return out;
  }
};

// A person given as a record with "fullName", or as a value of its own.
struct PersonName {
  using type = QString;
  // {"fullName": "Ann"} and the plain value "Ann" both give "Ann". An object without "fullName"
  // gives none; its other keys are not tried.
  static std::optional<QString> read(const FieldInput& in) {
    const QJsonValue v = in.value();
    if (v.isObject()) return JsonReader::strict(v.toObject()).optAnyText(QStringLiteral("fullName"));
    return in.json.optAnyText(in.key);
  }
  // Writes the bare name, not a record. Reading that back takes the plain-value path and gives the
  // same name.
  static OrderedJson write(const QString& v) { return v; }
};

using fieldkind::AnyText;
using fieldkind::Flag;
using fieldkind::Number;
using fieldkind::Text;
using fieldkind::Whole;

// Given field by field, because fromJson itself asks for a strict read. The same key can therefore
// differ between records: "isApproved" is forgiving in a history row but strict in
// DrawerEODRecordModel.
constexpr FieldDialect kForgiving{.forgiving = true};

// A map without cash gives 0, so callers cannot tell "no cash listed" from "cash of zero" by this
// result.
double cashOf(const DrawerAmountMap& map) { return map.value(kCash, 0.0); }

// The recorded cash variance wins, even when it disagrees with the counts; the counts are compared
// only when no "Cash" entry was recorded.
double cashVarianceOf(const DrawerAmountMap& variance, const DrawerAmountMap& physical,
                      const DrawerAmountMap& expected) {
  // Looks the entry up instead of using cashOf, whose default of 0 would make a missing variance
  // look like a balanced drawer.
  const auto it = variance.constFind(kCash);
  if (it != variance.constEnd()) return it.value();
  // Counted minus expected, so a shortage is negative: 9800 counted against 10000 expected gives
  // -200, and 10050 gives 50.
  return cashOf(physical) - cashOf(expected);
}

}  // namespace

// ---------------------------------------------------------------------------
// Shifts and business days

const RecordFields<BusinessDayModel>& recordFields(const BusinessDayModel*) {
  using M = BusinessDayModel;
  // The id is looked for under "_id" first and "id" second, the reverse of the shift table. The
  // checkedField rows at the end set no member; they only make a total of the wrong kind fail the
  // read.
  static const RecordFields<M> table{
      field<&M::id, AnyText>("_id", {.alternate = "id"}),
      field<&M::logicalDate, AnyText>("logicalDate"),
      field<&M::sequenceNumber, Whole>("sequenceNumber"),
      field<&M::status, fieldkind::Status<BusinessDayStatus, AnyText>>("status"),
      customField<M>(
          "openedAt",
          [](M& m, const FieldInput& in) {
            // A day without a readable opening time gets the current Sri Lanka time, so two reads
            // of such a reply can differ. The field is marked readAlways because this fallback
            // also has to run when the key is missing.
            m.openedAt = SriLankaTime::read(in).value_or(TimeSyncService::instance().nowSriLanka());
          },
          [](const M& m, unsigned) -> std::optional<OrderedJson> { return SriLankaTime::write(m.openedAt); }, {},
          readAlways),
      field<&M::closedAt, SriLankaTime>("closedAt"),
      field<&M::totalOpeningFloat>("totalOpeningFloat"),
      field<&M::actualCountedTotal>("actualCountedTotal"),
      field<&M::isOverdue>("isOverdue", kForgiving),
      field<&M::durationHours>("durationHours"),
      field<&M::notes, AnyText>("notes"),
      checkedField<M, Number>("totalCashSales"),
      checkedField<M, Number>("totalCashIn"),
      checkedField<M, Number>("totalCashOut"),
      checkedField<M, Number>("totalSafeDrops"),
      checkedField<M, Number>("expectedCashTotal"),
      checkedField<M, Number>("grossDiscrepancy"),
      checkedField<M, Number>("shiftCount"),
      checkedField<M, Number>("openShiftCount"),
  };
  return table;
}

BusinessDayModel BusinessDayModel::fromJson(const QJsonObject& json) {
  return fieldsOf<BusinessDayModel>().strict(json);
}

// The argument's value is not used; its type picks the list of spellings for this enum.
std::span<const StatusSpelling<BusinessDayStatus>> statusSpellings(BusinessDayStatus) {
  using S = BusinessDayStatus;
  // The array must be static, since the returned span only points at it and would dangle with a
  // plain local array.
  static constexpr StatusSpelling<S> kSpellings[] = {
      {S::active, "ACTIVE"}, {S::closing, "CLOSING"}, {S::closed, "CLOSED"}, {S::forcedClosed, "FORCED_CLOSED"}};
  return kSpellings;
}

std::span<const StatusSpelling<ShiftStatus>> statusSpellings(ShiftStatus) {
  using S = ShiftStatus;
  // The shift's spelling is "FORCE_CLOSED", while the business day's is "FORCED_CLOSED". The two
  // lists are not interchangeable.
  static constexpr StatusSpelling<S> kSpellings[] = {
      {S::open, "OPEN"}, {S::closed, "CLOSED"}, {S::forceClosed, "FORCE_CLOSED"}, {S::suspended, "SUSPENDED"}};
  return kSpellings;
}

std::span<const StatusLookRow<ShiftStatus>> statusLooks(ShiftStatus) {
  using S = ShiftStatus;
  // A suspended shift carries the same "Closed" label and neutral role as a closed one, so only
  // the icon tells them apart. The row for other has an empty label, so code that shows it has no
  // text to rely on.
  static constexpr StatusLookRow<S> table[] = {
      {S::open, {"Active", StatusRole::success, LineIcon::clock}},
      {S::closed, {"Closed", StatusRole::neutral, LineIcon::check}},
      {S::forceClosed, {"Force Closed", StatusRole::danger, LineIcon::warning}},
      {S::suspended, {"Closed", StatusRole::neutral, LineIcon::swapArrows}},
      {S::other, {"", StatusRole::neutral, LineIcon::questionCircle}},
  };
  return table;
}

// A day that is being closed still counts as active, until its status moves on to one of the
// closed ones.
bool BusinessDayModel::isActive() const {
  return status == BusinessDayStatus::active || status == BusinessDayStatus::closing;
}

// Includes days closed by force. This is not simply the opposite of isActive: a status outside the
// four named in these two methods makes both false.
bool BusinessDayModel::isClosed() const {
  return status == BusinessDayStatus::closed || status == BusinessDayStatus::forcedClosed;
}

const RecordFields<DrawerShiftModel>& recordFields(const DrawerShiftModel*) {
  using M = DrawerShiftModel;
  // Here "id" comes before "_id". The three amount maps use LooseAmounts, so a null amount becomes
  // 0 and a map of another kind is left out without failing the shift.
  static const RecordFields<M> table{
      field<&M::id, AnyText>("id", {.alternate = "_id"}),
      field<&M::shiftNumber, Whole>("shiftNumber"),
      field<&M::status, fieldkind::Status<ShiftStatus, AnyText>>("status"),
      // The cashier's own name, else the user's name, else the populated user's.
      customField<M>(
          "cashierName",
          [](M& m, const FieldInput& in) {
            // The sources are tried in order and the first one found wins: with "userName" set to
            // "Ann" and a populated user named "Bob", the result is "Ann".
            std::optional<QString> name = in.json.optAnyText(in.key);
            if (!name) name = in.json.optAnyText(QStringLiteral("userName"));
            const QJsonValue user = in.json.value(QStringLiteral("userId"));
            // A plain id in "userId" says nothing about the name, so only a populated user is
            // searched.
            if (!name && user.isObject())
              name = JsonReader::strict(user.toObject()).optAnyText(QStringLiteral("fullName"));
            // When no source has a name, the member keeps the value it had before the read.
            // Writing puts the chosen name under "cashierName", the first source tried on the next
            // read.
            if (name) m.cashierName = *name;
          },
          [](const M& m, unsigned) -> std::optional<OrderedJson> { return m.cashierName; }, {}, readAlways),
      // An id, or a populated user's "_id".
      customField<M>(
          "userId",
          [](M& m, const FieldInput& in) {
            // The same "userId" key that may supply the cashier's name supplies the id here. A
            // populated user without "_id" gives none. Only the id is written back, never the
            // populated user; the name is kept by "cashierName".
            const QJsonValue user = in.value();
            m.userId = user.isObject() ? JsonReader::strict(user.toObject()).optAnyText(QStringLiteral("_id"))
                                       : in.json.optAnyText(in.key);
          },
          [](const M& m, unsigned) -> std::optional<OrderedJson> { return OrderedJson::textOrNull(m.userId); }),
      field<&M::logicalDate, AnyText>("logicalDate"),
      field<&M::openedAt, SriLankaTime>("openedAt"),
      field<&M::closedAt, SriLankaTime>("closedAt"),
      field<&M::openingBalance>("openingBalance"),
      field<&M::suggestedOpeningBalance>("suggestedOpeningBalance"),
      field<&M::openingVariance>("openingVariance"),
      field<&M::cashSalesTotal>("cashSalesTotal"),
      field<&M::cardSalesTotal>("cardSalesTotal"),
      field<&M::bankTransferTotal>("bankTransferTotal"),
      field<&M::safeDropTotal>("safeDropTotal"),
      field<&M::floatTopupTotal>("floatTopupTotal"),
      field<&M::cashExpenseTotal>("cashExpenseTotal"),
      field<&M::cashInTotal>("cashInTotal"),
      field<&M::grnDrawerPayoutTotal>("grnDrawerPayoutTotal"),
      field<&M::physicalCount, LooseAmounts>("physicalCount"),
      field<&M::expectedCount, LooseAmounts>("expectedCount"),
      field<&M::variance, LooseAmounts>("variance"),
      field<&M::handoverAmount>("handoverAmount"),
      field<&M::safeDropAtClose>("safeDropAtClose"),
      field<&M::closingNotes, AnyText>("closingNotes"),
      field<&M::forceCloseReason, AnyText>("forceCloseReason"),
      field<&M::cashDrawerMode, AnyText>("cashDrawerMode"),
      checkedField<M, Number>("chequeTotal"),
      checkedField<M, LooseAmounts>("openingDenominations"),
      checkedField<M, LooseAmounts>("cashDenominations"),
  };
  return table;
}

DrawerShiftModel DrawerShiftModel::fromJson(const QJsonObject& json) {
  return fieldsOf<DrawerShiftModel>().strict(json);
}

// A suspended shift is not open, even though a handover, not a close, brought it there.
bool DrawerShiftModel::isOpen() const { return status == ShiftStatus::open; }

// Says where an event would take a shift, without changing the shift itself. An open shift that is
// handed over becomes suspended; the result is optional because most pairs, such as closing a
// closed shift, have no row in the table.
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

// Letter case does not matter, so "custody" and "Custody" both match. Spaces are not trimmed, and
// an empty mode is not custody.
bool DrawerShiftModel::isCustodyMode() const { return cashDrawerMode.toUpper() == QLatin1String("CUSTODY"); }
double DrawerShiftModel::expectedCash() const { return cashOf(expectedCount); }
double DrawerShiftModel::physicalCash() const { return cashOf(physicalCount); }
// Negative when cash is short. A variance recorded in the reply comes before the difference of the
// two counts.
double DrawerShiftModel::cashVariance() const { return cashVarianceOf(variance, physicalCount, expectedCount); }
// Compares with a tolerance because amounts are doubles, where sums such as 0.1 + 0.2 miss 0.3 by
// a tiny amount. A difference of 0.005 counts as balanced, one of 0.02 does not.
bool DrawerShiftModel::isBalanced() const { return std::abs(cashVariance()) < 0.01; }

const RecordFields<ActiveShiftRunningTotals>& recordFields(const ActiveShiftRunningTotals*) {
  using M = ActiveShiftRunningTotals;
  // Only card sales, bank sales and expected cash are kept. Expected cash is taken from the reply
  // and not worked out from the other totals, which are merely checked.
  static const RecordFields<M> table{
      field<&M::cardSales>("cardSales"),          field<&M::bankSales>("bankSales"),
      field<&M::expectedCash>("expectedCash"),    checkedField<M, Number>("cashSales"),
      checkedField<M, Number>("chequeSales"),     checkedField<M, Number>("safeDropTotal"),
      checkedField<M, Number>("floatTopupTotal"), checkedField<M, Number>("cashExpenseTotal"),
  };
  return table;
}

ActiveShiftRunningTotals ActiveShiftRunningTotals::fromJson(const QJsonObject& json) {
  return fieldsOf<ActiveShiftRunningTotals>().strict(json);
}

const RecordFields<CurrentShiftStatusModel>& recordFields(const CurrentShiftStatusModel*) {
  using M = CurrentShiftStatusModel;
  // Only the flag is forgiving here. The nested records and the suggested balance stay under the
  // strict rules, so a wrong kind in them is not passed over.
  static const RecordFields<M> table{
      field<&M::hasActiveShift>("hasActiveShift", kForgiving),
      field<&M::activeBusinessDay>("activeBusinessDay"),
      field<&M::shift>("shift"),
      field<&M::runningTotals>("runningTotals"),
      field<&M::suggestedOpeningBalance>("suggestedOpeningBalance"),
      field<&M::lastClosedShift>("lastClosedShift"),
      field<&M::otherActiveShift>("otherActiveShift"),
  };
  return table;
}

CurrentShiftStatusModel CurrentShiftStatusModel::fromJson(const QJsonObject& json) {
  return fieldsOf<CurrentShiftStatusModel>().strict(json);
}

// ---------------------------------------------------------------------------
// The drawer day

const RecordFields<DrawerMethodDetail>& recordFields(const DrawerMethodDetail*) {
  using M = DrawerMethodDetail;
  // Used for each entry that MethodDetails reads. The total comes from the reply as it is and is
  // not compared with the sum of invoices, repairs and pos.
  static const RecordFields<M> table{
      field<&M::invoices>("invoices"), field<&M::repairs>("repairs"),    field<&M::pos>("pos"),
      field<&M::total>("total"),       field<&M::count, Whole>("count"),
  };
  return table;
}

DrawerMethodDetail DrawerMethodDetail::fromJson(const QJsonObject& json) {
  return fieldsOf<DrawerMethodDetail>().strict(json);
}

const RecordFields<DrawerTransactionModel>& recordFields(const DrawerTransactionModel*) {
  using M = DrawerTransactionModel;
  // The texts name no kind of their own, so unlike the AnyText fields of shifts and days they do
  // not accept a number in place of a text.
  static const RecordFields<M> table{
      field<&M::type>("type"),
      field<&M::documentId>("documentId"),
      field<&M::documentNumber>("documentNumber"),
      field<&M::customerName>("customerName"),
      field<&M::amountReceived>("amountReceived"),
      field<&M::paymentMethod>("paymentMethod"),
      field<&M::recordedBy>("recordedBy"),
      field<&M::isDeferred>("isDeferred"),
  };
  return table;
}

DrawerTransactionModel DrawerTransactionModel::fromJson(const QJsonObject& json) {
  return fieldsOf<DrawerTransactionModel>().strict(json);
}

const RecordFields<DeferredTransactionModel>& recordFields(const DeferredTransactionModel*) {
  using M = DeferredTransactionModel;
  // Days late are read from the reply, not counted from the issue date, so they are present even
  // when that date cannot be read. The recorder is checked but not kept, unlike in
  // DrawerTransactionModel.
  static const RecordFields<M> table{
      field<&M::type>("type"),
      field<&M::documentId>("documentId"),
      field<&M::documentNumber>("documentNumber"),
      field<&M::customerName>("customerName"),
      field<&M::amountReceived>("amountReceived"),
      field<&M::documentIssueDate, SriLankaTime>("documentIssueDate"),
      field<&M::daysLate, Whole>("daysLate"),
      field<&M::paymentMethod>("paymentMethod"),
      checkedField<M, Text>("recordedBy"),
  };
  return table;
}

DeferredTransactionModel DeferredTransactionModel::fromJson(const QJsonObject& json) {
  return fieldsOf<DeferredTransactionModel>().strict(json);
}

const RecordFields<DrawerEventModel>& recordFields(const DrawerEventModel*) {
  using M = DrawerEventModel;
  // The id may come under "id" or, failing that, "_id".
  static const RecordFields<M> table{
      field<&M::id>("id", {.alternate = "_id"}),
      field<&M::type>("type"),
      field<&M::amount>("amount"),
      field<&M::reason>("reason"),
      field<&M::recordedBy>("recordedBy"),
      customField<M>(
          "createdAt",
          [](M& m, const FieldInput& in) {
            const auto created = SriLankaTime::read(in);
            // An event without a readable time is dated to the moment of reading. The clock is
            // asked only in that case, whereas the value_or call for openedAt asks it on each
            // read.
            m.createdAt = created ? *created : TimeSyncService::instance().nowSriLanka();
          },
          [](const M& m, unsigned) -> std::optional<OrderedJson> { return SriLankaTime::write(m.createdAt); }, {},
          readAlways),
  };
  return table;
}

DrawerEventModel DrawerEventModel::fromJson(const QJsonObject& json) {
  return fieldsOf<DrawerEventModel>().strict(json);
}

const RecordFields<DrawerExpenseModel>& recordFields(const DrawerExpenseModel*) {
  using M = DrawerExpenseModel;
  // Only the id ends up in the record. Code that needs an expense's title or amount must first
  // turn its checkedField row into a kept field.
  static const RecordFields<M> table{
      field<&M::id>("id"),
      checkedField<M, Text>("title"),
      checkedField<M, Text>("recordedBy"),
      checkedField<M, Number>("amount"),
  };
  return table;
}

DrawerExpenseModel DrawerExpenseModel::fromJson(const QJsonObject& json) {
  return fieldsOf<DrawerExpenseModel>().strict(json);
}

const RecordFields<DrawerEODRecordModel>& recordFields(const DrawerEODRecordModel*) {
  using M = DrawerEODRecordModel;
  // The maps use the strict Amounts kind, so a null amount fails this record, while the same null
  // in a history row reads as 0. Its flags are strict as well.
  static const RecordFields<M> table{
      field<&M::savedBy>("savedBy"),
      field<&M::physicalCount, Amounts>("physicalCount"),
      field<&M::variance, Amounts>("variance"),
      field<&M::cashDenominations, Amounts>("cashDenominations"),
      field<&M::notes>("notes"),
      field<&M::wasBlindCount>("wasBlindCount"),
      field<&M::isApproved>("isApproved"),
      field<&M::approvedBy>("approvedBy"),
      field<&M::approvedAt, SriLankaTime>("approvedAt"),
      checkedField<M, Amounts>("expectedCount"),
  };
  return table;
}

DrawerEODRecordModel DrawerEODRecordModel::fromJson(const QJsonObject& json) {
  return fieldsOf<DrawerEODRecordModel>().strict(json);
}

const RecordFields<TodayDrawerModel>& recordFields(const TodayDrawerModel*) {
  using M = TodayDrawerModel;
  // The totals are stored as the reply gives them, with no cross-check against the lists of
  // transactions and events. The cash expenses are read through their own table only to check
  // them; the list itself is not kept.
  static const RecordFields<M> table{
      field<&M::byMethod, MethodDetails>("byMethod"),
      field<&M::drawerDate>("drawerDate"),
      field<&M::totalReceivedToday>("totalReceivedToday"),
      checkedField<M, Number>("invoiceTotal"),
      checkedField<M, Number>("repairTotal"),
      checkedField<M, Number>("todaySalesReceived"),
      checkedField<M, Number>("deferredReceived"),
      field<&M::deferredTransactions>("deferredTransactions"),
      field<&M::transactions>("transactions"),
      field<&M::suggestedOpeningBalance>("suggestedOpeningBalance"),
      field<&M::openingBalance>("openingBalance"),
      field<&M::openingBalanceConfirmed>("openingBalanceConfirmed"),
      checkedField<M, Number>("openingVariance"),
      checkedField<M, Text>("openingBalanceSetBy"),
      field<&M::grnCashOut>("grnCashOut"),
      field<&M::expenseCashOut>("expenseCashOut"),
      field<&M::miscCashOut>("miscCashOut"),
      field<&M::safeDropTotal>("safeDropTotal"),
      field<&M::floatTopupTotal>("floatTopupTotal"),
      checkedField<M, Number>("totalCashOut"),
      field<&M::drawerEvents>("drawerEvents"),
      checkedField<M, fieldkind::ListOf<DrawerExpenseModel>>("cashExpenses"),
      field<&M::eodRecord>("eodRecord"),
      field<&M::pendingChequesTotal>("pendingChequesTotal"),
      field<&M::pendingChequesCount, Whole>("pendingChequesCount"),
      field<&M::shiftsToday>("shiftsToday"),
  };
  return table;
}

TodayDrawerModel TodayDrawerModel::fromJson(const QJsonObject& json) {
  return fieldsOf<TodayDrawerModel>().strict(json);
}

const RecordFields<DrawerWeeklyChartItem>& recordFields(const DrawerWeeklyChartItem*) {
  using M = DrawerWeeklyChartItem;
  // Expected and physical amounts are kept side by side, with no difference worked out here.
  static const RecordFields<M> table{
      field<&M::date>("date"),         field<&M::dayName>("dayName"),       field<&M::expected>("expected"),
      field<&M::physical>("physical"), field<&M::reconciled>("reconciled"),
  };
  return table;
}

DrawerWeeklyChartItem DrawerWeeklyChartItem::fromJson(const QJsonObject& json) {
  return fieldsOf<DrawerWeeklyChartItem>().strict(json);
}

const RecordFields<BranchDrawerSummaryItem>& recordFields(const BranchDrawerSummaryItem*) {
  using M = BranchDrawerSummaryItem;
  // Ids and names take any value's text and the three flags are forgiving, but the amounts are
  // not, so a balance of the wrong kind still fails the branch.
  static const RecordFields<M> table{
      field<&M::locationId, AnyText>("locationId"),      field<&M::locationName, AnyText>("locationName"),
      field<&M::isDefault>("isDefault", kForgiving),     field<&M::openingBalance>("openingBalance"),
      field<&M::totalCashReceived>("totalCashReceived"), field<&M::totalCashOut>("totalCashOut"),
      field<&M::expectedCash>("expectedCash"),           field<&M::isReconciled>("isReconciled", kForgiving),
      field<&M::isApproved>("isApproved", kForgiving),   field<&M::variance>("variance"),
  };
  return table;
}

BranchDrawerSummaryItem BranchDrawerSummaryItem::fromJson(const QJsonObject& json) {
  return fieldsOf<BranchDrawerSummaryItem>().strict(json);
}

const RecordFields<DrawerEODHistoryItem>& recordFields(const DrawerEODHistoryItem*) {
  using M = DrawerEODHistoryItem;
  // More forgiving than the day's own end-of-day record: null amounts read as 0, flags of another
  // kind count as absent, and people may be given as records or as plain names.
  static const RecordFields<M> table{
      field<&M::id, AnyText>("_id"),
      field<&M::drawerDate, AnyText>("drawerDate"),
      // An id, or a populated branch with its "_id" and "name".
      customField<M>(
          "locationId",
          [](M& m, const FieldInput& in) {
            const QJsonValue location = in.value();
            if (location.isObject()) {
              // Id and name are read independently, so a populated branch that lacks one of them
              // still supplies the other.
              const JsonReader l = JsonReader::strict(location.toObject());
              m.locationId = l.optAnyText(QStringLiteral("_id"));
              m.locationName = l.optAnyText(QStringLiteral("name"));
            } else {
              // A bare id says nothing about the branch's name, so locationName is left untouched.
              m.locationId = in.json.optAnyText(in.key);
            }
          },
          [](const M& m, unsigned) -> std::optional<OrderedJson> {
            // The name decides the written form. {"_id": "7", "name": "Main"} is written as an
            // object again, while a branch without a name shrinks to its bare id, or to null when
            // there is no id either.
            if (!m.locationName) return OrderedJson::textOrNull(m.locationId);
            OrderedJson location = OrderedJson::object();
            // The id stays in the object even when there is none, as a null, so both keys are
            // present in this form.
            location.insert(QStringLiteral("_id"), OrderedJson::textOrNull(m.locationId));
            location.insert(QStringLiteral("name"), *m.locationName);
            return location;
          }),
      field<&M::physicalCount, LooseAmounts>("physicalCount"),
      field<&M::expectedCount, LooseAmounts>("expectedCount"),
      field<&M::variance, LooseAmounts>("variance"),
      field<&M::cashDenominations, LooseAmounts>("cashDenominations"),
      field<&M::notes, AnyText>("notes"),
      field<&M::wasBlindCount>("wasBlindCount", kForgiving),
      field<&M::isApproved>("isApproved", kForgiving),
      field<&M::savedBy, PersonName>("savedBy"),
      field<&M::approvedBy, PersonName>("approvedBy"),
      field<&M::isShift>("isShift", kForgiving),
      field<&M::shiftNumber, Whole>("shiftNumber"),
      checkedField<M, Number>("openingBalance"),
      checkedField<M, Number>("suggestedOpeningBalance"),
      checkedField<M, Number>("openingVariance"),
      checkedField<M, Number>("grnDrawerPayoutTotal"),
  };
  return table;
}

DrawerEODHistoryItem DrawerEODHistoryItem::fromJson(const QJsonObject& json) {
  return fieldsOf<DrawerEODHistoryItem>().strict(json);
}

// Gives 0 when the row lists no cash count, as expectedCash does for its own map.
double DrawerEODHistoryItem::physicalCash() const { return cashOf(physicalCount); }
double DrawerEODHistoryItem::expectedCash() const { return cashOf(expectedCount); }
// Follows the same rule as a shift's variance, so a shift and a history row with equal maps give
// the same figure.
double DrawerEODHistoryItem::cashVariance() const { return cashVarianceOf(variance, physicalCount, expectedCount); }
// The tolerance is ten times tighter than the shift's 0.01: a difference of 0.005 is balanced for
// a shift but not for a history row.
bool DrawerEODHistoryItem::isBalanced() const { return std::abs(cashVariance()) < 0.001; }

// ---------------------------------------------------------------------------
// Session detail

const RecordFields<CashFlowSummary>& recordFields(const CashFlowSummary*) {
  using M = CashFlowSummary;
  // Totals, expected cash and variance are all the reply's own figures. Nothing is recomputed, so
  // they need not agree with each other exactly.
  static const RecordFields<M> table{
      field<&M::openingBalance>("openingBalance"),   field<&M::cashSalesTotal>("cashSalesTotal"),
      field<&M::floatTopupTotal>("floatTopupTotal"), field<&M::grnCashOut>("grnCashOut"),
      field<&M::expenseCashOut>("expenseCashOut"),   checkedField<M, Number>("miscCashOut"),
      field<&M::safeDropTotal>("safeDropTotal"),     field<&M::totalCashIn>("totalCashIn"),
      field<&M::totalCashOut>("totalCashOut"),       field<&M::expectedCash>("expectedCash"),
      field<&M::physicalCash>("physicalCash"),       field<&M::variance>("variance"),
  };
  return table;
}

CashFlowSummary CashFlowSummary::fromJson(const QJsonObject& json) { return fieldsOf<CashFlowSummary>().strict(json); }

const RecordFields<SessionCashTransaction>& recordFields(const SessionCashTransaction*) {
  using M = SessionCashTransaction;
  // The document id takes any value's text, while in DrawerTransactionModel it does not. A time
  // that cannot be read leaves the entry without one and does not fail it.
  static const RecordFields<M> table{
      field<&M::type>("type"),
      field<&M::documentId, AnyText>("documentId"),
      field<&M::documentNumber>("documentNumber"),
      field<&M::customerName>("customerName"),
      field<&M::amount>("amount"),
      field<&M::time, SriLankaTime>("time"),
      field<&M::recordedBy>("recordedBy"),
  };
  return table;
}

SessionCashTransaction SessionCashTransaction::fromJson(const QJsonObject& json) {
  return fieldsOf<SessionCashTransaction>().strict(json);
}

const RecordFields<SessionCashOut>& recordFields(const SessionCashOut*) {
  using M = SessionCashOut;
  // The same layout as a cash transaction, except that a label takes the place of the customer's
  // name.
  static const RecordFields<M> table{
      field<&M::type>("type"),
      field<&M::documentId, AnyText>("documentId"),
      field<&M::documentNumber>("documentNumber"),
      field<&M::label>("label"),
      field<&M::amount>("amount"),
      field<&M::time, SriLankaTime>("time"),
      field<&M::recordedBy>("recordedBy"),
  };
  return table;
}

SessionCashOut SessionCashOut::fromJson(const QJsonObject& json) { return fieldsOf<SessionCashOut>().strict(json); }

const RecordFields<SessionEODInfo>& recordFields(const SessionEODInfo*) {
  using M = SessionEODInfo;
  // The two people are not read with PersonName, so the "fullName" of a populated record is not
  // looked up here as it is in a history row.
  static const RecordFields<M> table{
      field<&M::savedBy>("savedBy"),
      field<&M::approvedBy>("approvedBy"),
      field<&M::isApproved>("isApproved", kForgiving),
      field<&M::wasBlindCount>("wasBlindCount", kForgiving),
      field<&M::notes>("notes"),
  };
  return table;
}

SessionEODInfo SessionEODInfo::fromJson(const QJsonObject& json) { return fieldsOf<SessionEODInfo>().strict(json); }

const RecordFields<CashDrawerSessionDetail>& recordFields(const CashDrawerSessionDetail*) {
  using M = CashDrawerSessionDetail;
  // The note counts are cut to whole numbers on reading. The three nested sections at the end are
  // forgiving: one of another kind is treated as absent, so the rest of the session can still be
  // shown.
  static const RecordFields<M> table{
      field<&M::denominations, NoteCounts>("denominations"),
      field<&M::transactions, fieldkind::FilteredListOf<SessionCashTransaction>>("transactions"),
      field<&M::cashOuts, fieldkind::FilteredListOf<SessionCashOut>>("cashOuts"),
      field<&M::shifts, fieldkind::FilteredListOf<DrawerShiftModel>>("shifts"),
      field<&M::isShift>("isShift", kForgiving),
      field<&M::shiftNumber, Whole>("shiftNumber"),
      checkedField<M, Text>("shiftStatus"),
      field<&M::cashierName>("cashierName"),
      field<&M::drawerDate>("drawerDate"),
      field<&M::locationName>("locationName"),
      field<&M::closedAt, SriLankaTime>("closedAt"),
      field<&M::cashFlow>("cashFlow", kForgiving),
      field<&M::byMethod>("byMethod", kForgiving),
      field<&M::eodInfo>("eodInfo", kForgiving),
  };
  return table;
}

// One call reads the whole session. Its shifts go through the same table as a shift read alone, so
// their names, ids and cash variance follow the same rules.
CashDrawerSessionDetail CashDrawerSessionDetail::fromJson(const QJsonObject& json) {
  return fieldsOf<CashDrawerSessionDetail>().strict(json);
}
