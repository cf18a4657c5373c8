/*
 * Maps the revenue report and its timeline entries to and from JSON by way of field tables. A
 * plain entry ties one key to one member. The totals differ, as JSON nests them under "summary"
 * while the model keeps them flat, so readSummary and writeSummary carry them across through a
 * local struct with its own table.
 */
#include "features/analytics/data/models/location_revenue_model.h"

#include "features/analytics/data/models/analytics_fields.h"

namespace {

// The period's totals, kept flat in the report.
struct Summary {
  double totalRevenue = 0.0;
  double totalCOGS = 0.0;
  double grossProfit = 0.0;
  double grossMarginPct = 0.0;
  int transactionCount = 0;
};

const RecordFields<Summary>& summaryFields() {
  using S = Summary;
  static const RecordFields<S> table{
      field<&S::totalRevenue>("totalRevenue"),
      field<&S::totalCOGS>("totalCOGS"),
      field<&S::grossProfit>("grossProfit"),
      field<&S::grossMarginPct>("grossMarginPct"),
      field<&S::transactionCount, fieldkind::Truncated>("transactionCount"),
  };
  return table;
}

void readSummary(LocationRevenueModel& m, const FieldInput& in) {
  const auto object = in.json.optObject(in.key);
  // Without a summary object the totals keep the values the model already has, which are 0 in a
  // new one.
  if (!object) return;
  // Passes on the mode of the outer read, so the nested object is read by the same rules as the
  // report.
  const Summary s = summaryFields().read(*object, in.mode);
  m.totalRevenue = s.totalRevenue;
  m.totalCOGS = s.totalCOGS;
  m.grossProfit = s.grossProfit;
  m.grossMarginPct = s.grossMarginPct;
  m.transactionCount = s.transactionCount;
}

std::optional<OrderedJson> writeSummary(const LocationRevenueModel& m, unsigned) {
  // Designated initializers must keep the order in which Summary declares its members.
  return summaryFields().write(Summary{.totalRevenue = m.totalRevenue,
                                       .totalCOGS = m.totalCOGS,
                                       .grossProfit = m.grossProfit,
                                       .grossMarginPct = m.grossMarginPct,
                                       .transactionCount = m.transactionCount});
}

}  // namespace

const RecordFields<LocationRevenueTimelineEntry>& recordFields(const LocationRevenueTimelineEntry*) {
  using E = LocationRevenueTimelineEntry;
  static const RecordFields<E> table{
      field<&E::date>("date"),
      field<&E::revenue>("revenue"),
      field<&E::cogs>("cogs"),
      field<&E::profit>("profit"),
      field<&E::transactions, fieldkind::Truncated>("transactions"),
  };
  return table;
}

const RecordFields<LocationRevenueModel>& recordFields(const LocationRevenueModel*) {
  static const RecordFields<LocationRevenueModel> table{
      field<&LocationRevenueModel::locationName>("locationName"),
      field<&LocationRevenueModel::locationType>("locationType"),
      customField<LocationRevenueModel>("summary", &readSummary, &writeSummary),
      field<&LocationRevenueModel::timeline>("timeline"),
  };
  return table;
}

LocationRevenueTimelineEntry LocationRevenueTimelineEntry::fromJson(const QJsonObject& json) {
  return fieldsOf<LocationRevenueTimelineEntry>().strict(json);
}

LocationRevenueModel LocationRevenueModel::fromJson(const QJsonObject& json) {
  return fieldsOf<LocationRevenueModel>().strict(json);
}
