/*
 * Maps bookings, their history entries and the booking configuration between JSON and structs
 * through one static field table per record. The fromJson methods read through the table in strict
 * mode and the toJson methods write through the same table, so a key is added or changed in its
 * row and not in the methods. Rows with a lambda handle values that may come in several JSON
 * kinds. Two further tables give each status its wire spelling and its look, and the rest derives
 * the linked documents and lists the categories.
 */
#include "features/bookings/data/models/booking_model.h"

#include "features/bookings/data/models/booking_fields.h"

#include "core/utils/back_end_time.h"
#include "core/utils/json_reader.h"

namespace {

using BookingFieldsM = BookingModel;

// The text of a value as the record reads its texts; none when absent.
std::optional<QString> bookingTextOf(const QJsonValue& v) {
  if (v.isUndefined() || v.isNull()) return std::nullopt;
  return JsonReader::textOf(v);
}

// Writes the bare id even when a populated object was read, and returns a JSON null for an absent
// id, not an empty optional.
template <std::optional<QString> BookingFieldsM::*Id>
std::optional<OrderedJson> bookingWriteId(const BookingFieldsM& b, unsigned) {
  return OrderedJson::textOrNull(b.*Id);
}

// Named arrays because linkField takes the key as a template argument, which a string literal
// cannot be.
constexpr char kBookingRepairNumber[] = "repairNumber";
constexpr char kBookingInvoiceNumber[] = "invoiceNumber";
constexpr char kBookingQuotationNumber[] = "quotationNumber";

}  // namespace

// The argument just selects the overload and its value is ignored. The table is static, so the
// returned span stays valid after the call. The value other has no row, as it stands for every
// spelling not listed here.
std::span<const StatusSpelling<BookingStatusValue>> statusSpellings(BookingStatusValue) {
  static constexpr StatusSpelling<BookingStatusValue> table[] = {
      {BookingStatusValue::scheduled, "scheduled"},    {BookingStatusValue::confirmed, "confirmed"},
      {BookingStatusValue::completed, "completed"},    {BookingStatusValue::cancelled, "cancelled"},
      {BookingStatusValue::noShow, "no_show"},         {BookingStatusValue::checkedIn, "checked_in"},
      {BookingStatusValue::checkedOut, "checked_out"},
  };
  return table;
}

std::span<const StatusLookRow<BookingStatusValue>> statusLooks(BookingStatusValue) {
  using S = BookingStatusValue;
  // Unlike the spellings, this table has a row for other; its label is empty because no fixed text
  // fits an unknown status.
  static constexpr StatusLookRow<S> table[] = {
      {S::scheduled, {"Scheduled", StatusRole::indigo, LineIcon::calendar}},
      {S::confirmed, {"Confirmed", StatusRole::teal, LineIcon::checkCircle}},
      {S::completed, {"Completed", StatusRole::sky, LineIcon::check}},
      {S::cancelled, {"Cancelled", StatusRole::danger, LineIcon::close}},
      {S::noShow, {"No show", StatusRole::orange, LineIcon::warning}},
      {S::checkedIn, {"Checked in", StatusRole::green, LineIcon::bed}},
      {S::checkedOut, {"Checked out", StatusRole::slate, LineIcon::arrowRightCircle}},
      {S::other, {"", StatusRole::neutral, LineIcon::questionCircle}},
  };
  return table;
}

const RecordFields<BookingModel>& recordFields(const BookingModel*) {
  using M = BookingModel;
  using fieldkind::AnyText;
  // Built once, on the first call, and shared from then on. Row order is output order, so moving a
  // row changes the body toJson produces. The rows marked notWritten are read but left out of it.
  // The two times are marked readAlways since a missing key must still yield a time: read at
  // 10:00, a missing start gives 10:00 and a missing end, 3600 seconds on, 11:00.
  static const RecordFields<M> table{
      field<&M::id, AnyText>("_id", {.alternate = "id"}, notWritten),
      field<&M::bookingNumber, AnyText>("bookingNumber", {}, notWritten),
      field<&M::bookingCategory, AnyText>("bookingCategory"),
      customerRefField<M>(),
      field<&M::title, AnyText>("title"),
      field<&M::description, AnyText>("description"),
      field<&M::startDateTime, fieldkind::BackEndTimeOrNow<>>("startDateTime", {}, readAlways),
      field<&M::endDateTime, fieldkind::BackEndTimeOrNow<3600>>("endDateTime", {}, readAlways),
      field<&M::durationMinutes, fieldkind::Whole>("durationMinutes"),
      field<&M::status, fieldkind::Status<BookingStatusValue, AnyText>>("status"),
      field<&M::resourceId, AnyText>("resourceId"),
      field<&M::resourceIds, fieldkind::AnyTextList>("resourceIds"),
      field<&M::resourceNames, fieldkind::AnyTextList>("resourceNames"),
      field<&M::resourceType, AnyText>("resourceType"),
      field<&M::resourceName, AnyText>("resourceName"),
      // The assignee's id, or the populated user's "_id", else its "id".
      customField<M>(
          "assignedTo",
          [](M& b, const FieldInput& in) {
            // Any kind other than text or object leaves assignedTo as it was, without failing the
            // read.
            const QJsonValue v = in.value();
            if (v.isString()) {
              b.assignedTo = v.toString();
            } else if (v.isObject()) {
              const QJsonObject o = v.toObject();
              // The fallback tests for absence, not emptiness: {"_id": null, "id": "u7"} gives
              // "u7", while an empty "_id" is kept as it is.
              b.assignedTo = bookingTextOf(o.value(QStringLiteral("_id")));
              if (!b.assignedTo) b.assignedTo = bookingTextOf(o.value(QStringLiteral("id")));
            }
          },
          &bookingWriteId<&M::assignedTo>),
      linkField<&M::linkedRepairId, &M::linkedRepairNumber, kBookingRepairNumber>("linkedRepairId"),
      linkField<&M::linkedInvoiceId, &M::linkedInvoiceNumber, kBookingInvoiceNumber>("linkedInvoiceId"),
      linkField<&M::linkedQuotationId, &M::linkedQuotationNumber, kBookingQuotationNumber>("linkedQuotationId"),
      field<&M::notes, AnyText>("notes"),
      field<&M::groupCode, AnyText>("groupCode"),
      field<&M::bookingDetails, fieldkind::Object>("bookingDetails", kAny),
      field<&M::isActive>("isActive", {}, notWritten),
  };
  return table;
}

