/*
 * Drives the support ticket list: a load replaces the list, a sent ticket goes to its front, and
 * each step sets the status. The public methods hand a guard, the notifier and the service to
 * static coroutines, which touch the notifier again after an await only if the guard is not lost.
 * The provider at the end ties the sign-out notice to reset().
 */
#include "features/settings/presentation/providers/support_provider.h"

#include "features/settings/data/services/support_service.h"

#include "core/errors/error_text.h"
#include "core/providers/sign_out_notice.h"

#include <exception>

namespace {
QString failureText(const std::exception_ptr& failure) { return ErrorText::withoutApiPrefix(ErrorText::of(failure)); }
}  // namespace

SupportState SupportState::copyWith(SupportStatus nextStatus, std::optional<QString> nextError) const {
  SupportState s = *this;
  s.status = nextStatus;
  if (nextError) s.errorMessage = std::move(nextError);
  return s;
}

SupportNotifier::SupportNotifier(std::shared_ptr<SupportService> service) : m_service(std::move(service)) {}

// Only loads pass m_fetches to their guard, so a newer load displaces an older one, while
// submitTicket() takes a guard without it.
QCoro::Task<> SupportNotifier::fetchTickets() { return fetch(guard(m_fetches), this, m_service); }

QCoro::Task<bool> SupportNotifier::submitTicket(QString subject, QString message, QString priority) {
  return submit(guard(), this, m_service, std::move(subject), std::move(message), std::move(priority));
}

// Operations are dropped first, so no late reply can refill the state that is emptied next.
void SupportNotifier::reset() {
  dropOperations();
  setState(SupportState{});
}

QCoro::Task<> SupportNotifier::fetch(OperationGuard guard, SupportNotifier* self,
                                     std::shared_ptr<SupportService> service) {
  self->setState(self->state().copyWith(SupportStatus::loading));
  std::exception_ptr failure;
  try {
    QList<SupportTicketModel> tickets = co_await service->getUserTickets();
    if (guard.lost()) co_return;
    SupportState next;
    next.tickets = std::move(tickets);
    next.status = SupportStatus::loaded;
    self->setState(std::move(next));
    co_return;
  } catch (...) {
    failure = std::current_exception();
  }
  if (guard.lost()) co_return;
  self->setState(self->state().copyWith(SupportStatus::error, failureText(failure)));
}

QCoro::Task<bool> SupportNotifier::submit(OperationGuard guard, SupportNotifier* self,
                                          std::shared_ptr<SupportService> service, QString subject, QString message,
                                          QString priority) {
  self->setState(self->state().copyWith(SupportStatus::submitting));
  std::exception_ptr failure;
  try {
    SupportTicketModel created = co_await service->createTicket(subject, message, priority);
    // Created on the back end: true even when the holder was reset meanwhile.
    if (guard.lost()) co_return true;
    SupportState next;
    // The list is read after the await, so a load that finished meanwhile is kept. Starting from a
    // fresh state also clears an earlier error text.
    next.tickets = self->state().tickets;
    next.tickets.prepend(std::move(created));
    next.status = SupportStatus::success;
    self->setState(std::move(next));
    co_return true;
  } catch (...) {
    failure = std::current_exception();
  }
  if (guard.lost()) co_return false;
  self->setState(self->state().copyWith(SupportStatus::error, failureText(failure)));
  co_return false;
}

const Provider<SupportNotifier> supportProvider("supportProvider", [](Ref& ref) {
  auto notifier = std::make_shared<SupportNotifier>(ref.readShared(supportServiceProvider));
  SupportNotifier* held = notifier.get();
  // The listener holds a plain pointer, so it does not itself keep the notifier alive.
  ref.listen(signOutNoticeProvider, [held] { held->reset(); });
  return notifier;
});
