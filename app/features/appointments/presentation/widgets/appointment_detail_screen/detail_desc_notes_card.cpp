/*
 * Builds both headings and both texts once and afterwards only changes their contents and
 * visibility. setTexts() is the single place that does so: it fills the labels, shows or hides
 * each heading together with its text, and records in m_hasText whether either string had content,
 * for callers to read through hasText().
 */
#include "features/appointments/presentation/widgets/appointment_detail_screen/detail_desc_notes_card.h"

#include "core/theme/app_text_styles.h"
#include "core/widgets/panel_parts.h"

#include <QLabel>
#include <QVBoxLayout>

DetailDescNotesCard::DetailDescNotesCard(bool dark, QWidget* parent)
    : Card(dark, QStringLiteral("detailDescNotesCard"), parent) {
  auto* col = new QVBoxLayout(this);
  col->setContentsMargins(20, 18, 20, 20);
  col->setSpacing(8);
  m_descriptionHeading = PanelParts::label(QStringLiteral("Description"), AppTextStyles::h3(dark), this);
  m_description = PanelParts::label(QString(), AppTextStyles::bodyMedium(dark), this, Qt::AlignLeft, true);
  m_description->setObjectName(QStringLiteral("appointmentDescription"));
  // Lets the user select the text with the mouse to copy it; a plain QLabel does not.
  m_description->setTextInteractionFlags(Qt::TextSelectableByMouse);
  m_notesHeading = PanelParts::label(QStringLiteral("Notes"), AppTextStyles::h3(dark), this);
  m_notes = PanelParts::label(QString(), AppTextStyles::bodyMedium(dark), this, Qt::AlignLeft, true);
  m_notes->setObjectName(QStringLiteral("appointmentNotes"));
  m_notes->setTextInteractionFlags(Qt::TextSelectableByMouse);
  col->addWidget(m_descriptionHeading);
  col->addWidget(m_description);
  col->addSpacing(6);
  col->addWidget(m_notesHeading);
  col->addWidget(m_notes);
}

void DetailDescNotesCard::setTexts(const QString& description, const QString& notes) {
  m_description->setText(description);
  m_notes->setText(notes);
  // Null and empty strings both count as no text, while a string of spaces counts as text and
  // keeps its heading.
  const bool withDescription = !description.isEmpty();
  const bool withNotes = !notes.isEmpty();
  PanelParts::showWhen(m_descriptionHeading, withDescription);
  PanelParts::showWhen(m_description, withDescription);
  PanelParts::showWhen(m_notesHeading, withNotes);
  PanelParts::showWhen(m_notes, withNotes);
  m_hasText = withDescription || withNotes;
}
