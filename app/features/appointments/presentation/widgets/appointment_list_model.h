#pragma once

// The appointments a list shows: the agenda's loaded pages (a next page goes in
// as new rows after the shown ones, anything else resets) with one progress
// row at the end while a further page loads, or a day's appointments in the
// month view's day panel.

#include "features/appointments/data/models/appointment_model.h"

#include "shared/widgets/document_list_model.h"

class AppointmentListModel : public DocumentRecordsModel<AppointmentModel> {
 public:
  explicit AppointmentListModel(QObject* parent = nullptr);

  void setAppointments(const GrowingList<AppointmentModel>& appointments, bool progressRow) {
    setRecords(appointments, progressRow);
  }

  // What assistive technology reads for an appointment's row: "Haircut,
  // Service, 9:05 AM, 14 March 2025, Nimal Perera, Confirmed, 45 min".
  [[nodiscard]] static QString describeAppointment(const AppointmentModel& a);

 protected:
  [[nodiscard]] QString describe(int row) const override;
};
