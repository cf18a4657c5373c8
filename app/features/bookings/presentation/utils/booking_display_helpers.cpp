#include "features/bookings/presentation/utils/booking_display_helpers.h"

#include "core/services/time_sync_service.h"
#include "core/theme/accent_colors.h"

#include <QLocale>

namespace bookings {

QColor statusColor(const QString& status) {
  if (status == QLatin1String("confirmed")) return AccentColors::kTeal;
  if (status == QLatin1String("completed")) return AccentColors::kSky;
  if (status == QLatin1String("cancelled")) return AccentColors::kRed;
  if (status == QLatin1String("no_show")) return AccentColors::kDeepOrange;
  if (status == QLatin1String("checked_in")) return AccentColors::kBookingCheckedIn;
  if (status == QLatin1String("checked_out")) return AccentColors::kBlueGrey;
  return AccentColors::kBookingScheduled;
}

QString statusLabel(const QString& status) {
  if (status.isEmpty()) return status;
  QString rest = status.mid(1);
  rest.replace(QLatin1Char('_'), QLatin1Char(' '));
  return status.left(1).toUpper() + rest;
}

QString categoryLabel(const QString& category) {
  QStringList parts = category.split(QLatin1Char('_'));
  for (QString& part : parts) {
    if (!part.isEmpty()) part = part.left(1).toUpper() + part.mid(1);
  }
  return parts.join(QLatin1Char(' '));
}

const QList<QString>& statusChipValues() {
  static const QList<QString> values{QStringLiteral("scheduled"), QStringLiteral("confirmed"),
                                     QStringLiteral("completed"), QStringLiteral("cancelled")};
  return values;
}

LineIcon categoryIcon(const QString& category) {
  return category == QLatin1String("hotel_room") ? LineIcon::bed : LineIcon::calendar;
}

LineIcon resourceIcon(const QString& category) {
  return category == QLatin1String("hotel_room") ? LineIcon::bed : LineIcon::tag;
}

QString resourceLine(const BookingModel& b) {
  return b.resourceType.value_or(QStringLiteral("Item")) + QStringLiteral(": ") + b.resourceName.value_or(QString());
}

QString timeRange(const BookingModel& b) {
  const QLocale english(QLocale::English);
  return english.toString(TimeSyncService::toSriLanka(b.startDateTime), QStringLiteral("h:mm AP")) +
         QStringLiteral(" - ") +
         english.toString(TimeSyncService::toSriLanka(b.endDateTime), QStringLiteral("h:mm AP"));
}

const QList<QString>& roomCategories() {
  static const QList<QString> categories{QStringLiteral("standard"),     QStringLiteral("deluxe"),
                                         QStringLiteral("luxury_suite"), QStringLiteral("presidential_suite"),
                                         QStringLiteral("family"),       QStringLiteral("villa")};
  return categories;
}

QString roomCategoryLabel(const QString& category) {
  static const QList<QString> labels{QStringLiteral("Standard"),     QStringLiteral("Deluxe"),
                                     QStringLiteral("Luxury Suite"), QStringLiteral("Presidential Suite"),
                                     QStringLiteral("Family Room"),  QStringLiteral("Villa")};
  const qsizetype at = roomCategories().indexOf(category);
  return at >= 0 ? labels.at(at) : category.toUpper();
}

QString housekeepingStatusLabel(const WireStatus<HousekeepingStatus>& status) {
  switch (status.value()) {
    case HousekeepingStatus::available:
      return QStringLiteral("Available");
    case HousekeepingStatus::ready:
      return QStringLiteral("Ready");
    case HousekeepingStatus::dirty:
      return QStringLiteral("Dirty");
    case HousekeepingStatus::cleaning:
      return QStringLiteral("Cleaning");
    case HousekeepingStatus::outOfOrder:
      return QStringLiteral("Out of Order");
    case HousekeepingStatus::clean:
    case HousekeepingStatus::other:
      break;
  }
  return status.wire().toUpper();
}

QColor housekeepingStatusColor(const WireStatus<HousekeepingStatus>& status) {
  switch (status.value()) {
    case HousekeepingStatus::available:
    case HousekeepingStatus::ready:
      return AccentColors::kRoomReady;
    case HousekeepingStatus::dirty:
      return AccentColors::kRoomDirty;
    case HousekeepingStatus::cleaning:
      return AccentColors::kRoomCleaning;
    case HousekeepingStatus::outOfOrder:
      return AccentColors::kRoomOutOfOrder;
    case HousekeepingStatus::clean:
    case HousekeepingStatus::other:
      break;
  }
  return AccentColors::kRoomUnlisted;
}

QString sriLankaText(const QDateTime& at, const QString& qtPattern) {
  return QLocale(QLocale::English).toString(TimeSyncService::toSriLanka(at), qtPattern);
}

}  // namespace bookings
