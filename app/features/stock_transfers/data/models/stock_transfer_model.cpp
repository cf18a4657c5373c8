#include "features/stock_transfers/data/models/stock_transfer_model.h"

#include "core/utils/json_reader.h"

namespace {

struct LocationSide {
  QString id;
  QString name;
};

// "fromLocationId" / "toLocationId": a populated record or a plain id.
LocationSide sideOf(const JsonReader& json, const QString& idKey, const QString& nameKey) {
  const QJsonValue value = json.value(idKey);
  if (value.isObject()) {
    const JsonReader record = JsonReader::strict(value.toObject());
    return {record.id(), record.text(QStringLiteral("name"))};
  }
  return {json.optAnyText(idKey).value_or(QString()), json.text(nameKey)};
}

}  // namespace

StockTransferItemModel StockTransferItemModel::fromJson(const QJsonObject& object) {
  const JsonReader json = JsonReader::strict(object);
  StockTransferItemModel item;
  const QJsonValue product = object.value(QStringLiteral("productId"));
  if (product.isObject()) {
    const JsonReader record = JsonReader::strict(product.toObject());
    item.productId = record.id();
    item.productName = record.optText(QStringLiteral("name")).value_or(record.text(QStringLiteral("title")));
  } else {
    item.productId = json.optAnyText(QStringLiteral("productId")).value_or(QString());
    item.productName = json.text(QStringLiteral("productName"));
  }
  item.quantityDispatched = json.number(QStringLiteral("quantityDispatched"));
  item.quantityReceived = json.number(QStringLiteral("quantityReceived"));
  return item;
}

double StockTransferModel::totalDispatchedQuantity() const {
  double total = 0.0;
  for (const StockTransferItemModel& item : items) total += item.quantityDispatched;
  return total;
}

StockTransferModel StockTransferModel::fromJson(const QJsonObject& object) {
  const JsonReader json = JsonReader::strict(object);
  StockTransferModel t;
  t.id = json.textId();
  t.transferNumber = json.text(QStringLiteral("transferNumber"));
  const LocationSide from = sideOf(json, QStringLiteral("fromLocationId"), QStringLiteral("fromLocationName"));
  t.fromLocationId = from.id;
  t.fromLocationName = from.name;
  const LocationSide to = sideOf(json, QStringLiteral("toLocationId"), QStringLiteral("toLocationName"));
  t.toLocationId = to.id;
  t.toLocationName = to.name;
  t.status = WireStatus<TransferStatus>::fromWire(json.text(QStringLiteral("status"), QStringLiteral("DRAFT")));
  for (const QJsonObject& line : json.objectList(QStringLiteral("items"))) {
    t.items.append(StockTransferItemModel::fromJson(line));
  }
  // Text that is no date-time leaves the date out; another kind is a wrong reply.
  if (const std::optional<QString> created = json.optText(QStringLiteral("createdAt"))) {
    t.createdAt = JsonReader::parseInstant(*created);
  }
  return t;
}

std::span<const StatusSpelling<TransferStatus>> statusSpellings(TransferStatus) {
  using S = TransferStatus;
  static constexpr StatusSpelling<S> kSpellings[] = {{S::draft, "DRAFT"},
                                                     {S::dispatched, "DISPATCHED"},
                                                     {S::inTransit, "IN_TRANSIT"},
                                                     {S::received, "RECEIVED"},
                                                     {S::partiallyReceived, "PARTIALLY_RECEIVED"},
                                                     {S::cancelled, "CANCELLED"}};
  return kSpellings;
}

std::optional<TransferStatus> StockTransferModel::next(TransferStatus from, TransferEvent event) {
  using S = TransferStatus;
  using E = TransferEvent;
  // A draft is dispatched or cancelled; a dispatched transfer is confirmed on the
  // road; a dispatched or in-transit one is received in full or in part.
  static constexpr StatusTransition<S, E> kTable[] = {
      {S::draft, E::dispatched, S::dispatched},
      {S::draft, E::cancelled, S::cancelled},
      {S::dispatched, E::confirmedOnRoad, S::inTransit},
      {S::dispatched, E::receivedInFull, S::received},
      {S::dispatched, E::receivedInPart, S::partiallyReceived},
      {S::inTransit, E::receivedInFull, S::received},
      {S::inTransit, E::receivedInPart, S::partiallyReceived},
  };
  return nextStatus<S, E>(kTable, from, event);
}
