#include "features/products/data/models/product_batch_model.h"

#include "features/products/data/models/product_fields.h"

namespace {

using fieldkind::AnyText;

// Texts and dates of the batch read as absent when of another kind; amounts
// must be numbers.

// A discount's kind, kept only when the discount itself is above 0.
template <double ProductBatchModel::*Amount, QString ProductBatchModel::*Kind>
void discountKind(ProductBatchModel& b, const FieldInput& in) {
  if (b.*Amount <= 0) return;
  if (const auto text = AnyText::read(in)) b.*Kind = *text;
}

template <QString ProductBatchModel::*Kind>
std::optional<OrderedJson> writeText(const ProductBatchModel& b, unsigned) {
  return b.*Kind;
}

// The note comes as its id or populated; only a populated note brings its
// number and supplier.
void readNote(ProductBatchModel& b, const FieldInput& in) {
  const QJsonValue grn = in.value();
  if (grn.isObject()) {
    const JsonReader note = JsonReader::lenient(grn.toObject());
    b.grnId = note.has(QStringLiteral("_id")) ? note.optAnyText(QStringLiteral("_id"))
                                              : note.optAnyText(QStringLiteral("id"));
    b.grnNumber = note.optAnyText(QStringLiteral("grnNumber"));
    if (const auto vendor = note.optObject(QStringLiteral("vendorId"))) {
      const JsonReader v = JsonReader::lenient(*vendor);
      b.vendorName = v.has(QStringLiteral("name")) ? v.optAnyText(QStringLiteral("name"))
                                                   : v.optAnyText(QStringLiteral("companyName"));
    }
  } else if (const auto id = in.json.optAnyText(in.key); id && !id->isEmpty()) {
    b.grnId = id;
  }
}

// The rows of both forms, in the order toJson writes them. The back end's form
// reads the note from "grnId" (its id or the populated note) and a discount's
// kind only with the discount; the stored form reads every key as written.
RecordFields<ProductBatchModel> batchTable(bool stored) {
  using M = ProductBatchModel;
  using fieldkind::ObjectList;
  const unsigned noteParts = stored ? 0U : notRead;
  return RecordFields<M>{
      field<&M::id, AnyText>("_id", stored ? FieldDialect{.alternate = "id", .forgiving = true} : kAny),
      field<&M::batchNumber, AnyText>("batchNumber", kAny),
      field<&M::costPrice>("costPrice"),
      field<&M::sellingPrice>("sellingPrice"),
      field<&M::sellingOptions, ObjectList>("sellingOptions"),
      field<&M::priceChangeHistory, ObjectList>("priceChangeHistory"),
      field<&M::discount>("discount"),
      field<&M::discountType, AnyText>("discountType", kAny),
      field<&M::cashDiscount>("cashDiscount"),
      stored ? field<&M::cashDiscountType, AnyText>("cashDiscountType", kAny)
             : customField<M>("cashDiscountType", &discountKind<&M::cashDiscount, &M::cashDiscountType>,
                              &writeText<&M::cashDiscountType>, kAny),
      field<&M::cardDiscount>("cardDiscount"),
      stored ? field<&M::cardDiscountType, AnyText>("cardDiscountType", kAny)
             : customField<M>("cardDiscountType", &discountKind<&M::cardDiscount, &M::cardDiscountType>,
                              &writeText<&M::cardDiscountType>, kAny),
      field<&M::stockLevel>("stockLevel"),
      field<&M::status, fieldkind::Status<BatchStatus, AnyText>>("status", kAny),
      field<&M::receivedDate>("receivedDate", kAny),
      field<&M::expiryDate>("expiryDate", kAny),
      field<&M::grnNumber, AnyText>("grnNumber", kAny, noteParts),
      stored ? field<&M::grnId, AnyText>("grnId", kAny)
             : customField<M>(
                   "grnId", &readNote,
                   [](const M& b, unsigned) -> std::optional<OrderedJson> { return OrderedJson::textOrNull(b.grnId); },
                   kAny),
      field<&M::vendorName, AnyText>("vendorName", kAny, noteParts),
  };
}

}  // namespace

const RecordFields<ProductBatchModel>& recordFields(const ProductBatchModel*) {
  static const RecordFields<ProductBatchModel> table = batchTable(false);
  return table;
}

const RecordFields<ProductBatchModel>& storedBatchFields() {
  static const RecordFields<ProductBatchModel> table = batchTable(true);
  return table;
}

ProductBatchModel ProductBatchModel::fromJson(const QJsonObject& json) {
  return fieldsOf<ProductBatchModel>().strict(json);
}
OrderedJson ProductBatchModel::toJson() const { return fieldsOf<ProductBatchModel>().write(*this); }
ProductBatchModel ProductBatchModel::fromStored(const QJsonObject& json) { return storedBatchFields().lenient(json); }

std::span<const StatusSpelling<BatchStatus>> statusSpellings(BatchStatus) {
  static constexpr StatusSpelling<BatchStatus> kSpellings[] = {{BatchStatus::active, "ACTIVE"},
                                                               {BatchStatus::depleted, "DEPLETED"}};
  return kSpellings;
}
