/*
 * Turns the back end's cheque JSON into ChequeModel and ChequeHistoryItem through two field
 * tables, one for each type. A fromJson call hands the object to its table's strict read, which
 * fills plain members directly and calls the small readers above the tables where a key needs a
 * decision. Those readers cope with references that come either as a bare id or as a filled-in
 * record, and with times that have a fallback. A member that no reader sets keeps the default
 * given in its struct.
 */
#include "features/cheques/data/models/cheque_model.h"

#include "core/utils/record_fields.h"

const RecordFields<ChequeHistoryItem>& recordFields(const ChequeHistoryItem*);
const RecordFields<ChequeModel>& recordFields(const ChequeModel*);

namespace {

// A time that must parse (a text that is no time fails the record); a missing
// one is the current time.
std::optional<QDateTime> chequeModelTime(const FieldInput& in) {
  // The result is never an empty optional: it is the current time, a parsed time or a throw. The
  // tables rely on this when they dereference it.
  const std::optional<QString> text = in.json.optText(in.key);
  if (!text) return QDateTime::currentDateTime();
  const std::optional<QDateTime> parsed = JsonReader::parseAsSent(*text);
  if (!parsed) throw JsonReadError(in.key, QStringLiteral("an ISO 8601 time"));
  return parsed;
}

// A time read leniently: a text that is no time gives none (another kind
// still fails a strict read).
std::optional<QDateTime> chequeModelLenientTime(const FieldInput& in) {
  const std::optional<QString> text = in.json.optText(in.key);
  if (!text) return std::nullopt;
  return JsonReader::parseAsSent(*text);
}

// An id kept as text, or the "_id" (else "id") of a filled-in record.
std::optional<QString> chequeModelIdOf(const QJsonObject& object, JsonDialect mode) {
  // The nested object is read in the dialect of the outer record, so both follow the same rules
  // about kinds.
  const JsonReader inner(object, mode);
  if (auto id = inner.optText(QStringLiteral("_id"))) return id;
  return inner.optText(QStringLiteral("id"));
}

// A filled-in party gives both id and name, with "customerName" tried before "name"; {"_id": "c7",
// "name": "Corner Shop"} sets partyId "c7" and partyName "Corner Shop". A bare id sets only
// partyId, so partyName stays "Unknown".
void chequeModelReadParty(ChequeModel& c, const FieldInput& in) {
  const QJsonValue v = in.value();
  if (v.isObject()) {
    const QJsonObject party = v.toObject();
    // A party record without an id gives an empty partyId rather than failing the cheque.
    c.partyId = chequeModelIdOf(party, in.mode).value_or(QString());
    const JsonReader inner(party, in.mode);
    if (auto name = inner.optText(QStringLiteral("customerName"))) {
      c.partyName = *name;
    } else if (auto other = inner.optText(QStringLiteral("name"))) {
      c.partyName = *other;
    }
    return;
  }
  if (auto id = in.json.optText(in.key)) c.partyId = *id;
}

// Takes the id of the linked document and, when the document is filled in, its number as well.
// With a bare id linkedDocumentNumber stays empty, so callers must not expect one for each linked
// cheque.
void chequeModelReadLinked(ChequeModel& c, const FieldInput& in) {
  const QJsonValue v = in.value();
  if (!v.isObject()) {
    if (auto id = in.json.optText(in.key)) c.linkedEntityId = *id;
    return;
  }
  const QJsonObject doc = v.toObject();
  c.linkedEntityId = chequeModelIdOf(doc, in.mode).value_or(QString());
  const JsonReader inner(doc, in.mode);
  // The first key present wins, in this order: a document with both "invoiceNumber" and
  // "grnNumber" shows the invoice number.
  for (const char* key : {"invoiceNumber", "grnNumber", "repairNumber"}) {
    if (auto number = inner.optText(QLatin1String(key))) {
      c.linkedDocumentNumber = *number;
      return;
    }
  }
}

// Keeps only the account's id. Unlike partyId the member is optional, so a record without an id
// reads as none and not as an empty text.
void chequeModelReadAccount(ChequeModel& c, const FieldInput& in) {
  const QJsonValue v = in.value();
  if (v.isObject()) {
    c.depositedBankAccountId = chequeModelIdOf(v.toObject(), in.mode);
    return;
  }
  c.depositedBankAccountId = in.json.optText(in.key);
}

// Replaces the default "System" only when the user record is filled in and has a "fullName".
void chequeModelReadChangedBy(ChequeHistoryItem& h, const FieldInput& in) {
  const QJsonValue v = in.value();
  if (!v.isObject()) return;  // a bare id names nobody
  if (auto name = JsonReader(v.toObject(), in.mode).optText(QStringLiteral("fullName"))) h.changedByName = *name;
}

}  // namespace

