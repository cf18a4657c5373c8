#pragma once

// The bookings a list shows: the agenda's loaded pages (a next page goes in as
// new rows after the shown ones, the same list repaints in place, anything
// else resets) with one progress row at the end while a further page loads, or
// a day's bookings in the month view's day panel.

#include "features/bookings/data/models/booking_model.h"

#include "shared/widgets/document_list_model.h"

class BookingListModel : public DocumentRecordsModel<BookingModel> {
 public:
  explicit BookingListModel(QObject* parent = nullptr);

  void setBookings(const GrowingList<BookingModel>& bookings, bool progressRow) { setRecords(bookings, progressRow); }

  // What assistive technology reads for a booking: "Room 201 Stay, Hotel Room,
  // 2:00 PM - 11:00 AM, 14 March 2025, Room: Room 201, Johan Lindqvist,
  // Confirmed, 3d 21h" (the times in Sri Lanka time).
  [[nodiscard]] static QString describeBooking(const BookingModel& b);

 protected:
  [[nodiscard]] QString describe(int row) const override;
};
