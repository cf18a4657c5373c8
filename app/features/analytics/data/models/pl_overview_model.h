#pragma once

// The profit-and-loss report of a period and basis, as the back end computes
// it: money totals with their splits by source, counts by payment state,
// expenses by category and a monthly trend.
//
// Every record reads strictly (analytics_fields.h): a missing or null amount or
// count is 0, a missing nested object reads as all defaults and a missing list
// as empty, counts are cut toward zero; a key holding a value of another kind
// throws JsonReadError, so a malformed report is refused as a whole.

#include "shared/models/pl_expense_category_model.h"

#include <QJsonObject>
#include <QList>
#include <QString>

#include <optional>

struct PLSummaryModel {
  double totalRevenue = 0.0;
  double totalReceived = 0.0;
  double totalOutstanding = 0.0;
  double totalRefunded = 0.0;
  double totalExpenses = 0.0;
  double totalOutsourcedCost = 0.0;
  double totalProductCost = 0.0;
  double netProfit = 0.0;
  double profitMargin = 0.0;  // 12.5 means 12.5 %
  double repairRevenue = 0.0;
  double repairReceived = 0.0;
  double repairOutstanding = 0.0;
  double generalRevenue = 0.0;
  double posRevenue = 0.0;
  double inventoryRevenue = 0.0;
  double inventoryReceived = 0.0;
  double inventoryOutstanding = 0.0;
  double serviceRevenue = 0.0;
  double serviceReceived = 0.0;
  double serviceOutstanding = 0.0;
  double notSavedItemRevenue = 0.0;
  double notSavedItemReceived = 0.0;
  double notSavedItemOutstanding = 0.0;
  double totalTaxBilled = 0.0;
  double totalTaxCollected = 0.0;
  std::optional<QString> startDate{};
  std::optional<QString> endDate{};

  [[nodiscard]] static PLSummaryModel fromJson(const QJsonObject& json);
  friend bool operator==(const PLSummaryModel&, const PLSummaryModel&) = default;
};

// Counts of invoices or point-of-sale sales by payment state ("void" is `voided`).
struct PLInvoiceStatsModel {
  int total = 0;
  int paid = 0;
  int unpaid = 0;
  int partial = 0;
  int voided = 0;

  [[nodiscard]] static PLInvoiceStatsModel fromJson(const QJsonObject& json);
  friend bool operator==(const PLInvoiceStatsModel&, const PLInvoiceStatsModel&) = default;
};

// The same counts for repair jobs.
struct PLRepairStatsModel {
  int total = 0;
  int paid = 0;
  int unpaid = 0;
  int partial = 0;
  int voided = 0;

  [[nodiscard]] static PLRepairStatsModel fromJson(const QJsonObject& json);
  friend bool operator==(const PLRepairStatsModel&, const PLRepairStatsModel&) = default;
};

struct PLExpenseStatsModel {
  double totalAmount = 0.0;
  QList<PLExpenseCategoryModel> byCategory{};

  [[nodiscard]] static PLExpenseStatsModel fromJson(const QJsonObject& json);
  friend bool operator==(const PLExpenseStatsModel&, const PLExpenseStatsModel&) = default;
};

struct PLQuotationStatsModel {
  int total = 0;
  int accepted = 0;
  int draft = 0;
  double acceptedValue = 0.0;
  double conversionRate = 0.0;  // 40 means 40 %

  [[nodiscard]] static PLQuotationStatsModel fromJson(const QJsonObject& json);
  friend bool operator==(const PLQuotationStatsModel&, const PLQuotationStatsModel&) = default;
};

// One month (or other step) of the trend, in the reply's order.
struct PLMonthlyTrendModel {
  QString month{};
  double revenue = 0.0;
  double expenses = 0.0;
  double receipts = 0.0;
  double productCost = 0.0;
  double outsourceCost = 0.0;
  double profit = 0.0;
  double invoiceRevenue = 0.0;
  double posRevenue = 0.0;
  double repairRevenue = 0.0;
  std::optional<QString> startDate{};
  std::optional<QString> endDate{};

  [[nodiscard]] static PLMonthlyTrendModel fromJson(const QJsonObject& json);
  friend bool operator==(const PLMonthlyTrendModel&, const PLMonthlyTrendModel&) = default;
};

// The reply's "data" object; further keys ("period", "customers") are not kept.
struct PLOverviewModel {
  static constexpr const char* kDefaultTrendTitle = "6-MONTH FINANCIAL TREND";

  std::optional<QString> startDate{};
  std::optional<QString> endDate{};
  QString trendTitle = QString::fromLatin1(kDefaultTrendTitle);
  PLSummaryModel summary{};
  PLInvoiceStatsModel invoices{};
  PLInvoiceStatsModel pos{};
  PLRepairStatsModel repairs{};
  PLExpenseStatsModel expenses{};
  PLQuotationStatsModel quotations{};
  QList<PLMonthlyTrendModel> monthlyTrend{};

  [[nodiscard]] static PLOverviewModel fromJson(const QJsonObject& json);
  friend bool operator==(const PLOverviewModel&, const PLOverviewModel&) = default;
};
