/*
 * Reads stock transfers and their lines from JSON and answers questions about their quantities and
 * status. Each model has a field table that fromJson runs over the object. The templates at the
 * top build table entries for keys that hold either a plain id or a populated record. Entries are
 * read in table order, and some rely on it, such as a line's tracking method, which overrides what
 * the product gave. The status has tables of its own for its spellings, its looks and the moves
 * allowed between states.
 */
#include "features/stock_transfers/data/models/stock_transfer_model.h"

#include "features/stock_transfers/data/models/stock_transfer_fields.h"

namespace {

// The fallback for a location's type, used for a populated location and for the flat keys alike.
const QString kRetailBranch = QStringLiteral("RETAIL_BRANCH");

// "fromLocationId" / "toLocationId": a populated location gives its id, name
// and type; a plain id (any value's text) takes the name and type from the
// side's flat keys (the id key with "Name" and "Type" for "Id").
template <QString StockTransferModel::*Id, QString StockTransferModel::*Name, QString StockTransferModel::*Type>
Field<StockTransferModel> sideField(const char* key) {
  // One entry fills three members but gives back just the id, whichever form was read. The name
  // and type have rows of their own in the table, marked notRead, so this reader is the one that
  // sets them.
  return customField<StockTransferModel>(
      key,
      [](StockTransferModel& t, const FieldInput& in) {
        const QJsonValue value = in.value();
        if (value.isObject()) {
          const JsonReader record(value.toObject(), in.mode);
          t.*Id = record.id();
          t.*Name = record.text(QStringLiteral("name"));
          t.*Type = record.text(QStringLiteral("type"), kRetailBranch);
        } else {
          // Dropping the last two letters turns "fromLocationId" into "fromLocation", from which
          // "fromLocationName" and "fromLocationType" are built. The key passed in must therefore
          // end in "Id".
          const QString side = in.key.chopped(2);
          t.*Id = in.json.optAnyText(in.key).value_or(QString());
          t.*Name = in.json.text(side + QStringLiteral("Name"));
          t.*Type = in.json.text(side + QStringLiteral("Type"), kRetailBranch);
        }
      },
      [](const StockTransferModel& t, unsigned) { return std::optional<OrderedJson>(t.*Id); }, {}, readAlways);
}

// "createdBy", "dispatchedBy", "receivedBy": a person's "fullName" without outer
// blanks, else first and last name joined; an id (or anything else) gives no name.
template <QString StockTransferModel::*Name>
Field<StockTransferModel> personField(const char* key) {
  return customField<StockTransferModel>(key, [](StockTransferModel& t, const FieldInput& in) {
    const QJsonValue value = in.value();
    // Leaves the name as it was, so a plain id never shows up as a person's name.
    if (!value.isObject()) return;
    const JsonReader person(value.toObject(), in.mode);
    const QString full = person.optText(QStringLiteral("fullName")).value_or(QString()).trimmed();
    // A full name of blanks alone is empty after trimming and falls through to the two parts.
    if (!full.isEmpty()) {
      t.*Name = full;
      return;
    }
    // The trim removes the joining blank when one part is missing; with both missing the name is
    // empty.
    t.*Name = (person.optAnyText(QStringLiteral("firstName")).value_or(QString()) + QLatin1Char(' ') +
               person.optAnyText(QStringLiteral("lastName")).value_or(QString()))
                  .trimmed();
  });
}

// A flat product key, read only beside a plain product id.
template <QString StockTransferItemModel::*M>
Field<StockTransferItemModel> flatProductField(const char* key) {
  return customField<StockTransferItemModel>(
      key,
      [](StockTransferItemModel& item, const FieldInput& in) {
        // A populated product has already given these values, so the flat key beside it is
        // ignored.
        if (in.json.value(QStringLiteral("productId")).isObject()) return;
        // An absent text leaves the member at the value it had.
        if (const auto text = in.json.optText(in.key)) item.*M = *text;
      },
      nullptr);
}

}  // namespace

