#include "features/dashboard/data/models/dashboard_data_model.h"

#include "core/utils/json_reader.h"

#include <QJsonArray>

namespace {

// A member record's object: the value when it is an object, else an empty one.
QJsonObject memberOf(const JsonReader& json, const QString& key) {
  const QJsonValue value = json.value(key);
  return value.isObject() ? value.toObject() : QJsonObject{};
}

// The object entries of a list, in order; entries of another kind are skipped.
// A value that is neither absent, null nor a list fails the read.
QList<QJsonObject> entriesOf(const JsonReader& json, const QString& key) {
  QList<QJsonObject> out;
  const std::optional<QJsonArray> list = json.optArray(key);
  if (!list) return out;
  for (const QJsonValue& entry : *list) {
    if (entry.isObject()) out.append(entry.toObject());
  }
  return out;
}

int countOf(const JsonReader& json, const QString& key) { return static_cast<int>(json.truncated(key)); }

template <class Sales>
void readSales(const JsonReader& json, Sales& s) {
  s.sales = json.number(QStringLiteral("sales"));
  s.receipts = json.number(QStringLiteral("receipts"));
  s.expenses = json.number(QStringLiteral("expenses"));
  s.productCost = json.number(QStringLiteral("productCost"));
  s.outsourceCost = json.number(QStringLiteral("outsourceCost"));
  s.netProfit =
      json.optNumber(QStringLiteral("netProfit")).value_or(s.sales - s.expenses - s.productCost - s.outsourceCost);
  s.startDate = json.optText(QStringLiteral("startDate"));
  s.endDate = json.optText(QStringLiteral("endDate"));
}

template <class Stats>
Stats invoiceLikeStats(const QJsonObject& object) {
  const JsonReader json = JsonReader::strict(object);
  Stats s;
  s.totalCount = countOf(json, QStringLiteral("totalCount"));
  s.paidCount = countOf(json, QStringLiteral("paidCount"));
  s.unpaidCount = countOf(json, QStringLiteral("unpaidCount"));
  s.partialCount = countOf(json, QStringLiteral("partialCount"));
  s.voidCount = countOf(json, QStringLiteral("voidCount"));
  return s;
}

}  // namespace

DashboardMetricsModel DashboardMetricsModel::fromJson(const QJsonObject& object) {
  const JsonReader json = JsonReader::strict(object);
  DashboardMetricsModel m;
  m.totalRevenue = json.number(QStringLiteral("totalRevenue"));
  m.totalOutstanding = json.number(QStringLiteral("totalOutstanding"));
  m.totalReceived = json.number(QStringLiteral("totalReceived"));
  m.totalDraftValue = json.number(QStringLiteral("totalDraftValue"));
  m.thisMonthRevenue = json.number(QStringLiteral("thisMonthRevenue"));
  m.thisMonthReceived = json.number(QStringLiteral("thisMonthReceived"));
  m.thisMonthOutstanding = json.number(QStringLiteral("thisMonthOutstanding"));
  m.thisMonthOutstandingPercent = json.number(QStringLiteral("thisMonthOutstandingPercent"));
  m.thisMonthExpenses = json.number(QStringLiteral("thisMonthExpenses"));
  m.thisMonthProductCost = json.number(QStringLiteral("thisMonthProductCost"));
  m.thisMonthOutsourceCost = json.number(QStringLiteral("thisMonthOutsourceCost"));
  m.thisMonthNetProfit = json.number(QStringLiteral("thisMonthNetProfit"));
  m.thisMonthProfitMargin = json.number(QStringLiteral("thisMonthProfitMargin"));
  m.salesGrowthPercent = json.number(QStringLiteral("salesGrowthPercent"));
  m.collectedGrowthPercent = json.number(QStringLiteral("collectedGrowthPercent"));
  m.todayPosRevenue = json.number(QStringLiteral("todayPosRevenue"));
  m.todayCashCollected = json.number(QStringLiteral("todayCashCollected"));
  m.todayCardCollected = json.number(QStringLiteral("todayCardCollected"));
  m.todayPosCount = countOf(json, QStringLiteral("todayPosCount"));
  m.todayStartDate = json.optText(QStringLiteral("todayStartDate"));
  m.thisMonthStartDate = json.optText(QStringLiteral("thisMonthStartDate"));
  m.thisMonthEndDate = json.optText(QStringLiteral("thisMonthEndDate"));
  return m;
}

