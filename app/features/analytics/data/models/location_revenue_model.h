#pragma once

// The revenue report of one location for a period: totals of the period and
// one entry per day.

#include <QJsonObject>
#include <QList>
#include <QString>

struct LocationRevenueTimelineEntry {
  QString date{};  // "yyyy-MM-dd" as sent
  double revenue = 0.0;
  double cogs = 0.0;
  double profit = 0.0;
  int transactions = 0;

  [[nodiscard]] static LocationRevenueTimelineEntry fromJson(const QJsonObject& json);
};

struct LocationRevenueModel {
  QString locationName{};
  QString locationType{};
  double totalRevenue = 0.0;
  double totalCOGS = 0.0;
  double grossProfit = 0.0;
  double grossMarginPct = 0.0;  // 35.5 means 35.5 %
  int transactionCount = 0;
  QList<LocationRevenueTimelineEntry> timeline{};

  // The totals come from the nested "summary". Missing numbers read 0, counts are
  // cut to whole numbers; a key of the wrong kind throws JsonReadError.
  [[nodiscard]] static LocationRevenueModel fromJson(const QJsonObject& json);
};
