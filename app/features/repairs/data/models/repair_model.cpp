#include "features/repairs/data/models/repair_model.h"

#include "features/repairs/data/models/repair_fields.h"

std::span<const StatusSpelling<RepairJobStatus>> statusSpellings(RepairJobStatus) {
  static constexpr StatusSpelling<RepairJobStatus> table[] = {
      {RepairJobStatus::received, "received"},          {RepairJobStatus::diagnosing, "diagnosing"},
      {RepairJobStatus::waitingParts, "waiting_parts"}, {RepairJobStatus::inProgress, "in_progress"},
      {RepairJobStatus::repaired, "repaired"},          {RepairJobStatus::returned, "returned"},
      {RepairJobStatus::cancelled, "cancelled"},
  };
  return table;
}

std::span<const StatusLookRow<RepairJobStatus>> statusLooks(RepairJobStatus) {
  static constexpr StatusLookRow<RepairJobStatus> table[] = {
      {RepairJobStatus::received, {"Received", StatusRole::brand, LineIcon::archive}},
      {RepairJobStatus::diagnosing, {"Diagnosing", StatusRole::accent, LineIcon::search}},
      {RepairJobStatus::waitingParts, {"Waiting Parts", StatusRole::warning, LineIcon::clock}},
      {RepairJobStatus::inProgress, {"In Progress", StatusRole::warning, LineIcon::wrench}},
      {RepairJobStatus::repaired, {"Repaired", StatusRole::success, LineIcon::check}},
      {RepairJobStatus::returned, {"Returned", StatusRole::info, LineIcon::refresh}},
      {RepairJobStatus::cancelled, {"Cancelled", StatusRole::danger, LineIcon::close}},
      {RepairJobStatus::other, {"", StatusRole::neutral, LineIcon::questionCircle}},
  };
  return table;
}

const RecordFields<RepairModel>& recordFields(const RepairModel*) {
  using M = RepairModel;
  static const RecordFields<M> table{
      field<&M::id>("_id", {.alternate = "id"}),
      field<&M::repairNumber>("repairNumber"),
      // The customer's id, or the populated customer (kept, written back whole).
      customField<M>(
          "customerId",
          [](M& j, const FieldInput& in) {
            const QJsonValue customer = in.value();
            if (customer.isObject()) {
              j.customer = fieldkind::Record<CustomerModel>::fromObject(customer.toObject(), in.mode);
              j.customerId = j.customer->id;
            } else if (customer.isString()) {
              j.customerId = customer.toString();
            }
          },
          [](const M& j, unsigned) {
            return std::optional<OrderedJson>(j.customer ? fieldkind::Record<CustomerModel>::toJson(*j.customer)
                                                         : OrderedJson::textOrNull(j.customerId));
          }),
      field<&M::createdAt, fieldkind::InstantText>("createdAt"),
      field<&M::expectedReturnDate, fieldkind::InstantText>("expectedReturnDate"),
      field<&M::items>("items"),
      field<&M::usedItems>("usedItems"),
      field<&M::subtotal>("subtotal"),
      field<&M::taxRate>("taxRate"),
      field<&M::tax>("tax"),
      field<&M::discount>("discount"),
      field<&M::grandTotal>("grandTotal"),
      field<&M::paidAmount>("paidAmount"),
      field<&M::inspectionCharge>("inspectionCharge"),
      field<&M::inspectionChargeRefunded>("inspectionChargeRefunded"),
      field<&M::isInspectionChargePaid>("isInspectionChargePaid"),
      field<&M::advancePayment>("advancePayment"),
      field<&M::grossBillable>("grossBillable"),
      field<&M::totalRefunded>("totalRefunded"),
      field<&M::balanceAmount>("balanceAmount"),
      field<&M::status>("status"),
      field<&M::notes>("notes"),
      field<&M::outsourceCost>("outsourceCost"),
      field<&M::foreignCurrency>("foreignCurrency", {}, omitNone),
      field<&M::exchangeRate>("exchangeRate", {}, omitNone),
      field<&M::foreignGrandTotal>("foreignGrandTotal", {}, omitNone),
  };
  return table;
}

RepairModel RepairModel::fromJson(const QJsonObject& json) { return fieldsOf<RepairModel>().strict(json); }
OrderedJson RepairModel::toJson() const { return fieldsOf<RepairModel>().write(*this); }
