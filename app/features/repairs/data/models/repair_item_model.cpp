/*
 * Turns devices, their accessories and the items used into JSON and back through one field table
 * per record, and holds the copy helpers and the device status tables. Each fromJson runs its
 * table in strict mode and each toJson runs the same table the other way, so a key is described in
 * one place. Table order matters: it sets the order of the output, and a later field may take its
 * fallback from one already read. Nested records inherit the caller's mode, while location records
 * are read leniently.
 */
#include "features/repairs/data/models/repair_item_model.h"

#include "features/repairs/data/models/repair_fields.h"

#include <QJsonArray>

namespace {

using fieldkind::AnyText;

// The accessories handed in with a device: full records, or any other value
// as an accessory of that name.
struct RepairAccessories {
  using type = QList<RepairItemAccessoryModel>;
  // A value that is no array gives none, not an empty list, so the two cases stay distinct for the
  // caller.
  static std::optional<type> read(const FieldInput& in) {
    const QJsonValue list = in.value();
    if (!list.isArray()) return std::nullopt;
    type out;
    for (const QJsonValue& v : list.toArray()) {
      if (v.isObject()) {
        out.append(fieldkind::Record<RepairItemAccessoryModel>::fromObject(v.toObject(), in.mode));
      } else {
        // Only the name comes from the value and the rest keeps its defaults: the entry "Charger"
        // becomes an accessory named Charger, without an id, in condition "Used - Good".
        RepairItemAccessoryModel a;
        a.name = JsonReader::textOf(v);
        out.append(a);
      }
    }
    return out;
  }
  static OrderedJson write(const type& v) { return fieldkind::ListOf<RepairItemAccessoryModel>::write(v); }
};

// None leaves the key out of the output; a set but empty text is still written.
std::optional<OrderedJson> writtenWhenSet(const std::optional<QString>& v) {
  return v ? std::optional<OrderedJson>(*v) : std::nullopt;
}

}  // namespace

void RepairLocationRef::read(const FieldInput& in, std::optional<QString>& id, std::optional<QString>& name) {
  const QJsonValue v = in.value();
  if (v.isObject()) {
    const JsonReader record = JsonReader::lenient(v.toObject());
    id = record.optAnyText(QStringLiteral("_id"));
    // Tried only when "_id" gives no text at all, so a record holding both keys is known by its
    // "_id".
    if (!id) id = record.optAnyText(QStringLiteral("id"));
    name = record.optAnyText(QStringLiteral("name"));
    return;
  }
  id = JsonReader::textOf(v);
  // A bare id says nothing of the name, so an earlier name is cleared and cannot stand beside an
  // id it does not belong to.
  name.reset();
}

// The unnamed pointer only picks the overload; the table is built on the first call and shared
// after that. The accessory {"name": "Case"} is read through the alternate key and written with
// both "type" and "name" set to "Case".
const RecordFields<RepairItemAccessoryModel>& recordFields(const RepairItemAccessoryModel*) {
  using M = RepairItemAccessoryModel;
  static const RecordFields<M> table{
      field<&M::name, AnyText>("type", {.alternate = "name"}),
      // Written twice, read once (above).
      customField<M>("name", nullptr, [](const M& a, unsigned) { return std::optional<OrderedJson>(a.name); }),
      field<&M::serialNumber, AnyText>("serialNumber"),
      field<&M::condition, AnyText>("condition"),
      field<&M::notes, AnyText>("notes", {.alternate = "conditionNotes"}),
      field<&M::id, AnyText>("_id", {.alternate = "id"}, omitNone),
  };
  return table;
}

RepairItemAccessoryModel RepairItemAccessoryModel::fromJson(const QJsonObject& json) {
  return fieldsOf<RepairItemAccessoryModel>().strict(json);
}
OrderedJson RepairItemAccessoryModel::toJson() const { return fieldsOf<RepairItemAccessoryModel>().write(*this); }

