/*
 * Holds the booking list of the app with its filters and paging, and carries out changes to
 * bookings through the repository. A change runs the request, then updates the held list only if
 * its guard is not lost, and hands the result or the exception to the caller either way. Booking
 * configuration uses a guard of its own, and signing out resets both. The free functions after the
 * notifier load a booking's history, link invoices or quotations to a booking, and work out what
 * to bill for one.
 */
#include "features/bookings/presentation/providers/booking_provider.h"

#include "features/bookings/domain/booking_repository.h"

#include "core/errors/error_text.h"
#include "core/providers/detached_task.h"
#include "core/providers/sign_out_notice.h"

#include <QLoggingCategory>

namespace {

Q_LOGGING_CATEGORY(lcBookings, "kavori.bookings")

}  // namespace

QStringList BookingState::offeredCategories() const {
  // The defaults apply only while no configuration is held; a configuration with an empty category
  // list offers none.
  return activeConfig ? activeConfig->categories : bookings::defaultCategories();
}

BookingNotifier::BookingNotifier(std::shared_ptr<BookingRepository> repository) : m_repository(std::move(repository)) {}

BookingNotifier::~BookingNotifier() = default;

QCoro::Task<> BookingNotifier::fetchBookings() { co_await loadFirstPage(); }

QCoro::Task<> BookingNotifier::fetchNextBookings() { co_await loadNextPage(); }

// Translates the general page request into a booking query. The category is taken from the state
// instead of the page, and groupCode and resourceId stay empty, so they are not sent.
QCoro::Task<QList<BookingModel>> BookingNotifier::loadPage(PagedListQuery page) {
  BookingListQuery q;
  q.page = page.page;
  q.limit = page.limit;
  q.sortBy = QStringLiteral("oldest");
  q.search = page.search;
  q.status = page.status;
  q.category = state().categoryFilter;
  q.dateFrom = page.dateFrom;
  q.dateTo = page.dateTo;
  q.customerId = page.customerId;
  return m_repository->getBookings(std::move(q));
}

// Only the start date decides: a filter with just dateTo still uses kPageSize.
int BookingNotifier::pageSize() const { return state().dateFrom.isEmpty() ? kPageSize : kWindowPageSize; }

// A field that is not set keeps its value, and a set but empty one clears it. With status
// "confirmed" held, a change that carries only customer "c1" leaves both in force.
QCoro::Task<> BookingNotifier::applyFilters(BookingFilters f) {
  BookingState next = state();
  if (f.searchQuery) next.searchQuery = *f.searchQuery;
  if (f.statusFilter) next.statusFilter = *f.statusFilter;
  if (f.categoryFilter) next.categoryFilter = *f.categoryFilter;
  if (f.dateFrom) next.dateFrom = *f.dateFrom;
  if (f.dateTo) next.dateTo = *f.dateTo;
  if (f.customerId) next.customerId = *f.customerId;
  // Stored before loading, because loadPage reads the category from the state; the other order
  // would load with the old one.
  setState(std::move(next));
  co_await loadFirstPage();
}

// Returns without waiting for the load, for callers that are not coroutines.
void BookingNotifier::updateFilters(BookingFilters filters) {
  runDetached(applyFilters(std::move(filters)), "BookingNotifier.updateFilters");
}

// Sets only the error message and leaves the status alone. It serves the operations that never
// called submitting(), so there is no submission to end.
void BookingNotifier::changeFailed(const std::exception& e) {
  PagedListChanges c;
  c.errorMessage = PagedDocumentList::failureText(e);
  change(c);
}

// Swaps in the new record by id through setState, touching nothing but the bookings, for a change
// that should not show as a submission.
void BookingNotifier::replaceKeepingStatus(const QString& id, const BookingModel& record) {
  BookingState next = state();
  next.bookings.replaceWhere([&id](const BookingModel& held) { return held.id == id; }, record);
  setState(std::move(next));
}

QCoro::Task<BookingModel> BookingNotifier::getBookingDetail(QString id) {
  // The local copy keeps the repository alive while this coroutine is suspended, even if the
  // notifier is destroyed meanwhile. The other methods that copy it rely on the same.
  const auto repository = m_repository;
  co_return co_await repository->getBookingDetail(std::move(id));
}

QCoro::Task<QString> BookingNotifier::shareBooking(QString id) {
  const auto repository = m_repository;
  co_return co_await repository->shareBooking(std::move(id));
}

