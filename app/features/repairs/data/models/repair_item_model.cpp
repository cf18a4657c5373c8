#include "features/repairs/data/models/repair_item_model.h"

#include "features/repairs/data/models/repair_fields.h"

#include <QJsonArray>

namespace {

using fieldkind::AnyText;

// The accessories handed in with a device: full records, or a bare name each;
// entries of another kind, or a value that is no list, are skipped.
struct Accessories {
  using type = QList<RepairItemAccessoryModel>;
  static std::optional<type> read(const FieldInput& in) {
    const QJsonValue list = in.value();
    if (!list.isArray()) return std::nullopt;
    type out;
    for (const QJsonValue& v : list.toArray()) {
      if (v.isObject()) {
        out.append(fieldkind::Record<RepairItemAccessoryModel>::fromObject(v.toObject(), in.mode));
      } else if (v.isString()) {
        RepairItemAccessoryModel a;
        a.name = v.toString();
        out.append(a);
      }
    }
    return out;
  }
  static OrderedJson write(const type& v) { return fieldkind::ListOf<RepairItemAccessoryModel>::write(v); }
};

}  // namespace

const RecordFields<RepairItemAccessoryModel>& recordFields(const RepairItemAccessoryModel*) {
  using M = RepairItemAccessoryModel;
  static const RecordFields<M> table{
      field<&M::name>("type", {.alternate = "name"}),
      field<&M::serialNumber>("serialNumber"),
      field<&M::condition>("condition"),
      field<&M::notes>("notes", {.alternate = "conditionNotes"}),
  };
  return table;
}

RepairItemAccessoryModel RepairItemAccessoryModel::fromJson(const QJsonObject& json) {
  return fieldsOf<RepairItemAccessoryModel>().strict(json);
}
OrderedJson RepairItemAccessoryModel::toJson() const { return fieldsOf<RepairItemAccessoryModel>().write(*this); }

const RecordFields<RepairItemModel>& recordFields(const RepairItemModel*) {
  using M = RepairItemModel;
  static const RecordFields<M> table{
      // A present "_id" decides; an id of another kind, or an empty one, is none.
      customField<M>(
          "_id",
          [](M& d, const FieldInput& in) {
            if (auto id = fieldkind::IdText::read(in); id && !id->isEmpty()) d.id = std::move(id);
          },
          [](const M& d, unsigned) { return d.id ? std::optional<OrderedJson>(*d.id) : std::nullopt; },
          {.alternate = "id"}),
      field<&M::itemName, AnyText>("itemName"),
      field<&M::serialNumber, AnyText>("serialNumber"),
      field<&M::issueDescription, AnyText>("issueDescription"),
      field<&M::condition, AnyText>("condition"),
      field<&M::diagnosticNotes, AnyText>("diagnosticNotes"),
      field<&M::resolutionNotes, AnyText>("resolutionNotes"),
      field<&M::nonRepairableReason, AnyText>("nonRepairableReason"),
      field<&M::cost>("cost"),
      field<&M::isNonRepairable>("isNonRepairable", {.forgiving = true}),
      field<&M::accessories>("accessories", {.forgiving = true}),
      field<&M::includedAccessories, Accessories>("includedAccessories"),
  };
  return table;
}

RepairItemModel RepairItemModel::fromJson(const QJsonObject& json) { return fieldsOf<RepairItemModel>().strict(json); }
OrderedJson RepairItemModel::toJson() const { return fieldsOf<RepairItemModel>().write(*this); }

const RecordFields<RepairUsedItemModel>& recordFields(const RepairUsedItemModel*) {
  using M = RepairUsedItemModel;
  static const RecordFields<M> table{
      // The used item's product id, or the populated product (kept, and its id taken).
      customField<M>(
          "productId",
          [](M& u, const FieldInput& in) {
            const QJsonValue product = in.value();
            if (product.isObject()) {
              u.product = fieldkind::Record<ProductModel>::fromObject(product.toObject(), in.mode);
              u.productId = u.product->id;
            } else {
              u.productId = fieldkind::IdText::read(in).value_or(QString());
            }
          },
          [](const M& u, unsigned) {
            return std::optional<OrderedJson>(u.product ? fieldkind::Record<ProductModel>::toJson(*u.product)
                                                        : OrderedJson(u.productId));
          }),
      field<&M::quantity, fieldkind::Truncated>("quantity"),
      field<&M::unitPrice>("unitPrice"),
      field<&M::serialNumbers>("serialNumbers"),
      field<&M::repairItemId, fieldkind::IdText>("repairItemId"),
  };
  return table;
}

RepairUsedItemModel RepairUsedItemModel::fromJson(const QJsonObject& json) {
  return fieldsOf<RepairUsedItemModel>().strict(json);
}
OrderedJson RepairUsedItemModel::toJson() const { return fieldsOf<RepairUsedItemModel>().write(*this); }
