#include "features/cash_drawer/data/models/drawer_model.h"

#include "core/services/time_sync_service.h"
#include "core/utils/json_reader.h"

namespace {

bool present(const QJsonValue& v) { return !v.isUndefined() && !v.isNull(); }

QString textOf(const QJsonObject& json, const QString& key, const QString& fallback = {}) {
  const QJsonValue v = json.value(key);
  return present(v) ? JsonReader::textOf(v) : fallback;
}

}  // namespace

BusinessDayModel BusinessDayModel::fromJson(const QJsonObject& json) {
  const JsonReader r = JsonReader::strict(json);
  BusinessDayModel day;
  const QJsonValue underscoreId = json.value(QStringLiteral("_id"));
  day.id = present(underscoreId) ? JsonReader::textOf(underscoreId) : textOf(json, QStringLiteral("id"));
  day.logicalDate = textOf(json, QStringLiteral("logicalDate"));
  day.sequenceNumber = static_cast<int>(r.truncated(QStringLiteral("sequenceNumber"), 1));
  day.status = textOf(json, QStringLiteral("status"), QStringLiteral("ACTIVE"));
  day.openedAt =
      TimeSyncService::parseSriLanka(json.value(QStringLiteral("openedAt"))).value_or(QDateTime::currentDateTime());
  day.closedAt = TimeSyncService::parseSriLanka(json.value(QStringLiteral("closedAt")));
  day.totalOpeningFloat = r.number(QStringLiteral("totalOpeningFloat"));
  day.actualCountedTotal = r.number(QStringLiteral("actualCountedTotal"));
  day.isOverdue = json.value(QStringLiteral("isOverdue")) == QJsonValue(true);
  day.durationHours = r.number(QStringLiteral("durationHours"));
  day.notes = textOf(json, QStringLiteral("notes"));
  // Figures the record does not keep must still be numbers.
  for (const char* key : {"totalCashSales", "totalCashIn", "totalCashOut", "totalSafeDrops", "expectedCashTotal",
                          "grossDiscrepancy", "shiftCount", "openShiftCount"}) {
    (void)r.optNumber(QString::fromLatin1(key));
  }
  return day;
}

bool BusinessDayModel::isActive() const {
  return status == QLatin1String("ACTIVE") || status == QLatin1String("CLOSING");
}

bool BusinessDayModel::isClosed() const {
  return status == QLatin1String("CLOSED") || status == QLatin1String("FORCED_CLOSED");
}
