/*
 * Feeds the shared calendar month with bookings. setState() keeps the list and derives a count
 * text and dots for each day, then hands both to the base with the error state. The base asks for
 * a day's cards through fillDay(), which filters the kept list into the day model, and an
 * activated card comes back as opened().
 */
#include "features/bookings/presentation/widgets/booking_month_grid_view.h"

#include "features/bookings/presentation/providers/booking_provider.h"
#include "features/bookings/presentation/utils/booking_display_helpers.h"
#include "features/bookings/presentation/widgets/booking_card.h"
#include "features/bookings/presentation/widgets/booking_list_model.h"

#include "core/widgets/calendar/month_model.h"
#include "shared/utils/calendar_layout.h"

#include <QListView>

namespace {

CalendarViewParts::StateTexts bookingMonthTexts() {
  return {QStringLiteral("Loading bookings"), QStringLiteral("Failed to load bookings"), QStringLiteral("monthRetry")};
}

}  // namespace

BookingMonthGridView::BookingMonthGridView(bool isDark, std::function<void()> onRetry, QWidget* parent)
    : CalendarMonthView(isDark, std::move(onRetry), bookingMonthTexts(), new BookingListModel(nullptr),
                        new BookingCard(isDark, nullptr), parent) {
  // The cast relies on the constructor having passed a BookingListModel to the base; another model
  // type there would make it undefined behaviour.
  m_dayModel = static_cast<BookingListModel*>(dayList()->model());
  setDayListPrefix(QStringLiteral("Bookings of "));
  connect(this, &CalendarMonthView::dayRecordActivated, this,
          [this](int row) { emit opened(m_dayModel->recordAt(row)); });
}

BookingMonthGridView::~BookingMonthGridView() = default;

void BookingMonthGridView::setState(const BookingState& state) {
  // Replaced before setDays(), so that fillDay() filters the same bookings the marks were counted
  // from.
  m_held = state.bookings;
  QHash<QDate, QList<QColor>> dots;
  QHash<QDate, DayMark> marks;
  for (const BookingModel& b : std::as_const(m_held)) {
    const QDate day = calendar_layout::dayOf(b.startDateTime);
    DayMark& mark = marks[day];
    ++mark.count;
    // Rewritten for each booking, so the text left at the end holds the day's full count.
    mark.text = mark.count == 1 ? QStringLiteral("1 booking") : QStringLiteral("%1 bookings").arg(mark.count);
    QList<QColor>& colors = dots[day];
    // Only the dots are capped: five bookings on a day give three colours but "5 bookings".
    if (colors.size() < 3) colors.append(StatusLooks::colorOf(b.status));
  }
  setDays(std::move(marks), std::move(dots), m_held.isEmpty(), state.status == BookingStatus::error,
          state.errorMessage);
}

int BookingMonthGridView::fillDay(QDate day) {
  // An invalid date means no day is picked; the model is then emptied and 0 returned.
  const QList<BookingModel> onDay =
      day.isValid()
          ? calendar_layout::recordsOn<BookingModel>(m_held, day, [](const BookingModel& b) { return b.startDateTime; })
          : QList<BookingModel>();
  m_dayModel->setBookings(onDay, false);
  return int(onDay.size());
}

QString BookingMonthGridView::emptyDayText(QDate day) const {
  return day.isValid() ? QStringLiteral("No bookings scheduled this day") : QStringLiteral("Tap a day to see bookings");
}
