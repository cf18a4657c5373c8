/*
 * Maps the profit-and-loss reply to its structs through one table of key and member rows per
 * record type. Each fromJson hands its object to the strict reader of its own type, and
 * PLOverviewModel's table names the other records as nested members, so one call on the outer
 * object fills the whole report. The tables are built on first use, then shared and never changed.
 * Supporting a new key takes a member in the struct and a row in that struct's table.
 */
#include "features/analytics/data/models/pl_overview_model.h"

#include "features/analytics/data/models/analytics_fields.h"

#include <vector>

namespace {

// The five counts the invoice, point-of-sale and repair blocks share.
template <class R>
std::vector<Field<R>> plOverviewCounts() {
  // Works for a record type that has these five int members under these names. The member is
  // `voided` because `void` is a C++ keyword, while the JSON key stays "void".
  return {
      field<&R::total, fieldkind::Truncated>("total"),   field<&R::paid, fieldkind::Truncated>("paid"),
      field<&R::unpaid, fieldkind::Truncated>("unpaid"), field<&R::partial, fieldkind::Truncated>("partial"),
      field<&R::voided, fieldkind::Truncated>("void"),
  };
}

}  // namespace

// The pointer parameter is unnamed and never read: its type alone picks the overload, so a null
// pointer of the right type is enough.
const RecordFields<PLSummaryModel>& recordFields(const PLSummaryModel*) {
  using S = PLSummaryModel;
  // A function-local static is built once, on the first call, and lives to the end of the program,
  // so the returned reference stays valid. The amounts carry no Truncated mark and keep their
  // fractions, as in a profitMargin of 12.5.
  static const RecordFields<S> table{
      field<&S::totalRevenue>("totalRevenue"),
      field<&S::totalReceived>("totalReceived"),
      field<&S::totalOutstanding>("totalOutstanding"),
      field<&S::totalRefunded>("totalRefunded"),
      field<&S::totalExpenses>("totalExpenses"),
      field<&S::totalOutsourcedCost>("totalOutsourcedCost"),
      field<&S::totalProductCost>("totalProductCost"),
      field<&S::netProfit>("netProfit"),
      field<&S::profitMargin>("profitMargin"),
      field<&S::repairRevenue>("repairRevenue"),
      field<&S::repairReceived>("repairReceived"),
      field<&S::repairOutstanding>("repairOutstanding"),
      field<&S::generalRevenue>("generalRevenue"),
      field<&S::posRevenue>("posRevenue"),
      field<&S::inventoryRevenue>("inventoryRevenue"),
      field<&S::inventoryReceived>("inventoryReceived"),
      field<&S::inventoryOutstanding>("inventoryOutstanding"),
      field<&S::serviceRevenue>("serviceRevenue"),
      field<&S::serviceReceived>("serviceReceived"),
      field<&S::serviceOutstanding>("serviceOutstanding"),
      field<&S::notSavedItemRevenue>("notSavedItemRevenue"),
      field<&S::notSavedItemReceived>("notSavedItemReceived"),
      field<&S::notSavedItemOutstanding>("notSavedItemOutstanding"),
      field<&S::totalTaxBilled>("totalTaxBilled"),
      field<&S::totalTaxCollected>("totalTaxCollected"),
      field<&S::startDate>("startDate", {}, omitNone),
      field<&S::endDate>("endDate", {}, omitNone),
  };
  return table;
}

const RecordFields<PLInvoiceStatsModel>& recordFields(const PLInvoiceStatsModel*) {
  // The point-of-sale block is read through this table too, since `pos` has the same type as
  // `invoices`; a row changed here changes both.
  static const RecordFields<PLInvoiceStatsModel> table{plOverviewCounts<PLInvoiceStatsModel>()};
  return table;
}

const RecordFields<PLRepairStatsModel>& recordFields(const PLRepairStatsModel*) {
  // Same rows as the invoice table, but the member pointers belong to another struct, so the
  // helper is instantiated again for this type.
  static const RecordFields<PLRepairStatsModel> table{plOverviewCounts<PLRepairStatsModel>()};
  return table;
}

