/*
 * Puts a single multiline field, seeded with the given notes, into the shared form panel. It is
 * not registered with a Form, so its text has to be read through notesField().
 */
#include "features/bookings/presentation/widgets/booking_form/booking_notes_card.h"

#include "core/widgets/custom_text_field.h"

#include <QVBoxLayout>

BookingNotesCard::BookingNotesCard(const QString& notes, bool isDark, QWidget* parent)
    : BookingFormPanel(QStringLiteral("Internal Notes"), isDark, parent) {
  CustomTextFieldOptions o;
  o.hintText = QStringLiteral("Internal notes (optional)");
  o.isDark = isDark;
  o.maxLines = 3;
  o.minLines = 3;
  o.keyboardType = KeyboardKind::multiline;
  m_notes = new CustomTextField(std::move(o), this);
  m_notes->setText(notes);
  if (m_notes->input()) m_notes->input()->setAccessibleName(QStringLiteral("Notes"));
  content()->addWidget(m_notes);
}
