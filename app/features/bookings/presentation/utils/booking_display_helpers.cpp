/*
 * Turns the stored codes and times of bookings and rooms into the English labels, lines and icons
 * that screens show. Codes without a label of their own fall back to text made from the code
 * itself, and times are converted to Sri Lankan time before they are formatted. Nothing here keeps
 * state beyond two fixed lists.
 */
#include "features/bookings/presentation/utils/booking_display_helpers.h"

#include "core/services/time_sync_service.h"
#include "core/theme/status_look.h"

#include <QLocale>

namespace bookings {

QString statusLabel(const QString& status) {
  const ShownStatus shown = StatusLooks::ofText<BookingStatusValue>(status);
  if (shown.known || status.isEmpty()) return shown.label;
  // An unknown status gets one capital only: "on_hold" becomes "On hold", whereas categoryLabel()
  // would give "On Hold".
  QString rest = status.mid(1);
  rest.replace(QLatin1Char('_'), QLatin1Char(' '));
  return status.left(1).toUpper() + rest;
}

QString categoryLabel(const QString& category) {
  QStringList parts = category.split(QLatin1Char('_'));
  for (QString& part : parts) {
    // Doubled or outer underscores leave empty parts, which are joined as they are.
    if (!part.isEmpty()) part = part.left(1).toUpper() + part.mid(1);
  }
  return parts.join(QLatin1Char(' '));
}

QList<std::pair<QString, QString>> statusChips() {
  using S = BookingStatusValue;
  return StatusLooks::chipsOf({S::scheduled, S::confirmed, S::completed, S::cancelled});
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
  // A fixed English locale keeps "2:00 PM - 4:30 PM" the same whatever the device's language.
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
  // Matched to roomCategories() by position, so both lists must change together: "family" is at
  // index 4 and gives "Family Room". A category not in the list, such as "penthouse", shows as
  // "PENTHOUSE".
  static const QList<QString> labels{QStringLiteral("Standard"),     QStringLiteral("Deluxe"),
                                     QStringLiteral("Luxury Suite"), QStringLiteral("Presidential Suite"),
                                     QStringLiteral("Family Room"),  QStringLiteral("Villa")};
  const qsizetype at = roomCategories().indexOf(category);
  return at >= 0 ? labels.at(at) : category.toUpper();
}

QString housekeepingStatusLabel(const WireStatus<HousekeepingStatus>& status) {
  return status.isKnown() ? QString::fromUtf8(StatusLooks::rowOf(status.value()).label) : status.wire().toUpper();
}

QString sriLankaText(const QDateTime& at, const QString& qtPattern) {
  return QLocale(QLocale::English).toString(TimeSyncService::toSriLanka(at), qtPattern);
}

}  // namespace bookings
