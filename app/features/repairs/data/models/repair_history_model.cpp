/*
 * Builds one audit entry from JSON, key by key through a lenient reader, so a missing value leaves
 * a default and only an unreadable time throws.
 */
#include "features/repairs/data/models/repair_history_model.h"

#include "core/services/time_sync_service.h"
#include "core/utils/json_reader.h"

RepairHistoryModel RepairHistoryModel::fromJson(const QJsonObject& json) {
  const JsonReader r = JsonReader::lenient(json);
  RepairHistoryModel h;
  h.id = r.optAnyText(QStringLiteral("_id")).value_or(QString());
  QString name;
  if (const auto user = r.optObject(QStringLiteral("userId"))) {
    const JsonReader u = JsonReader::lenient(*user);
    // A present "fullName" decides, even an empty one.
    name = u.optAnyText(QStringLiteral("fullName")).value_or(u.optAnyText(QStringLiteral("name")).value_or(QString()));
  }
  // An empty name, or no user object at all, must not replace the default "Staff".
  if (!name.isEmpty()) h.userName = name;
  if (const auto action = r.optAnyText(QStringLiteral("action"))) h.action = *action;
  h.details = r.optAnyText(QStringLiteral("details")).value_or(QString());
  // Only an absent time becomes now; a present one that does not parse throws, so it cannot pass
  // for a fresh entry.
  if (const auto at = r.optAnyText(QStringLiteral("createdAt"))) {
    const std::optional<QDateTime> parsed = JsonReader::parseInstant(*at);
    if (!parsed) throw JsonReadError(QStringLiteral("createdAt"), QStringLiteral("an ISO 8601 date and time"));
    h.createdAt = *parsed;
  } else {
    h.createdAt = TimeSyncService::instance().nowLocal();
  }
  return h;
}
