/*
 * Reads and writes a supplier through one table that ties each JSON key to a member. Both fromJson
 * and toJson run from that table, so the two directions share the same key names.
 */
#include "features/vendors/data/models/vendor_model.h"

#include "core/utils/record_fields.h"

// The pointer is unnamed and never read: its type alone tells this overload from those of other
// records.
const RecordFields<VendorModel>& recordFields(const VendorModel*);

namespace {

// A number of days: any JSON number cut towards zero; one beyond the 64-bit
// range is of the wrong kind.
struct VendorDays {
  using type = qint64;
  static std::optional<qint64> read(const FieldInput& in) { return in.json.optTruncated(in.key); }
  // The fraction is already gone by now: 30.9 days read in are written back as 30.
  static OrderedJson write(qint64 v) { return v; }
};

}  // namespace

const RecordFields<VendorModel>& recordFields(const VendorModel*) {
  using M = VendorModel;
  // Built once, on the first call, and shared from then on. A new member needs a row here, or it
  // is neither read nor written although operator== compares it.
  static const RecordFields<M> table{
      field<&M::id>("_id", {.alternate = "id"}),
      field<&M::name>("name"),
      field<&M::contactPerson>("contactPerson"),
      field<&M::email>("email"),
      field<&M::phone>("phone"),
      field<&M::address>("address"),
      field<&M::isActive>("isActive"),
      field<&M::creditPeriodDays, VendorDays>("creditPeriodDays"),
      field<&M::creditLimit>("creditLimit"),
      field<&M::currentBalance>("currentBalance"),
      field<&M::totalPurchases>("totalPurchases"),
      field<&M::totalPaid>("totalPaid"),
  };
  return table;
}

VendorModel VendorModel::fromJson(const QJsonObject& json) { return fieldsOf<VendorModel>().strict(json); }

OrderedJson VendorModel::toJson() const { return fieldsOf<VendorModel>().write(*this); }
