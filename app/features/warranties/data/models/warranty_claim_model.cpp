/*
 * Reads a claim's JSON into a WarrantyClaimModel, writes its editable part back, and supplies the
 * spellings and looks of both status enums. The helpers in the unnamed namespace settle the shapes
 * a linked key can take: missing, a plain id, or a populated record. A populated record goes
 * through its own model's fromJson while its id is kept beside it, which lets toJson write ids
 * alone. History entries are read as part of their claim, so an exception from one of them means
 * no claim is returned.
 */
#include "features/warranties/data/models/warranty_claim_model.h"

#include "core/services/time_sync_service.h"
#include "core/utils/json_reader.h"

#include <QJsonArray>

namespace {

// The id of a populated record: "_id", else "id", as text; none without either.
std::optional<QString> warrantyRecordId(const QJsonObject& record) {
  const JsonReader r = JsonReader::lenient(record);
  if (auto id = r.optAnyText(QStringLiteral("_id"))) return id;
  return r.optAnyText(QStringLiteral("id"));
}

// A key that holds an id or a populated record: the record parsed into `record`
// and its id returned (the value's text when the record has none); a plain
// value's text otherwise; none when missing or null.
template <class Record>
std::optional<QString> warrantyIdOrRecord(const JsonReader& r, const char* key, std::optional<Record>& record) {
  const QString name = QString::fromLatin1(key);
  const QJsonValue v = r.value(name);
  // Both cases leave `record` as it was, so the caller's optional record stays empty along with
  // the id.
  if (v.isUndefined() || v.isNull()) return std::nullopt;
  if (v.isObject()) {
    // Filled before the id is looked at, so the caller gets the record even when it has no id. An
    // exception from the record's parser passes straight through and ends the reading of the whole
    // claim.
    record = Record::fromJson(v.toObject());
    if (!record->id.isEmpty()) return record->id;
  }
  return JsonReader::textOf(v);
}

// An ISO 8601 text under the key, a zone giving an instant and none local
// time; none when missing or null; a text that is no date throws.
std::optional<QDateTime> warrantyDateOf(const JsonReader& r, const char* key) {
  const QString name = QString::fromLatin1(key);
  const std::optional<QString> text = r.optAnyText(name);
  if (!text) return std::nullopt;
  // An unreadable date is turned into an error that carries the key, so it can't be mistaken for a
  // missing one, which callers replace or keep as none.
  const std::optional<QDateTime> parsed = CustomerModel::parseDateTime(*text);
  if (!parsed) throw JsonReadError(name, QStringLiteral("an ISO 8601 date and time"));
  return parsed;
}

OrderedJson warrantyTextOrNull(const std::optional<QString>& v) { return OrderedJson::textOrNull(v); }

}  // namespace

// The performer comes either as a populated user or as a plain id. {"_id": "u7", "role": "ADMIN"}
// gives performedBy "u7" and performedByRole "ADMIN"; a plain "u7" gives the same id and leaves
// name and role none.
WarrantyHistoryModel WarrantyHistoryModel::fromJson(const QJsonObject& json) {
  const JsonReader r = JsonReader::strict(json);
  WarrantyHistoryModel h;
  h.id = warrantyRecordId(json).value_or(QString());
  h.action = r.text(QStringLiteral("action"));
  const QJsonValue by = r.value(QStringLiteral("performedBy"));
  if (by.isObject()) {
    const JsonReader user = JsonReader::lenient(by.toObject());
    h.performedBy = warrantyRecordId(by.toObject()).value_or(QString());
    h.performedByName = user.optAnyText(QStringLiteral("fullName"));
    h.performedByRole = user.optAnyText(QStringLiteral("role"));
  } else if (!by.isUndefined() && !by.isNull()) {
    h.performedBy = JsonReader::textOf(by);
  }
  h.details = r.text(QStringLiteral("details"));
  // value_or evaluates its argument first, so the clock is asked even when the entry has a
  // timestamp. Entries without one each take their own reading of the clock.
  h.timestamp = warrantyDateOf(r, "timestamp").value_or(TimeSyncService::instance().nowLocal());
  return h;
}

