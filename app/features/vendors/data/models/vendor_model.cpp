#include "features/vendors/data/models/vendor_model.h"

#include "core/utils/record_fields.h"

const RecordFields<VendorModel>& recordFields(const VendorModel*);

const RecordFields<VendorModel>& recordFields(const VendorModel*) {
  using M = VendorModel;
  static const RecordFields<M> table{
      field<&M::id>("_id", {.alternate = "id"}),
      field<&M::name>("name"),
      field<&M::contactPerson>("contactPerson"),
      field<&M::email>("email"),
      field<&M::phone>("phone"),
      field<&M::address>("address"),
      field<&M::isActive>("isActive"),
      field<&M::creditPeriodDays>("creditPeriodDays"),
      field<&M::creditLimit>("creditLimit"),
      field<&M::currentBalance>("currentBalance"),
      field<&M::totalPurchases>("totalPurchases"),
      field<&M::totalPaid>("totalPaid"),
  };
  return table;
}

VendorModel VendorModel::fromJson(const QJsonObject& json) { return fieldsOf<VendorModel>().strict(json); }

OrderedJson VendorModel::toJson() const { return fieldsOf<VendorModel>().write(*this); }