const RecordFields<BookingHistoryModel>& recordFields(const BookingHistoryModel*) {
  using H = BookingHistoryModel;
  using fieldkind::AnyText;
  static const RecordFields<H> table{
      field<&H::id, AnyText>("_id"),
      // A populated user's "fullName", else "name"; a bare id, or no name, reads "Staff".
      customField<H>("userId",
                     [](H& h, const FieldInput& in) {
                       const QJsonValue v = in.value();
                       // Returning early keeps the struct's default, "Staff", so a raw id never
                       // shows up as a name.
                       if (!v.isObject()) return;
                       const QJsonObject o = v.toObject();
                       std::optional<QString> name = bookingTextOf(o.value(QStringLiteral("fullName")));
                       if (!name) name = bookingTextOf(o.value(QStringLiteral("name")));
                       // An empty name is passed over as well, which leaves the default in place.
                       if (name && !name->isEmpty()) h.user = *name;
                     }),
      field<&H::action, AnyText>("action"),
      field<&H::details, AnyText>("details"),
      field<&H::createdAt, fieldkind::BackEndTimeOrNow<>>("createdAt", {}, readAlways),
  };
  return table;
}

const RecordFields<BookingConfigModel>& recordFields(const BookingConfigModel*) {
  using C = BookingConfigModel;
  static const RecordFields<C> table{
      // Only the JSON value true: "true" as text, 1 and the rest read as off.
      fieldReadBy<&C::enabled>("enabled",
                               [](C& c, const FieldInput& in) {
                                 const QJsonValue v = in.value();
                                 // Assigns in every case, so a value of the wrong kind turns
                                 // bookings off instead of failing the read.
                                 c.enabled = v.isBool() && v.toBool();
                               }),
      field<&C::categories, fieldkind::AnyTextList>("categories"),
  };
  return table;
}

BookingModel BookingModel::fromJson(const QJsonObject& json) { return fieldsOf<BookingModel>().strict(json); }

OrderedJson BookingModel::toJson() const { return fieldsOf<BookingModel>().write(*this); }

// Works on the ids alone; a number without its id yields no entry. An invoice with id "a1" and no
// number becomes {"Invoice", "a1", "Invoice"}, so there is a text to show.
QList<BookingLinkedDocument> BookingModel::linkedDocuments() const {
  QList<BookingLinkedDocument> out;
  const auto add = [&out](const char* type, const std::optional<QString>& id, const std::optional<QString>& number) {
    if (!id || id->isEmpty()) return;
    // Just an absent number is replaced by the type; one that is present but empty stays empty.
    out.append({QString::fromLatin1(type), *id, number.value_or(QString::fromLatin1(type))});
  };
  // These calls fix the order of the list, which differs from the table's, where the repair comes
  // first.
  add("Invoice", linkedInvoiceId, linkedInvoiceNumber);
  add("Quotation", linkedQuotationId, linkedQuotationNumber);
  add("Repair", linkedRepairId, linkedRepairNumber);
  return out;
}

BookingHistoryModel BookingHistoryModel::fromJson(const QJsonObject& json) {
  return fieldsOf<BookingHistoryModel>().strict(json);
}

BookingConfigModel BookingConfigModel::fromJson(const QJsonObject& json) {
  return fieldsOf<BookingConfigModel>().strict(json);
}

OrderedJson BookingConfigModel::toJson() const { return fieldsOf<BookingConfigModel>().write(*this); }

namespace bookings {

// The keys are the texts bookings and the configuration carry. "service_appointment" is also
// BookingModel's default and, with "hotel_room", is repeated in defaultCategories(), so a renamed
// key has to change there too.
std::span<const BookingCategoryInfo> categoryCatalogue() {
  static constexpr BookingCategoryInfo catalogue[] = {
      {"hotel_room", "Hotel Room Reservation", "Manage room assignments, guest details, and check-in/out schedules."},
      {"service_appointment", "Service & Appointment Booking",
       "Manage service bookings, durations, and employee scheduling."},
      {"salon_booking", "Salon & Spa Appointment", "Schedule staff resources, treatments, and beauty appointments."},
      {"rental_booking", "Vehicle & Equipment Rental", "Track time-based renting schedules and deposit settings."},
      {"consultation", "Professional Consultation", "Manage meeting links, timing, and advice session scopes."},
  };
  return catalogue;
}

// The order counts here and is not the catalogue's: the service category comes first.
QStringList defaultCategories() { return {QStringLiteral("service_appointment"), QStringLiteral("hotel_room")}; }

}  // namespace bookings