// The entry's id and the performer's name and role are not written, so an entry read back from
// this output has an empty id and only the performer's id.
OrderedJson WarrantyHistoryModel::toJson() const {
  OrderedJson o = OrderedJson::object();
  o.insert(QStringLiteral("action"), action);
  o.insert(QStringLiteral("performedBy"), performedBy);
  o.insert(QStringLiteral("details"), details);
  o.insert(QStringLiteral("timestamp"), OrderedJson::instant(timestamp));
  return o;
}

// Members with a default in the struct, such as status and saleSourceType, are assigned only when
// their key gives a value; otherwise the default stands.
WarrantyClaimModel WarrantyClaimModel::fromJson(const QJsonObject& json) {
  const JsonReader r = JsonReader::strict(json);
  WarrantyClaimModel c;
  c.id = warrantyRecordId(json).value_or(QString());
  c.claimNumber = r.text(QStringLiteral("claimNumber"));
  // One call fills two members: the id is returned and a populated record lands in c.customer. A
  // plain "c1" sets customerId to "c1" and leaves customer none.
  c.customerId = warrantyIdOrRecord(r, "customerId", c.customer).value_or(QString());
  c.invoiceId = warrantyIdOrRecord(r, "invoiceId", c.invoice).value_or(QString());
  // Only the id of a sale is kept; a populated sale is not parsed further, so its other keys can't
  // fail the claim. Without an id in it posSaleId stays none, where warrantyIdOrRecord would fall
  // back to the value's text.
  const QJsonValue sale = r.value(QStringLiteral("posSaleId"));
  if (sale.isObject()) {
    c.posSaleId = warrantyRecordId(sale.toObject());
  } else if (!sale.isUndefined() && !sale.isNull()) {
    c.posSaleId = JsonReader::textOf(sale);
  }
  if (auto source = r.optAnyText(QStringLiteral("saleSourceType"))) c.saleSourceType = *source;
  c.productId = warrantyIdOrRecord(r, "productId", c.product).value_or(QString());
  c.serialNumber = r.text(QStringLiteral("serialNumber"));
  c.claimDate = warrantyDateOf(r, "claimDate").value_or(TimeSyncService::instance().nowLocal());
  c.issueDescription = r.text(QStringLiteral("issueDescription"));
  // Kept as text and not as the enum, so a status that has no enumerator survives reading and goes
  // out unchanged in toJson.
  if (auto status = r.optText(QStringLiteral("status"))) c.status = *status;
  c.resolutionType = r.optText(QStringLiteral("resolutionType"));
  // No clock fallback here, unlike claimDate: none is a real state, and toJson writes it as null.
  c.resolutionDate = warrantyDateOf(r, "resolutionDate");
  if (auto d = r.optText(QStringLiteral("defectiveItemDisposition"))) c.defectiveItemDisposition = *d;
  c.replacementSerialNumber = r.optAnyText(QStringLiteral("replacementSerialNumber"));
  // Stays none when missing, where customerId becomes an empty text, so toJson can write null for
  // a claim that has no supplier.
  c.vendorId = warrantyIdOrRecord(r, "vendorId", c.vendor);
  c.vendorClaimStatus = r.optAnyText(QStringLiteral("vendorClaimStatus"));
  c.repairId = warrantyIdOrRecord(r, "repairId", c.repair);
  c.isActive = r.flag(QStringLiteral("isActive"), true);
  c.notes = r.text(QStringLiteral("notes"));
  if (const auto history = r.optArray(QStringLiteral("history"))) {
    for (const QJsonValue& entry : *history) {
      // QJsonValue::toObject() gives an empty object for any other kind, so without this check a
      // stray text in the list would be read as an entry with no keys.
      if (!entry.isObject()) throw JsonReadError(QStringLiteral("history"), QStringLiteral("a list of objects"));
      c.history.append(WarrantyHistoryModel::fromJson(entry.toObject()));
    }
  }
  return c;
}