QCoro::Task<bool> BookingNotifier::checkAvailability(QString resourceId, QDateTime startDateTime, QDateTime endDateTime,
                                                     std::optional<QString> excludeBookingId) {
  const auto repository = m_repository;
  // Converted to UTC first, so that the text ends in "Z" and names the same instant whatever zone
  // the caller used, as in "2024-04-30T18:30:00.000Z".
  const QString from = startDateTime.toUTC().toString(Qt::ISODateWithMs);
  const QString to = endDateTime.toUTC().toString(Qt::ISODateWithMs);
  co_return co_await repository->checkAvailability(std::move(resourceId), from, to, std::move(excludeBookingId));
}

QCoro::Task<BookingModel> BookingNotifier::createBooking(BookingModel booking) {
  // Taken before the first wait. After each wait the guard is asked again before the state is
  // touched, since the list may have been reset or the notifier destroyed in between.
  const OperationGuard alive = guard();
  const auto repository = m_repository;
  submitting();
  BookingModel created;
  try {
    QCoro::Task<BookingModel> request = repository->createBooking(std::move(booking));
    created = co_await std::move(request);
  } catch (const std::exception& e) {
    if (!alive.lost()) failed(PagedDocumentList::failureText(e));
    // Rethrown even when the guard is lost: the state is left alone, but the caller still learns
    // that nothing was created.
    throw;
  }
  // The booking exists by now, so it is returned even though the list is no longer updated.
  if (alive.lost()) co_return created;
  // The first page again under the filters: the new booking shows where it belongs.
  co_await loadFirstPage();
  // Asked a second time because the reload was another wait.
  if (!alive.lost()) {
    PagedListChanges c;
    c.status = BookingStatus::success;
    change(c);
  }
  co_return created;
}

// Common course of update, check-out and room shift: show the submission, wait, then put the
// returned booking in place of the held one with the same id. A QCoro task starts at once, so the
// request is already under way when it arrives here; its exception is kept in the task and
// surfaces at the co_await, inside the try.
QCoro::Task<BookingModel> BookingNotifier::submitted(QString id, QCoro::Task<BookingModel> request) {
  const OperationGuard alive = guard();
  submitting();
  try {
    BookingModel updated = co_await std::move(request);
    if (!alive.lost()) {
      changeRecords([&id, &updated](GrowingList<BookingModel>& list) {
        list.replaceWhere([&id](const BookingModel& held) { return held.id == id; }, updated);
      });
    }
    co_return updated;
  } catch (const std::exception& e) {
    if (!alive.lost()) failed(PagedDocumentList::failureText(e));
    throw;
  }
}

QCoro::Task<BookingModel> BookingNotifier::updateBooking(QString id, OrderedJson changes) {
  // The id is copied, not moved, because submitted needs it again to find the held record.
  QCoro::Task<BookingModel> request = m_repository->updateBooking(id, std::move(changes));
  co_return co_await submitted(id, std::move(request));
}

// Does not call submitting(), so the page status stays as it is; a failure shows only as an error
// message and is rethrown.
QCoro::Task<BookingModel> BookingNotifier::updateStatus(QString id, QString status) {
  const OperationGuard alive = guard();
  const auto repository = m_repository;
  try {
    QCoro::Task<BookingModel> request = repository->updateStatus(id, std::move(status));
    BookingModel updated = co_await std::move(request);
    if (!alive.lost()) replaceKeepingStatus(id, updated);
    co_return updated;
  } catch (const std::exception& e) {
    if (!alive.lost()) changeFailed(e);
    throw;
  }
}

QCoro::Task<> BookingNotifier::deleteBooking(QString id) {
  const OperationGuard alive = guard();
  const auto repository = m_repository;
  try {
    QCoro::Task<> request = repository->deleteBooking(id);
    co_await std::move(request);
    // The row goes only after the request succeeded, so a failed delete leaves the list untouched.
    if (!alive.lost()) {
      BookingState next = state();
      next.bookings.removeIf([&id](const BookingModel& held) { return held.id == id; });
      setState(std::move(next));
    }
  } catch (const std::exception& e) {
    if (!alive.lost()) changeFailed(e);
    throw;
  }
}