const RecordFields<StockTransferItemModel>& recordFields(const StockTransferItemModel*) {
  using M = StockTransferItemModel;
  // Built once, on the first call, and shared after that. The unnamed pointer parameter is never
  // read; its type picks the overload.
  static const RecordFields<M> table{
      // The product's id, or the populated product with its name, codes and
      // tracking method.
      customField<M>(
          "productId",
          [](M& item, const FieldInput& in) {
            const QJsonValue product = in.value();
            if (product.isObject()) {
              const JsonReader record(product.toObject(), in.mode);
              item.productId = record.id();
              // The title stands in when the record has no name, as the item code does for the SKU
              // below. Both keys are read each time, because the argument of value_or is evaluated
              // first.
              item.productName = record.optText(QStringLiteral("name")).value_or(record.text(QStringLiteral("title")));
              item.productSku = record.optText(QStringLiteral("sku")).value_or(record.text(QStringLiteral("itemCode")));
              item.productBarcode = record.text(QStringLiteral("barcode"));
              item.trackingMethod = record.text(QStringLiteral("trackingMethod"), QStringLiteral("NONE"));
            } else {
              // Sets the id alone; the name and codes come from the flat entries that follow in
              // the table.
              item.productId = in.json.optAnyText(in.key).value_or(QString());
            }
          },
          [](const M& item, unsigned) { return std::optional<OrderedJson>(item.productId); }),
      flatProductField<&M::productName>("productName"),
      flatProductField<&M::productSku>("productSku"),
      flatProductField<&M::productBarcode>("productBarcode"),
      // Beside either form, a tracking method that is not empty wins.
      customField<M>(
          "trackingMethod",
          [](M& item, const FieldInput& in) {
            const QString text = in.json.optAnyText(in.key).value_or(QString());
            // Has to be read after "productId", whose reader would otherwise overwrite it. A
            // product with "NONE" beside a line with "SERIALIZED" ends as "SERIALIZED"; an empty
            // text keeps the product's value.
            if (!text.isEmpty()) item.trackingMethod = text;
          },
          nullptr),
      field<&M::quantityDispatched>("quantityDispatched"),
      field<&M::quantityReceived>("quantityReceived"),
      field<&M::serialsDispatched, fieldkind::AnyTextList>("serialsDispatched"),
      field<&M::serialsReceived, fieldkind::AnyTextList>("serialsReceived"),
      field<&M::serialsLost, fieldkind::AnyTextList>("serialsLost"),
      field<&M::lossReason>("lossReason"),
      field<&M::costPriceSnapshot>("costPriceSnapshot"),
      field<&M::notes>("notes"),
  };
  return table;
}

StockTransferItemModel StockTransferItemModel::fromJson(const QJsonObject& object) {
  return fieldsOf<StockTransferItemModel>().strict(object);
}

OrderedJson StockTransferItemModel::toJson() const { return fieldsOf<StockTransferItemModel>().write(*this); }

bool StockTransferItemModel::hasDiscrepancy() const {
  // A lost serial counts even when the quantities agree. With 5 dispatched, 3 received is a
  // discrepancy and 6 received is not; 0 received is one too, so a line still on the road also
  // answers true.
  return !serialsLost.isEmpty() || quantityReceived < quantityDispatched;
}

bool StockTransferItemModel::isSerialized() const {
  // Either sign is enough: the method in upper or lower case, or dispatched serials even when the
  // method says otherwise.
  return trackingMethod.toUpper() == QLatin1String("SERIALIZED") || !serialsDispatched.isEmpty();
}

