/*
 * Maps a repair job to and from JSON through one ordered field table, and holds the spellings and
 * looks of the job and payment statuses. Reading is strict; a populated customer, partner or
 * product is kept as a record with its id copied beside it, while other references are reduced to
 * a text or to an id and a name. The table's last entry runs once the devices and the job's
 * locations are in place and hands those locations down. Writing walks the same table and puts out
 * a kept record whole, or else the bare id.
 */
#include "features/repairs/data/models/repair_model.h"

#include "features/repairs/data/models/repair_fields.h"
#include "features/vendors/data/models/vendor_model.h"

// "waiting_parts" and "waiting_for_parts" are two separate statuses, not two spellings of one, and
// so are "in_progress" and "under_repair". Code that asks whether a job waits for parts has to
// test both values.
std::span<const StatusSpelling<RepairJobStatus>> statusSpellings(RepairJobStatus) {
  using S = RepairJobStatus;
  static constexpr StatusSpelling<S> table[] = {
      {S::received, "received"},
      {S::diagnosing, "diagnosing"},
      {S::waitingParts, "waiting_parts"},
      {S::inProgress, "in_progress"},
      {S::sentToWorkshop, "sent_to_workshop"},
      {S::workshopReceived, "workshop_received"},
      {S::readyForPickup, "ready_for_pickup"},
      {S::repaired, "repaired"},
      {S::returned, "returned"},
      {S::delivered, "delivered"},
      {S::cancelled, "cancelled"},
      {S::underRepair, "under_repair"},
      {S::waitingForParts, "waiting_for_parts"},
      {S::sentToHandover, "sent_to_handover"},
      {S::completed, "completed"},
  };
  return table;
}

// Labels are set by hand and cannot be derived from the spelling: "sent_to_workshop" shows as "At
// Workshop". Each status spelled above has a row here, and `other` adds a neutral one with an
// empty label.
std::span<const StatusLookRow<RepairJobStatus>> statusLooks(RepairJobStatus) {
  using S = RepairJobStatus;
  static constexpr StatusLookRow<S> table[] = {
      {S::received, {"Received", StatusRole::brand, LineIcon::archive}},
      {S::diagnosing, {"Diagnosing", StatusRole::accent, LineIcon::search}},
      {S::waitingParts, {"Waiting Parts", StatusRole::warning, LineIcon::clock}},
      {S::inProgress, {"In Progress", StatusRole::warning, LineIcon::wrench}},
      {S::sentToWorkshop, {"At Workshop", StatusRole::warning, LineIcon::building}},
      {S::workshopReceived, {"Workshop Received", StatusRole::brand, LineIcon::cube}},
      {S::readyForPickup, {"Ready for Pickup", StatusRole::success, LineIcon::checkCircle}},
      {S::repaired, {"Repaired", StatusRole::success, LineIcon::check}},
      {S::returned, {"Returned", StatusRole::info, LineIcon::refresh}},
      {S::delivered, {"Delivered", StatusRole::info, LineIcon::checkCircle}},
      {S::cancelled, {"Cancelled", StatusRole::danger, LineIcon::close}},
      {S::underRepair, {"Under Repair", StatusRole::warning, LineIcon::wrench}},
      {S::waitingForParts, {"Waiting For Parts", StatusRole::warning, LineIcon::clock}},
      {S::sentToHandover, {"Sent To Handover", StatusRole::orange, LineIcon::swapArrows}},
      {S::completed, {"Completed", StatusRole::success, LineIcon::check}},
      {S::other, {"", StatusRole::neutral, LineIcon::questionCircle}},
  };
  return table;
}

// `other` has a look below but no spelling here, as no single text stands for it.
std::span<const StatusSpelling<RepairPaymentStatus>> statusSpellings(RepairPaymentStatus) {
  using S = RepairPaymentStatus;
  static constexpr StatusSpelling<S> table[] = {{S::paid, "paid"}, {S::partial, "partial"}, {S::unpaid, "unpaid"}};
  return table;
}

