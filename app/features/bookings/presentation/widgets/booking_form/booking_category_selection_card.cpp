/*
 * Wraps a single drop-down in a form panel and registers it with the form that is passed in.
 * Entries pair a category key with its label; the key is what is selected and reported.
 */
#include "features/bookings/presentation/widgets/booking_form/booking_category_selection_card.h"

#include "features/bookings/presentation/utils/booking_display_helpers.h"
#include "features/bookings/presentation/utils/booking_form_input.h"

#include "core/widgets/form.h"
#include "core/widgets/form_field.h"

#include <QVBoxLayout>

BookingCategorySelectionCard::BookingCategorySelectionCard(Form* form, const QString& selected,
                                                           const QStringList& categories, bool isDark,
                                                           std::function<void(const QString&)> onChanged,
                                                           QWidget* parent)
    : BookingFormPanel(QStringLiteral("Booking Category"), isDark, parent) {
  ChoiceFormField::Options o;
  o.label = QStringLiteral("Industry Category");
  for (const QString& key : BookingFormInput::categoryChoices(categories, selected)) {
    o.entries.emplace_back(key, bookings::categoryLabel(key));
  }
  o.value = selected;
  o.isDark = isDark;
  m_choice = form->add(new ChoiceFormField(std::move(o), this));
  // The handler captures the field pointer and a copy of the callback, as the constructor's
  // parameters are gone by the time of an edit. An empty value is not reported.
  ChoiceFormField* choice = m_choice;
  QObject::connect(choice, &FormFieldBase::edited, this, [choice, onChanged] {
    if (!choice->value().isEmpty() && onChanged) onChanged(choice->value());
  });
  content()->addWidget(m_choice->widget());
}
