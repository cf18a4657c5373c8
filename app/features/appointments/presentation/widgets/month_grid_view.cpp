/*
 * Sorts the held appointments by day and feeds the month and its day list. setState makes one pass
 * over the list for the dots and spoken counts and hands them to the base. fillDay later filters
 * the same held list for a single day, so dots and cards come from the same data.
 */
#include "features/appointments/presentation/widgets/month_grid_view.h"

#include "features/appointments/presentation/providers/appointment_provider.h"
#include "features/appointments/presentation/utils/appointment_looks.h"
#include "features/appointments/presentation/widgets/appointment_card.h"
#include "features/appointments/presentation/widgets/appointment_list_model.h"

#include "core/widgets/calendar/month_model.h"
#include "shared/utils/calendar_layout.h"

#include <QListView>

namespace {

CalendarViewParts::StateTexts appointmentMonthTexts() {
  return {QStringLiteral("Loading appointments"), QStringLiteral("Failed to load appointments"),
          QStringLiteral("monthRetry")};
}

}  // namespace

MonthGridView::MonthGridView(bool isDark, std::function<void()> onRetry, QWidget* parent)
    : CalendarMonthView(isDark, std::move(onRetry), appointmentMonthTexts(), new AppointmentListModel(nullptr),
                        new AppointmentCard(isDark, nullptr), parent) {
  // The model is created inside the call to the base constructor and fetched back here. The
  // unchecked cast holds only while the day list shows that very model, with no proxy in between.
  m_dayModel = static_cast<AppointmentListModel*>(dayList()->model());
  setDayListPrefix(QStringLiteral("Appointments of "));
  connect(this, &CalendarMonthView::dayRecordActivated, this,
          [this](int row) { emit opened(m_dayModel->recordAt(row)); });
}

MonthGridView::~MonthGridView() = default;

void MonthGridView::setState(const AppointmentState& state) {
  m_held = state.appointments;
  QHash<QDate, QList<QColor>> dots;
  QHash<QDate, DayMark> marks;
  for (const AppointmentModel& a : std::as_const(m_held)) {
    const QDate day = calendar_layout::dayOf(a.appointmentDate);
    DayMark& mark = marks[day];
    ++mark.count;
    // The text is written anew with each appointment, so the last pass leaves the final count: "1
    // appointment", then "2 appointments", then "3 appointments".
    mark.text = mark.count == 1 ? QStringLiteral("1 appointment") : QStringLiteral("%1 appointments").arg(mark.count);
    QList<QColor>& colors = dots[day];
    // Only the dots stop at three. A day with five appointments shows the colours of the first
    // three in list order, while its text still says five.
    if (colors.size() < 3) colors.append(StatusLooks::colorOf(a.status));
  }
  setDays(std::move(marks), std::move(dots), m_held.isEmpty(), state.status == AppointmentStatus::error,
          state.errorMessage);
}

int MonthGridView::fillDay(QDate day) {
  const QList<AppointmentModel> onDay = calendar_layout::recordsOn<AppointmentModel>(
      m_held, day, [](const AppointmentModel& a) { return a.appointmentDate; });
  // No progress row: the day's records are filtered from what is already held.
  m_dayModel->setAppointments(onDay, false);
  return int(onDay.size());
}

QString MonthGridView::emptyDayText(QDate) const { return QStringLiteral("No appointments this day"); }