std::span<const StatusLookRow<RepairPaymentStatus>> statusLooks(RepairPaymentStatus) {
  using S = RepairPaymentStatus;
  static constexpr StatusLookRow<S> table[] = {
      {S::paid, {"Paid", StatusRole::success, LineIcon::checkCircle}},
      {S::partial, {"Partial", StatusRole::warning, LineIcon::clock}},
      {S::unpaid, {"Unpaid", StatusRole::danger, LineIcon::dollarCircle}},
      {S::other, {"", StatusRole::neutral, LineIcon::questionCircle}},
  };
  return table;
}

namespace {

using fieldkind::AnyText;
using fieldkind::InstantText;

// None leaves the key out, unlike the customer, creator and partner keys, which are written even
// when there is no value.
std::optional<OrderedJson> repairWrittenWhenSet(const std::optional<QString>& v) {
  return v ? std::optional<OrderedJson>(*v) : std::nullopt;
}

// A text or none under one of `keys` of a populated record, tried in order;
// strict: a value of another kind fails.
std::optional<QString> repairFirstText(const QJsonObject& record, JsonDialect mode,
                                       std::initializer_list<const char*> keys) {
  // The search ends at the first key that gives a text, and later keys are not looked at. With the
  // creator's keys, {"name": "Sam", "_id": 7} gives "Sam" and the number under "_id" does no harm,
  // whereas a number under "fullName" fails in strict mode before "name" is tried.
  const JsonReader reader(record, mode);
  for (const char* key : keys) {
    if (auto text = reader.optText(QString::fromLatin1(key))) return text;
  }
  return std::nullopt;
}

// The parts of the job's own map: each as its body form, with its catalogue
// record (when it has one) under "productId".
struct RepairJobParts {
  using type = QList<RepairUsedItemModel>;
  // Reading needs nothing special, since the part's own table takes a bare id or a full record;
  // only writing differs from a plain list.
  static std::optional<type> read(const FieldInput& in) { return fieldkind::ListOf<RepairUsedItemModel>::read(in); }
  static OrderedJson write(const type& parts) {
    OrderedJson out = OrderedJson::array();
    for (const RepairUsedItemModel& part : parts) {
      OrderedJson o = part.toJson();
      // The body form holds just the bare id here. Putting the record in its place lets a job read
      // back from its own map keep the catalogue data of its parts.
      if (part.product) o.insert(QStringLiteral("productId"), fieldkind::Record<ProductModel>::toJson(*part.product));
      out.append(std::move(o));
    }
    return out;
  }
};

// Devices sent without locations take the job's (the current one falling back
// to the intake one).
void repairSettleDeviceLocations(RepairModel& j) {
  // With a job intake of A and no current location, a device without either id gets A for both. If
  // the job's current location is C, a device that has only its own intake B gets C as its current
  // id, because the job's current location comes before the device's intake.
  for (RepairItemModel& d : j.items) {
    RepairItemModel::Changes c;
    c.intakeLocationId = d.intakeLocationId ? d.intakeLocationId : j.intakeLocationId;
    c.intakeLocationName = d.intakeLocationName ? d.intakeLocationName : j.intakeLocationName;
    // The last fallback is c.intakeLocationId, the value settled just above, so the intake has to
    // be worked out first.
    c.currentLocationId = d.currentLocationId   ? d.currentLocationId
                          : j.currentLocationId ? j.currentLocationId
                                                : c.intakeLocationId;
    c.currentLocationName = d.currentLocationName   ? d.currentLocationName
                            : j.currentLocationName ? j.currentLocationName
                                                    : c.intakeLocationName;
    // copyWith skips unset changes, so what neither the device nor the job knows stays none.
    d = d.copyWith(c);
  }
}

// The two members are template arguments, so one reader and writer serve the job's four locations
// and the lambdas capture nothing. Only the id is written; the name is lost when the job's own map
// is read back.
template <std::optional<QString> RepairModel::*Id, std::optional<QString> RepairModel::*Name>
Field<RepairModel> repairLocationField(const char* key) {
  return customField<RepairModel>(
      key, [](RepairModel& j, const FieldInput& in) { RepairLocationRef::read(in, j.*Id, j.*Name); },
      [](const RepairModel& j, unsigned) { return repairWrittenWhenSet(j.*Id); });
}

}  // namespace

