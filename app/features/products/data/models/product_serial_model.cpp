/*
 * Maps a serial record to and from JSON through one field table, and gives each status its wire
 * text and its look. Keys that may hold an id or a populated record yield the id either way, plus
 * a detail taken from the record. Writing gives back the id alone, so the location's name, the
 * transfer's number and the populated note do not survive a round trip.
 */
#include "features/products/data/models/product_serial_model.h"

#include "features/products/data/models/product_fields.h"

namespace {

// An id or a populated record; a populated one also gives one of its texts to
// `Name`. Another kind reads as none.
template <std::optional<QString> ProductSerialModel::*Id, std::optional<QString> ProductSerialModel::*Name>
void readRef(ProductSerialModel& s, const FieldInput& in, const char* inner) {
  // The id is taken from both forms, so callers need not know which one was sent.
  s.*Id = in.json.optIdOf(in.key);
  const QJsonValue v = in.value();
  // The inner record is read leniently, so an odd name or number inside it does not fail the
  // serial; a bare id leaves `Name` unset.
  if (v.isObject()) s.*Name = JsonReader::lenient(v.toObject()).optAnyText(QLatin1String(inner));
}

template <std::optional<QString> ProductSerialModel::*Id>
std::optional<OrderedJson> writeId(const ProductSerialModel& s, unsigned) {
  return OrderedJson::textOrNull(s.*Id);
}

}  // namespace

const RecordFields<ProductSerialModel>& recordFields(const ProductSerialModel*) {
  using M = ProductSerialModel;
  using fieldkind::AnyText;
  static const RecordFields<M> table{
      field<&M::id>("_id", {.alternate = "id"}),
      field<&M::productId>("productId"),
      field<&M::serialNumbers, fieldkind::AnyTextList>("serialNumbers", {.alternate = "serials"}),
      field<&M::status>("status"),
      // The note as its id, or populated (kept whole). A populated note that
      // does not read leaves no note, its id kept: the serial still reads.
      customField<M>(
          "grnId",
          [](M& s, const FieldInput& in) {
            // Set before the note is tried, so the id is there even when the catch below drops the
            // note. Only JsonReadError is caught; any other exception still leaves the reader.
            s.grnId = in.json.optIdOf(in.key);
            if (!in.value().isObject()) return;
            try {
              s.grn = GrnModel::fromJson(in.value().toObject());
            } catch (const JsonReadError&) {
              s.grn.reset();
            }
          },
          [](const M& s, unsigned) -> std::optional<OrderedJson> {
            // The populated note's id wins over grnId; the stored id is used when no note was sent
            // or it did not read.
            return s.grn ? OrderedJson(s.grn->id) : OrderedJson::textOrNull(s.grnId);
          },
          kAny),
      field<&M::invoiceId, AnyText>("invoiceId", kAny),
      field<&M::repairId, AnyText>("repairId", kAny),
      customField<M>(
          "locationId", [](M& s, const FieldInput& in) { readRef<&M::locationId, &M::locationName>(s, in, "name"); },
          &writeId<&M::locationId>, kAny),
      customField<M>(
          "stockTransferId",
          [](M& s, const FieldInput& in) { readRef<&M::stockTransferId, &M::transferNumber>(s, in, "transferNumber"); },
          &writeId<&M::stockTransferId>, kAny),
      field<&M::notes>("notes"),
  };
  return table;
}

ProductSerialModel ProductSerialModel::fromJson(const QJsonObject& json) {
  return fieldsOf<ProductSerialModel>().strict(json);
}
OrderedJson ProductSerialModel::toJson() const { return fieldsOf<ProductSerialModel>().write(*this); }

std::span<const StatusSpelling<SerialStatus>> statusSpellings(SerialStatus) {
  using S = SerialStatus;
  // Static because the span only points at the array, which must outlive the call.
  // SerialStatus::other has no spelling, as it stands for a text outside these five.
  static constexpr StatusSpelling<S> kSpellings[] = {{S::inStock, "IN_STOCK"},
                                                     {S::inTransit, "IN_TRANSIT"},
                                                     {S::sold, "SOLD"},
                                                     {S::usedInRepair, "USED_IN_REPAIR"},
                                                     {S::scrapped, "SCRAPPED"}};
  return kSpellings;
}

std::span<const StatusLookRow<SerialStatus>> statusLooks(SerialStatus) {
  using S = SerialStatus;
  // Unlike the spellings, this table has a row for SerialStatus::other. A new status needs an enum
  // value, a spelling and a row here.
  static constexpr StatusLookRow<S> kLooks[] = {
      {S::inStock, {"In Stock", StatusRole::info, LineIcon::archive}},
      {S::inTransit, {"In Transit", StatusRole::accent, LineIcon::swapArrows}},
      {S::sold, {"Sold", StatusRole::orange, LineIcon::shoppingBag}},
      {S::usedInRepair, {"Used in Repair", StatusRole::brand, LineIcon::wrench}},
      {S::scrapped, {"Scrapped", StatusRole::danger, LineIcon::close}},
      {S::other, {"", StatusRole::neutral, LineIcon::questionCircle}},
  };
  return kLooks;
}
