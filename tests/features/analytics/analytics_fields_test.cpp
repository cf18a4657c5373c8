#include "features/analytics/data/models/analytics_fields.h"

#include "core/utils/record_fields_check.h"

#include <gtest/gtest.h>

namespace {

// The period's totals come nested under "summary"; counts are cut to whole numbers.
TEST(AnalyticsFieldTablesTest, RoundTripInKeyOrderStrictAndLenient) {
  const std::string day = R"({"date":"2025-01-02","revenue":1200.5,"cogs":700,"profit":500.5,"transactions":7})";
  expectFieldTable<LocationRevenueTimelineEntry>(day, {R"({"revenue":"1200"})", R"({"transactions":"7"})"});
  expectFieldTable<LocationRevenueModel>(
      R"({"locationName":"Kandy","locationType":"SHOP","summary":{"totalRevenue":1200.5,"totalCOGS":700,)"
      R"("grossProfit":500.5,"grossMarginPct":41.7,"transactionCount":7},"timeline":[)" +
          day + "]}",
      {R"({"summary":[]})", R"({"timeline":{}})", R"({"timeline":[1]})", R"({"locationName":5})"});

  EXPECT_EQ(LocationRevenueTimelineEntry::fromJson(QJsonObject{{"transactions", 7.9}}).transactions, 7);
  EXPECT_THROW(LocationRevenueModel::fromJson(QJsonObject{{"summary", QJsonObject{{"totalRevenue", "1"}}}}),
               JsonReadError);
}

}  // namespace
