/*
 * Builds a sale along two paths. A back-end sale is read through a table of fields, while an entry
 * of the offline queue is read by hand, partly from the entry and partly from the payload inside
 * it. Several table rows use what an earlier row has stored, so their order matters: createdAt
 * comes before issueDate, a person before the name beside it, and isSynced before syncStatus. The
 * functions at the end give the wire spellings and the looks of the two status enums.
 */
#include "features/pos/data/models/pos_sale_model.h"

#include "features/pos/data/models/pos_sale_fields.h"
#include "features/pos/data/models/pos_sale_json.h"

#include "core/utils/json_reader.h"

#include <QJsonArray>
#include <QJsonDocument>

#include <stdexcept>

using pos_sale_json::idOf;
using pos_sale_json::textOf;

namespace {

// Reads the lines of a queued payload. A missing or null list gives a sale without lines, while a
// single bad element fails the whole read, so a sale is not shown with only part of its lines.
QList<PosSaleItem> itemsOf(const QJsonObject& json) {
  QList<PosSaleItem> out;
  const QJsonValue items = json.value(QStringLiteral("items"));
  if (items.isUndefined() || items.isNull()) return out;
  if (!items.isArray()) throw JsonReadError(QStringLiteral("items"), QStringLiteral("a list"));
  for (const QJsonValue& item : items.toArray()) {
    if (!item.isObject()) throw JsonReadError(QStringLiteral("items"), QStringLiteral("a list of objects"));
    out.append(PosSaleItem::fromJson(item.toObject()));
  }
  return out;
}

// A time that must be readable when present: text holding an ISO 8601 date-time.
QDateTime timeOf(const QJsonValue& value, const QString& key) {
  // Null is no string either and would throw here, so callers check present() first.
  if (!value.isString()) throw JsonReadError(key, QStringLiteral("an ISO 8601 date-time"));
  std::optional<QDateTime> parsed = pos_sale_json::parseTime(value.toString());
  if (!parsed) throw JsonReadError(key, QStringLiteral("an ISO 8601 date-time"));
  return *parsed;
}

bool present(const QJsonValue& v) { return !v.isUndefined() && !v.isNull(); }

// The time under the row's key as timeOf reads it; none (or, strictly, a
// JsonReadError) when it is no time.
std::optional<QDateTime> saleTime(const FieldInput& in) {
  const QJsonValue v = in.value();
  if (v.isString()) {
    if (std::optional<QDateTime> parsed = pos_sale_json::parseTime(v.toString())) return parsed;
  }
  // The input decides whether this throws. When it returns, the caller gets none and picks its own
  // fallback time.
  in.fail("an ISO 8601 date-time");
  return std::nullopt;
}

// "fullName", else "name" of a person object.
std::optional<QString> nameOf(const QJsonValue& person) {
  if (!person.isObject()) return std::nullopt;
  const QJsonObject o = person.toObject();
  std::optional<QString> name = textOf(o.value(QStringLiteral("fullName")));
  // Only a missing or null "fullName" falls back to "name"; an empty text is kept as the name.
  return name ? name : textOf(o.value(QStringLiteral("name")));
}

// Stricter than idOf: a number or a boolean gives no person id, where idOf would take its text
// form.
std::optional<QString> personIdOf(const QJsonValue& person) {
  if (person.isObject() || person.isString()) return idOf(person);
  return std::nullopt;
}

// An id as idOf reads it: a populated record gives its "_id" or "id".
struct SaleRef {
  using type = QString;
  static std::optional<QString> read(const FieldInput& in) { return idOf(in.value()); }
  static OrderedJson write(const QString& v) { return v; }
};

// A person: its id, or the populated person (then also its name). Written as the id.
template <std::optional<QString> PosSaleModel::*Id, std::optional<QString> PosSaleModel::*Name>
Field<PosSaleModel> personField(const char* key) {
  // Both members are set together, so a person sent as a plain id sets the name to none. The row
  // for the separate name key has to come later in the table, or this assignment would wipe out
  // what it read.
  return fieldReadBy<Id>(key, [](PosSaleModel& sale, const FieldInput& in) {
    sale.*Id = personIdOf(in.value());
    sale.*Name = nameOf(in.value());
  });
}

// The name beside a person that came without one, else under the other key.
template <std::optional<QString> PosSaleModel::*Name>
void readNameBeside(PosSaleModel& sale, const FieldInput& in, const char* otherKey) {
  // The name inside the person object wins: with "fullName" "Till 1" there and "Till 2" beside it,
  // the sale keeps "Till 1".
  if (!(sale.*Name)) sale.*Name = textOf(in.value());
  if (!(sale.*Name) && otherKey) sale.*Name = textOf(in.json.value(QLatin1String(otherKey)));
}

// The payload of a queue entry.
QJsonObject payloadOf(const QJsonObject& entry) {
  // The payload sits in the entry either as JSON text or as an object. With an empty result the
  // payload's fields take their defaults in fromUnsyncedQueue, so an entry with a broken payload
  // still becomes a sale under its own local id.
  const QJsonValue invoice = entry.value(QStringLiteral("invoiceJson"));
  if (invoice.isString()) {
    QJsonParseError error{};
    const QJsonDocument doc = QJsonDocument::fromJson(invoice.toString().toUtf8(), &error);
    if (error.error != QJsonParseError::NoError || !doc.isObject()) return {};
    return doc.object();
  }
  if (invoice.isObject()) return invoice.toObject();
  return {};
}

}  // namespace

