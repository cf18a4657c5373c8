/*
 * Implements the appointment repository over the back-end client; its methods are coroutines that
 * take their arguments by value, so the arguments live on in the coroutine while a request is
 * awaited.
 */
#pragma once

#include "features/appointments/domain/appointment_repository.h"

#include <memory>

class ApiClient;

class AppointmentRepositoryImpl final : public AppointmentRepository {
 public:
  explicit AppointmentRepositoryImpl(std::shared_ptr<ApiClient> client);

  QCoro::Task<QList<AppointmentModel>> getAppointments(PagedListQuery query) override;
  QCoro::Task<AppointmentModel> getAppointmentDetail(QString id) override;
  QCoro::Task<AppointmentModel> createAppointment(AppointmentModel appointment) override;
  QCoro::Task<AppointmentModel> updateAppointment(QString id, OrderedJson changes) override;
  QCoro::Task<AppointmentModel> updateStatus(QString id, QString status) override;
  QCoro::Task<> deleteAppointment(QString id) override;
  QCoro::Task<QList<AppointmentHistoryModel>> getAppointmentHistory(QString id) override;
  QCoro::Task<QString> shareAppointment(QString id) override;

 private:
  /* Shared ownership keeps the client alive for as long as this repository exists. */
  std::shared_ptr<ApiClient> m_client;
};
