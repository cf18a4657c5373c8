#pragma once

// The booking detail's header: the category chip and the status, the title and
// description, then when it starts and ends (Sri Lanka time) and how long it is.

#include "features/bookings/data/models/booking_model.h"

#include "core/widgets/card.h"

class QLabel;

class BookingHeaderCard : public Card {
 public:
  explicit BookingHeaderCard(bool isDark, QWidget* parent = nullptr);
  void setBooking(const BookingModel& booking);

  [[nodiscard]] QLabel* startsValue() const { return m_starts; }
  [[nodiscard]] QLabel* endsValue() const { return m_ends; }
  [[nodiscard]] QLabel* durationValue() const { return m_duration; }
  [[nodiscard]] QLabel* statusLabel() const { return m_status; }

  // "1 hour 30 minutes", "1 hour 1 minute", "2 hours"; below 1, "0 minutes".
  [[nodiscard]] static QString formatDuration(int minutes);

 private:
  bool m_dark = false;
  QLabel* m_category = nullptr;
  QLabel* m_status = nullptr;
  QLabel* m_title = nullptr;
  QLabel* m_description = nullptr;
  QLabel* m_starts = nullptr;
  QLabel* m_ends = nullptr;
  QLabel* m_duration = nullptr;
};
