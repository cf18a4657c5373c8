/*
 * Turns the held appointments into the timed blocks of one day and paints them. setState keeps the
 * list, layoutDay picks and places the appointments of the asked day, and the delegate paints from
 * the result. All three meet in m_items: a block's number is its index there, for painting as well
 * as for the opened signal, so the returned blocks and m_items must keep the same order and
 * length.
 */
#include "features/appointments/presentation/widgets/day_timeline_view.h"

#include "features/appointments/presentation/providers/appointment_provider.h"
#include "features/appointments/presentation/utils/appointment_looks.h"
#include "features/appointments/presentation/widgets/appointment_list_model.h"

#include "core/services/time_sync_service.h"
#include "core/widgets/calendar/day_timeline.h"

#include <QLocale>

namespace {

constexpr int kDayTimelineCustomer = 75;  // from this height: the customer line

CalendarViewParts::StateTexts appointmentDayTexts() {
  return {QStringLiteral("Loading appointments"), QStringLiteral("Failed to load appointments"),
          QStringLiteral("timelineRetry")};
}

// One appointment's block: the title, and as room allows the start and
// length, then the customer.
class DayTimelineViewBlocks : public DayTimelineDelegate {
 public:
  // Keeps a pointer to the view's own list, not a copy, so a new layout is seen without telling
  // the delegate. The list has to outlive it.
  explicit DayTimelineViewBlocks(const QList<AppointmentLayoutItem>* items) : m_items(items) {}

  void paintBlock(QPainter& p, const QRect& r, int block, const TimelineBlock&,
                  const TimelineBlockPaint& state) const override {
    // A block number outside the current list paints nothing.
    if (block < 0 || block >= m_items->size()) return;
    const AppointmentModel& a = m_items->at(block).record;
    const QDateTime at = TimeSyncService::toSriLanka(a.appointmentDate);
    QList<CalendarBlockPaint::Line> lines{
        {LineIcon::clock,
         QLocale(QLocale::English).toString(at, QStringLiteral("h:mm AP")) + QStringLiteral(" - ") + a.durationLabel(),
         CalendarBlockPaint::kTwoLines}};
    if (a.customer) lines.append({LineIcon::person, a.customer->customerName, kDayTimelineCustomer});
    CalendarBlockPaint::paint(p, r, state, StatusLooks::colorOf(a.status), a.title, lines);
  }

 private:
  const QList<AppointmentLayoutItem>* m_items;
};

}  // namespace

DayTimelineView::DayTimelineView(bool isDark, std::function<void()> onRetry, QWidget* parent)
    : CalendarDayView(isDark, std::move(onRetry), appointmentDayTexts(), parent) {
  // The view owns the delegate and hands the base only a bare pointer. m_items is declared before
  // m_blocks, so it is destroyed after the delegate that points at it.
  m_blocks = std::make_unique<DayTimelineViewBlocks>(&m_items);
  setBlockPainter(m_blocks.get());
  connect(this, &CalendarDayView::blockActivated, this, [this](int block) {
    if (block >= 0 && block < m_items.size()) emit opened(m_items.at(block).record);
  });
  // During the base constructor a virtual call cannot reach this class's layoutDay, so the layout
  // is asked for here, once the object and its painter are ready.
  relayout();
}

// Defined here because the header only declares the delegate's type, and the unique_ptr needs the
// full type to delete it.
DayTimelineView::~DayTimelineView() = default;

void DayTimelineView::setState(const AppointmentState& state) {
  m_held = state.appointments;
  showHeld(m_held.isEmpty(), state.status == AppointmentStatus::error, state.errorMessage);
}

QList<TimelineBlock> DayTimelineView::layoutDay(QDate day) {
  m_items = calendar_layout::layoutDay<AppointmentModel>(
      m_held, day, [](const AppointmentModel& a) { return a.appointmentDate; },
      [](const AppointmentModel& a) { return a.durationMinutes; });
  QList<TimelineBlock> blocks;
  blocks.reserve(m_items.size());
  for (const AppointmentLayoutItem& item : std::as_const(m_items)) {
    TimelineBlock b;
    // Minutes count from midnight: 545 gives 545 / 60 = 9 and 545 % 60 = 5, so 9:05.
    b.start = QTime(item.startMinute / 60, item.startMinute % 60);
    // Minute 1440 is the end of the day and would give hour 24, which QTime does not accept. Such
    // a block keeps the default end.
    if (item.endMinute < 1440) b.end = QTime(item.endMinute / 60, item.endMinute % 60);
    b.title = item.record.title;
    b.color = StatusLooks::colorOf(item.record.status);
    b.accessibleName = AppointmentListModel::describeAppointment(item.record);
    blocks.append(b);
  }
  return blocks;
}
