/*
 * Works out the texts and the row order of the home page's activity cards. The functions keep no
 * state: "now" is passed in, and stored times are moved to Sri Lanka time before formatting.
 * Person lines share one rule for missing names.
 */
#include "features/dashboard/domain/dashboard_activity.h"

#include "core/services/time_sync_service.h"
#include "core/utils/app_date_utils.h"
#include "core/utils/currency_utils.h"

#include <algorithm>

namespace dashboard_activity {

namespace {

// Blank names count as missing.
std::optional<QString> dashboardActivityPresent(const std::optional<QString>& text) {
  // Trimming serves the test only; a name that passes is returned with its blanks.
  if (!text || text->trimmed().isEmpty()) return std::nullopt;
  return text;
}

QString sriLankaText(const QDateTime& value, const char* pattern) {
  return AppDateUtils::formatWith(TimeSyncService::toSriLanka(value.toUTC()), QString::fromLatin1(pattern));
}

}  // namespace

QString clientName(const RecentDocumentRow& row) {
  return dashboardActivityPresent(row.customerName).value_or(QStringLiteral("Unknown Client"));
}

QString issueDateText(const std::optional<QDateTime>& issueDate) {
  if (!issueDate || !issueDate->isValid()) return {};
  return sriLankaText(*issueDate, "d MMM yyyy");
}

QList<UpcomingAppointmentRow> nextAppointments(QList<UpcomingAppointmentRow> rows) {
  // The sort is stable, so rows with the same start keep the order they came in. The cut has to
  // follow it, or an early start late in the list would be lost.
  std::stable_sort(rows.begin(), rows.end(),
                   [](const auto& a, const auto& b) { return a.appointmentDate < b.appointmentDate; });
  return rows.mid(0, kUpcomingRows);
}

QList<UpcomingBookingRow> nextBookings(QList<UpcomingBookingRow> rows) {
  std::stable_sort(rows.begin(), rows.end(),
                   [](const auto& a, const auto& b) { return a.startDateTime < b.startDateTime; });
  return rows.mid(0, kUpcomingRows);
}

// Each division drops the remainder: 59 min 59 s gives "In 59 min", 90 minutes "In 1h" and 47
// hours "In 1d". The sign is tested on the milliseconds, since a start 30 s ago would otherwise
// divide to 0 minutes.
QString relativeTimeText(const QDateTime& start, const QDateTime& now) {
  const qint64 ms = now.msecsTo(start);
  if (ms < 0) return QStringLiteral("Now");
  const qint64 minutes = ms / 60000;
  if (minutes < 60) return QStringLiteral("In %1 min").arg(minutes);
  const qint64 hours = minutes / 60;
  if (hours < 24) return QStringLiteral("In %1h").arg(hours);
  return QStringLiteral("In %1d").arg(hours / 24);
}

// Uses the same cut to minutes as relativeTimeText, so the two change over together at exactly 60
// minutes.
bool startsSoon(const QDateTime& start, const QDateTime& now) { return now.msecsTo(start) / 60000 < 60; }

QString startTimeText(const QDateTime& start) { return start.isValid() ? sriLankaText(start, "hh:mm a") : QString(); }

QString appointmentPersonLine(const UpcomingAppointmentRow& row) {
  return dashboardActivityPresent(row.customerName).value_or(QStringLiteral("No Customer"));
}

QString bookingTitleLine(const UpcomingBookingRow& row) {
  return row.title.isEmpty() ? QStringLiteral("Room Booking") : row.title;
}

QString bookingPersonLine(const UpcomingBookingRow& row) {
  // A blank customer name falls through to the resource, just as a missing one does.
  if (const auto customer = dashboardActivityPresent(row.customerName)) return *customer;
  if (const auto resource = dashboardActivityPresent(row.resourceName)) return *resource;
  return QStringLiteral("No Guest Assigned");
}

QString chequeCountText(const ChequeMaturitySummaryRow& row) {
  return QString::number(row.maturingTodayCount) + QStringLiteral(" Cheque(s) Maturing Today");
}

QString chequeAmountText(const ChequeMaturitySummaryRow& row) {
  return QStringLiteral("Total amount: ") + CurrencyUtils::format(row.maturingTodayAmount, row.currencyCode) +
         QStringLiteral(". Update status to clear payments.");
}

}  // namespace dashboard_activity