// Works in stages: the check-in request, then the booking from its reply, then, if that gave none,
// a fresh read of the booking. Only a failure of the first stage is reported to the caller.
QCoro::Task<QJsonObject> BookingNotifier::checkinBooking(QString id, QString notes, QList<QJsonObject> additionalGuests,
                                                         std::optional<QString> customerId) {
  const OperationGuard alive = guard();
  const auto repository = m_repository;
  submitting();
  QJsonObject reply;
  try {
    QCoro::Task<QJsonObject> request =
        repository->checkinBooking(id, std::move(notes), std::move(additionalGuests), std::move(customerId));
    reply = co_await std::move(request);
  } catch (const std::exception& e) {
    if (!alive.lost()) failed(PagedDocumentList::failureText(e));
    throw;
  }
  // The back end checked the guest in: from here on the check-in is done.
  std::optional<BookingModel> checkedIn;
  const QJsonValue booking = reply.value(QStringLiteral("booking"));
  if (booking.isObject()) {
    // Logged and not rethrown, as an exception here would make a finished check-in look failed and
    // invite a second one.
    try {
      checkedIn = BookingModel::fromJson(booking.toObject());
    } catch (const std::exception& e) {
      qCWarning(lcBookings) << "The check-in's booking could not be read:" << e.what();
    }
  }
  // Covers both a reply without a "booking" object and one that could not be read.
  if (!checkedIn) {
    try {
      QCoro::Task<BookingModel> again = repository->getBookingDetail(id);
      checkedIn = co_await std::move(again);
    } catch (const std::exception& e) {
      qCWarning(lcBookings) << "The checked-in booking could not be read again:" << e.what();
    }
  }
  // Comes after the last wait, so nothing can suspend between this test and the state change. The
  // reply is returned in any case.
  if (alive.lost()) co_return reply;
  if (checkedIn) {
    const BookingModel record = *checkedIn;
    changeRecords([&id, &record](GrowingList<BookingModel>& list) {
      list.replaceWhere([&id](const BookingModel& held) { return held.id == id; }, record);
    });
  } else {
    // With no record to show, the held row stays as it was, but the submission still has to end as
    // a success.
    PagedListChanges c;
    c.status = BookingStatus::success;
    change(c);
  }
  co_return reply;
}

QCoro::Task<BookingModel> BookingNotifier::checkoutBooking(QString id, std::optional<QString> remarks) {
  QCoro::Task<BookingModel> request = m_repository->checkoutBooking(id, std::move(remarks));
  co_return co_await submitted(id, std::move(request));
}

QCoro::Task<BookingModel> BookingNotifier::shiftRoom(QString id, QString newRoomId, QString reason) {
  QCoro::Task<BookingModel> request = m_repository->shiftRoom(id, std::move(newRoomId), std::move(reason));
  co_return co_await submitted(id, std::move(request));
}

QCoro::Task<> BookingNotifier::fetchBookingConfig() {
  // Loading and saving the configuration both take their guard from m_configRequests, which
  // reset() supersedes, so an answer that arrives after sign-out is dropped.
  const OperationGuard latest = guard(m_configRequests);
  const auto repository = m_repository;
  try {
    QCoro::Task<BookingConfigModel> request = repository->getBookingConfig();
    BookingConfigModel config = co_await std::move(request);
    if (latest.lost()) co_return;
    BookingState next = state();
    next.activeConfig = std::move(config);
    setState(std::move(next));
  } catch (const std::exception& e) {
    // Not rethrown, unlike in updateBookingConfig: a failed load shows in the state only, and the
    // previous configuration stays.
    if (!latest.lost()) changeFailed(e);
  }
}

QCoro::Task<> BookingNotifier::updateBookingConfig(BookingConfigModel config) {
  const OperationGuard latest = guard(m_configRequests);
  const auto repository = m_repository;
  try {
    QCoro::Task<BookingConfigModel> request = repository->updateBookingConfig(std::move(config));
    // The state takes the configuration the back end answered with, not the one that was sent.
    BookingConfigModel stored = co_await std::move(request);
    if (latest.lost()) co_return;
    BookingState next = state();
    next.activeConfig = std::move(stored);
    setState(std::move(next));
  } catch (const std::exception& e) {
    if (!latest.lost()) changeFailed(e);
    throw;
  }
}

void BookingNotifier::reset() {
  // The configuration requests have their own guard source, so they are superseded here in
  // addition to resetting the list.
  m_configRequests.supersede();
  resetList();
}