DashboardInvoiceStatsModel DashboardInvoiceStatsModel::fromJson(const QJsonObject& json) {
  return invoiceLikeStats<DashboardInvoiceStatsModel>(json);
}

DashboardRepairStatsModel DashboardRepairStatsModel::fromJson(const QJsonObject& json) {
  return invoiceLikeStats<DashboardRepairStatsModel>(json);
}

DashboardQuotationStatsModel DashboardQuotationStatsModel::fromJson(const QJsonObject& object) {
  const JsonReader json = JsonReader::strict(object);
  DashboardQuotationStatsModel s;
  s.totalCount = countOf(json, QStringLiteral("totalCount"));
  s.draftCount = countOf(json, QStringLiteral("draftCount"));
  s.sentCount = countOf(json, QStringLiteral("sentCount"));
  s.acceptedCount = countOf(json, QStringLiteral("acceptedCount"));
  s.rejectedCount = countOf(json, QStringLiteral("rejectedCount"));
  s.conversionRate = json.number(QStringLiteral("conversionRate"));
  return s;
}

DashboardWeeklySalesModel DashboardWeeklySalesModel::fromJson(const QJsonObject& object) {
  const JsonReader json = JsonReader::strict(object);
  DashboardWeeklySalesModel s;
  s.week = json.text(QStringLiteral("week"));
  readSales(json, s);
  return s;
}

DashboardMonthlySalesModel DashboardMonthlySalesModel::fromJson(const QJsonObject& object) {
  const JsonReader json = JsonReader::strict(object);
  DashboardMonthlySalesModel s;
  s.month = json.text(QStringLiteral("month"));
  readSales(json, s);
  return s;
}

DashboardCashFlowModel DashboardCashFlowModel::fromJson(const QJsonObject& object) {
  const JsonReader json = JsonReader::strict(object);
  DashboardCashFlowModel c;
  const double drawer = json.number(QStringLiteral("cashDrawer"));
  c.cashVault = json.number(QStringLiteral("cashVault"));
  if (drawer > 0) {
    c.cashDrawer = drawer;
  } else if (const std::optional<double> inHand = json.optNumber(QStringLiteral("cashInHand"))) {
    c.cashDrawer = *inHand;
  } else {
    c.cashDrawer = drawer + c.cashVault;
    c.cashDrawerHoldsVault = true;
  }
  c.bankBalance = json.number(QStringLiteral("bankBalance"));
  c.totalCashPosition = json.number(QStringLiteral("totalCashPosition"));
  c.startDate = json.optAnyText(QStringLiteral("startDate"));
  c.asOfTime = json.optAnyText(QStringLiteral("asOfTime"));
  return c;
}

DashboardDataModel DashboardDataModel::fromJson(const QJsonObject& object) {
  const JsonReader json = JsonReader::strict(object);
  DashboardDataModel d;
  d.metrics = DashboardMetricsModel::fromJson(memberOf(json, QStringLiteral("metrics")));
  d.invoices = DashboardInvoiceStatsModel::fromJson(memberOf(json, QStringLiteral("invoices")));
  d.repairs = DashboardRepairStatsModel::fromJson(memberOf(json, QStringLiteral("repairs")));
  d.quotations = DashboardQuotationStatsModel::fromJson(memberOf(json, QStringLiteral("quotations")));
  for (const QJsonObject& e : entriesOf(json, QStringLiteral("monthlySales"))) {
    d.monthlySales.append(DashboardMonthlySalesModel::fromJson(e));
  }
  for (const QJsonObject& e : entriesOf(json, QStringLiteral("weeklySales"))) {
    d.weeklySales.append(DashboardWeeklySalesModel::fromJson(e));
  }
  for (const QJsonObject& e : entriesOf(json, QStringLiteral("dailySales"))) {
    d.dailySales.append(DashboardWeeklySalesModel::fromJson(e));
  }
  for (const QJsonObject& e : entriesOf(json, QStringLiteral("recentPosSales"))) {
    d.recentPosSales.append(PosSaleModel::fromJson(e));
  }
  d.cashFlow = DashboardCashFlowModel::fromJson(memberOf(json, QStringLiteral("cashFlow")));
  return d;
}
