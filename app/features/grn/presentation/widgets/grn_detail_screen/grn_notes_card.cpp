/*
 * Shows a note's text in a card and offers a pencil to those who may edit it. It edits nothing
 * itself: a click calls onEdit, and the text stays as it was built, so changed notes need a new
 * card.
 */
#include "features/grn/presentation/widgets/grn_detail_screen/grn_notes_card.h"

#include "features/grn/presentation/widgets/grn_detail_screen/grn_detail_parts.h"

#include "core/theme/app_text_styles.h"
#include "core/theme/theme_tokens.h"
#include "core/widgets/card.h"
#include "core/widgets/panel_parts.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

GrnNotesCard::GrnNotesCard(const QString& notes, bool mayEdit, bool isDark, std::function<void()> onEdit,
                           QWidget* parent)
    : QWidget(parent) {
  using namespace GrnDetailParts;
  setObjectName(QStringLiteral("grnNotesCard"));
  auto* outer = new QVBoxLayout(this);
  outer->setContentsMargins(0, 0, 0, 0);
  CardFrame frame = card(isDark, "grnNotesFrame", this);
  outer->addWidget(frame.card);
  auto* head = new QHBoxLayout;
  head->addWidget(heading(QStringLiteral("Notes"), isDark, frame.card), 1);
  // Without the right to edit, no button is made and editButton() stays null; callers must check
  // it.
  if (mayEdit) {
    m_edit =
        PanelParts::iconButton(LineIcon::pencil, QStringLiteral("Edit Notes"), primary(isDark), 32, 18, frame.card);
    m_edit->setObjectName(QStringLiteral("grnEditNotes"));
    // The callback is copied into the connection and may be empty.
    connect(m_edit, &QPushButton::clicked, this, [onEdit] {
      if (onEdit) onEdit();
    });
    head->addWidget(m_edit);
  }
  frame.column->addLayout(head);
  QLabel* text = notes.isEmpty()
                     ? PanelParts::label(QStringLiteral("No notes added yet."), AppTextStyles::bodyMedium(isDark, true),
                                         frame.card)
                     : PanelParts::label(notes, AppTextStyles::bodyMedium(isDark), frame.card, Qt::AlignLeft, true);
  // Italics mark the placeholder, so it can't be taken for a note someone wrote.
  if (notes.isEmpty()) italic(text);
  text->setObjectName(QStringLiteral("grnNotesText"));
  // Lets the user mark and copy the text with the mouse.
  text->setTextInteractionFlags(Qt::TextSelectableByMouse);
  frame.column->addWidget(text);
}
