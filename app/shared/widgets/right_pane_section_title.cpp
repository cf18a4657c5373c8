/*
 * Upper-cases the title once, at construction, and then applies the text style; a later setText
 * would need its own capitals.
 */
#include "shared/widgets/right_pane_section_title.h"

#include "core/theme/app_text_styles.h"

RightPaneSectionTitle::RightPaneSectionTitle(const QString& title, bool dark, QWidget* parent)
    : QLabel(title.toUpper(), parent) {
  TextStyle style = AppTextStyles::bodySmall(dark, true).withWeight(700);
  style.letterSpacing = 1.2;
  style.applyTo(this);
  setContentsMargins(4, 8, 0, 2);
}
