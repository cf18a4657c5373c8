#include "features/cash_drawer/data/models/handover_model.h"

#include "core/services/time_sync_service.h"
#include "core/utils/json_reader.h"

namespace {

QJsonObject expanded(const QJsonObject& json, const char* key) { return json.value(QLatin1String(key)).toObject(); }

QString idOf(const JsonReader& r) {
  if (const auto id = r.optAnyText(QStringLiteral("_id")); id && !id->isEmpty()) return *id;
  return r.optAnyText(QStringLiteral("id")).value_or(QString());
}

int shiftNumberOf(const JsonReader& r, const char* key) { return static_cast<int>(r.truncated(QLatin1String(key), 1)); }

}  // namespace

PendingHandoverModel PendingHandoverModel::fromJson(const QJsonObject& json) {
  const JsonReader r = JsonReader::lenient(json);
  const JsonReader shift = JsonReader::lenient(expanded(json, "outgoingShiftId"));
  const JsonReader user = JsonReader::lenient(expanded(json, "outgoingUserId"));
  PendingHandoverModel m;
  m.id = idOf(r);
  m.outgoingShiftId = idOf(shift);
  m.shiftNumber = shiftNumberOf(shift, "shiftNumber");
  m.outgoingCashierName = user.text(QStringLiteral("fullName"), m.outgoingCashierName);
  m.floatRetainedInDrawer = r.number(QStringLiteral("floatRetainedInDrawer"));
  m.actualCashCounted = r.number(QStringLiteral("actualCashCounted"));
  m.cashDropToSafe = r.number(QStringLiteral("cashDropToSafe"));
  m.variance = r.number(QStringLiteral("variance"));
  m.varianceType = r.text(QStringLiteral("varianceType"), m.varianceType);
  m.handoverNotes = r.text(QStringLiteral("handoverNotes"));
  m.createdAt = TimeSyncService::parseSriLanka(json.value(QStringLiteral("createdAt")));
  return m;
}

HandoverInitiateResultModel HandoverInitiateResultModel::fromJson(const QJsonObject& json) {
  const JsonReader r = JsonReader::lenient(json);
  HandoverInitiateResultModel m;
  m.handoverId = r.text(QStringLiteral("handoverId"));
  m.shiftId = r.text(QStringLiteral("shiftId"));
  m.expectedCash = r.number(QStringLiteral("expectedCash"));
  m.actualCash = r.number(QStringLiteral("actualCash"));
  m.variance = r.number(QStringLiteral("variance"));
  m.varianceType = r.text(QStringLiteral("varianceType"), m.varianceType);
  m.cashDropToSafe = r.number(QStringLiteral("cashDropToSafe"));
  m.floatForIncoming = r.number(QStringLiteral("floatForIncoming"));
  m.outgoingShiftStatus = r.text(QStringLiteral("outgoingShiftStatus"), m.outgoingShiftStatus);
  return m;
}

HandoverAcknowledgeResultModel HandoverAcknowledgeResultModel::fromJson(const QJsonObject& json) {
  const JsonReader r = JsonReader::lenient(json);
  HandoverAcknowledgeResultModel m;
  m.newShiftId = r.text(QStringLiteral("newShiftId"));
  m.shiftNumber = shiftNumberOf(r, "shiftNumber");
  m.openingBalance = r.number(QStringLiteral("openingBalance"));
  m.openedAt = TimeSyncService::parseSriLanka(json.value(QStringLiteral("openedAt")));
  m.message = r.text(QStringLiteral("message"), m.message);
  return m;
}

OrderedJson HandoverInitiateRequest::toJson() const {
  OrderedJson body = OrderedJson::object();
  body.insert(QStringLiteral("actualCashCounted"), actualCashCounted);
  body.insert(QStringLiteral("cashDropToSafe"), cashDropToSafe);
  body.insert(QStringLiteral("floatRetainedInDrawer"), floatRetainedInDrawer);
  body.insert(QStringLiteral("denominationBreakdown"), OrderedJson::object());
  body.insert(QStringLiteral("incomingUserId"), incomingUserId);
  body.insert(QStringLiteral("handoverNotes"), handoverNotes.trimmed());
  return body;
}
