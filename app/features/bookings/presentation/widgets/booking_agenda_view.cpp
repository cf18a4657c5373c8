/*
 * Binds the shared agenda list to bookings: the constructor hands the base a booking model and a
 * card delegate, setState feeds the model and then picks the page shown, and an activated row
 * leaves as the booking it stands for.
 */
#include "features/bookings/presentation/widgets/booking_agenda_view.h"

#include "features/bookings/presentation/providers/booking_provider.h"
#include "features/bookings/presentation/widgets/booking_card.h"
#include "features/bookings/presentation/widgets/booking_list_model.h"

#include <QListView>

namespace {

CalendarViewParts::StateTexts bookingAgendaTexts() {
  return {QStringLiteral("Loading bookings"), QStringLiteral("Failed to load bookings"), QStringLiteral("agendaRetry")};
}

}  // namespace

BookingAgendaView::BookingAgendaView(bool isDark, std::function<void()> onRetry, QWidget* parent)
    : CalendarAgendaView(isDark, std::move(onRetry), bookingAgendaTexts(), new BookingListModel(nullptr),
                         new BookingCard(isDark, nullptr), parent) {
  // The cast holds because the model handed to the base just above is a BookingListModel.
  m_model = static_cast<BookingListModel*>(listView()->model());
  listView()->setAccessibleName(QStringLiteral("Bookings"));
  setEmptyPage(QStringLiteral("No bookings found"), QString(), isDark);
  connect(this, &CalendarAgendaView::recordActivated, this, [this](int row) { emit opened(m_model->recordAt(row)); });
}

void BookingAgendaView::setState(const BookingState& state) {
  // The model takes the new list before the page is chosen. The ring needs both a running load and
  // an empty list, so a reload over held bookings does not cover them.
  m_model->setBookings(state.bookings, state.isLoadingMore);
  showState(state.status == BookingStatus::loading && state.bookings.isEmpty(), state.status == BookingStatus::error,
            state.errorMessage, state.isLoadingMore);
}
