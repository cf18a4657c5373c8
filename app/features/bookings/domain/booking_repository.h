#pragma once

// Back-end access of the bookings ("/api/v1/bookings"): the list, one booking,
// its changes, history and share link, the availability of a room or item, the
// business's booking configuration and the front desk's check-in, check-out and
// room shift. Paths carry ids percent-encoded. Failures of the back-end client
// and of reading the records pass to the caller unchanged: a booking of the
// wrong shape fails its whole page.

#include "features/bookings/data/models/booking_model.h"

#include "core/network/api_types.h"
#include "core/providers/provider.h"
#include "core/utils/ordered_json.h"

#include <QCoroTask>
#include <QJsonObject>
#include <QList>
#include <QString>

#include <optional>

// The filters of one list request; empty texts are not sent.
struct BookingListQuery {
  BookingListQuery() {}
  int page = 1;
  int limit = 20;
  QString sortBy = QStringLiteral("oldest");
  QString search;
  QString status;
  QString category;
  QString dateFrom;
  QString dateTo;
  QString customerId;
  QString groupCode;
  QString resourceId;

  // "page", "limit" and "sortBy" always, then "search", "status", "category",
  // "dateFrom", "dateTo", "customerId", "groupCode" and "resourceId" when set.
  [[nodiscard]] QueryParams params() const;
};

class BookingRepository {
 public:
  virtual ~BookingRepository() = default;

  // The records under "data" (a list), or under "data"."docs" (null holds
  // none); none for any other shape.
  virtual QCoro::Task<QList<BookingModel>> getBookings(BookingListQuery query) = 0;
  virtual QCoro::Task<BookingModel> getBookingDetail(QString id) = 0;
  // POST with BookingModel::toJson: "data", or the first of a "data" list (a
  // group); an empty list fails with "No bookings were created.".
  virtual QCoro::Task<BookingModel> createBooking(BookingModel booking) = 0;
  // PUT with the changes as given.
  virtual QCoro::Task<BookingModel> updateBooking(QString id, OrderedJson changes) = 0;
  // DELETE; the reply is not read.
  virtual QCoro::Task<> deleteBooking(QString id) = 0;
  // PATCH ".../status" with {"status": status}.
  virtual QCoro::Task<BookingModel> updateStatus(QString id, QString status) = 0;
  // GET ".../history": the entries in reply order (a null "data" holds none).
  virtual QCoro::Task<QList<BookingHistoryModel>> getBookingHistory(QString id) = 0;
  // POST ".../share" with {"expiresInDays": 30}: "data"."shareUrl", a text.
  virtual QCoro::Task<QString> shareBooking(QString id) = 0;
  // POST ".../check-availability" with "resourceId", "startDateTime",
  // "endDateTime" and, only when given, "excludeBookingId": true only for the
  // JSON value true under "data"."available".
  virtual QCoro::Task<bool> checkAvailability(QString resourceId, QString startDateTime, QString endDateTime,
                                              std::optional<QString> excludeBookingId) = 0;
  // GET and PUT ".../settings/booking-config".
  virtual QCoro::Task<BookingConfigModel> getBookingConfig() = 0;
  virtual QCoro::Task<BookingConfigModel> updateBookingConfig(BookingConfigModel config) = 0;
  // POST ".../checkin" with {"notes", "additionalGuests", "customerId"}: the
  // whole "data" object (its "booking" is the checked-in booking).
  virtual QCoro::Task<QJsonObject> checkinBooking(QString id, QString notes, QList<QJsonObject> additionalGuests,
                                                  std::optional<QString> customerId) = 0;
  // POST ".../checkout" with {"remarks"} (null when not given).
  virtual QCoro::Task<BookingModel> checkoutBooking(QString id, std::optional<QString> remarks) = 0;
  // POST ".../shift-room" with {"newRoomId", "reason"}.
  virtual QCoro::Task<BookingModel> shiftRoom(QString id, QString newRoomId, QString reason) = 0;
};

// One BookingRepositoryImpl over the API client of apiClientProvider.
extern const Provider<BookingRepository> bookingRepositoryProvider;
