#pragma once

// The figures of the home screen, read from the "data" object of GET
// "/api/v1/dashboard". Reading rules, for every record here (a key counts as
// absent when missing or null):
// - amounts and rates: any JSON number as a double, 0 when absent;
// - counts: any JSON number cut toward zero, 0 when absent;
// - texts: a JSON text as it is, none when absent;
// - member records: parsed when the value is an object, else from an empty
//   object (all figures 0);
// - lists: the object entries of a JSON array in order, other entries skipped;
//   absent gives an empty list.
// A value of another kind (a text where a number belongs, a list that is no
// list) fails the whole read with JsonReadError.

#include "features/appointments/data/models/appointment_model.h"
#include "features/bookings/data/models/booking_model.h"
#include "features/invoices/data/models/invoice_model.h"
#include "features/pos/data/models/pos_sale_model.h"
#include "features/quotations/data/models/quotation_model.h"

#include <QJsonObject>
#include <QList>
#include <QString>

#include <optional>

class DashboardMetricsModel {
 public:
  double totalRevenue = 0;
  double totalOutstanding = 0;
  double totalReceived = 0;
  double totalDraftValue = 0;
  double thisMonthRevenue = 0;
  double thisMonthReceived = 0;
  double thisMonthOutstanding = 0;
  double thisMonthOutstandingPercent = 0;
  double thisMonthExpenses = 0;
  double thisMonthProductCost = 0;
  double thisMonthOutsourceCost = 0;
  double thisMonthNetProfit = 0;
  double thisMonthProfitMargin = 0;
  double salesGrowthPercent = 0;
  double collectedGrowthPercent = 0;
  double todayPosRevenue = 0;
  double todayCashCollected = 0;
  double todayCardCollected = 0;
  int todayPosCount = 0;
  std::optional<QString> todayStartDate;
  std::optional<QString> thisMonthStartDate;
  std::optional<QString> thisMonthEndDate;

  [[nodiscard]] static DashboardMetricsModel fromJson(const QJsonObject& json);
};

// The "invoices" and "repairs" counts.
class DashboardInvoiceStatsModel {
 public:
  int totalCount = 0;
  int paidCount = 0;
  int unpaidCount = 0;
  int partialCount = 0;
  int voidCount = 0;

  [[nodiscard]] static DashboardInvoiceStatsModel fromJson(const QJsonObject& json);
};

class DashboardRepairStatsModel {
 public:
  int totalCount = 0;
  int paidCount = 0;
  int unpaidCount = 0;
  int partialCount = 0;
  int voidCount = 0;

  [[nodiscard]] static DashboardRepairStatsModel fromJson(const QJsonObject& json);
};

class DashboardQuotationStatsModel {
 public:
  int totalCount = 0;
  int draftCount = 0;
  int sentCount = 0;
  int acceptedCount = 0;
  int rejectedCount = 0;
  double conversionRate = 0;

  [[nodiscard]] static DashboardQuotationStatsModel fromJson(const QJsonObject& json);
};

// One period of the sales lists: a week (or, in "dailySales", a day, its label
// in `week`).
class DashboardWeeklySalesModel {
 public:
  QString week;
  double sales = 0;
  double receipts = 0;
  double expenses = 0;
  double productCost = 0;
  double outsourceCost = 0;
  // "netProfit" when sent, else sales less expenses and both costs (receipts
  // play no part).
  double netProfit = 0;
  std::optional<QString> startDate;
  std::optional<QString> endDate;

  [[nodiscard]] static DashboardWeeklySalesModel fromJson(const QJsonObject& json);
};

class DashboardMonthlySalesModel {
 public:
  QString month;
  double sales = 0;
  double receipts = 0;
  double expenses = 0;
  double productCost = 0;
  double outsourceCost = 0;
  double netProfit = 0;
  std::optional<QString> startDate;
  std::optional<QString> endDate;

  [[nodiscard]] static DashboardMonthlySalesModel fromJson(const QJsonObject& json);
};

class DashboardCashFlowModel {
 public:
  // "cashDrawer" when above 0; else "cashInHand" when sent; else "cashDrawer"
  // plus "cashVault".
  double cashDrawer = 0;
  // The drawer figure above is the last case: it already holds the vault's cash,
  // so a total must not count the vault again.
  bool cashDrawerHoldsVault = false;
  double cashVault = 0;
  double bankBalance = 0;
  // As the back end sends it, not summed here.
  double totalCashPosition = 0;
  // The text of any JSON value; none when absent.
  std::optional<QString> startDate;
  std::optional<QString> asOfTime;

  [[nodiscard]] static DashboardCashFlowModel fromJson(const QJsonObject& json);
};

class DashboardDataModel {
 public:
  DashboardMetricsModel metrics;
  DashboardInvoiceStatsModel invoices;
  DashboardRepairStatsModel repairs;
  DashboardQuotationStatsModel quotations;
  QList<DashboardMonthlySalesModel> monthlySales;
  QList<DashboardWeeklySalesModel> weeklySales;
  QList<DashboardWeeklySalesModel> dailySales;
  // The latest documents (the back end's choice and order).
  QList<InvoiceModel> recentInvoices;
  QList<QuotationModel> recentQuotations;
  QList<PosSaleModel> recentPosSales;
  DashboardCashFlowModel cashFlow;
  // The next appointments (the back end's choice and order).
  QList<AppointmentModel> upcomingAppointments;
  // The next bookings (the back end's choice and order).
  QList<BookingModel> upcomingBookings;

  [[nodiscard]] static DashboardDataModel fromJson(const QJsonObject& json);
};

// One point of the sales trend chart, built from a sales record (never read
// from JSON).
struct ChartSalesData {
  QString label;
  double sales = 0;
  double receipts = 0;
  double expenses = 0;
  double productCost = 0;
  double outsourceCost = 0;
  double netProfit = 0;
  std::optional<QString> startDate;
  std::optional<QString> endDate;
};
