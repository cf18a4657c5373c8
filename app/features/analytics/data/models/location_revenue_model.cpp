#include "features/analytics/data/models/location_revenue_model.h"

#include "core/utils/json_reader.h"

LocationRevenueTimelineEntry LocationRevenueTimelineEntry::fromJson(const QJsonObject& object) {
  const JsonReader json = JsonReader::strict(object);
  LocationRevenueTimelineEntry e;
  e.date = json.text(QStringLiteral("date"));
  e.revenue = json.number(QStringLiteral("revenue"));
  e.cogs = json.number(QStringLiteral("cogs"));
  e.profit = json.number(QStringLiteral("profit"));
  e.transactions = static_cast<int>(json.truncated(QStringLiteral("transactions")));
  return e;
}

LocationRevenueModel LocationRevenueModel::fromJson(const QJsonObject& object) {
  const JsonReader json = JsonReader::strict(object);
  LocationRevenueModel m;
  m.locationName = json.text(QStringLiteral("locationName"));
  m.locationType = json.text(QStringLiteral("locationType"));
  const JsonReader summary = JsonReader::strict(json.optObject(QStringLiteral("summary")).value_or(QJsonObject{}));
  m.totalRevenue = summary.number(QStringLiteral("totalRevenue"));
  m.totalCOGS = summary.number(QStringLiteral("totalCOGS"));
  m.grossProfit = summary.number(QStringLiteral("grossProfit"));
  m.grossMarginPct = summary.number(QStringLiteral("grossMarginPct"));
  m.transactionCount = static_cast<int>(summary.truncated(QStringLiteral("transactionCount")));
  for (const QJsonObject& day : json.objectList(QStringLiteral("timeline"))) {
    m.timeline.append(LocationRevenueTimelineEntry::fromJson(day));
  }
  return m;
}
