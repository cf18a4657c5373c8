/*
 * Lays the held bookings out as blocks of one day and paints them. setState stores the list,
 * layoutDay turns it into m_items for the asked day and returns one block per item, and the
 * painter and the activation handler find the booking again by block number. That number is an
 * index into m_items, so the returned blocks must keep the order and count of that list.
 */
#include "features/bookings/presentation/widgets/booking_day_timeline_view.h"

#include "features/bookings/presentation/providers/booking_provider.h"
#include "features/bookings/presentation/utils/booking_display_helpers.h"
#include "features/bookings/presentation/widgets/booking_list_model.h"

#include "core/services/time_sync_service.h"
#include "core/widgets/calendar/day_timeline.h"

#include <QLocale>

namespace {

constexpr int kBookingDayResource = 75;  // from this height: the resource line

CalendarViewParts::StateTexts bookingDayTexts() {
  return {QStringLiteral("Loading bookings"), QStringLiteral("Failed to load bookings"),
          QStringLiteral("timelineRetry")};
}

// One booking's block: the title, and as room allows the start and length,
// then the resource.
class BookingDayTimelineBlocks : public DayTimelineDelegate {
 public:
  // Holds the address of the view's list rather than a copy, so a new layout is seen without
  // telling the delegate. The list must outlive the painting.
  explicit BookingDayTimelineBlocks(const QList<BookingLayoutItem>* items) : m_items(items) {}

  void paintBlock(QPainter& p, const QRect& r, int block, const TimelineBlock&,
                  const TimelineBlockPaint& state) const override {
    // A number outside the present list paints nothing rather than reading past its end.
    if (block < 0 || block >= m_items->size()) return;
    const BookingModel& b = m_items->at(block).record;
    const QDateTime at = TimeSyncService::toSriLanka(b.startDateTime);
    // A booking of 90 minutes from half past nine reads "9:30 AM - 90 min". The last value of each
    // line is the block height from which it is drawn.
    QList<CalendarBlockPaint::Line> lines{{LineIcon::clock,
                                           QLocale(QLocale::English).toString(at, QStringLiteral("h:mm AP")) +
                                               QStringLiteral(" - ") + QString::number(b.durationMinutes) +
                                               QStringLiteral(" min"),
                                           CalendarBlockPaint::kTwoLines}};
    if (b.resourceName && !b.resourceName->isEmpty()) {
      lines.append({bookings::resourceIcon(b.bookingCategory), bookings::resourceLine(b), kBookingDayResource});
    }
    CalendarBlockPaint::paint(p, r, state, StatusLooks::colorOf(b.status), b.title, lines);
  }

 private:
  const QList<BookingLayoutItem>* m_items;
};

}  // namespace

BookingDayTimelineView::BookingDayTimelineView(bool isDark, std::function<void()> onRetry, QWidget* parent)
    : CalendarDayView(isDark, std::move(onRetry), bookingDayTexts(), parent) {
  // m_items is still empty here; only its address is taken, and that stays the same when layoutDay
  // assigns a new list.
  m_blocks = std::make_unique<BookingDayTimelineBlocks>(&m_items);
  setBlockPainter(m_blocks.get());
  connect(this, &CalendarDayView::blockActivated, this, [this](int block) {
    if (block >= 0 && block < m_items.size()) emit opened(m_items.at(block).record);
  });
  // A virtual call made in the base's constructor would not reach this class's layoutDay, so the
  // first layout is asked for here, once the painter is set.
  relayout();
}

// Defined where DayTimelineDelegate is a complete type, as the unique_ptr needs in order to delete
// it.
BookingDayTimelineView::~BookingDayTimelineView() = default;

void BookingDayTimelineView::setState(const BookingState& state) {
  // Replaced before the page is chosen, because layoutDay reads this list.
  m_held = state.bookings;
  showHeld(m_held.isEmpty(), state.status == BookingStatus::error, state.errorMessage);
}

QList<TimelineBlock> BookingDayTimelineView::layoutDay(QDate day) {
  // Start and length are passed as functions, so the shared layout needs no knowledge of bookings;
  // it hands back minutes of the day.
  m_items = calendar_layout::layoutDay<BookingModel>(
      m_held, day, [](const BookingModel& b) { return b.startDateTime; },
      [](const BookingModel& b) { return b.durationMinutes; });
  QList<TimelineBlock> blocks;
  blocks.reserve(m_items.size());
  for (const BookingLayoutItem& item : std::as_const(m_items)) {
    TimelineBlock b;
    // Minutes of the day split into hour and minute: 570 becomes 9:30.
    b.start = QTime(item.startMinute / 60, item.startMinute % 60);
    // An end at minute 1440 would be 24:00, which QTime cannot hold, so such a block keeps the
    // default end.
    if (item.endMinute < 1440) b.end = QTime(item.endMinute / 60, item.endMinute % 60);
    b.title = item.record.title;
    b.color = StatusLooks::colorOf(item.record.status);
    b.accessibleName = BookingListModel::describeBooking(item.record);
    blocks.append(b);
  }
  return blocks;
}
