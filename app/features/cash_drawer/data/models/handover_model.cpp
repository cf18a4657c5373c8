/*
 * Turns the replies about a cashier handover into records and builds the body that starts one.
 * Each reply type has a table pairing JSON keys with members; its fromJson fetches that table
 * through fieldsOf and reads leniently, so absent keys leave the member defaults in place. Custom
 * entries flatten the populated shift and cashier into plain members and, when writing, nest them
 * again. The request body takes no table: it is put together key by key.
 */
#include "features/cash_drawer/data/models/handover_model.h"

#include "features/cash_drawer/data/models/drawer_fields.h"

namespace {

using fieldkind::Number;
using fieldkind::Text;

// A populated record's id: a non-empty "_id", else "id", any value's text.
QString idOf(const JsonReader& r) {
  // An empty "_id" counts as absent: {"_id": "", "id": "7"} gives "7". With neither key the id is
  // an empty string.
  if (const auto id = r.optAnyText(QStringLiteral("_id")); id && !id->isEmpty()) return *id;
  return r.optAnyText(QStringLiteral("id")).value_or(QString());
}

// A shift number cut to its whole part; 1 when missing or of another kind.
int shiftNumberOf(const JsonReader& r, const QString& key) { return static_cast<int>(r.truncated(key, 1)); }

}  // namespace

// The pointer parameter is unnamed and never read; its type alone picks the overload. The table is
// a function-local static, built on the first call, so the returned reference stays valid for
// later callers.
const RecordFields<PendingHandoverModel>& recordFields(const PendingHandoverModel*) {
  using M = PendingHandoverModel;
  static const RecordFields<M> table{
      customField<M>(
          "_id", [](M& m, const FieldInput& in) { m.id = idOf(in.json); },
          [](const M& m, unsigned) -> std::optional<OrderedJson> { return m.id; }, {}, readAlways),
      // The outgoing shift, populated: its id and number.
      customField<M>(
          "outgoingShiftId",
          [](M& m, const FieldInput& in) {
            // toObject() turns a bare id string into an empty object, so such a reply leaves
            // outgoingShiftId empty and shiftNumber at 1.
            const JsonReader shift = JsonReader::lenient(in.value().toObject());
            m.outgoingShiftId = idOf(shift);
            m.shiftNumber = shiftNumberOf(shift, QStringLiteral("shiftNumber"));
          },
          [](const M& m, unsigned) -> std::optional<OrderedJson> {
            // Rebuilds the nested shape the reader above expects. "_id" is the key idOf tries
            // first, so a written record reads back to the same id and number.
            OrderedJson shift = OrderedJson::object();
            shift.insert(QStringLiteral("_id"), m.outgoingShiftId);
            shift.insert(QStringLiteral("shiftNumber"), m.shiftNumber);
            return shift;
          }),
      // The outgoing cashier, populated: the full name.
      customField<M>(
          "outgoingUserId",
          [](M& m, const FieldInput& in) {
            // The member's present value serves as the fallback, so a cashier without "fullName"
            // stays "Cashier" in a fresh record.
            m.outgoingCashierName =
                JsonReader::lenient(in.value().toObject()).text(QStringLiteral("fullName"), m.outgoingCashierName);
          },
          [](const M& m, unsigned) -> std::optional<OrderedJson> {
            // Only the name goes back out, since the record keeps no id for the outgoing cashier.
            OrderedJson user = OrderedJson::object();
            user.insert(QStringLiteral("fullName"), m.outgoingCashierName);
            return user;
          }),
      field<&M::floatRetainedInDrawer>("floatRetainedInDrawer"),
      field<&M::actualCashCounted>("actualCashCounted"),
      field<&M::cashDropToSafe>("cashDropToSafe"),
      field<&M::variance>("variance"),
      field<&M::varianceType>("varianceType"),
      field<&M::handoverNotes>("handoverNotes"),
      field<&M::createdAt, SriLankaTime>("createdAt"),
  };
  return table;
}

PendingHandoverModel PendingHandoverModel::fromJson(const QJsonObject& json) {
  return fieldsOf<PendingHandoverModel>().lenient(json);
}

const RecordFields<HandoverInitiateResultModel>& recordFields(const HandoverInitiateResultModel*) {
  using M = HandoverInitiateResultModel;
  // The variance type and the shift status are kept as plain text, not mapped to an enum, so an
  // unfamiliar word passes through unchanged.
  static const RecordFields<M> table{
      field<&M::handoverId>("handoverId"),
      field<&M::shiftId>("shiftId"),
      field<&M::expectedCash>("expectedCash"),
      field<&M::actualCash>("actualCash"),
      field<&M::variance>("variance"),
      field<&M::varianceType>("varianceType"),
      field<&M::cashDropToSafe>("cashDropToSafe"),
      field<&M::floatForIncoming>("floatForIncoming"),
      field<&M::outgoingShiftStatus>("outgoingShiftStatus"),
  };
  return table;
}

HandoverInitiateResultModel HandoverInitiateResultModel::fromJson(const QJsonObject& json) {
  return fieldsOf<HandoverInitiateResultModel>().lenient(json);
}

const RecordFields<HandoverAcknowledgeResultModel>& recordFields(const HandoverAcknowledgeResultModel*) {
  using M = HandoverAcknowledgeResultModel;
  // The shift number takes a custom entry to share shiftNumberOf with the pending handover: 3.8
  // becomes 3, and a missing number becomes 1.
  static const RecordFields<M> table{
      field<&M::newShiftId>("newShiftId"),
      customField<M>(
          "shiftNumber", [](M& m, const FieldInput& in) { m.shiftNumber = shiftNumberOf(in.json, in.key); },
          [](const M& m, unsigned) -> std::optional<OrderedJson> { return m.shiftNumber; }),
      field<&M::openingBalance>("openingBalance"),
      field<&M::openedAt, SriLankaTime>("openedAt"),
      field<&M::message>("message"),
  };
  return table;
}

HandoverAcknowledgeResultModel HandoverAcknowledgeResultModel::fromJson(const QJsonObject& json) {
  return fieldsOf<HandoverAcknowledgeResultModel>().lenient(json);
}

// The order of the inserts is the order of the keys in the body, so moving a line changes what is
// sent. The amounts and the incoming user's id go out exactly as the caller set them.
OrderedJson HandoverInitiateRequest::toJson() const {
  OrderedJson body = OrderedJson::object();
  body.insert(QStringLiteral("actualCashCounted"), actualCashCounted);
  body.insert(QStringLiteral("cashDropToSafe"), cashDropToSafe);
  body.insert(QStringLiteral("floatRetainedInDrawer"), floatRetainedInDrawer);
  body.insert(QStringLiteral("denominationBreakdown"), OrderedJson::object());
  body.insert(QStringLiteral("incomingUserId"), incomingUserId);
  // Notes made only of spaces become an empty string, and the key is still sent.
  body.insert(QStringLiteral("handoverNotes"), handoverNotes.trimmed());
  return body;
}
