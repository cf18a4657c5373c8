/*
 * Fits the shared calendar agenda to appointments by giving it their list model, card and texts.
 * setState feeds the provider's state in, and a tapped row goes out as the opened signal with its
 * record.
 */
#include "features/appointments/presentation/widgets/agenda_list_view.h"

#include "features/appointments/presentation/providers/appointment_provider.h"
#include "features/appointments/presentation/widgets/appointment_card.h"
#include "features/appointments/presentation/widgets/appointment_list_model.h"

#include <QListView>

namespace {

CalendarViewParts::StateTexts appointmentAgendaTexts() {
  return {QStringLiteral("Loading appointments"), QStringLiteral("Failed to load appointments"),
          QStringLiteral("agendaRetry")};
}

}  // namespace

AgendaListView::AgendaListView(bool isDark, std::function<void()> onRetry, QWidget* parent)
    : CalendarAgendaView(isDark, std::move(onRetry), appointmentAgendaTexts(), new AppointmentListModel(nullptr),
                         new AppointmentCard(isDark, nullptr), parent) {
  // The cast is unchecked: it holds because the constructor passes an AppointmentListModel to the
  // base, so another model type there must change this line too.
  m_model = static_cast<AppointmentListModel*>(listView()->model());
  listView()->setAccessibleName(QStringLiteral("Appointments"));
  setEmptyPage(QStringLiteral("No Appointments Yet"), QStringLiteral("Tap \"Book\" to schedule your first appointment"),
               isDark);
  // The base reports only a row number; the model turns it into the record.
  connect(this, &CalendarAgendaView::recordActivated, this, [this](int row) { emit opened(m_model->recordAt(row)); });
}

void AgendaListView::setState(const AppointmentState& state) {
  // The records go to the model first; showState receives only flags and the error text.
  m_model->setAppointments(state.appointments, state.isLoadingMore);
  showState(state.status == AppointmentStatus::loading, state.status == AppointmentStatus::error, state.errorMessage,
            state.isLoadingMore);
}
