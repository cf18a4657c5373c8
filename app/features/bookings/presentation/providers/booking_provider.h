#pragma once

// The one shared booking list: the filtered, paged bookings of the bookings
// screen and its calendars, the customer page and the quick-create sheet, the
// business's booking configuration, and every change of a booking (create,
// update, status, delete, check-in, check-out, room shift), folded into the
// list from the back end's answer. Pages of 20, or of 200 while a date window
// is set (the month and day views load a whole window at once); always sorted
// "oldest" first.
//
// A load never throws: a failure ends in status error with its text (less
// "ApiException:"), the list kept. A change records its failure in
// errorMessage and passes it on to the caller. Of overlapping loads only the
// latest applies its reply: an older first page answered last, or a next page
// asked for before a filter change, is dropped. A check-in the back end
// accepted counts as done whatever its reply holds: the booking is read again
// when the reply carries none. The list, the configuration and the histories
// live for the whole run and are emptied at sign-out.

#include "features/bookings/data/models/booking_model.h"

#include "core/providers/provider.h"
#include "core/utils/growing_list.h"
#include "shared/providers/paged_document_list.h"

#include <QCoroTask>
#include <QDateTime>
#include <QJsonObject>
#include <QList>
#include <QString>
#include <QStringList>

#include <memory>
#include <optional>

class BookingRepository;

// The list's load status.
using BookingStatus = PagedListStatus;

struct BookingState : PagedListFields {
  BookingState() { sortBy = QStringLiteral("oldest"); }
  GrowingList<BookingModel> bookings{};
  QString categoryFilter{};  // one booking category; empty for all
  std::optional<BookingConfigModel> activeConfig{};

  // The categories the screens offer: the configuration's, or
  // "service_appointment" and "hotel_room" while none is loaded.
  [[nodiscard]] QStringList offeredCategories() const;
};

// The filters updateFilters replaces; one left out keeps its value, an empty
// text clears it.
struct BookingFilters {
  BookingFilters() {}
  std::optional<QString> searchQuery;
  std::optional<QString> statusFilter;
  std::optional<QString> categoryFilter;
  std::optional<QString> dateFrom;
  std::optional<QString> dateTo;
  std::optional<QString> customerId;
};

class BookingNotifier : public PagedDocumentListHolder<BookingState, BookingModel, &BookingState::bookings> {
 public:
  static constexpr int kWindowPageSize = 200;

  explicit BookingNotifier(std::shared_ptr<BookingRepository> repository);
  ~BookingNotifier() override;

  // Page 1 under the filters, replacing the list once it arrives.
  QCoro::Task<> fetchBookings();
  // The next page under the same filters, appended; nothing while a load or a
  // next page runs or when no more pages exist.
  QCoro::Task<> fetchNextBookings();
  // Replaces the given filters and starts page 1 without waiting for it.
  void updateFilters(BookingFilters filters);
  // The same, awaited.
  QCoro::Task<> applyFilters(BookingFilters filters);

  // The back end's records; the list is left as it is.
  QCoro::Task<BookingModel> getBookingDetail(QString id);
  QCoro::Task<QString> shareBooking(QString id);
  // Whether the room or item is free from start to end (sent in UTC), the
  // booking being edited left out.
  QCoro::Task<bool> checkAvailability(QString resourceId, QDateTime startDateTime, QDateTime endDateTime,
                                      std::optional<QString> excludeBookingId);

  // The list is read again under its filters (a new booking may not pass them).
  QCoro::Task<BookingModel> createBooking(BookingModel booking);
  // PUT with the changes as given; every held copy replaced by the answer.
  QCoro::Task<BookingModel> updateBooking(QString id, OrderedJson changes);
  // The held copies replaced by the answer; the load status is left as it is.
  QCoro::Task<BookingModel> updateStatus(QString id, QString status);
  // Every held copy leaves the list once the back end deleted it.
  QCoro::Task<> deleteBooking(QString id);
  // The front desk: the whole check-in reply; the held copy replaced by the
  // checked-in booking (read again when the reply holds none).
  QCoro::Task<QJsonObject> checkinBooking(QString id, QString notes, QList<QJsonObject> additionalGuests,
                                          std::optional<QString> customerId);
  QCoro::Task<BookingModel> checkoutBooking(QString id, std::optional<QString> remarks);
  QCoro::Task<BookingModel> shiftRoom(QString id, QString newRoomId, QString reason);

  // The configuration into activeConfig; a failure sets only the error text.
  QCoro::Task<> fetchBookingConfig();
  // activeConfig becomes the configuration the back end stored.
  QCoro::Task<> updateBookingConfig(BookingConfigModel config);

  [[nodiscard]] const std::shared_ptr<BookingRepository>& repository() const { return m_repository; }

  // Back to the initial state (sign-out); replies still running are dropped.
  void reset();

 protected:
  QCoro::Task<QList<BookingModel>> loadPage(PagedListQuery query) override;
  [[nodiscard]] int pageSize() const override;

 private:
  // The error text set (the load status unchanged) for a failed change.
  void changeFailed(const std::exception& e);
  // A change whose reply is the booking (already sent): status submitting, then
  // every held copy replaced and success; a failure sets the error and is passed on.
  QCoro::Task<BookingModel> submitted(QString id, QCoro::Task<BookingModel> request);
  // Every held copy of the record replaced, the load status unchanged.
  void replaceKeepingStatus(const QString& id, const BookingModel& record);

  std::shared_ptr<BookingRepository> m_repository;
  LatestRequest m_configRequests;
};

// Kept for the whole run, also while no screen watches it.
extern const Provider<BookingNotifier> bookingProvider;
// One booking's change history, kept until its key is invalidated (or the user
// signs out).
extern const FutureProviderFamily<QList<BookingHistoryModel>, QString> bookingHistoryProvider;

// The kinds of record made from a booking, each written back into it under its
// key: "linkedInvoiceId", "linkedQuotationId".
enum class BookingLink { invoice, quotation };
[[nodiscard]] QString bookingLinkKey(BookingLink link);
// After a new record made from a booking is saved: starts, without waiting,
// updateBooking(bookingId, {<the link's key>: recordId}). A failure is only
// logged ("Failed to link booking: " and the error); the record's save stands.
// Nothing is sent without both ids.
void linkBooking(ProviderContainer& container, const QString& bookingId, BookingLink link, const QString& recordId);
// The same, awaited (it never throws).
QCoro::Task<> linkBookingNow(ProviderContainer& container, QString bookingId, BookingLink link, QString recordId);

// What an invoice or quotation made from a booking starts with: the booking's
// customer, its resources (every bound one, or the main one only) and their
// quantity (a hotel stay's whole days, at least 1; else 1).
struct BookingBilling {
  std::optional<QString> customerId;
  QStringList resourceIds;
  double quantity = 1;
};
[[nodiscard]] BookingBilling bookingBillingOf(const BookingModel& booking, bool everyResource);
// The same for the booking of that id, read from the back end (a failure is
// passed on).
QCoro::Task<BookingBilling> loadBookingBilling(ProviderContainer& container, QString bookingId, bool everyResource);
