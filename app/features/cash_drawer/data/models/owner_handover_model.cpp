/*
 * Reads the owner handover records and supplies the wire spellings and display looks of their
 * status. fromJson runs the field table in strict mode, while entries marked kAny tolerate a value
 * of another kind. The branch, cashier and owner may be populated objects or bare ids, and one
 * shared helper draws the names from them.
 */
#include "features/cash_drawer/data/models/owner_handover_model.h"

#include "features/cash_drawer/data/models/cash_account_fields.h"

#include <array>

namespace {

// `other` has no row because no fixed wire word stands for it. The array size is written out, so a
// new status needs the size raised together with its row, and a matching row in the looks below.
constexpr std::array<StatusSpelling<OwnerHandoverStatus>, 3> kOwnerHandoverSpellings{{
    {OwnerHandoverStatus::pending, "PENDING"},
    {OwnerHandoverStatus::accepted, "ACCEPTED"},
    {OwnerHandoverStatus::disputed, "DISPUTED"},
}};

// `other` shares its role and icon with disputed but has an empty label, as there is no set word
// to show for it.
constexpr std::array<StatusLookRow<OwnerHandoverStatus>, 4> kOwnerHandoverLooks{{
    {OwnerHandoverStatus::pending, {"PENDING", StatusRole::danger, LineIcon::hourglass}},
    {OwnerHandoverStatus::accepted, {"ACCEPTED", StatusRole::success, LineIcon::checkCircle}},
    {OwnerHandoverStatus::disputed, {"DISPUTED", StatusRole::warning, LineIcon::warning}},
    {OwnerHandoverStatus::other, {"", StatusRole::warning, LineIcon::warning}},
}};

// A populated record's name: the first of the keys that holds a text; none for
// a bare id. A name of another kind fails a strict read.
std::optional<QString> populatedName(const FieldInput& in, const char* first, const char* second) {
  const QJsonValue value = in.value();
  if (!value.isObject()) {
    // A bare id, null or a missing value simply means no name; a number, boolean or array is
    // reported as a failure.
    if (!value.isString() && !value.isNull() && !value.isUndefined()) in.fail("an id or a record");
    return std::nullopt;
  }
  // The nested reader takes over the outer dialect, so a populated object is judged as strictly as
  // the record around it.
  const JsonReader populated(value.toObject(), in.json.dialect());
  // The second key is asked only when the first yields nothing: a branch {"branchName": "Kandy"}
  // gives "Kandy".
  if (auto name = populated.optText(QString::fromLatin1(first))) return name;
  return populated.optText(QString::fromLatin1(second));
}

}  // namespace

std::span<const StatusSpelling<OwnerHandoverStatus>> statusSpellings(OwnerHandoverStatus) {
  return kOwnerHandoverSpellings;
}

std::span<const StatusLookRow<OwnerHandoverStatus>> statusLooks(OwnerHandoverStatus) { return kOwnerHandoverLooks; }

const RecordFields<OwnerHandoverModel>& recordFields(const OwnerHandoverModel*) {
  using M = OwnerHandoverModel;
  static const RecordFields<M> table{
      field<&M::id>("_id", {.alternate = "id"}),
      field<&M::handoverNumber>("handoverNumber"),
      field<&M::source>("source"),
      field<&M::amount>("amount", kAny),
      field<&M::actualCountedAmount>("actualCountedAmount", kAny),
      field<&M::variance>("variance", kAny),
      field<&M::status>("status"),
      field<&M::cashierNotes>("cashierNotes"),
      field<&M::ownerNotes>("ownerNotes"),
      customField<M>("locationId",
                     [](M& m, const FieldInput& in) {
                       // One key fills two members: {"_id": "b1", "name": "Kandy"} gives the id
                       // "b1" and the name "Kandy", the bare string "b1" gives the id alone, and
                       // null gives neither.
                       const QJsonValue value = in.value();
                       if (value.isObject()) {
                         // Only "_id" is tried here, without the "id" alternate that the
                         // handover's own id has.
                         m.locationId = JsonReader(value.toObject(), in.json.dialect()).optText(QStringLiteral("_id"));
                       } else if (value.isString()) {
                         m.locationId = value.toString();
                       } else if (!value.isNull()) {
                         in.fail("an id or a branch");
                       }
                       m.locationName = populatedName(in, "name", "branchName");
                     }),
      customField<M>("cashierId",
                     [](M& m, const FieldInput& in) { m.cashierName = populatedName(in, "fullName", "name"); }),
      customField<M>("ownerId",
                     [](M& m, const FieldInput& in) { m.ownerName = populatedName(in, "fullName", "name"); }),
      field<&M::createdAt, SriLankaTime>("createdAt"),
      field<&M::acknowledgedAt, SriLankaTime>("acknowledgedAt"),
      field<&M::cashDenominations>("cashDenominations", kAny),
  };
  return table;
}

OwnerHandoverModel OwnerHandoverModel::fromJson(const QJsonObject& json) {
  return fieldsOf<OwnerHandoverModel>().strict(json);
}