const RecordFields<StockTransferModel>& recordFields(const StockTransferModel*) {
  using M = StockTransferModel;
  using fieldkind::InstantText;
  // The location and person entries fill names next to ids, so a change of their keys also changes
  // which members get set.
  static const RecordFields<M> table{
      field<&M::id>("_id", {.alternate = "id"}),
      field<&M::transferNumber>("transferNumber"),
      sideField<&M::fromLocationId, &M::fromLocationName, &M::fromLocationType>("fromLocationId"),
      field<&M::fromLocationName>("fromLocationName", {}, notRead),
      field<&M::fromLocationType>("fromLocationType", {}, notRead),
      sideField<&M::toLocationId, &M::toLocationName, &M::toLocationType>("toLocationId"),
      field<&M::toLocationName>("toLocationName", {}, notRead),
      field<&M::toLocationType>("toLocationType", {}, notRead),
      field<&M::status>("status"),
      field<&M::items>("items"),
      // Text that is no date-time leaves the date out; another kind is a wrong reply.
      field<&M::dispatchedAt, InstantText>("dispatchedAt"),
      field<&M::receivedAt, InstantText>("receivedAt"),
      personField<&M::createdByName>("createdBy"),
      personField<&M::dispatchedByName>("dispatchedBy"),
      personField<&M::receivedByName>("receivedBy"),
      field<&M::notes>("notes"),
      field<&M::cancellationReason>("cancellationReason"),
      field<&M::createdAt, InstantText>("createdAt"),
      // Read for their kind only.
      checkedField<M, fieldkind::Text>("businessId"),
      checkedField<M, fieldkind::Text>("updatedAt"),
  };
  return table;
}

StockTransferModel StockTransferModel::fromJson(const QJsonObject& object) {
  return fieldsOf<StockTransferModel>().strict(object);
}

// These checks compare the status text exactly, capitals included. A text that matches none of the
// six makes each of them false.
bool StockTransferModel::isDraft() const { return status.wire() == QLatin1String("DRAFT"); }
// Covers goods on the road as well: "IN_TRANSIT" is true here and false in isDispatchedOnly.
bool StockTransferModel::isDispatched() const { return isDispatchedOnly() || isInTransit(); }
bool StockTransferModel::isDispatchedOnly() const { return status.wire() == QLatin1String("DISPATCHED"); }
bool StockTransferModel::isInTransit() const { return status.wire() == QLatin1String("IN_TRANSIT"); }
bool StockTransferModel::isReceived() const { return status.wire() == QLatin1String("RECEIVED"); }
bool StockTransferModel::isPartiallyReceived() const { return status.wire() == QLatin1String("PARTIALLY_RECEIVED"); }
bool StockTransferModel::isCancelled() const { return status.wire() == QLatin1String("CANCELLED"); }

// Adds up the lines whatever their product, so 10 and 2.5 give 12.5; a transfer without lines
// gives 0.
double StockTransferModel::totalDispatchedQuantity() const {
  double total = 0.0;
  for (const StockTransferItemModel& item : items) total += item.quantityDispatched;
  return total;
}

double StockTransferModel::totalReceivedQuantity() const {
  double total = 0.0;
  for (const StockTransferItemModel& item : items) total += item.quantityReceived;
  return total;
}

// The parameter just selects the overload by type. The returned span points into a static array,
// so it stays valid after the call. S::other has no spelling here, though it does have a look
// below.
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

// A status added to the enumeration needs a row here and a spelling above. The row for S::other
// carries an empty label, as there is no fixed wording for it.
std::span<const StatusLookRow<TransferStatus>> statusLooks(TransferStatus) {
  using S = TransferStatus;
  static constexpr StatusLookRow<S> kLooks[] = {
      {S::draft, {"Draft", StatusRole::neutral, LineIcon::document}},
      {S::dispatched, {"Dispatched", StatusRole::accent, LineIcon::archive}},
      {S::inTransit, {"In Transit", StatusRole::brand, LineIcon::swapArrows}},
      {S::received, {"Received", StatusRole::success, LineIcon::checkCircle}},
      {S::partiallyReceived, {"Partially Received", StatusRole::warning, LineIcon::warning}},
      {S::cancelled, {"Cancelled", StatusRole::danger, LineIcon::clearCircle}},
      {S::other, {"", StatusRole::neutral, LineIcon::questionCircle}},
  };
  return kLooks;
}

// Looks up the pair of state and event in the table. An in-transit transfer that is received in
// part becomes partially received, while one in transit has no row for cancelling. Received,
// partially received and cancelled never stand on the left, so the table leads nowhere from them.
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