const Provider<BookingNotifier> bookingProvider("bookingProvider", [](Ref& ref) -> std::shared_ptr<BookingNotifier> {
  ref.watch(bookingRepositoryProvider);
  auto notifier = std::make_shared<BookingNotifier>(ref.readShared(bookingRepositoryProvider));
  // A plain pointer, so the sign-out listener does not own the notifier; the listener must not
  // outlive it.
  BookingNotifier* held = notifier.get();
  ref.listen(signOutNoticeProvider, [held] { held->reset(); });
  return notifier;
});

namespace {

QCoro::Task<QList<BookingHistoryModel>> bookingHistoryOf(Ref ref, QString id) {
  // Read again for the next user: the entry is let go at sign-out.
  ref.watch(signOutNoticeProvider);
  const auto repository = ref.readShared(bookingRepositoryProvider);
  co_return co_await repository->getBookingHistory(std::move(id));
}

}  // namespace

const FutureProviderFamily<QList<BookingHistoryModel>, QString> bookingHistoryProvider("bookingHistoryProvider",
                                                                                       bookingHistoryOf);

namespace {

// Goes through the notifier so that the held booking is replaced as well. A failure is logged and
// ends here, so awaiting the link does not throw for a refused update. The notifier is passed as a
// shared pointer to keep it alive until the task ends.
QCoro::Task<> bookingLinkTask(std::shared_ptr<BookingNotifier> notifier, QString bookingId, QString key,
                              QString recordId) {
  OrderedJson changes = OrderedJson::object();
  changes.insert(key, recordId);
  try {
    QCoro::Task<BookingModel> request = notifier->updateBooking(bookingId, std::move(changes));
    co_await std::move(request);
  } catch (const std::exception& e) {
    qCWarning(lcBookings).noquote() << "Failed to link booking: " + ErrorText::of(e);
  }
}

}  // namespace

QString bookingLinkKey(BookingLink link) {
  // Anything other than invoice is treated as a quotation, so a new kind of link needs its own
  // case here.
  return link == BookingLink::invoice ? QStringLiteral("linkedInvoiceId") : QStringLiteral("linkedQuotationId");
}

QCoro::Task<> linkBookingNow(ProviderContainer& container, QString bookingId, BookingLink link, QString recordId) {
  // Without both ids there is nothing to link, and no request is sent.
  if (bookingId.isEmpty() || recordId.isEmpty()) co_return;
  // The container is used only before the first suspension, so the reference is not needed while
  // the request runs.
  co_await bookingLinkTask(container.readShared(bookingProvider), bookingId, bookingLinkKey(link), recordId);
}

void linkBooking(ProviderContainer& container, const QString& bookingId, BookingLink link, const QString& recordId) {
  runDetached(linkBookingNow(container, bookingId, link, recordId), "Bookings.link");
}

BookingBilling bookingBillingOf(const BookingModel& booking, bool everyResource) {
  BookingBilling out;
  // The id of the embedded customer record wins over the plain customerId, which is used only when
  // no record came along.
  out.customerId = booking.customer ? std::optional<QString>(booking.customer->id) : booking.customerId;
  // The full list is used only when asked for and not empty; otherwise the single resource is
  // taken. With neither, the result has no resources.
  if (everyResource && booking.resourceIds && !booking.resourceIds->isEmpty()) {
    out.resourceIds = *booking.resourceIds;
  } else if (booking.resourceId && !booking.resourceId->isEmpty()) {
    out.resourceIds << *booking.resourceId;
  }
  if (booking.bookingCategory == QLatin1String("hotel_room")) {
    // Whole days, with the rest dropped by the integer division: 60 hours are 216000 seconds and
    // give 2. A stay of 20 hours gives 0 and is raised to 1, as is an end before the start.
    const qint64 days = booking.startDateTime.secsTo(booking.endDateTime) / 86400;
    out.quantity = days >= 1 ? double(days) : 1.0;
  }
  return out;
}

// Reads the booking afresh from the back end instead of the held list, so it also works for a
// booking that is not on a loaded page. A failed read passes to the caller.
QCoro::Task<BookingBilling> loadBookingBilling(ProviderContainer& container, QString bookingId, bool everyResource) {
  const std::shared_ptr<BookingNotifier> notifier = container.readShared(bookingProvider);
  QCoro::Task<BookingModel> load = notifier->getBookingDetail(std::move(bookingId));
  const BookingModel booking = co_await std::move(load);
  co_return bookingBillingOf(booking, everyResource);
}
