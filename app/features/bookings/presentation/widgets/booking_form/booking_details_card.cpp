/*
 * Fills a booking form panel with a title field, a two-line description and, when an existing
 * booking is edited, a status choice, each seeded from the values passed in. Title and status are
 * registered with the caller's Form, while the description stays a plain field that is reached
 * through descriptionField(). A status edit goes straight on to the caller's callback.
 */
#include "features/bookings/presentation/widgets/booking_form/booking_details_card.h"

#include "features/bookings/presentation/utils/booking_display_helpers.h"
#include "features/bookings/presentation/utils/booking_form_input.h"

#include "core/widgets/custom_text_field.h"
#include "core/widgets/form.h"
#include "core/widgets/form_field.h"
#include "core/widgets/form_validators.h"

#include <QVBoxLayout>

BookingDetailsCard::BookingDetailsCard(Form* form, const QString& title, const QString& description, bool isEdit,
                                       const QString& status, bool isDark,
                                       std::function<void(const QString&)> onStatusChanged, QWidget* parent)
    : BookingFormPanel(QStringLiteral("Booking Details"), isDark, parent) {
  CustomTextFieldOptions t;
  t.hintText = QStringLiteral("Title / Reference");
  t.isDark = isDark;
  t.validator = FormValidators::required(QStringLiteral("Title is required"));
  auto* titleInput = new CustomTextField(std::move(t), this);
  titleInput->setText(title);
  if (titleInput->input()) titleInput->input()->setAccessibleName(QStringLiteral("Title"));
  m_title = form->add(new TextFormField(titleInput));
  content()->addWidget(titleInput);

  CustomTextFieldOptions d;
  d.hintText = QStringLiteral("Description (optional)");
  d.isDark = isDark;
  d.maxLines = 2;
  d.minLines = 2;
  d.keyboardType = KeyboardKind::multiline;
  m_description = new CustomTextField(std::move(d), this);
  m_description->setText(description);
  if (m_description->input()) m_description->input()->setAccessibleName(QStringLiteral("Description"));
  content()->addWidget(m_description);

  // Create mode stops here, so m_status keeps its null default and statusChoice() must be checked
  // before use.
  if (!isEdit) return;
  ChoiceFormField::Options s;
  s.label = QStringLiteral("Status");
  for (const QString& value : BookingFormInput::statusChoices(status)) {
    s.entries.emplace_back(value, bookings::statusLabel(value));
  }
  s.value = status;
  s.isDark = isDark;
  m_status = form->add(new ChoiceFormField(std::move(s), this));
  // The lambda captures this copied pointer, and the card is the connection's context, so the
  // connection ends with the card.
  ChoiceFormField* choice = m_status;
  QObject::connect(choice, &FormFieldBase::edited, this, [choice, onStatusChanged] {
    // A cleared choice is not reported, and an unset callback is skipped because calling an empty
    // std::function throws.
    if (!choice->value().isEmpty() && onStatusChanged) onStatusChanged(choice->value());
  });
  content()->addWidget(m_status->widget());
}
