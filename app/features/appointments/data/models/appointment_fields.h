#pragma once

// The field tables of an appointment and of its change log's entries
// (appointment_model.h), in the order toJson writes them
// (core/utils/record_fields.h).

#include "features/appointments/data/models/appointment_model.h"
#include "features/customers/data/models/customer_fields.h"

const RecordFields<AppointmentModel>& recordFields(const AppointmentModel*);
const RecordFields<AppointmentHistoryModel>& recordFields(const AppointmentHistoryModel*);
