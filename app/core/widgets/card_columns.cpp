/*
 * Refills two column layouts with cards for a wide or a narrow page, then chains Tab through them
 * in the same order.
 */
#include "core/widgets/card_columns.h"

#include "core/widgets/panel_parts.h"

#include <QBoxLayout>
#include <QWidget>

namespace CardColumns {

void place(QBoxLayout* row, QBoxLayout* left, QBoxLayout* right, bool two, const QList<QWidget*>& leftCards,
           const QList<QWidget*>& rightCards, const QList<QWidget*>& narrowOrder) {
  // Deleting a layout item leaves its widget alive, so the cards can be added again; the old
  // stretches go with their items.
  for (QBoxLayout* column : {left, right}) {
    while (QLayoutItem* item = column->takeAt(0)) delete item;
  }
  const QList<QWidget*> order = two ? leftCards + rightCards : narrowOrder;
  if (two) {
    for (QWidget* w : leftCards) left->addWidget(w);
    for (QWidget* w : rightCards) right->addWidget(w);
  } else {
    for (QWidget* w : narrowOrder) left->addWidget(w);
  }
  left->addStretch(1);
  right->addStretch(1);
  // The second column is the item at index 1; without stretch or spacing it leaves its room to the
  // first.
  row->setStretch(1, two ? 1 : 0);
  row->setSpacing(two ? 20 : 0);
  QList<QWidget*> chain;
  for (QWidget* card : order) {
    if (card->focusPolicy() != Qt::NoFocus) chain << card;
    for (QWidget* w : card->findChildren<QWidget*>()) {
      if (w->focusPolicy() & Qt::TabFocus) chain << w;
    }
  }
  PanelParts::setTabChain(chain);
}

}  // namespace CardColumns