const RecordFields<PLExpenseStatsModel>& recordFields(const PLExpenseStatsModel*) {
  using E = PLExpenseStatsModel;
  // `byCategory` is a list of records with a type of their own, so this table covers just the
  // total and the list's key, not the keys inside an entry.
  static const RecordFields<E> table{
      field<&E::totalAmount>("totalAmount"),
      field<&E::byCategory>("byCategory"),
  };
  return table;
}

const RecordFields<PLQuotationStatsModel>& recordFields(const PLQuotationStatsModel*) {
  using Q = PLQuotationStatsModel;
  // The three counts are cut to whole numbers while the value and the rate stay doubles: an
  // accepted count of 4.9 reads as 4, a conversionRate of 40.5 stays 40.5.
  static const RecordFields<Q> table{
      field<&Q::total, fieldkind::Truncated>("total"), field<&Q::accepted, fieldkind::Truncated>("accepted"),
      field<&Q::draft, fieldkind::Truncated>("draft"), field<&Q::acceptedValue>("acceptedValue"),
      field<&Q::conversionRate>("conversionRate"),
  };
  return table;
}

const RecordFields<PLMonthlyTrendModel>& recordFields(const PLMonthlyTrendModel*) {
  using M = PLMonthlyTrendModel;
  static const RecordFields<M> table{
      field<&M::month>("month"),
      field<&M::revenue>("revenue"),
      field<&M::expenses>("expenses"),
      field<&M::receipts>("receipts"),
      field<&M::productCost>("productCost"),
      field<&M::outsourceCost>("outsourceCost"),
      field<&M::profit>("profit"),
      field<&M::invoiceRevenue>("invoiceRevenue"),
      field<&M::posRevenue>("posRevenue"),
      field<&M::repairRevenue>("repairRevenue"),
      field<&M::startDate>("startDate", {}, omitNone),
      field<&M::endDate>("endDate", {}, omitNone),
  };
  return table;
}

const RecordFields<PLOverviewModel>& recordFields(const PLOverviewModel*) {
  using O = PLOverviewModel;
  // Without a "trendTitle" key the title keeps the struct's default text. The dates here are
  // separate from those in the summary and in the trend steps; none is filled from another.
  static const RecordFields<O> table{
      field<&O::startDate>("startDate", {}, omitNone),
      field<&O::endDate>("endDate", {}, omitNone),
      field<&O::trendTitle>("trendTitle"),
      field<&O::summary>("summary"),
      field<&O::invoices>("invoices"),
      field<&O::pos>("pos"),
      field<&O::repairs>("repairs"),
      field<&O::expenses>("expenses"),
      field<&O::quotations>("quotations"),
      field<&O::monthlyTrend>("monthlyTrend"),
  };
  return table;
}

PLSummaryModel PLSummaryModel::fromJson(const QJsonObject& json) { return fieldsOf<PLSummaryModel>().strict(json); }
PLInvoiceStatsModel PLInvoiceStatsModel::fromJson(const QJsonObject& json) {
  return fieldsOf<PLInvoiceStatsModel>().strict(json);
}
PLRepairStatsModel PLRepairStatsModel::fromJson(const QJsonObject& json) {
  return fieldsOf<PLRepairStatsModel>().strict(json);
}
PLExpenseStatsModel PLExpenseStatsModel::fromJson(const QJsonObject& json) {
  return fieldsOf<PLExpenseStatsModel>().strict(json);
}
PLQuotationStatsModel PLQuotationStatsModel::fromJson(const QJsonObject& json) {
  return fieldsOf<PLQuotationStatsModel>().strict(json);
}
PLMonthlyTrendModel PLMonthlyTrendModel::fromJson(const QJsonObject& json) {
  return fieldsOf<PLMonthlyTrendModel>().strict(json);
}
PLOverviewModel PLOverviewModel::fromJson(const QJsonObject& json) { return fieldsOf<PLOverviewModel>().strict(json); }
