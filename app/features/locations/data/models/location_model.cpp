/*
 * Reads and writes a location and its stock summary through one static field table per type, so
 * that key names, value kinds and order are stated once for both directions. The fromJson and
 * toJson pairs only hand the work to these tables. Units is the reader and writer for the one
 * member that may hold either a whole or a fractional number.
 */
#include "features/locations/data/models/location_model.h"

#include "features/locations/data/models/location_fields.h"

#include <cmath>

// The text shows which kind of number was read: a qint64 12 gives "12", a double 12.0 gives
// "12.0".
QString StockSummaryModel::totalUnitsText() const {
  if (const auto* whole = std::get_if<qint64>(&totalUnits)) return QString::number(*whole);
  const double value = std::get<double>(totalUnits);
  // A fractional number keeps its decimal point, as the back end wrote it.
  if (std::isfinite(value) && value == std::floor(value)) return QString::number(value, 'f', 1);
  // Fifteen significant digits hide binary rounding: 0.1 + 0.2 gives "0.3". NaN and infinity end
  // here too.
  return QString::number(value, 'g', 15);
}

namespace {

// A count that stays whole when sent whole and keeps its fraction otherwise.
struct Units {
  using type = std::variant<qint64, double>;
  static std::optional<type> read(const FieldInput& in) {
    // The whole form is tried first; read as a double, 12 would later show as "12.0".
    if (in.json.holdsInteger(in.key)) return *in.json.optInteger(in.key);
    if (const auto units = in.json.optNumber(in.key)) return *units;
    return std::nullopt;
  }
  static OrderedJson write(const type& v) {
    if (const auto* whole = std::get_if<qint64>(&v)) return *whole;
    return std::get<double>(v);
  }
};

}  // namespace

const RecordFields<StockSummaryModel>& recordFields(const StockSummaryModel*) {
  using M = StockSummaryModel;
  static const RecordFields<M> table{
      field<&M::totalStockValue>("totalStockValue"),
      field<&M::totalUnits, Units>("totalUnits"),
      field<&M::productCount, fieldkind::Truncated>("productCount"),
  };
  return table;
}

StockSummaryModel StockSummaryModel::fromJson(const QJsonObject& json) {
  return fieldsOf<StockSummaryModel>().strict(json);
}
OrderedJson StockSummaryModel::toJson() const { return fieldsOf<StockSummaryModel>().write(*this); }

const RecordFields<LocationModel>& recordFields(const LocationModel*) {
  using M = LocationModel;
  using fieldkind::IdText;
  // The stock summary is read but marked notWritten, so a location taken through toJson and back
  // loses it.
  static const RecordFields<M> table{
      field<&M::id, IdText>("_id", {.alternate = "id"}),
      field<&M::businessId, IdText>("businessId"),
      field<&M::name>("name"),
      field<&M::type>("type"),
      field<&M::canSell>("canSell"),
      field<&M::isWorkshop>("isWorkshop"),
      field<&M::canReceiveGRN>("canReceiveGRN"),
      field<&M::address>("address"),
      field<&M::phone>("phone"),
      field<&M::isDefault>("isDefault"),
      field<&M::isActive>("isActive"),
      field<&M::grnPrefix>("grnPrefix"),
      field<&M::repairPrefix>("repairPrefix"),
      field<&M::posPrefix>("posPrefix"),
      field<&M::transferPrefix>("transferPrefix"),
      field<&M::stockSummary>("stockSummary", {}, notWritten),
  };
  return table;
}

LocationModel LocationModel::fromJson(const QJsonObject& json) { return fieldsOf<LocationModel>().strict(json); }
OrderedJson LocationModel::toJson() const { return fieldsOf<LocationModel>().write(*this); }