// The unnamed pointer only selects this overload by type. The table is built on the first call and
// shared by later ones, so the row readers keep no state and work on the sale and input they are
// given. A new row that needs another field's value belongs below that field's row.
const RecordFields<PosSaleModel>& recordFields(const PosSaleModel*) {
  using fieldkind::AnyText;
  static const RecordFields<PosSaleModel> table{
      field<&PosSaleModel::id>("_id", {.alternate = "id"}),
      field<&PosSaleModel::localId, AnyText>("localId"),
      field<&PosSaleModel::saleNumber>("saleNumber"),
      field<&PosSaleModel::customerName>("customerName"),
      field<&PosSaleModel::customerId, SaleRef>("customerId"),
      field<&PosSaleModel::items>("items"),
      field<&PosSaleModel::subtotal>("subtotal"),
      field<&PosSaleModel::discountAmount>("discountAmount"),
      field<&PosSaleModel::taxRate>("taxRate"),
      field<&PosSaleModel::taxAmount>("taxAmount"),
      field<&PosSaleModel::serviceCharge>("serviceCharge"),
      field<&PosSaleModel::grandTotal>("grandTotal"),
      field<&PosSaleModel::paymentMethod, AnyText>("paymentMethod"),
      field<&PosSaleModel::paymentStatus, fieldkind::Status<SalePaymentStatus, AnyText>>("paymentStatus"),
      field<&PosSaleModel::amountTendered>("amountTendered"),
      field<&PosSaleModel::change>("change"),
      field<&PosSaleModel::note, AnyText>("note"),
      // The creation time is the issue time too; the clock is read only for a
      // sale without times (a time-zone look-up, and a page holds thousands).
      fieldReadBy<&PosSaleModel::createdAt>(
          "createdAt",
          [](PosSaleModel& sale, const FieldInput& in) {
            // Without a readable creation time the clock fills in, even when the record has an
            // "issueDate", which the next row reads by itself.
            std::optional<QDateTime> created = in.json.has(in.key) ? saleTime(in) : std::nullopt;
            sale.createdAt = created ? *created : QDateTime::currentDateTime();
          },
          {}, readAlways),
      fieldReadBy<&PosSaleModel::issueDate>(
          "issueDate",
          [](PosSaleModel& sale, const FieldInput& in) {
            std::optional<QDateTime> issued;
            // "issueDate" counts only when the record has no "createdAt": with createdAt 10:00 and
            // issueDate 09:00, both members hold 10:00. The fallback needs sale.createdAt to be
            // set already by the row above.
            if (!in.json.has(QStringLiteral("createdAt")) && in.json.has(in.key)) issued = saleTime(in);
            sale.issueDate = issued.value_or(sale.createdAt);
          },
          {}, readAlways),
      personField<&PosSaleModel::createdById, &PosSaleModel::createdByName>("createdBy"),
      fieldReadBy<&PosSaleModel::createdByName>(
          "createdByName",
          [](PosSaleModel& sale, const FieldInput& in) {
            // The row has to run even without its own key, because the name may still be found
            // under "cashierName".
            readNameBeside<&PosSaleModel::createdByName>(sale, in, "cashierName");
          },
          {}, readAlways),
      personField<&PosSaleModel::editedById, &PosSaleModel::editedByName>("editedBy"),
      fieldReadBy<&PosSaleModel::editedByName>(
          "editedByName",
          [](PosSaleModel& sale, const FieldInput& in) {
            readNameBeside<&PosSaleModel::editedByName>(sale, in, nullptr);
          },
          {}, readAlways),
      // An edit time that is no time is none, in either read.
      fieldReadBy<&PosSaleModel::editedAt>("editedAt",
                                           [](PosSaleModel& sale, const FieldInput& in) {
                                             const QJsonValue v = in.value();
                                             if (v.isString()) sale.editedAt = pos_sale_json::parseTime(v.toString());
                                           }),
      field<&PosSaleModel::isSynced>("isSynced"),
      // Without a status, a sale not yet synced is pending.
      fieldReadBy<&PosSaleModel::syncStatus>(
          "syncStatus",
          [](PosSaleModel& sale, const FieldInput& in) {
            // Relies on isSynced having been read above: without a status, isSynced false gives
            // "PENDING" and true gives "SYNCED".
            sale.syncStatus = WireStatus<SaleSyncStatus>::fromWire(
                AnyText::read(in).value_or(sale.isSynced ? QStringLiteral("SYNCED") : QStringLiteral("PENDING")));
          },
          {}, readAlways),
      field<&PosSaleModel::syncConflictReason, AnyText>("syncConflictReason"),
      field<&PosSaleModel::isVoided>("isVoided", {.forgiving = true}),
      // A populated location brings its name; else the name beside it.
      fieldReadBy<&PosSaleModel::locationId>("locationId",
                                             [](PosSaleModel& sale, const FieldInput& in) {
                                               // A plain id leaves locationName untouched here, and
                                               // the next row fills it.
                                               sale.locationId = idOf(in.value());
                                               if (in.value().isObject())
                                                 sale.locationName =
                                                     textOf(in.value().toObject().value(QStringLiteral("name")));
                                             }),
      fieldReadBy<&PosSaleModel::locationName>("locationName",
                                               [](PosSaleModel& sale, const FieldInput& in) {
                                                 // For a populated location this key is skipped, so
                                                 // it cannot overwrite the name taken from the
                                                 // object, not even when that object had no "name".
                                                 if (!in.json.value(QStringLiteral("locationId")).isObject())
                                                   sale.locationName = textOf(in.value());
                                               }),
      field<&PosSaleModel::businessDayId, AnyText>("businessDayId"),
  };
  return table;
}

