/*
 * Lays out a heading row above an initially empty content column, which derived cards fill through
 * content() in their own constructors.
 */
#include "features/bookings/presentation/widgets/booking_form/booking_form_panel.h"

#include "core/theme/app_text_styles.h"
#include "core/theme/theme_tokens.h"
#include "core/widgets/panel_parts.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QVBoxLayout>

BookingFormPanel::BookingFormPanel(const QString& title, bool isDark, QWidget* parent)
    : Card(isDark, QStringLiteral("bookingFormCard"), parent), m_dark(isDark) {
  // Accessible names take the title as passed, while the visible heading is upper-cased.
  setAccessibleName(title);
  setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Minimum);
  auto* col = new QVBoxLayout(this);
  col->setContentsMargins(20, 18, 20, 20);
  col->setSpacing(14);
  m_headingRow = new QHBoxLayout;
  m_headingRow->setSpacing(8);
  m_heading = PanelParts::label(
      title.toUpper(), AppTextStyles::bodySmall(isDark).withColor(Tokens::of(isDark).brand).withWeight(800), this);
  // The label's font is read back after styling, so only the letter spacing changes.
  QFont font = m_heading->font();
  font.setLetterSpacing(QFont::AbsoluteSpacing, 1.0);
  m_heading->setFont(font);
  m_heading->setAccessibleName(title);
  // The stretch pushes a control added to headingRow() later to the right edge.
  m_headingRow->addWidget(m_heading, 1);
  col->addLayout(m_headingRow);
  m_content = new QVBoxLayout;
  m_content->setSpacing(12);
  col->addLayout(m_content);
}
