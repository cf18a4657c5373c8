#include "features/products/data/models/product_serial_model.h"

#include "core/utils/json_reader.h"

namespace {

// The text of a populated record's key, when the value under `key` is a record.
std::optional<QString> textInRecord(const JsonReader& r, const QString& key, const QString& inner) {
  const QJsonValue v = r.value(key);
  if (!v.isObject()) return std::nullopt;
  return JsonReader::lenient(v.toObject()).optAnyText(inner);
}

}  // namespace

ProductSerialModel ProductSerialModel::fromJson(const QJsonObject& json) {
  const JsonReader r = JsonReader::strict(json);
  const JsonReader any = r.lenientView();
  ProductSerialModel s;
  s.id = r.textId();
  s.productId = r.text(QStringLiteral("productId"));
  s.serialNumbers = r.has(QStringLiteral("serialNumbers")) ? r.anyTextList(QStringLiteral("serialNumbers"))
                                                           : r.anyTextList(QStringLiteral("serials"));
  s.status = WireStatus<SerialStatus>::fromWire(r.text(QStringLiteral("status"), s.status.wire()));
  s.grnId = any.optIdOf(QStringLiteral("grnId"));
  if (const auto note = any.optObject(QStringLiteral("grnId"))) s.grn = GrnModel::fromJson(*note);
  s.invoiceId = any.optAnyText(QStringLiteral("invoiceId"));
  s.repairId = any.optAnyText(QStringLiteral("repairId"));
  s.locationId = any.optIdOf(QStringLiteral("locationId"));
  s.locationName = textInRecord(r, QStringLiteral("locationId"), QStringLiteral("name"));
  s.stockTransferId = any.optIdOf(QStringLiteral("stockTransferId"));
  s.transferNumber = textInRecord(r, QStringLiteral("stockTransferId"), QStringLiteral("transferNumber"));
  s.notes = r.text(QStringLiteral("notes"));
  return s;
}

OrderedJson ProductSerialModel::toJson() const {
  OrderedJson o = OrderedJson::object();
  o.insert(QStringLiteral("_id"), id);
  o.insert(QStringLiteral("productId"), productId);
  o.insert(QStringLiteral("serialNumbers"), OrderedJson::textArray(serialNumbers));
  o.insert(QStringLiteral("status"), status.wire());
  o.insert(QStringLiteral("grnId"), grn ? OrderedJson(grn->id) : OrderedJson::textOrNull(grnId));
  o.insert(QStringLiteral("invoiceId"), OrderedJson::textOrNull(invoiceId));
  o.insert(QStringLiteral("repairId"), OrderedJson::textOrNull(repairId));
  o.insert(QStringLiteral("locationId"), OrderedJson::textOrNull(locationId));
  o.insert(QStringLiteral("stockTransferId"), OrderedJson::textOrNull(stockTransferId));
  o.insert(QStringLiteral("notes"), notes);
  return o;
}

std::span<const StatusSpelling<SerialStatus>> statusSpellings(SerialStatus) {
  using S = SerialStatus;
  static constexpr StatusSpelling<S> kSpellings[] = {{S::inStock, "IN_STOCK"},
                                                     {S::inTransit, "IN_TRANSIT"},
                                                     {S::sold, "SOLD"},
                                                     {S::usedInRepair, "USED_IN_REPAIR"},
                                                     {S::scrapped, "SCRAPPED"}};
  return kSpellings;
}
