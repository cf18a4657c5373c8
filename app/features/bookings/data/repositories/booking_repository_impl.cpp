/*
 * Turns each booking operation into one HTTP request through the shared ApiClient and reads the
 * answer back into models. Path helpers build the address, the body is an OrderedJson or a model's
 * toJson, and ApiReply picks the "data" part out of the response before fromJson converts it. The
 * methods are coroutines that keep no state between calls, so their order does not matter here.
 * Nothing is caught on the way: a failed request or an unreadable record reaches the awaiting
 * caller as an exception. The provider at the end builds the repository over the client of
 * apiClientProvider.
 */
#include "features/bookings/data/repositories/booking_repository_impl.h"

#include "core/config/api_config.h"
#include "core/network/api_client.h"
#include "core/network/api_reply.h"

#include <stdexcept>

namespace {

const QString kBookingsPath = QStringLiteral("/api/v1/bookings");

// Joins the fixed segments, the id and an optional last segment. bookingPath("b1", "share") hands
// api, v1, bookings, b1 and share to ApiConfig::path; with an empty tail the list ends at the id,
// so no empty segment is added.
QString bookingPath(const QString& id, const QString& tail = {}) {
  QStringList segments{QStringLiteral("api"), QStringLiteral("v1"), QStringLiteral("bookings"), id};
  if (!tail.isEmpty()) segments << tail;
  return ApiConfig::path(segments);
}

QString bookingConfigPath() {
  return ApiConfig::path({QStringLiteral("api"), QStringLiteral("v1"), QStringLiteral("bookings"),
                          QStringLiteral("settings"), QStringLiteral("booking-config")});
}

// Shared by the operations whose "data" is a single booking object; an array must be handled
// before this is called, as createBooking does.
BookingModel bookingOf(const ApiResponse& response) { return BookingModel::fromJson(ApiReply(response).dataObject()); }

}  // namespace

// Builds the parameters in a fixed order. With the defaults and status "confirmed" the result is
// page=1, limit=20, sortBy=oldest, status=confirmed.
QueryParams BookingListQuery::params() const {
  QueryParams out{{QStringLiteral("page"), QString::number(page)},
                  {QStringLiteral("limit"), QString::number(limit)},
                  {QStringLiteral("sortBy"), sortBy}};
  // Pairs the key sent with a pointer to the member, so no text is copied to test it. A new filter
  // needs an entry here, or it is silently left out of the request.
  const std::pair<const char*, const QString*> filters[] = {
      {"search", &search}, {"status", &status},         {"category", &category},   {"dateFrom", &dateFrom},
      {"dateTo", &dateTo}, {"customerId", &customerId}, {"groupCode", &groupCode}, {"resourceId", &resourceId}};
  for (const auto& [key, value] : filters) {
    if (!value->isEmpty()) out.append({QString::fromLatin1(key), *value});
  }
  return out;
}

BookingRepositoryImpl::BookingRepositoryImpl(std::shared_ptr<ApiClient> client) : m_client(std::move(client)) {}

QCoro::Task<QList<BookingModel>> BookingRepositoryImpl::getBookings(BookingListQuery query) {
  const ApiResponse response = co_await m_client->get(kBookingsPath, query.params());
  const QJsonValue data = ApiReply(response).data();
  // Stays empty when "data" is neither a list nor an object with "docs", so such a reply gives an
  // empty result instead of an error.
  QList<QJsonObject> items;
  if (data.isArray()) {
    items = ApiReply::listOf(data, "a booking");
  } else if (data.isObject() && data.toObject().contains(QStringLiteral("docs"))) {
    items = ApiReply::listOf(data.toObject().value(QStringLiteral("docs")), "a booking");
  }
  QList<BookingModel> out;
  out.reserve(items.size());
  // One record that fromJson rejects ends the whole call, and the bookings already converted are
  // dropped with it.
  for (const QJsonObject& item : items) out.append(BookingModel::fromJson(item));
  co_return out;
}

QCoro::Task<BookingModel> BookingRepositoryImpl::getBookingDetail(QString id) {
  const ApiResponse response = co_await m_client->get(bookingPath(id));
  co_return bookingOf(response);
}

QCoro::Task<BookingModel> BookingRepositoryImpl::createBooking(BookingModel booking) {
  const ApiResponse response = co_await m_client->post(kBookingsPath, booking.toJson());
  // The shape is looked at first because the same request can answer with one object or with a
  // list.
  const QJsonValue data = ApiReply(response).data();
  if (data.isArray()) {
    // A group stay answers with each room's booking: the first is the one made.
    const QList<QJsonObject> made = ApiReply::listOf(data, "a booking");
    // Checked before first(), which must not be called on an empty list.
    if (made.isEmpty()) throw std::runtime_error("No bookings were created.");
    co_return BookingModel::fromJson(made.first());
  }
  co_return bookingOf(response);
}

QCoro::Task<BookingModel> BookingRepositoryImpl::updateBooking(QString id, OrderedJson changes) {
  const ApiResponse response = co_await m_client->put(bookingPath(id), std::move(changes));
  co_return bookingOf(response);
}

// Waits for the request only so that its failure reaches the caller; success carries no value.
QCoro::Task<> BookingRepositoryImpl::deleteBooking(QString id) { co_await m_client->delete_(bookingPath(id)); }

