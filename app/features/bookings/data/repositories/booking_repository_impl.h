/*
 * Declares the BookingRepository that talks to the back end through one ApiClient. Callers hold it
 * through the interface, and the provider in the source file creates it. Parameters are taken by
 * value because the methods are coroutines: a reference could dangle once the call is suspended,
 * while a copy lives in the coroutine's frame.
 */
#pragma once

#include "features/bookings/domain/booking_repository.h"

#include <memory>

/* A forward declaration is enough, as the header only holds a shared_ptr to it. */
class ApiClient;

class BookingRepositoryImpl final : public BookingRepository {
 public:
  explicit BookingRepositoryImpl(std::shared_ptr<ApiClient> client);

  QCoro::Task<QList<BookingModel>> getBookings(BookingListQuery query) override;
  QCoro::Task<BookingModel> getBookingDetail(QString id) override;
  QCoro::Task<BookingModel> createBooking(BookingModel booking) override;
  QCoro::Task<BookingModel> updateBooking(QString id, OrderedJson changes) override;
  QCoro::Task<> deleteBooking(QString id) override;
  QCoro::Task<BookingModel> updateStatus(QString id, QString status) override;
  QCoro::Task<QList<BookingHistoryModel>> getBookingHistory(QString id) override;
  QCoro::Task<QString> shareBooking(QString id) override;
  QCoro::Task<bool> checkAvailability(QString resourceId, QString startDateTime, QString endDateTime,
                                      std::optional<QString> excludeBookingId) override;
  QCoro::Task<BookingConfigModel> getBookingConfig() override;
  QCoro::Task<BookingConfigModel> updateBookingConfig(BookingConfigModel config) override;
  QCoro::Task<QJsonObject> checkinBooking(QString id, QString notes, QList<QJsonObject> additionalGuests,
                                          std::optional<QString> customerId) override;
  QCoro::Task<BookingModel> checkoutBooking(QString id, std::optional<QString> remarks) override;
  QCoro::Task<BookingModel> shiftRoom(QString id, QString newRoomId, QString reason) override;

 private:
  /* Shared ownership: the client lives at least as long as this repository. */
  std::shared_ptr<ApiClient> m_client;
};