// The read is strict, so an unreadable creation time throws out of saleTime instead of falling
// back to the clock.
PosSaleModel PosSaleModel::fromJson(const QJsonObject& json) { return fieldsOf<PosSaleModel>().strict(json); }

// The entry supplies the local id, the sync state and the last error, the payload the sale itself.
// A number, an item list or a time of the wrong kind throws from here, so a caller that builds a
// list of queued sales must expect one bad entry to raise an exception.
PosSaleModel PosSaleModel::fromUnsyncedQueue(const QJsonObject& entry) {
  const QJsonObject payload = payloadOf(entry);
  const JsonReader p = JsonReader::strict(payload);
  PosSaleModel sale;
  // The local id serves as the sale's id too. When the entry has none, both hold empty text, so
  // localId is set but empty rather than none.
  const QString localId = textOf(entry.value(QStringLiteral("localId"))).value_or(QString());
  sale.id = localId;
  sale.localId = localId;
  // The entry's number wins over the payload's. Entries with neither all get "POS-1", so the
  // number does not identify a queued sale.
  std::optional<QString> number = textOf(entry.value(QStringLiteral("saleNumber")));
  if (!number) number = textOf(payload.value(QStringLiteral("saleNumber")));
  sale.saleNumber = number.value_or(QStringLiteral("POS-1"));
  sale.customerName =
      textOf(payload.value(QStringLiteral("customerName"))).value_or(QStringLiteral("Walk-in Customer"));
  sale.customerId = textOf(payload.value(QStringLiteral("customerId")));
  sale.items = itemsOf(payload);
  sale.subtotal = p.number(QStringLiteral("subtotal"));
  sale.discountAmount = p.number(QStringLiteral("discountAmount"));
  sale.taxRate = p.number(QStringLiteral("taxRate"));
  sale.taxAmount = p.number(QStringLiteral("taxAmount"));
  sale.serviceCharge = p.number(QStringLiteral("serviceCharge"));
  // Needs subtotal and discountAmount to be set first, as they form the fallback: 100 less a
  // discount of 15 gives 85.
  sale.grandTotal = p.number(QStringLiteral("grandTotal"), sale.subtotal - sale.discountAmount);
  sale.paymentMethod = textOf(payload.value(QStringLiteral("paymentMethod"))).value_or(QStringLiteral("cash"));
  sale.paymentStatus = WireStatus<SalePaymentStatus>::fromWire(
      textOf(payload.value(QStringLiteral("paymentStatus"))).value_or(QStringLiteral("paid")));
  sale.amountTendered = p.number(QStringLiteral("amountTendered"));
  sale.change = p.number(QStringLiteral("change"));
  sale.note = textOf(payload.value(QStringLiteral("note")));

  const QJsonValue created = entry.value(QStringLiteral("createdAt"));
  const QJsonValue issued = payload.value(QStringLiteral("issueDate"));
  // The entry's creation time comes first, then the payload's issue time, then the clock. A time
  // that is present but unreadable throws; the next source is not tried in its place.
  if (present(created)) {
    sale.issueDate = timeOf(created, QStringLiteral("createdAt"));
  } else if (present(issued)) {
    sale.issueDate = timeOf(issued, QStringLiteral("issueDate"));
  } else {
    sale.issueDate = QDateTime::currentDateTime();
  }
  sale.createdAt = sale.issueDate;
  sale.createdByName = textOf(payload.value(QStringLiteral("createdByName")));
  if (!sale.createdByName) sale.createdByName = textOf(payload.value(QStringLiteral("cashierName")));
  // Set whatever the entry's status says, since a sale still in the queue does not count as
  // synced.
  sale.isSynced = false;
  sale.syncStatus = WireStatus<SaleSyncStatus>::fromWire(
      textOf(entry.value(QStringLiteral("syncStatus"))).value_or(QStringLiteral("PENDING")));
  sale.syncConflictReason = textOf(entry.value(QStringLiteral("syncConflictReason")));
  sale.isVoided = false;
  sale.locationId = textOf(payload.value(QStringLiteral("locationId")));
  // Falls back to pending, so queueStatus has a value for every queued sale, which tells it apart
  // from a sale of the back end.
  sale.queueStatus = pos_queue::statusOf(entry).value_or(PosQueueStatus::pending);
  sale.queueError = textOf(entry.value(QStringLiteral("lastError")));
  return sale;
}