const RecordFields<RepairModel>& recordFields(const RepairModel*) {
  using M = RepairModel;
  // "items" stands in the table twice: the first entry reads and writes the devices, the last has
  // no writer and only settles their locations. That one must stay behind the intake and current
  // location entries, or the devices would be given locations not yet read.
  static const RecordFields<M> table{
      field<&M::id>("_id", {.alternate = "id"}),
      field<&M::repairNumber>("repairNumber"),
      // The customer's id, or the populated customer (kept, written back whole);
      // any other value gives neither.
      customField<M>(
          "customerId",
          [](M& j, const FieldInput& in) {
            // The id is taken from the parsed record, so customerId and customer agree after
            // reading. A null or a number touches neither member.
            const QJsonValue customer = in.value();
            if (customer.isObject()) {
              j.customer = fieldkind::Record<CustomerModel>::fromObject(customer.toObject(), in.mode);
              j.customerId = j.customer->id;
            } else if (customer.isString()) {
              j.customerId = customer.toString();
            }
          },
          [](const M& j, unsigned) {
            // The kept record wins over customerId, so a job given another customer needs both
            // members changed. The key is written in either case.
            return std::optional<OrderedJson>(j.customer ? fieldkind::Record<CustomerModel>::toJson(*j.customer)
                                                         : OrderedJson::textOrNull(j.customerId));
          }),
      field<&M::createdAt, InstantText>("createdAt"),
      field<&M::expectedReturnDate, InstantText>("expectedReturnDate"),
      field<&M::items>("items"),
      field<&M::usedItems, RepairJobParts>("usedItems"),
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
      field<&M::paymentStatus>("paymentStatus"),
      field<&M::paymentMethod>("paymentMethod"),
      field<&M::notes>("notes"),
      field<&M::internalNotes>("internalNotes"),
      // A display name from the populated user, else its id.
      customField<M>(
          "createdBy",
          [](M& j, const FieldInput& in) {
            // Only one text of the user is kept, so a creator read from {"_id": "u1", "name":
            // "Sam"} is written back as "Sam". The value may be a name or an id and cannot serve
            // as a key to look up the user.
            const QJsonValue by = in.value();
            if (by.isObject()) {
              j.createdBy = repairFirstText(by.toObject(), in.mode, {"fullName", "name", "_id", "id"});
            } else if (by.isString()) {
              j.createdBy = by.toString();
            }
          },
          [](const M& j, unsigned) { return std::optional<OrderedJson>(OrderedJson::textOrNull(j.createdBy)); }),
      field<&M::isActive>("isActive"),
      field<&M::isOutsourced>("isOutsourced"),
      // The repair partner's id, or the populated partner (kept, written back whole).
      customField<M>(
          "outsourcedTo",
          [](M& j, const FieldInput& in) {
            const QJsonValue partner = in.value();
            if (partner.isObject()) {
              // Unlike the customer above, the partner is read by its own fromJson, which is not
              // told in.mode.
              j.outsourceVendor = VendorModel::fromJson(partner.toObject());
              j.outsourcedTo = j.outsourceVendor->id;
            } else if (partner.isString()) {
              j.outsourcedTo = partner.toString();
            }
          },
          [](const M& j, unsigned) {
            return std::optional<OrderedJson>(j.outsourceVendor ? j.outsourceVendor->toJson()
                                                                : OrderedJson::textOrNull(j.outsourcedTo));
          }),
      field<&M::outsourceCost>("outsourceCost"),
      field<&M::outsourceStatus>("outsourceStatus"),
      field<&M::outsourceTrackingNumber>("outsourceTrackingNumber"),
      field<&M::sentToOutsourceDate, InstantText>("sentToOutsourceDate"),
      field<&M::receivedFromOutsourceDate, InstantText>("receivedFromOutsourceDate"),
      field<&M::outsourcePaymentStatus>("outsourcePaymentStatus"),
      field<&M::outsourcePaidDate, InstantText>("outsourcePaidDate"),
      field<&M::invoiceId, AnyText>("invoiceId"),
      field<&M::invoiceNumber, AnyText>("invoiceNumber"),
      // The warranty sale's id, from a populated record or as any value's text.
      customField<M>(
          "warrantyEntitlementId",
          [](M& j, const FieldInput& in) {
            // Read leniently, so an id that came as a number is taken as its text. Nothing but the
            // id is kept, and a populated record is written back as the bare id.
            const QJsonValue v = in.value();
            if (v.isObject()) {
              const JsonReader record = JsonReader::lenient(v.toObject());
              j.warrantyEntitlementId = record.optAnyText(QStringLiteral("_id"));
              if (!j.warrantyEntitlementId) j.warrantyEntitlementId = record.optAnyText(QStringLiteral("id"));
            } else {
              j.warrantyEntitlementId = JsonReader::textOf(v);
            }
          },
          [](const M& j, unsigned) { return repairWrittenWhenSet(j.warrantyEntitlementId); }),
      field<&M::originalSaleType, AnyText>("originalSaleType", {}, omitNone),
      field<&M::originalSaleId, AnyText>("originalSaleId", {}, omitNone),
      field<&M::foreignCurrency>("foreignCurrency", {}, omitNone),
      field<&M::exchangeRate>("exchangeRate", {}, omitNone),
      field<&M::foreignGrandTotal>("foreignGrandTotal", {}, omitNone),
      repairLocationField<&M::intakeLocationId, &M::intakeLocationName>("intakeLocationId"),
      repairLocationField<&M::currentLocationId, &M::currentLocationName>("currentLocationId"),
      repairLocationField<&M::workshopLocationId, &M::workshopLocationName>("workshopLocationId"),
      repairLocationField<&M::handoverLocationId, &M::handoverLocationName>("handoverLocationId"),
      // The owning business: a populated record's id, or the id itself. Read only.
      customField<M>("businessId",
                     [](M& j, const FieldInput& in) {
                       // A bare value that is not a text is passed over, but a wrong kind under
                       // the record's "_id" fails in strict mode, because repairFirstText reads
                       // with the caller's mode.
                       const QJsonValue v = in.value();
                       if (v.isObject()) {
                         j.businessId = repairFirstText(v.toObject(), in.mode, {"_id", "id"});
                       } else if (v.isString()) {
                         j.businessId = v.toString();
                       }
                     }),
      // Last: the devices take the job's locations where they have none.
      customField<M>(
          "items", [](M& j, const FieldInput&) { repairSettleDeviceLocations(j); }, nullptr, {}, readAlways),
  };
  return table;
}

