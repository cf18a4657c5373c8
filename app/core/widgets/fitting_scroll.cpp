/*
 * Reports the content's own size hint as its own, and asks the parent layout to look again when
 * the content's layout changes.
 */
#include "core/widgets/fitting_scroll.h"

#include <QEvent>

FittingScroll::FittingScroll(QWidget* parent) : QScrollArea(parent) {
  setFrameShape(QFrame::NoFrame);
  setWidgetResizable(true);
  setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
}

void FittingScroll::setContent(QWidget* content) {
  setWidget(content);
  // QScrollArea::setWidget() turns the content's background fill on, so this has to come after it.
  content->setAutoFillBackground(false);
  viewport()->setAutoFillBackground(false);
}

QSize FittingScroll::sizeHint() const {
  return widget() ? widget()->sizeHint() + QSize(0, 2) : QScrollArea::sizeHint();
}

bool FittingScroll::eventFilter(QObject* watched, QEvent* event) {
  // QScrollArea::setWidget() installs this object as the content's event filter, which is how
  // these events arrive.
  if (watched == widget() && event->type() == QEvent::LayoutRequest) updateGeometry();
  return QScrollArea::eventFilter(watched, event);
}
