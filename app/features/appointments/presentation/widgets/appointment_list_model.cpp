/*
 * Builds the sentence that stands for one appointment, and uses it for the rows of the list. The
 * text is made by a static function, so the day view can name its blocks with the same words
 * without owning a model.
 */
#include "features/appointments/presentation/widgets/appointment_list_model.h"

#include "core/services/time_sync_service.h"

#include <QLocale>

AppointmentListModel::AppointmentListModel(QObject* parent)
    : DocumentRecordsModel<AppointmentModel>(QStringLiteral("Loading more appointments"), parent) {}

QString AppointmentListModel::describeAppointment(const AppointmentModel& a) {
  const QDateTime at = TimeSyncService::toSriLanka(a.appointmentDate);
  QStringList parts{a.title, a.typeLabel(),
                    QLocale(QLocale::English).toString(at, QStringLiteral("h:mm AP, d MMMM yyyy"))};
  // The customer is optional. Without one the name is skipped whole, so no empty part or doubled
  // comma is left in the joined text.
  if (a.customer) parts << a.customer->customerName;
  parts << a.statusLabel() << a.durationLabel();
  return parts.join(QStringLiteral(", "));
}

QString AppointmentListModel::describe(int row) const { return describeAppointment(recordAt(row)); }
