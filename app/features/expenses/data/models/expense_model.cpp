/*
 * Turns expense replies into records, and a new expense into its request body, through one static
 * field table per record type. Each fromJson runs its table's strict read and toJson the table's
 * write, so a key's name, its kind and the cases where it is left out are set in the table row.
 * Keys that need more than a plain copy go through the small readers above the tables: the date
 * with its fallback, and the names inside a populated bank account or branch. Some rows only check
 * a key that no member keeps.
 */
#include "features/expenses/data/models/expense_model.h"

#include "features/expenses/data/models/expense_fields.h"

#include "core/services/time_sync_service.h"

namespace {

// A text read as its text form (JsonReader::textOf), none when absent.
QString expenseTextOf(const QJsonObject& o, const char* key) {
  const QJsonValue v = o.value(QLatin1String(key));
  // A missing key and an explicit null both end here, so callers need to test only for an empty
  // text.
  if (v.isUndefined() || v.isNull()) return {};
  return JsonReader::textOf(v);
}

void readExpenseDate(ExpenseModel& e, const FieldInput& in) {
  const std::optional<QString> text = in.json.optText(in.key);
  std::optional<QDateTime> at = text ? JsonReader::parseAsSent(*text) : std::nullopt;
  // An absent date and an unreadable one both take the synced clock's time, so two reads of the
  // same dateless reply can give records that compare unequal.
  e.expenseDate = at ? *at : TimeSyncService::instance().now();
}

void readExpenseBankLabel(ExpenseModel& e, const FieldInput& in) {
  const QJsonValue v = in.value();
  // A plain id leaves the label unset. An object always sets it, though to an empty text when the
  // account holds no names.
  if (v.isObject()) e.bankAccountLabel = ExpenseModel::bankLabelOf(v.toObject());
}

void readExpenseLocationName(ExpenseModel& e, const FieldInput& in) {
  const QJsonValue v = in.value();
  if (v.isObject()) e.locationName = expenseTextOf(v.toObject(), "name");
}

// Checks without storing, hence the unnamed record. With {"Rent": 1200, "Other": "50"} the entry
// "Rent" passes and "Other" reaches fail; a null entry fails too. An absent object is accepted.
void readExpenseCategoryTotals(ExpenseSummaryModel&, const FieldInput& in) {
  const std::optional<QJsonObject> totals = in.json.optObject(in.key);
  if (!totals) return;
  for (auto it = totals->begin(); it != totals->end(); ++it) {
    if (!it.value().isDouble()) in.fail("an object of numbers");
  }
}

// Leaves a key out of the written body both when the value is unset and when it is an empty text;
// createdBy and businessId pass omitNone alone.
constexpr unsigned kExpenseOptional = omitNone | omitEmpty;

}  // namespace

QStringList ExpenseVocabulary::categories() {
  return {QStringLiteral("Salaries"),  QStringLiteral("Rent"),        QStringLiteral("Utilities"),
          QStringLiteral("Marketing"), QStringLiteral("Equipment"),   QStringLiteral("Transport"),
          QStringLiteral("Inventory"), QStringLiteral("Maintenance"), QStringLiteral("Other")};
}

QStringList ExpenseVocabulary::paymentMethods() {
  return {kCash, kCard, QStringLiteral("Cheque"), kBankTransfer, QStringLiteral("Other")};
}