QCoro::Task<BookingModel> BookingRepositoryImpl::updateStatus(QString id, QString status) {
  OrderedJson body = OrderedJson::object();
  body.insert(QStringLiteral("status"), status);
  const ApiResponse response = co_await m_client->patch(bookingPath(id, QStringLiteral("status")), std::move(body));
  co_return bookingOf(response);
}

QCoro::Task<QList<BookingHistoryModel>> BookingRepositoryImpl::getBookingHistory(QString id) {
  const ApiResponse response = co_await m_client->get(bookingPath(id, QStringLiteral("history")));
  QList<BookingHistoryModel> out;
  // A single unreadable entry fails the whole history, as in getBookings.
  for (const QJsonObject& entry : ApiReply(response).dataList({}, "a history entry")) {
    out.append(BookingHistoryModel::fromJson(entry));
  }
  co_return out;
}

QCoro::Task<QString> BookingRepositoryImpl::shareBooking(QString id) {
  OrderedJson body = OrderedJson::object();
  body.insert(QStringLiteral("expiresInDays"), 30);
  const ApiResponse response = co_await m_client->post(bookingPath(id, QStringLiteral("share")), std::move(body));
  const QJsonValue url = ApiReply(response).dataObject().value(QStringLiteral("shareUrl"));
  // A missing key gives an undefined value, which fails this test too. QJsonValue::toString would
  // turn either case into an empty text, and the caller would receive an empty link.
  if (!url.isString()) ApiReply::shapeError("\"data\".\"shareUrl\" is not a text");
  co_return url.toString();
}

QCoro::Task<bool> BookingRepositoryImpl::checkAvailability(QString resourceId, QString startDateTime,
                                                           QString endDateTime,
                                                           std::optional<QString> excludeBookingId) {
  OrderedJson body = OrderedJson::object();
  body.insert(QStringLiteral("resourceId"), resourceId);
  body.insert(QStringLiteral("startDateTime"), startDateTime);
  body.insert(QStringLiteral("endDateTime"), endDateTime);
  // The key is left out when no booking is excluded, unlike the optional fields of check-in and
  // check-out, which are sent as null.
  if (excludeBookingId) body.insert(QStringLiteral("excludeBookingId"), *excludeBookingId);
  const ApiResponse response =
      co_await m_client->post(bookingPath(QStringLiteral("check-availability")), std::move(body));
  const QJsonValue available = ApiReply(response).dataObject().value(QStringLiteral("available"));
  // The text "true", the number 1 and a missing key all count as not available, so an unclear
  // answer never frees a slot.
  co_return available.isBool() && available.toBool();
}

QCoro::Task<BookingConfigModel> BookingRepositoryImpl::getBookingConfig() {
  const ApiResponse response = co_await m_client->get(bookingConfigPath());
  co_return BookingConfigModel::fromJson(ApiReply(response).dataObject());
}

QCoro::Task<BookingConfigModel> BookingRepositoryImpl::updateBookingConfig(BookingConfigModel config) {
  // Returns the configuration read from the answer, not the one passed in, so the caller sees what
  // the back end replied with.
  const ApiResponse response = co_await m_client->put(bookingConfigPath(), config.toJson());
  co_return BookingConfigModel::fromJson(ApiReply(response).dataObject());
}

QCoro::Task<QJsonObject> BookingRepositoryImpl::checkinBooking(QString id, QString notes,
                                                               QList<QJsonObject> additionalGuests,
                                                               std::optional<QString> customerId) {
  OrderedJson body = OrderedJson::object();
  body.insert(QStringLiteral("notes"), notes);
  body.insert(QStringLiteral("additionalGuests"), OrderedJson::objectArray(additionalGuests));
  // The key is always present, and null stands for no customer given.
  body.insert(QStringLiteral("customerId"), OrderedJson::textOrNull(customerId));
  const ApiResponse response = co_await m_client->post(bookingPath(id, QStringLiteral("checkin")), std::move(body));
  // Handed on as raw JSON because the object holds more than a booking;
  // BookingNotifier::checkinBooking reads its "booking" member itself.
  co_return ApiReply(response).dataObject();
}

QCoro::Task<BookingModel> BookingRepositoryImpl::checkoutBooking(QString id, std::optional<QString> remarks) {
  OrderedJson body = OrderedJson::object();
  body.insert(QStringLiteral("remarks"), OrderedJson::textOrNull(remarks));
  const ApiResponse response = co_await m_client->post(bookingPath(id, QStringLiteral("checkout")), std::move(body));
  co_return bookingOf(response);
}

QCoro::Task<BookingModel> BookingRepositoryImpl::shiftRoom(QString id, QString newRoomId, QString reason) {
  OrderedJson body = OrderedJson::object();
  body.insert(QStringLiteral("newRoomId"), newRoomId);
  body.insert(QStringLiteral("reason"), reason);
  const ApiResponse response = co_await m_client->post(bookingPath(id, QStringLiteral("shift-room")), std::move(body));
  co_return bookingOf(response);
}

// The watch ties this entry to apiClientProvider, while readShared supplies the shared pointer
// that the repository keeps.
const Provider<BookingRepository> bookingRepositoryProvider("bookingRepositoryProvider",
                                                            [](Ref& ref) -> std::shared_ptr<BookingRepository> {
                                                              ref.watch(apiClientProvider);
                                                              return std::make_shared<BookingRepositoryImpl>(
                                                                  ref.readShared(apiClientProvider));
                                                            });