OrderedJson WarrantyClaimModel::toJson() const {
  OrderedJson o = OrderedJson::object();
  o.insert(QStringLiteral("customerId"), customerId);
  o.insert(QStringLiteral("invoiceId"), invoiceId);
  // The one optional that is left out when none; the other optional values below are written as
  // null.
  if (posSaleId) o.insert(QStringLiteral("posSaleId"), *posSaleId);
  o.insert(QStringLiteral("saleSourceType"), saleSourceType);
  o.insert(QStringLiteral("productId"), productId);
  o.insert(QStringLiteral("serialNumber"), serialNumber);
  o.insert(QStringLiteral("issueDescription"), issueDescription);
  o.insert(QStringLiteral("status"), status);
  o.insert(QStringLiteral("resolutionType"), warrantyTextOrNull(resolutionType));
  o.insert(QStringLiteral("resolutionDate"), OrderedJson::instantOrNull(resolutionDate));
  o.insert(QStringLiteral("defectiveItemDisposition"), defectiveItemDisposition);
  o.insert(QStringLiteral("replacementSerialNumber"), warrantyTextOrNull(replacementSerialNumber));
  o.insert(QStringLiteral("vendorId"), warrantyTextOrNull(vendorId));
  o.insert(QStringLiteral("vendorClaimStatus"), warrantyTextOrNull(vendorClaimStatus));
  o.insert(QStringLiteral("repairId"), warrantyTextOrNull(repairId));
  o.insert(QStringLiteral("notes"), notes);
  // A claim without history writes an empty list, so the key is present either way.
  OrderedJson entries = OrderedJson::array();
  for (const WarrantyHistoryModel& h : history) entries.append(h.toJson());
  o.insert(QStringLiteral("history"), std::move(entries));
  return o;
}

// The argument's value is ignored; its type alone picks the overload. The table is static because
// the returned span only points at it and must stay valid after the return. `other` has no row,
// since it stands for any text not listed here.
std::span<const StatusSpelling<WarrantyClaimStatus>> statusSpellings(WarrantyClaimStatus) {
  using S = WarrantyClaimStatus;
  static constexpr StatusSpelling<S> table[] = {
      {S::pending, "PENDING"}, {S::approved, "APPROVED"}, {S::rejected, "REJECTED"}, {S::resolved, "RESOLVED"}};
  return table;
}

// Here `other` does need a row, because a status with an unknown spelling is still shown. A new
// enumerator needs a row in this table and one in the spellings above.
std::span<const StatusLookRow<WarrantyClaimStatus>> statusLooks(WarrantyClaimStatus) {
  using S = WarrantyClaimStatus;
  static constexpr StatusLookRow<S> table[] = {
      {S::pending, {"Pending", StatusRole::warning, LineIcon::clock}},
      {S::approved, {"Approved", StatusRole::brand, LineIcon::checkCircle}},
      {S::rejected, {"Rejected", StatusRole::danger, LineIcon::close}},
      {S::resolved, {"Resolved", StatusRole::success, LineIcon::shieldCheck}},
      {S::other, {"", StatusRole::neutral, LineIcon::questionCircle}},
  };
  return table;
}

// "REJECTED" is also a spelling of WarrantyClaimStatus; the overload on the enum type keeps the
// two meanings apart.
std::span<const StatusSpelling<VendorClaimStatus>> statusSpellings(VendorClaimStatus) {
  using S = VendorClaimStatus;
  static constexpr StatusSpelling<S> table[] = {{S::notSent, "NOT_SENT"},
                                                {S::pendingResponse, "PENDING_RESPONSE"},
                                                {S::replaced, "REPLACED"},
                                                {S::refunded, "REFUNDED"},
                                                {S::rejected, "REJECTED"}};
  return table;
}

std::span<const StatusLookRow<VendorClaimStatus>> statusLooks(VendorClaimStatus) {
  using S = VendorClaimStatus;
  static constexpr StatusLookRow<S> table[] = {
      {S::notSent, {"Not Sent", StatusRole::neutral, LineIcon::clock}},
      {S::pendingResponse, {"Pending Supplier", StatusRole::warning, LineIcon::hourglass}},
      {S::replaced, {"Replaced by Supplier", StatusRole::success, LineIcon::refresh}},
      {S::refunded, {"Refunded by Supplier", StatusRole::info, LineIcon::dollarCircle}},
      {S::rejected, {"Rejected by Supplier", StatusRole::danger, LineIcon::close}},
      {S::other, {"", StatusRole::neutral, LineIcon::questionCircle}},
  };
  return table;
}
