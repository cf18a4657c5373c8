/*
 * Reads a document line from JSON, writes it back, makes edited copies and works out its total.
 * Reading and writing go through one field table, in which most keys name a member directly and
 * three have their own reader and writer. Those readers accept a product or selling option that
 * arrives as a whole object, but the writers put out only its id or code, so a line read and
 * written again comes out flat. The total is computed from the other fields and has no key in the
 * table.
 */
#include "shared/models/document_item_model.h"

#include "core/services/time_sync_service.h"
#include "core/utils/json_reader.h"
#include "shared/models/document_fields.h"
#include "shared/models/document_totals.h"

namespace {

using fieldkind::AnyText;

// "productId": the product's id as text, or a populated product whose "_id"
// (any value's text), else "id", is taken. Another kind reads as none.
void readProduct(DocumentItemModel& m, const FieldInput& in) {
  // A missing value or a number matches neither branch, so productId keeps what it had: none, on a
  // fresh model.
  const QJsonValue product = in.value();
  if (product.isString()) {
    m.productId = product.toString();
  } else if (product.isObject()) {
    const QJsonObject populated = product.toObject();
    const QJsonValue underscore = populated.value(QStringLiteral("_id"));
    // A null "_id" counts as missing, so {"_id": null, "id": "p7"} still gives "p7".
    if (!underscore.isUndefined() && !underscore.isNull()) {
      m.productId = JsonReader::textOf(underscore);
    } else if (const std::optional<QString> id = JsonReader::lenient(populated).optAnyText(QStringLiteral("id"))) {
      m.productId = *id;
    }
  }
}

// "trackingMethod" as text; without one, a populated product's own method.
void readTracking(DocumentItemModel& m, const FieldInput& in) {
  if (const std::optional<QString> tracking = in.json.optText(in.key)) {
    m.trackingMethod = *tracking;
    return;
  }
  // The fallback looks at another key than the one this reader is registered for, so it has to run
  // for a line without "trackingMethod"; hence readAlways in the table. If the product names no
  // method either, the model's "NONE" stays.
  const QJsonValue product = in.json.value(QStringLiteral("productId"));
  if (!product.isObject()) return;
  const QJsonValue own = product.toObject().value(QStringLiteral("trackingMethod"));
  if (!own.isUndefined() && !own.isNull()) m.trackingMethod = JsonReader::textOf(own);
}

// The selling option's code: a populated "saleOption" gives its "code" (none
// when it has none), else "saleOptionCode". Written only when not empty.
void readSaleOption(DocumentItemModel& m, const FieldInput& in) {
  // The object wins even when it holds no code: {"saleOption": {}, "saleOptionCode": "BOX"} gives
  // none, not "BOX".
  const QJsonValue saleOption = in.json.value(QStringLiteral("saleOption"));
  m.saleOptionCode = saleOption.isObject()
                         ? JsonReader::lenient(saleOption.toObject()).optAnyText(QStringLiteral("code"))
                         : in.json.optAnyText(in.key);
}

std::optional<OrderedJson> writeSaleOption(const DocumentItemModel& m, unsigned) {
  if (!m.saleOptionCode || m.saleOptionCode->isEmpty()) return std::nullopt;
  return OrderedJson(*m.saleOptionCode);
}

}  // namespace

QDateTime documentFieldsNow() { return TimeSyncService::instance().nowLocal(); }

// The pointer only selects this overload by its type and is never read. The table is built on the
// first call and lives until the program ends, so the returned reference stays valid.
const RecordFields<DocumentItemModel>& recordFields(const DocumentItemModel*) {
  using M = DocumentItemModel;
  static const RecordFields<M> table{
      field<&M::title>("title"),
      field<&M::description>("description"),
      field<&M::quantity>("quantity"),
      field<&M::unitPrice>("unitPrice"),
      field<&M::discount>("discount"),
      field<&M::discountType>("discountType"),
      customField<M>(
          "productId", &readProduct,
          [](const M& m, unsigned) { return m.productId ? std::optional<OrderedJson>(*m.productId) : std::nullopt; }),
      customField<M>(
          "trackingMethod", &readTracking,
          [](const M& m, unsigned) { return std::optional<OrderedJson>(m.trackingMethod); }, {}, readAlways),
      field<&M::batchId, AnyText>("batchId", {}, omitNone),
      field<&M::batchNumber, AnyText>("batchNumber", {}, omitNone),
      customField<M>("saleOptionCode", &readSaleOption, &writeSaleOption, {}, readAlways),
      field<&M::serialNumbers>("serialNumbers", {}, omitEmpty),
      field<&M::warrantyDuration>("warrantyDuration", {}, omitEmpty),
      field<&M::returnedQuantity>("returnedQuantity"),
      field<&M::returnedSerials, fieldkind::AnyTextList>("returnedSerials"),
      field<&M::applyServiceCharge>("applyServiceCharge", {.forgiving = true}),
      field<&M::serviceChargePercentage>("serviceChargePercentage"),
  };
  return table;
}

DocumentItemModel DocumentItemModel::fromJson(const QJsonObject& json) {
  return fieldsOf<DocumentItemModel>().strict(json);
}

OrderedJson DocumentItemModel::toJson() const { return fieldsOf<DocumentItemModel>().write(*this); }

DocumentItemModel DocumentItemModel::copyWith(const Changes& c) const {
  DocumentItemModel m = *this;
  // Each test asks whether a value was given, not what it is: a quantity of 0 or an empty serial
  // list is taken over. A new quantity leaves serialNumbers alone, so a caller that must keep one
  // entry per unit passes both.
  if (c.quantity) m.quantity = *c.quantity;
  if (c.unitPrice) m.unitPrice = *c.unitPrice;
  if (c.discount) m.discount = *c.discount;
  if (c.trackingMethod) m.trackingMethod = *c.trackingMethod;
  if (c.serialNumbers) m.serialNumbers = *c.serialNumbers;
  if (c.applyServiceCharge) m.applyServiceCharge = *c.applyServiceCharge;
  if (c.serviceChargePercentage) m.serviceChargePercentage = *c.serviceChargePercentage;
  return m;
}

// With quantity 3, price 200 and discount 10, "fixed" gives 600 - 10 = 590 and any other type 600
// × 0.9 = 540. Returned units and the service charge play no part.
double DocumentItemModel::totalPrice() const {
  return DocumentTotals::lineTotal(quantity, unitPrice, discount, discountType);
}
