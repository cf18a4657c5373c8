#pragma once

// The booking form's title ("Title is required"), description and, in edit
// mode only, its status drop-down (the held status added at the end when it is
// not among the options).

#include "features/bookings/presentation/widgets/booking_form/booking_form_panel.h"

#include <QStringList>

#include <functional>

class ChoiceFormField;
class CustomTextField;
class Form;
class TextFormField;

class BookingDetailsCard : public BookingFormPanel {
 public:
  BookingDetailsCard(Form* form, const QString& title, const QString& description, bool isEdit, const QString& status,
                     bool isDark, std::function<void(const QString&)> onStatusChanged, QWidget* parent = nullptr);
  [[nodiscard]] TextFormField* titleField() const { return m_title; }
  [[nodiscard]] CustomTextField* descriptionField() const { return m_description; }
  // None in create mode.
  [[nodiscard]] ChoiceFormField* statusChoice() const { return m_status; }

 private:
  TextFormField* m_title = nullptr;
  CustomTextField* m_description = nullptr;
  ChoiceFormField* m_status = nullptr;
};
