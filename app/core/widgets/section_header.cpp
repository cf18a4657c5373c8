/*
 * Styles a label as a section title, its colour fixed from `isDark` when it is built.
 */
#include "core/widgets/section_header.h"

#include "core/theme/app_text_styles.h"

SectionHeader::SectionHeader(const QString& text, bool isDark, QWidget* parent) : QLabel(text, parent) {
  const TextStyle style = AppTextStyles::bodyLarge(isDark).withWeight(700);
  style.applyTo(this);
  setStyleSheet(QStringLiteral("color: %1; background: transparent;").arg(style.color.name(QColor::HexArgb)));
  setAlignment(Qt::AlignLeft | Qt::AlignVCenter);
  setWordWrap(true);
  // Without this, a title holding "<b>" could be read as rich text.
  setTextFormat(Qt::PlainText);
  setContentsMargins(0, 6, 0, 0);
}
