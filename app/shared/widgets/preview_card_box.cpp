/*
 * Gives preview cards a common look through a style sheet tied to one frame's object name, and
 * supplies their headings.
 */
#include "shared/widgets/preview_card_box.h"

#include "core/theme/app_text_styles.h"
#include "core/widgets/panel_parts.h"

#include <QFrame>
#include <QLabel>

namespace PreviewCardBox {

void style(QFrame* frame, bool onSheet, bool dark) {
  const QColor fill = onSheet ? PanelParts::fieldFill(dark) : PanelParts::surface(dark);
  // The name is read once, here, so renaming the frame later would lose the style. Tying the rule
  // to it keeps the border off labels inside, which are QFrames too.
  frame->setStyleSheet(QStringLiteral("QFrame#%1 { background: %2; border: 1px solid %3; border-radius: 12px; }")
                           .arg(frame->objectName(), fill.name(), PanelParts::neutralBorder(dark).name()));
}

QLabel* heading(const QString& text, bool dark, QWidget* parent) {
  return PanelParts::label(text, AppTextStyles::h3(dark), parent);
}

}  // namespace PreviewCardBox