const RecordFields<RepairItemModel>& recordFields(const RepairItemModel*) {
  using M = RepairItemModel;
  // "itemStatus" has to stay after "status", because its reader falls back to d.status. With
  // readAlways it runs even when the key is missing: {"status": "repaired"} alone gives an item
  // status of "repaired" too.
  static const RecordFields<M> table{
      field<&M::itemName>("itemName"),
      field<&M::deviceType, AnyText>("deviceType"),
      field<&M::serialNumber>("serialNumber"),
      field<&M::issueDescription>("issueDescription"),
      field<&M::condition>("condition"),
      field<&M::status, AnyText>("status"),
      // The device's own status, else its status (read after it).
      customField<M>(
          "itemStatus",
          [](M& d, const FieldInput& in) { d.itemStatus = in.json.optAnyText(in.key).value_or(d.status); },
          [](const M& d, unsigned) { return std::optional<OrderedJson>(d.itemStatus.value_or(d.status)); }, {},
          readAlways),
      field<&M::cost>("cost"),
      // The fee as the back end keeps it, else the cost.
      customField<M>(
          "repairFee",
          [](M& d, const FieldInput& in) {
            // An absent fee differs from a zero one: with a cost of 50, a fee of 0 stays 0 and a
            // missing fee becomes 50. The cost is taken from the JSON, not from d.cost, so this
            // does not hang on the order of the fields.
            const std::optional<double> fee = in.json.optNumber(in.key);
            d.repairFee = fee ? *fee : in.json.optNumber(QStringLiteral("cost")).value_or(0.0);
          },
          [](const M& d, unsigned) { return std::optional<OrderedJson>(d.repairFee); }, {}, readAlways),
      field<&M::isNonRepairable>("isNonRepairable", kAny),
      field<&M::nonRepairableReason, AnyText>("nonRepairableReason"),
      field<&M::diagnosticNotes>("diagnosticNotes"),
      field<&M::resolutionNotes>("resolutionNotes"),
      field<&M::accessories, fieldkind::AnyTextList>("accessories", kAny),
      field<&M::includedAccessories, RepairAccessories>("includedAccessories"),
      field<&M::activeOutsourceId, AnyText>("activeOutsourceId"),
      field<&M::activeOutsourceVendorName, AnyText>("activeOutsourceVendorName"),
      // A present "_id" decides; an empty id is none.
      customField<M>(
          "_id",
          [](M& d, const FieldInput& in) {
            // An empty id is not stored, so toJson leaves "_id" out instead of sending an empty
            // one.
            if (auto id = in.json.optAnyText(in.key); id && !id->isEmpty()) d.id = std::move(id);
          },
          [](const M& d, unsigned) { return writtenWhenSet(d.id); }, {.alternate = "id"}),
      customField<M>(
          "intakeLocationId",
          [](M& d, const FieldInput& in) { RepairLocationRef::read(in, d.intakeLocationId, d.intakeLocationName); },
          [](const M& d, unsigned) { return writtenWhenSet(d.intakeLocationId); }),
      customField<M>(
          "currentLocationId",
          [](M& d, const FieldInput& in) { RepairLocationRef::read(in, d.currentLocationId, d.currentLocationName); },
          [](const M& d, unsigned) { return writtenWhenSet(d.currentLocationId); }),
      field<&M::assignedTechnicianId, AnyText>("assignedTechnicianId", {}, omitNone),
  };
  return table;
}

RepairItemModel RepairItemModel::fromJson(const QJsonObject& json) { return fieldsOf<RepairItemModel>().strict(json); }
OrderedJson RepairItemModel::toJson() const { return fieldsOf<RepairItemModel>().write(*this); }

// The optional members take the change's optional as a whole, but only when it holds a value, so
// passing none cannot clear an id or a location name.
RepairItemModel RepairItemModel::copyWith(const Changes& c) const {
  RepairItemModel out = *this;
  if (c.id) out.id = c.id;
  if (c.cost) out.cost = *c.cost;
  if (c.intakeLocationId) out.intakeLocationId = c.intakeLocationId;
  if (c.intakeLocationName) out.intakeLocationName = c.intakeLocationName;
  if (c.currentLocationId) out.currentLocationId = c.currentLocationId;
  if (c.currentLocationName) out.currentLocationName = c.currentLocationName;
  if (c.diagnosticNotes) out.diagnosticNotes = *c.diagnosticNotes;
  if (c.resolutionNotes) out.resolutionNotes = *c.resolutionNotes;
  return out;
}

