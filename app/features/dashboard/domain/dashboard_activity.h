#pragma once

// The rows of the home page's activity cards that later features fill: the
// recent invoices and quotations, the upcoming appointments and bookings, and
// today's maturing cheques. Each row holds only what its card shows; the
// feature that brings the record maps it into the row. With them the texts the
// cards work out: the countdown to a start, the person lines, the order of the
// upcoming rows, the dates and amounts.

#include <QDateTime>
#include <QList>
#include <QString>

#include <optional>

// One recent invoice or quotation.
struct RecentDocumentRow {
  QString id;
  QString number;  // the invoice or quotation number
  // The populated customer's name; none when the customer came as a bare id.
  std::optional<QString> customerName;
  double grandTotal = 0;
  // The invoice's payment status or the quotation's status, as sent.
  QString status;
  std::optional<QDateTime> issueDate;
};

struct UpcomingAppointmentRow {
  QDateTime appointmentDate;
  QString title;
  std::optional<QString> customerName;  // of the populated customer
};

struct UpcomingBookingRow {
  QDateTime startDateTime;
  QString title;
  std::optional<QString> customerName;  // of the populated customer
  std::optional<QString> resourceName;  // the booked room or resource
};

// The cheque register's figures of the day.
struct ChequeMaturitySummaryRow {
  int maturingTodayCount = 0;
  double maturingTodayAmount = 0;
  QString currencyCode = QStringLiteral("LKR");  // the business currency
};

namespace dashboard_activity {

// The first five, in the order they came.
inline constexpr int kRecentRows = 5;
// The four that start first.
inline constexpr int kUpcomingRows = 4;

// The client of a recent document: its customer's name, else "Unknown Client".
[[nodiscard]] QString clientName(const RecentDocumentRow& row);
// "5 Mar 2025" in Sri Lanka time; empty without a date.
[[nodiscard]] QString issueDateText(const std::optional<QDateTime>& issueDate);

// Copies sorted by start (earliest first, past starts kept), cut to four.
[[nodiscard]] QList<UpcomingAppointmentRow> nextAppointments(QList<UpcomingAppointmentRow> rows);
[[nodiscard]] QList<UpcomingBookingRow> nextBookings(QList<UpcomingBookingRow> rows);

// "Now" once the start has passed; "In 25 min", "In 3h" or "In 2d", each cut
// to whole units.
[[nodiscard]] QString relativeTimeText(const QDateTime& start, const QDateTime& now);
// Whether the start is less than an hour ahead (or already past): the cards'
// warning colour.
[[nodiscard]] bool startsSoon(const QDateTime& start, const QDateTime& now);
// A start time as "09:30 AM", in Sri Lanka time.
[[nodiscard]] QString startTimeText(const QDateTime& start);

// "No Customer" without a customer's name.
[[nodiscard]] QString appointmentPersonLine(const UpcomingAppointmentRow& row);
// The title, else "Room Booking"; the customer, else the resource, else
// "No Guest Assigned".
[[nodiscard]] QString bookingTitleLine(const UpcomingBookingRow& row);
[[nodiscard]] QString bookingPersonLine(const UpcomingBookingRow& row);

// "1 Cheque(s) Maturing Today" and "Total amount: Rs. 12,500.00. Update status
// to clear payments." (the amount in the row's currency).
[[nodiscard]] QString chequeCountText(const ChequeMaturitySummaryRow& row);
[[nodiscard]] QString chequeAmountText(const ChequeMaturitySummaryRow& row);

}  // namespace dashboard_activity