// The argument only selects the overload by enum type. The array is static, so the returned span
// stays valid after the call. SalePaymentStatus::other has no spelling of its own.
std::span<const StatusSpelling<SalePaymentStatus>> statusSpellings(SalePaymentStatus) {
  static constexpr StatusSpelling<SalePaymentStatus> kSpellings[] = {{SalePaymentStatus::paid, "paid"},
                                                                     {SalePaymentStatus::unpaid, "unpaid"}};
  return kSpellings;
}

// The row for other has an empty label, because there is no fixed text for an unlisted spelling;
// its role and icon are those of unpaid.
std::span<const StatusLookRow<SalePaymentStatus>> statusLooks(SalePaymentStatus) {
  static constexpr StatusLookRow<SalePaymentStatus> table[] = {
      {SalePaymentStatus::paid, {"Paid", StatusRole::success, LineIcon::check}},
      {SalePaymentStatus::unpaid, {"Unpaid", StatusRole::warning, LineIcon::clock}},
      {SalePaymentStatus::other, {"", StatusRole::warning, LineIcon::clock}},
  };
  return table;
}

// The fallback texts "SYNCED" and "PENDING" in the two readers above have to keep matching these
// spellings, or a sale without a status would no longer get the intended value.
std::span<const StatusSpelling<SaleSyncStatus>> statusSpellings(SaleSyncStatus) {
  static constexpr StatusSpelling<SaleSyncStatus> kSpellings[] = {
      {SaleSyncStatus::synced, "SYNCED"}, {SaleSyncStatus::pending, "PENDING"}, {SaleSyncStatus::conflict, "CONFLICT"}};
  return kSpellings;
}
