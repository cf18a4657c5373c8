#include "features/stock_transfers/data/models/stock_transfer_model.h"

#include "features/stock_transfers/data/models/stock_transfer_fields.h"

namespace {

// "fromLocationId" / "toLocationId": a populated location gives its id and
// name; a plain id (any value's text) takes the name from the side's name key
// (the id key with "Name" for "Id"), which is written after it.
template <QString StockTransferModel::*Id, QString StockTransferModel::*Name>
Field<StockTransferModel> sideField(const char* key) {
  return customField<StockTransferModel>(
      key,
      [](StockTransferModel& t, const FieldInput& in) {
        const QJsonValue value = in.value();
        if (value.isObject()) {
          const JsonReader record(value.toObject(), in.mode);
          t.*Id = record.id();
          t.*Name = record.text(QStringLiteral("name"));
        } else {
          t.*Id = in.json.optAnyText(in.key).value_or(QString());
          t.*Name = in.json.text(in.key.chopped(2) + QStringLiteral("Name"));
        }
      },
      [](const StockTransferModel& t, unsigned) { return std::optional<OrderedJson>(t.*Id); }, {}, readAlways);
}

}  // namespace

const RecordFields<StockTransferItemModel>& recordFields(const StockTransferItemModel*) {
  using M = StockTransferItemModel;
  static const RecordFields<M> table{
      // The product's id, or the populated product's id and name (else title).
      customField<M>(
          "productId",
          [](M& item, const FieldInput& in) {
            const QJsonValue product = in.value();
            if (product.isObject()) {
              const JsonReader record(product.toObject(), in.mode);
              item.productId = record.id();
              item.productName = record.optText(QStringLiteral("name")).value_or(record.text(QStringLiteral("title")));
            } else {
              item.productId = in.json.optAnyText(in.key).value_or(QString());
            }
          },
          [](const M& item, unsigned) { return std::optional<OrderedJson>(item.productId); }),
      // The name beside a plain id; a populated product has given it already.
      customField<M>(
          "productName",
          [](M& item, const FieldInput& in) {
            if (in.json.value(QStringLiteral("productId")).isObject()) return;
            if (const auto name = in.json.optText(in.key)) item.productName = *name;
          },
          [](const M& item, unsigned) { return std::optional<OrderedJson>(item.productName); }),
      field<&M::quantityDispatched>("quantityDispatched"),
      field<&M::quantityReceived>("quantityReceived"),
  };
  return table;
}

StockTransferItemModel StockTransferItemModel::fromJson(const QJsonObject& object) {
  return fieldsOf<StockTransferItemModel>().strict(object);
}

double StockTransferModel::totalDispatchedQuantity() const {
  double total = 0.0;
  for (const StockTransferItemModel& item : items) total += item.quantityDispatched;
  return total;
}

const RecordFields<StockTransferModel>& recordFields(const StockTransferModel*) {
  using M = StockTransferModel;
  static const RecordFields<M> table{
      field<&M::id>("_id", {.alternate = "id"}),
      field<&M::transferNumber>("transferNumber"),
      sideField<&M::fromLocationId, &M::fromLocationName>("fromLocationId"),
      field<&M::fromLocationName>("fromLocationName", {}, notRead),
      sideField<&M::toLocationId, &M::toLocationName>("toLocationId"),
      field<&M::toLocationName>("toLocationName", {}, notRead),
      field<&M::status>("status"),
      field<&M::items>("items"),
      // Text that is no date-time leaves the date out; another kind is a wrong reply.
      field<&M::createdAt, fieldkind::InstantText>("createdAt"),
  };
  return table;
}

StockTransferModel StockTransferModel::fromJson(const QJsonObject& object) {
  return fieldsOf<StockTransferModel>().strict(object);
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

std::span<const StatusLookRow<TransferStatus>> statusLooks(TransferStatus) {
  using S = TransferStatus;
  static constexpr StatusLookRow<S> kLooks[] = {
      {S::draft, {"Draft", StatusRole::neutral, LineIcon::document}},
      {S::dispatched, {"Dispatched", StatusRole::accent, LineIcon::share}},
      {S::inTransit, {"In Transit", StatusRole::brand, LineIcon::swapArrows}},
      {S::received, {"Received", StatusRole::success, LineIcon::check}},
      {S::partiallyReceived, {"Partially Received", StatusRole::warning, LineIcon::archive}},
      {S::cancelled, {"Cancelled", StatusRole::danger, LineIcon::close}},
      {S::other, {"", StatusRole::neutral, LineIcon::questionCircle}},
  };
  return kLooks;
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
