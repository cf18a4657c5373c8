#include "core/widgets/card_list.h"

#include <QListView>
#include <QScrollBar>

void setUpCardList(QListView* view) {
  view->setFrameShape(QFrame::NoFrame);
  view->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
  view->setVerticalScrollMode(QAbstractItemView::ScrollPerPixel);
  view->verticalScrollBar()->setSingleStep(24);
  view->setMouseTracking(true);
  view->setStyleSheet(
      QStringLiteral("QListView { background: transparent; outline: none; }"
                     "QListView::item:selected, QListView::item:hover { background: transparent; }"));
  view->viewport()->setAutoFillBackground(false);
  // Rows of their own heights are measured one by one: laid out in batches, a
  // long list paints its first rows before the last ones are measured.
  view->setLayoutMode(QListView::Batched);
  view->setBatchSize(200);
}
