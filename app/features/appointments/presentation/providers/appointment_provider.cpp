/*
 * Holds the appointment list that the pages share and keeps it in step with the back end. Loading
 * and filtering go through the paged list's own steps, while creating, changing and deleting first
 * wait for the back end and then alter the held records. A failure is put into the state for the
 * views and thrown on to the caller. The link helpers send a one-key update through the same
 * notifier, so a linked appointment is refreshed in the list too. The change log is read
 * separately, per appointment.
 */
#include "features/appointments/presentation/providers/appointment_provider.h"

#include "features/appointments/domain/appointment_repository.h"

#include "core/errors/error_text.h"
#include "core/providers/detached_task.h"
#include "core/providers/sign_out_notice.h"

#include <QLoggingCategory>

Q_LOGGING_CATEGORY(lcAppointments, "kavori.appointments")

AppointmentNotifier::AppointmentNotifier(std::shared_ptr<AppointmentRepository> repository)
    : m_repository(std::move(repository)) {}

AppointmentNotifier::~AppointmentNotifier() = default;

QCoro::Task<> AppointmentNotifier::fetchAppointments() { co_await loadFirstPage(); }

QCoro::Task<> AppointmentNotifier::fetchNextAppointments() { co_await loadNextPage(); }

QCoro::Task<QList<AppointmentModel>> AppointmentNotifier::loadPage(PagedListQuery query) {
  return m_repository->getAppointments(std::move(query));
}

// A start date alone decides the size: with "dateFrom" set the window size applies, while an end
// date by itself keeps the ordinary one.
int AppointmentNotifier::pageSize() const { return state().dateFrom.isEmpty() ? kPageSize : kWindowPageSize; }

QCoro::Task<> AppointmentNotifier::applyFilters(AppointmentFilters f) {
  PagedListChanges c;
  c.customerId = f.customerId;
  c.dateFrom = f.dateFrom;
  c.dateTo = f.dateTo;
  c.searchQuery = f.searchQuery;
  c.statusFilter = f.statusFilter;
  // The filters must be in the state before the load starts, since the first page is asked for
  // with the filters held then.
  change(c);
  co_await loadFirstPage();
}

// For callers that cannot await. The filters are taken by value and moved into the task, which may
// run on after this call returns.
void AppointmentNotifier::updateFilters(AppointmentFilters filters) {
  runDetached(applyFilters(std::move(filters)), "AppointmentNotifier.updateFilters");
}

// Changes the error message and nothing else. It serves the two operations that do not call
// submitting(), so there is no submitting state to end.
void AppointmentNotifier::changeFailed(const std::exception& e) {
  PagedListChanges c;
  c.errorMessage = PagedDocumentList::failureText(e);
  change(c);
}

// Adds the record the back end returns, not the one passed in, because the id and the number are
// given there.
QCoro::Task<AppointmentModel> AppointmentNotifier::createAppointment(AppointmentModel appointment) {
  // Taken before the request, so that after the await it can tell whether this notifier may still
  // be touched. Each use of the state below must stay behind a check of it.
  const OperationGuard alive = guard();
  // A local share of the repository keeps it alive until the request ends, even if the notifier is
  // gone by then.
  const auto repository = m_repository;
  submitting();
  try {
    QCoro::Task<AppointmentModel> request = repository->createAppointment(std::move(appointment));
    AppointmentModel created = co_await std::move(request);
    if (!alive.lost()) changeRecords([&created](GrowingList<AppointmentModel>& list) { list.prepend(created); });
    // Returned even when the guard is lost: the appointment exists on the back end, and the caller
    // may still need it.
    co_return created;
  } catch (const std::exception& e) {
    if (!alive.lost()) failed(PagedDocumentList::failureText(e));
    // Thrown on after being noted in the state, so a form can stay open while the list shows the
    // error.
    throw;
  }
}

QCoro::Task<AppointmentModel> AppointmentNotifier::updateAppointment(QString id, OrderedJson changes) {
  const OperationGuard alive = guard();
  const auto repository = m_repository;
  submitting();
  try {
    QCoro::Task<AppointmentModel> request = repository->updateAppointment(id, std::move(changes));
    AppointmentModel updated = co_await std::move(request);
    if (!alive.lost()) {
      // The held record with this id gives way to the returned one, so values worked out by the
      // back end are taken over as well.
      changeRecords([&id, &updated](GrowingList<AppointmentModel>& list) {
        list.replaceWhere([&id](const AppointmentModel& held) { return held.id == id; }, updated);
      });
    }
    co_return updated;
  } catch (const std::exception& e) {
    if (!alive.lost()) failed(PagedDocumentList::failureText(e));
    throw;
  }
}

// Works like updateAppointment but without submitting(), so a status change does not put the list
// into its submitting state.
QCoro::Task<AppointmentModel> AppointmentNotifier::updateStatus(QString id, QString status) {
  const OperationGuard alive = guard();
  const auto repository = m_repository;
  try {
    QCoro::Task<AppointmentModel> request = repository->updateStatus(id, std::move(status));
    AppointmentModel updated = co_await std::move(request);
    if (!alive.lost()) {
      // The state is copied after the await, not before, so that changes made while the request
      // ran are kept. The copy is altered and then set in one step.
      AppointmentState next = state();
      next.appointments.replaceWhere([&id](const AppointmentModel& held) { return held.id == id; }, updated);
      setState(std::move(next));
    }
    co_return updated;
  } catch (const std::exception& e) {
    if (!alive.lost()) changeFailed(e);
    throw;
  }
}

