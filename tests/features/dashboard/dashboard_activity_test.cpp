// The texts of the activity cards' rows: countdowns, person lines, the order of
// the upcoming rows, dates and the cheque alert's lines.

#include "features/dashboard/domain/dashboard_activity.h"

#include <gtest/gtest.h>

namespace {

using namespace dashboard_activity;

// Works on offsets from a fixed `now`, with pairs on both sides of each change of unit. 3599
// seconds are 59 whole minutes and still soon, while 3600 are one hour and no longer soon; 23 h 59
// min stays "In 23h", and 24 h turns into "In 1d".
TEST(DashboardActivityTest, CountdownsAreCutToWholeUnitsAndWarnUnderAnHour) {
  const QDateTime now(QDate(2025, 3, 5), QTime(9, 0), Qt::UTC);
  struct Case {
    qint64 aheadSeconds;
    const char* text;
    bool soon;
  };
  // A start in the past reads "Now" and counts as soon however long ago it was, as the case of two
  // hours shows. 49 hours are two whole days, the odd hour dropped.
  const std::vector<Case> cases = {
      {30, "In 0 min", true},      {-1, "Now", true},
      {-7200, "Now", true},        {59 * 60 + 59, "In 59 min", true},
      {60 * 60, "In 1h", false},   {23 * 3600 + 59 * 60, "In 23h", false},
      {24 * 3600, "In 1d", false}, {49 * 3600, "In 2d", false},
  };
  for (const Case& c : cases) {
    const QDateTime start = now.addSecs(c.aheadSeconds);
    EXPECT_EQ(relativeTimeText(start, now), QString::fromLatin1(c.text)) << c.aheadSeconds;
    EXPECT_EQ(startsSoon(start, now), c.soon) << c.aheadSeconds;
  }
}

// Sorted, the hours are -1, 1, 3, 5, 7 and 9, and the first four are kept. The start already past
// is not filtered out; it takes one of the four places.
TEST(DashboardActivityTest, TheFourEarliestStartsInOrderWithTheirPersonLines) {
  const QDateTime base(QDate(2025, 3, 5), QTime(8, 0), Qt::UTC);
  QList<UpcomingAppointmentRow> appointments;
  // Six in no order, one already past.
  for (const int hours : {5, -1, 3, 9, 1, 7}) {
    appointments.append({base.addSecs(hours * 3600), QStringLiteral("At %1").arg(hours), std::nullopt});
  }
  QStringList titles;
  for (const auto& a : nextAppointments(appointments)) titles << a.title;
  EXPECT_EQ(titles, (QStringList{"At -1", "At 1", "At 3", "At 5"}));
  EXPECT_EQ(appointmentPersonLine({base, QStringLiteral("Fitting"), std::nullopt}), "No Customer");
  // A name made of blanks counts as no name, so the fallback text appears instead of an empty
  // line.
  EXPECT_EQ(appointmentPersonLine({base, QStringLiteral("Fitting"), QStringLiteral("  ")}), "No Customer");
  EXPECT_EQ(appointmentPersonLine({base, QStringLiteral("Fitting"), QStringLiteral("Nimal")}), "Nimal");

  struct BookingCase {
    UpcomingBookingRow row;
    const char* title;
    const char* person;
  };
  // The person line prefers the guest, then the room, then the fallback: Kamala wins over Room 3,
  // and Room 12 shows only because no guest is given. An empty title turns into "Room Booking".
  const std::vector<BookingCase> bookings = {
      {{base, QString(), std::nullopt, QStringLiteral("Room 12")}, "Room Booking", "Room 12"},
      {{base, QString(), std::nullopt, std::nullopt}, "Room Booking", "No Guest Assigned"},
      {{base, QStringLiteral("Late arrival"), QStringLiteral("Kamala"), QStringLiteral("Room 3")},
       "Late arrival",
       "Kamala"},
  };
  for (const BookingCase& c : bookings) {
    EXPECT_EQ(bookingTitleLine(c.row), QString::fromLatin1(c.title));
    EXPECT_EQ(bookingPersonLine(c.row), QString::fromLatin1(c.person));
  }
  QList<UpcomingBookingRow> many;
  // Added latest first, from day 6 down to day 1, so taking the first four without sorting would
  // give 6 to 3 instead of 1 to 4.
  for (int i = 6; i > 0; --i) many.append({base.addDays(i), QString::number(i), std::nullopt, std::nullopt});
  const QList<UpcomingBookingRow> next = nextBookings(many);
  // Must hold before first() and last(), which need a list that is not empty.
  ASSERT_EQ(next.size(), 4);
  EXPECT_EQ(next.first().title, "1");
  EXPECT_EQ(next.last().title, "4");
}

TEST(DashboardActivityTest, DocumentAndChequeTextsInSriLankaTime) {
  RecentDocumentRow invoice;
  EXPECT_EQ(clientName(invoice), "Unknown Client");  // the customer came as a bare id
  invoice.customerName = QStringLiteral("Perera Stores");
  EXPECT_EQ(clientName(invoice), "Perera Stores");
  // 20:00 UTC is the next morning in Sri Lanka.
  EXPECT_EQ(issueDateText(QDateTime(QDate(2025, 3, 4), QTime(20, 0), Qt::UTC)), "5 Mar 2025");
  EXPECT_EQ(issueDateText(std::nullopt), "");
  // 04:00 UTC plus five and a half hours. The hour is padded to two digits here, whereas the day
  // in the date above is not.
  EXPECT_EQ(startTimeText(QDateTime(QDate(2025, 3, 5), QTime(4, 0), Qt::UTC)), "09:30 AM");

  EXPECT_EQ(chequeCountText({1, 12500}), "1 Cheque(s) Maturing Today");
  // Digits are grouped in threes and the half rupee is padded to two decimals. Without a currency
  // the amount is in "Rs."; the next case gives the code USD and gets the "$" sign.
  EXPECT_EQ(chequeAmountText({3, 1234567.5}), "Total amount: Rs. 1,234,567.50. Update status to clear payments.");
  EXPECT_EQ(chequeAmountText({1, 25000, "USD"}), "Total amount: $ 25,000.00. Update status to clear payments.");
}

}  // namespace
