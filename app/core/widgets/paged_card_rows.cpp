/*
 * Sizes and paints a list row so that both steps agree on the extra room of the last one. sizeOf
 * adds the room to the row's height, and paint takes it off again through cardRect before drawing
 * the ring or the card. Both rely on isLastRow, which compares the index with the model's current
 * row count.
 */
#include "core/widgets/paged_card_rows.h"

#include "core/theme/theme_tokens.h"
#include "core/widgets/loading_more_row.h"

#include <QAbstractItemView>
#include <QPainter>
#include <QStyle>

namespace PagedCardRows {

namespace {

bool isLastRow(const QModelIndex& index) {
  return index.model() && index.row() == index.model()->rowCount(index.parent()) - 1;
}

}  // namespace

QSize sizeOf(const QStyleOptionViewItem& option, const QModelIndex& index, bool pagingRow, int cardHeight) {
  const auto* view = qobject_cast<const QAbstractItemView*>(option.widget);
  const int width = view ? view->viewport()->width() : option.rect.width();
  // With a card height of 100 the last row becomes 188 tall, and cardRect cuts it back to 100.
  const int tail = isLastRow(index) ? kBottomSpace : 0;
  return {width, (pagingRow ? LoadingMoreRow::kHeight : cardHeight) + tail};
}

QRect cardRect(const QRect& rect, const QModelIndex& index) {
  QRect card = rect;
  if (isLastRow(index)) card.setHeight(rect.height() - kBottomSpace);
  return card;
}

void paint(QPainter* p, const QStyleOptionViewItem& option, const QModelIndex& index, bool pagingRow,
           const std::function<void(const QRect& card, bool hovered, bool focused)>& paintCard) {
  p->save();
  p->setRenderHint(QPainter::Antialiasing);
  const QRect rect = cardRect(option.rect, index);
  if (pagingRow) {
    LoadingMoreRow::paint(*p, rect, Tokens::light().brand);
  } else {
    paintCard(rect, option.state.testFlag(QStyle::State_MouseOver), option.state.testFlag(QStyle::State_HasFocus));
  }
  p->restore();
}

}  // namespace PagedCardRows
