#pragma once

// The booking form's category: one drop-down of the offered categories (the
// held one added at the end when it is not offered), each by its label.

#include "features/bookings/presentation/widgets/booking_form/booking_form_panel.h"

#include <QStringList>

#include <functional>

class ChoiceFormField;
class Form;

class BookingCategorySelectionCard : public BookingFormPanel {
 public:
  BookingCategorySelectionCard(Form* form, const QString& selected, const QStringList& categories, bool isDark,
                               std::function<void(const QString&)> onChanged, QWidget* parent = nullptr);
  [[nodiscard]] ChoiceFormField* choice() const { return m_choice; }

 private:
  ChoiceFormField* m_choice = nullptr;
};
