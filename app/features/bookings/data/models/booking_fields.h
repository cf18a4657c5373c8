#pragma once

// The field tables of a booking, of its history entries and of the booking
// configuration (booking_model.h), in the order toJson writes them
// (core/utils/record_fields.h).

#include "features/bookings/data/models/booking_model.h"
#include "features/customers/data/models/customer_fields.h"

const RecordFields<BookingModel>& recordFields(const BookingModel*);
const RecordFields<BookingHistoryModel>& recordFields(const BookingHistoryModel*);
const RecordFields<BookingConfigModel>& recordFields(const BookingConfigModel*);