const RecordFields<ChequeHistoryItem>& recordFields(const ChequeHistoryItem*) {
  using H = ChequeHistoryItem;
  // Built once, on the first call, and shared by later reads. "fromStatus" has no member in
  // ChequeHistoryItem: it is listed as a text to check, not to keep.
  static const RecordFields<H> table{
      field<&H::id>("_id", {.alternate = "id"}),
      customField<H>("changedBy", chequeModelReadChangedBy),
      field<&H::toStatus>("toStatus"),
      checkedField<H, fieldkind::Text>("fromStatus"),
      field<&H::notes>("notes"),
      customField<H>(
          "changedAt", [](H& h, const FieldInput& in) { h.changedAt = *chequeModelTime(in); }, nullptr, {}, readAlways),
  };
  return table;
}

const RecordFields<ChequeModel>& recordFields(const ChequeModel*) {
  using C = ChequeModel;
  // The two required dates are marked readAlways so that a missing key still reaches
  // chequeModelTime and becomes the current time; otherwise the member would stay an invalid
  // QDateTime. "clearedAt" and "bouncedAt" need no such mark, since none is their proper value
  // when missing.
  static const RecordFields<C> table{
      field<&C::id>("_id", {.alternate = "id"}),
      field<&C::chequeType>("chequeType"),
      field<&C::partyType>("partyType"),
      customField<C>("partyId", chequeModelReadParty),
      field<&C::chequeNumber>("chequeNumber"),
      field<&C::bankName>("bankName"),
      field<&C::branchName>("branchName"),
      field<&C::amount>("amount"),
      customField<C>(
          "chequeDate", [](C& c, const FieldInput& in) { c.chequeDate = *chequeModelTime(in); }, nullptr, {},
          readAlways),
      customField<C>(
          "receivedIssuedDate", [](C& c, const FieldInput& in) { c.receivedIssuedDate = *chequeModelTime(in); },
          nullptr, {}, readAlways),
      field<&C::linkedEntityType>("linkedEntityType"),
      customField<C>("linkedEntityId", chequeModelReadLinked),
      field<&C::status>("status"),
      field<&C::notes>("notes"),
      field<&C::isGrandfathered>("isGrandfathered"),
      customField<C>("depositedBankAccountId", chequeModelReadAccount),
      customField<C>("clearedAt", [](C& c, const FieldInput& in) { c.clearedAt = chequeModelLenientTime(in); }),
      customField<C>("bouncedAt", [](C& c, const FieldInput& in) { c.bouncedAt = chequeModelLenientTime(in); }),
      checkedField<C, fieldkind::Text>("createdAt"),
      field<&C::bounceReason>("bounceReason"),
      field<&C::history, fieldkind::ListOf<ChequeHistoryItem>>("history"),
  };
  return table;
}

ChequeHistoryItem ChequeHistoryItem::fromJson(const QJsonObject& json) {
  return fieldsOf<ChequeHistoryItem>().strict(json);
}

ChequeModel ChequeModel::fromJson(const QJsonObject& json) { return fieldsOf<ChequeModel>().strict(json); }