// The pointer only picks the overload by record type and is not read. The table is built on the
// first call and lives until the program ends, so the returned reference stays valid.
const RecordFields<ExpenseModel>& recordFields(const ExpenseModel*) {
  using M = ExpenseModel;
  // bankAccountId and locationId each have two rows on one key: the first takes the id, the second
  // the display text when the value is an object. Keep both rows when renaming such a key.
  // createdAt is checked as text but has no member to go to.
  static const RecordFields<M> table{
      field<&M::id>("_id", {.alternate = "id"}, omitEmpty),
      field<&M::title>("title"),
      field<&M::category>("category"),
      field<&M::amount>("amount"),
      fieldReadBy<&M::expenseDate, fieldkind::Instant>("expenseDate", &readExpenseDate, {}, readAlways),
      field<&M::notes>("notes"),
      field<&M::createdBy, fieldkind::IdOf>("createdBy", kAny, omitNone),
      field<&M::businessId, fieldkind::IdOf>("businessId", kAny, omitNone),
      field<&M::paymentMethod>("paymentMethod"),
      field<&M::cashSource, fieldkind::AnyText>("cashSource", {}, kExpenseOptional),
      field<&M::bankAccountId, fieldkind::IdOf>("bankAccountId", kAny, kExpenseOptional),
      customField<M>("bankAccountId", &readExpenseBankLabel),
      field<&M::locationId, fieldkind::IdOf>("locationId", kAny, kExpenseOptional),
      customField<M>("locationId", &readExpenseLocationName),
      checkedField<M, fieldkind::Text>("createdAt"),
  };
  return table;
}

const RecordFields<ExpenseSummaryModel>& recordFields(const ExpenseSummaryModel*) {
  using M = ExpenseSummaryModel;
  static const RecordFields<M> table{
      field<&M::total>("total"),
      customField<M>("byCategory", &readExpenseCategoryTotals),
  };
  return table;
}

const RecordFields<ExpenseTrendModel>& recordFields(const ExpenseTrendModel*) {
  using M = ExpenseTrendModel;
  // The year must be a number when the reply is read, yet the record has no member for it.
  static const RecordFields<M> table{
      field<&M::label>("label"),
      field<&M::amount>("amount"),
      checkedField<M, fieldkind::Number>("year"),
  };
  return table;
}

const RecordFields<ExpenseAnalyticsModel>& recordFields(const ExpenseAnalyticsModel*) {
  using M = ExpenseAnalyticsModel;
  // The two lists are read through the tables of their own element types, so a change to the trend
  // table also alters what an analytics reply may hold. period is checked and not kept.
  static const RecordFields<M> table{
      field<&M::trendTitle>("trendTitle"),
      field<&M::totalExpenses>("totalExpenses"),
      field<&M::transactionCount, fieldkind::Truncated>("transactionCount"),
      field<&M::byCategory, fieldkind::ListOf<PLExpenseCategoryModel>>("byCategory"),
      field<&M::trend, fieldkind::ListOf<ExpenseTrendModel>>("trend"),
      checkedField<M, fieldkind::Text>("period"),
  };
  return table;
}

ExpenseModel ExpenseModel::fromJson(const QJsonObject& json) { return fieldsOf<ExpenseModel>().strict(json); }

OrderedJson ExpenseModel::toJson() const { return fieldsOf<ExpenseModel>().write(*this); }

// "Bank A" with number "123" gives "Bank A (123)", and "Bank A" without a number stays "Bank A".
// Without a bank name the number is not used at all.
QString ExpenseModel::bankLabelOf(const QJsonObject& account) {
  const QString bank = expenseTextOf(account, "bankName");
  if (bank.isEmpty()) return expenseTextOf(account, "accountName");
  const QString number = expenseTextOf(account, "accountNumber");
  return number.isEmpty() ? bank : bank + QStringLiteral(" (") + number + QLatin1Char(')');
}

ExpenseSummaryModel ExpenseSummaryModel::fromJson(const QJsonObject& json) {
  return fieldsOf<ExpenseSummaryModel>().strict(json);
}

ExpenseTrendModel ExpenseTrendModel::fromJson(const QJsonObject& json) {
  return fieldsOf<ExpenseTrendModel>().strict(json);
}

ExpenseAnalyticsModel ExpenseAnalyticsModel::fromJson(const QJsonObject& json) {
  return fieldsOf<ExpenseAnalyticsModel>().strict(json);
}