const RecordFields<RepairUsedItemModel>& recordFields(const RepairUsedItemModel*) {
  using M = RepairUsedItemModel;
  static const RecordFields<M> table{
      // The catalogue item's id, or the populated item (kept, its id taken);
      // any other value gives an empty id. Written as the bare id.
      customField<M>(
          "productId",
          [](M& u, const FieldInput& in) {
            // A populated product supplies both members, so the id and the record agree after
            // reading. The writer prefers the record's id, so whoever gives a part another
            // productId must replace or drop its product as well.
            const QJsonValue product = in.value();
            if (product.isObject()) {
              u.product = fieldkind::Record<ProductModel>::fromObject(product.toObject(), in.mode);
              u.productId = u.product->id;
            } else {
              u.productId = product.isString() ? product.toString() : QString();
            }
          },
          [](const M& u, unsigned) { return std::optional<OrderedJson>(u.product ? u.product->id : u.productId); }),
      field<&M::quantity, fieldkind::Truncated>("quantity"),
      field<&M::unitPrice>("unitPrice"),
      field<&M::discount>("discount"),
      field<&M::discountType>("discountType"),
      field<&M::serialNumbers>("serialNumbers"),
      field<&M::repairItemId, AnyText>("repairItemId", {}, omitNone),
      field<&M::id, AnyText>("_id", {.alternate = "id"}, omitNone),
  };
  return table;
}

RepairUsedItemModel RepairUsedItemModel::fromJson(const QJsonObject& json) {
  return fieldsOf<RepairUsedItemModel>().strict(json);
}
OrderedJson RepairUsedItemModel::toJson() const { return fieldsOf<RepairUsedItemModel>().write(*this); }

// The discount, the product and the line's id are carried over unchanged. Serial numbers are not
// matched to the quantity: going from 3 to 2 leaves the list as it was unless a new one is passed
// too.
RepairUsedItemModel RepairUsedItemModel::copyWith(const Changes& c) const {
  RepairUsedItemModel out = *this;
  if (c.quantity) out.quantity = *c.quantity;
  if (c.unitPrice) out.unitPrice = *c.unitPrice;
  if (c.serialNumbers) out.serialNumbers = *c.serialNumbers;
  if (c.repairItemId) out.repairItemId = c.repairItemId;
  return out;
}

// `other` has no row, since it stands for whatever text is not listed. The table is static, so the
// returned span stays valid after the call.
std::span<const StatusSpelling<RepairItemStatus>> statusSpellings(RepairItemStatus) {
  using S = RepairItemStatus;
  static constexpr StatusSpelling<S> table[] = {
      {S::received, "received"},        {S::diagnosing, "diagnosing"},
      {S::underRepair, "under_repair"}, {S::inProgress, "in_progress"},
      {S::inTransit, "in_transit"},     {S::outsourced, "outsourced"},
      {S::repaired, "repaired"},        {S::readyForDelivery, "ready_for_delivery"},
      {S::delivered, "delivered"},      {S::nonRepairable, "non_repairable"},
      {S::cancelled, "cancelled"},
  };
  return table;
}

// Each enumerator has a row here, and a new status needs one in this table and in the spellings
// above. The label of `other` is empty because no fixed wording fits an unlisted value.
std::span<const StatusLookRow<RepairItemStatus>> statusLooks(RepairItemStatus) {
  using S = RepairItemStatus;
  static constexpr StatusLookRow<S> table[] = {
      {S::received, {"RECEIVED", StatusRole::brand, LineIcon::archive}},
      {S::diagnosing, {"DIAGNOSING", StatusRole::accent, LineIcon::search}},
      {S::underRepair, {"UNDER REPAIR", StatusRole::warning, LineIcon::wrench}},
      {S::inProgress, {"IN PROGRESS", StatusRole::warning, LineIcon::wrench}},
      {S::inTransit, {"IN TRANSIT", StatusRole::orange, LineIcon::swapArrows}},
      {S::outsourced, {"OUTSOURCED", StatusRole::indigo, LineIcon::building}},
      {S::repaired, {"REPAIRED", StatusRole::success, LineIcon::check}},
      {S::readyForDelivery, {"READY FOR DELIVERY", StatusRole::success, LineIcon::checkCircle}},
      {S::delivered, {"DELIVERED", StatusRole::info, LineIcon::checkCircle}},
      {S::nonRepairable, {"NON REPAIRABLE", StatusRole::danger, LineIcon::warning}},
      {S::cancelled, {"CANCELLED", StatusRole::danger, LineIcon::close}},
      {S::other, {"", StatusRole::neutral, LineIcon::questionCircle}},
  };
  return table;
}