// Strict mode is handed down to the nested customer, devices and parts, so a value of the wrong
// kind in one of them fails the whole job.
RepairModel RepairModel::fromJson(const QJsonObject& json) { return fieldsOf<RepairModel>().strict(json); }
OrderedJson RepairModel::toJson() const { return fieldsOf<RepairModel>().write(*this); }

// Nothing is recalculated: a job with a subtotal of 100 keeps it when its devices are replaced,
// until c.subtotal is passed as well. The caller works out the totals and hands over those that
// changed together.
RepairModel RepairModel::copyWith(const Changes& c) const {
  RepairModel out = *this;
  // Both lists are replaced whole, not merged. Job locations are handed down only while reading,
  // so a device added here without a location stays without one.
  if (c.items) out.items = *c.items;
  if (c.usedItems) out.usedItems = *c.usedItems;
  if (c.subtotal) out.subtotal = *c.subtotal;
  if (c.tax) out.tax = *c.tax;
  if (c.discount) out.discount = *c.discount;
  if (c.grandTotal) out.grandTotal = *c.grandTotal;
  if (c.paidAmount) out.paidAmount = *c.paidAmount;
  if (c.totalRefunded) out.totalRefunded = *c.totalRefunded;
  if (c.balanceAmount) out.balanceAmount = *c.balanceAmount;
  if (c.outsourceCost) out.outsourceCost = *c.outsourceCost;
  return out;
}
