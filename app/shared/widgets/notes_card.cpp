/*
 * Lays out an icon beside a title and a wrapped text, and keeps the text's label so that content()
 * can read it back.
 */
#include "shared/widgets/notes_card.h"

#include "core/theme/app_text_styles.h"
#include "core/theme/app_theme.h"
#include "core/theme/theme_tokens.h"
#include "core/widgets/panel_parts.h"
#include "shared/widgets/preview_card_box.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QVBoxLayout>

NotesCard::NotesCard(const QString& title, const QString& content, bool dark, LineIcon icon, QWidget* parent)
    : QFrame(parent) {
  setObjectName(QStringLiteral("notesCard"));
  // The object name has to be set before this call, because the style sheet's selector is built
  // from it.
  PreviewCardBox::style(this, false, dark);
  auto* row = new QHBoxLayout(this);
  row->setContentsMargins(16, 14, 16, 14);
  row->setSpacing(12);
  auto* iconView = new IconView(icon, Tokens::light().brand, 20, this);
  // Aligned to the top so the icon stays level with the title when the text runs over several
  // lines.
  row->addWidget(iconView, 0, Qt::AlignTop);
  auto* col = new QVBoxLayout;
  col->setSpacing(4);
  col->addWidget(PanelParts::label(title, AppTextStyles::bodySmall(dark, true).withWeight(700), this));
  m_content = PanelParts::label(content, AppTextStyles::bodyMedium(dark), this, Qt::AlignLeft, true);
  m_content->setTextInteractionFlags(Qt::TextSelectableByMouse);
  col->addWidget(m_content);
  row->addLayout(col, 1);
}

QString NotesCard::content() const { return m_content->text(); }
