#pragma once

// The booking form's internal notes: one three-line field.

#include "features/bookings/presentation/widgets/booking_form/booking_form_panel.h"

class CustomTextField;

class BookingNotesCard : public BookingFormPanel {
 public:
  BookingNotesCard(const QString& notes, bool isDark, QWidget* parent = nullptr);
  [[nodiscard]] CustomTextField* notesField() const { return m_notes; }

 private:
  CustomTextField* m_notes = nullptr;
};
