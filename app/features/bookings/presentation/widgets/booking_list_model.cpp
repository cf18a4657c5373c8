/*
 * Turns a booking into one comma-separated line for assistive technology: describe() fetches the
 * row's record and passes it to the static describeBooking().
 */
#include "features/bookings/presentation/widgets/booking_list_model.h"

#include "features/bookings/presentation/utils/booking_display_helpers.h"

#include "core/services/time_sync_service.h"
#include "core/utils/duration_label.h"

#include <QLocale>

BookingListModel::BookingListModel(QObject* parent)
    : DocumentRecordsModel<BookingModel>(QStringLiteral("Loading more bookings"), parent) {}

QString BookingListModel::describeBooking(const BookingModel& b) {
  const QLocale english(QLocale::English);
  // Converted before the date is printed: a start at 20:00 UTC on 14 March reads as 15 March.
  const QDateTime start = TimeSyncService::toSriLanka(b.startDateTime);
  QStringList parts{b.title, bookings::categoryLabel(b.bookingCategory), bookings::timeRange(b),
                    english.toString(start, QStringLiteral("d MMMM yyyy"))};
  // An absent resource or customer adds no part, so no empty item is read out.
  if (b.resourceName && !b.resourceName->isEmpty()) parts << bookings::resourceLine(b);
  if (b.customer) parts << b.customer->customerName;
  parts << bookings::statusLabel(b.status.wire()) << durationLabel(b.durationMinutes);
  return parts.join(QStringLiteral(", "));
}

QString BookingListModel::describe(int row) const { return describeBooking(recordAt(row)); }
