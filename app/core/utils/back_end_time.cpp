#include "core/utils/back_end_time.h"

#include "core/services/time_sync_service.h"

#include <QRegularExpression>

namespace BackEndTime {

std::optional<QDateTime> parse(const QString& text) {
  const std::optional<QDateTime> utc = JsonReader::parseInstant(text);
  if (!utc) return std::nullopt;
  // The zone stands after the time; a bare date has none.
  static const QRegularExpression zone(QStringLiteral(R"([T ].*(Z|z|[+-]\d{2}(:?\d{2})?)$)"));
  if (zone.match(text).hasMatch()) return utc;
  // No zone: a wall-clock time, of Sri Lanka.
  return QDateTime(utc->date(), utc->time(), Qt::OffsetFromUTC, int(TimeSyncService::kSriLankaOffsetSeconds));
}

QDateTime now() { return TimeSyncService::instance().nowLocal(); }

}  // namespace BackEndTime