QCoro::Task<> AppointmentNotifier::deleteAppointment(QString id) {
  const OperationGuard alive = guard();
  const auto repository = m_repository;
  try {
    QCoro::Task<> request = repository->deleteAppointment(id);
    co_await std::move(request);
    // The record leaves the list only once the back end has accepted the deletion; after a failure
    // it is still there and only the error message changes.
    if (!alive.lost()) {
      AppointmentState next = state();
      next.appointments.removeIf([&id](const AppointmentModel& held) { return held.id == id; });
      setState(std::move(next));
    }
  } catch (const std::exception& e) {
    if (!alive.lost()) changeFailed(e);
    throw;
  }
}

// Passes the record straight to the caller. The held list and the error message are not touched,
// so the caller must deal with a failure itself.
QCoro::Task<AppointmentModel> AppointmentNotifier::getAppointmentDetail(QString id) {
  const auto repository = m_repository;
  co_return co_await repository->getAppointmentDetail(std::move(id));
}

void AppointmentNotifier::reset() { resetList(); }

const Provider<AppointmentNotifier> appointmentProvider("appointmentProvider",
                                                        [](Ref& ref) -> std::shared_ptr<AppointmentNotifier> {
                                                          ref.watch(appointmentRepositoryProvider);
                                                          auto notifier = std::make_shared<AppointmentNotifier>(
                                                              ref.readShared(appointmentRepositoryProvider));
                                                          // A plain pointer, because a shared one inside the
                                                          // listener would keep the notifier alive for as long
                                                          // as the listener exists.
                                                          AppointmentNotifier* held = notifier.get();
                                                          ref.listen(signOutNoticeProvider, [held] { held->reset(); });
                                                          return notifier;
                                                        });

namespace {

// Sends a single key, such as {"linkedInvoiceId": "x1"}, so the other fields are not mentioned.
// The task shares ownership of the notifier for the length of the request. A failure is logged and
// goes no further: whoever awaits this cannot tell from it whether the link was made.
QCoro::Task<> appointmentLinkTask(std::shared_ptr<AppointmentNotifier> notifier, QString appointmentId, QString key,
                                  QString recordId) {
  OrderedJson changes = OrderedJson::object();
  changes.insert(key, recordId);
  try {
    QCoro::Task<AppointmentModel> request = notifier->updateAppointment(appointmentId, std::move(changes));
    co_await std::move(request);
  } catch (const std::exception& e) {
    qCWarning(lcAppointments).noquote() << "Failed to link appointment: " + ErrorText::of(e);
  }
}

}  // namespace

QString appointmentLinkKey(AppointmentLink link) {
  // There is no default branch, so a compiler that warns about unhandled enumerators points out a
  // new link kind without a key. The empty text below is for a value outside the enumeration.
  switch (link) {
    case AppointmentLink::invoice:
      return QStringLiteral("linkedInvoiceId");
    case AppointmentLink::quotation:
      return QStringLiteral("linkedQuotationId");
    case AppointmentLink::repair:
      return QStringLiteral("linkedRepairId");
  }
  return {};
}

// For callers that must wait until the attempt is over, for instance before reading the
// appointment again. An empty id on either side means there is nothing to link, and no request is
// made.
QCoro::Task<> linkAppointmentNow(ProviderContainer& container, QString appointmentId, AppointmentLink link,
                                 QString recordId) {
  if (appointmentId.isEmpty() || recordId.isEmpty()) co_return;
  co_await appointmentLinkTask(container.readShared(appointmentProvider), appointmentId, appointmentLinkKey(link),
                               recordId);
}

// The same link without waiting. The ids are checked first, so no task is started for an empty
// one, and the strings are copied into the task because the references may not outlive this call.
void linkAppointment(ProviderContainer& container, const QString& appointmentId, AppointmentLink link,
                     const QString& recordId) {
  if (appointmentId.isEmpty() || recordId.isEmpty()) return;
  runDetached(
      appointmentLinkTask(container.readShared(appointmentProvider), appointmentId, appointmentLinkKey(link), recordId),
      "linkAppointment");
}

namespace {

// Both parameters are values because the coroutine goes on using them after its caller has
// returned.
QCoro::Task<QList<AppointmentHistoryModel>> appointmentHistoryOf(Ref ref, QString id) {
  // Read again for the next user: the entry is let go at sign-out.
  ref.watch(signOutNoticeProvider);
  const auto repository = ref.readShared(appointmentRepositoryProvider);
  co_return co_await repository->getAppointmentHistory(std::move(id));
}

}  // namespace

// Each appointment id has an entry of its own, so the logs of two appointments are read and held
// apart.
const FutureProviderFamily<QList<AppointmentHistoryModel>, QString> appointmentHistoryProvider(
    "appointmentHistoryProvider", appointmentHistoryOf);
