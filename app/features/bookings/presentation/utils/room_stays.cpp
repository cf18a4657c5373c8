/*
 * Sorts a room's bookings by stay and prepares its page's housekeeping and out-of-order texts.
 * Both list functions first drop the bookings that never became a stay, then test status and dates
 * against the instant the caller passes, so nothing here reads the clock. No state is held between
 * calls.
 */
#include "features/bookings/presentation/utils/room_stays.h"

#include "features/bookings/presentation/utils/booking_display_helpers.h"

#include "core/services/time_sync_service.h"

namespace {

bool roomStaysCounts(const BookingModel& b) {
  const QString s = b.status.wire();
  return s != QLatin1String("cancelled") && s != QLatin1String("no_show");
}

}  // namespace

namespace RoomStays {

QList<BookingModel> current(const QList<BookingModel>& bookings, const QDateTime& now) {
  QList<BookingModel> out;
  for (const BookingModel& b : bookings) {
    if (!roomStaysCounts(b)) continue;
    // Both ends are exclusive and both dates must be valid: a stay ending exactly at `now` no
    // longer spans it.
    const bool spans =
        b.startDateTime.isValid() && b.endDateTime.isValid() && b.startDateTime < now && b.endDateTime > now;
    // The checked-in status counts whatever the dates say, so a guest who stays past the end
    // remains current; with the end passed, previous() lists that booking too.
    if (b.status.wire() == QLatin1String("checked_in") || spans) out.append(b);
  }
  return out;
}

QList<BookingModel> previous(const QList<BookingModel>& bookings, const QDateTime& now) {
  QList<BookingModel> out;
  for (const BookingModel& b : bookings) {
    if (!roomStaysCounts(b)) continue;
    const QString s = b.status.wire();
    const bool ended = b.endDateTime.isValid() && b.endDateTime < now;
    if (s == QLatin1String("checked_out") || s == QLatin1String("completed") || ended) out.append(b);
  }
  return out;
}

QList<QPair<QString, QString>> housekeepingChoices(const WireStatus<HousekeepingStatus>& status) {
  QList<QPair<QString, QString>> out{{QStringLiteral("available"), QStringLiteral("Available")},
                                     {QStringLiteral("dirty"), QStringLiteral("Dirty")},
                                     {QStringLiteral("cleaning"), QStringLiteral("Cleaning")},
                                     {QStringLiteral("clean"), QStringLiteral("Clean")},
                                     {QStringLiteral("ready"), QStringLiteral("Ready")}};
  const QString own = status.wire();
  // Without the room's own state among the entries, a list built from them could not show what is
  // set now.
  const bool listed = std::any_of(out.cbegin(), out.cend(), [&](const auto& entry) { return entry.first == own; });
  if (!listed) out.append({own, bookings::housekeepingStatusLabel(status)});
  return out;
}

QString oooDatesLine(const RoomModel& room) {
  if (!room.oooFrom) return {};
  const QString format = QStringLiteral("yyyy-MM-dd");
  QString line =
      QStringLiteral("Dates: ") + TimeSyncService::sriLankaOfInstant(*room.oooFrom).toString(format) + QLatin1Char(' ');
  // An open period ends after the start date and its trailing space.
  if (room.oooTo) line += QStringLiteral("to ") + TimeSyncService::sriLankaOfInstant(*room.oooTo).toString(format);
  return line;
}

}  // namespace RoomStays
