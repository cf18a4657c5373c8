#pragma once

// Back-end access of the appointments ("/api/v1/appointments"). Failures of the
// back-end client and of reading the records pass to the caller unchanged: an
// appointment of the wrong shape fails its whole page.

#include "features/appointments/data/models/appointment_model.h"

#include "core/providers/provider.h"
#include "core/utils/ordered_json.h"
#include "shared/providers/paged_document_list.h"

#include <QCoroTask>
#include <QList>
#include <QString>

class AppointmentRepository {
 public:
  virtual ~AppointmentRepository() = default;

  // GET with "page", "limit" and "sortBy", then each filter that is set. The
  // records under "data" (a list), or under "data"."docs"; none for any other
  // shape.
  virtual QCoro::Task<QList<AppointmentModel>> getAppointments(PagedListQuery query) = 0;
  virtual QCoro::Task<AppointmentModel> getAppointmentDetail(QString id) = 0;
  // POST with createBody.
  virtual QCoro::Task<AppointmentModel> createAppointment(AppointmentModel appointment) = 0;
  // PUT with the changes as given (a null clears its key).
  virtual QCoro::Task<AppointmentModel> updateAppointment(QString id, OrderedJson changes) = 0;
  // PATCH ".../status" with {"status": status}.
  virtual QCoro::Task<AppointmentModel> updateStatus(QString id, QString status) = 0;
  // DELETE; the reply is not read.
  virtual QCoro::Task<> deleteAppointment(QString id) = 0;
  // GET ".../history": the entries in the reply's order (a null "data" holds none).
  virtual QCoro::Task<QList<AppointmentHistoryModel>> getAppointmentHistory(QString id) = 0;
  // POST ".../share" with {"expiresInDays": 30}: "data"."shareUrl".
  virtual QCoro::Task<QString> shareAppointment(QString id) = 0;

  // The create body: "title", "appointmentDate" (UTC), "durationMinutes",
  // "status" and "type" always; then "customerId", "description" (not empty),
  // "assignedTo", "notes" (not empty) and the three links, each when set. The id,
  // the number and "isActive" are the back end's.
  [[nodiscard]] static OrderedJson createBody(const AppointmentModel& appointment);
};

// One AppointmentRepositoryImpl over the API client of apiClientProvider.
extern const Provider<AppointmentRepository> appointmentRepositoryProvider;
