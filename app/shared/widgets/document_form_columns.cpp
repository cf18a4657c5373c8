/*
 * Moves one set of section widgets between two scroll areas as the window changes shape.
 * setSections and setColumnRatio store their input, clear m_placed and call place(), which
 * resizeEvent calls too. place() chooses one or two columns and refills the layouts only when that
 * choice changed or m_placed is false. The narrow form reuses the left scroll area, the one
 * scrollTo moves.
 */
#include "shared/widgets/document_form_columns.h"

#include "core/utils/responsive_utils.h"

#include <QBoxLayout>
#include <QPropertyAnimation>
#include <QScrollArea>
#include <QScrollBar>

#include <algorithm>

namespace {

QScrollArea* scrollArea(QWidget* parent) {
  auto* s = new QScrollArea(parent);
  s->setFrameShape(QFrame::NoFrame);
  s->setWidgetResizable(true);
  s->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
  s->viewport()->setAutoFillBackground(false);
  return s;
}

}  // namespace

DocumentFormColumns::DocumentFormColumns(QWidget* parent) : QWidget(parent) {
  auto* outer = new QHBoxLayout(this);
  outer->setContentsMargins(0, 0, 0, 0);
  outer->setSpacing(16);
  m_leftScroll = scrollArea(this);
  m_rightScroll = scrollArea(this);
  auto* leftPage = new QWidget;
  auto* rightPage = new QWidget;
  m_leftColumn = new QVBoxLayout(leftPage);
  m_rightColumn = new QVBoxLayout(rightPage);
  for (QBoxLayout* c : {m_leftColumn, m_rightColumn}) {
    c->setContentsMargins(16, 12, 16, 24);
    c->setSpacing(16);
  }
  // setWidget takes over the parentless pages and turns on their background filling, so the calls
  // that turn it off must come after it.
  m_leftScroll->setWidget(leftPage);
  m_rightScroll->setWidget(rightPage);
  // The scroll area fills its page by default: the themed page shows through.
  leftPage->setAutoFillBackground(false);
  rightPage->setAutoFillBackground(false);
  // A column is never squeezed below the height its sections ask for: it
  // scrolls instead.
  leftPage->setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Minimum);
  rightPage->setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Minimum);
  outer->addWidget(m_leftScroll, 3);
  outer->addWidget(m_rightScroll, 2);
}

void DocumentFormColumns::setSections(QList<QWidget*> left, QList<QWidget*> right, QList<QWidget*> narrow,
                                      QBoxLayout* dates) {
  m_left = std::move(left);
  m_right = std::move(right);
  m_narrow = std::move(narrow);
  m_dates = dates;
  for (QWidget* w : m_narrow) w->setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Minimum);
  m_placed = false;
  place();
}

void DocumentFormColumns::place() {
  const bool two = ResponsiveExtensions::isTabletLandscape(this) || ResponsiveExtensions::isDesktop(this);
  // Side by side on a tablet or desktop window, while the column holding them
  // is wide enough for both; stacked otherwise.
  const int columnWidth = two ? width() * m_rightShare / (m_leftShare + m_rightShare) : width();
  // In the two-column form the right column's share is what counts: at 3 : 2 a width of 1500 gives
  // 600 and sets the cards side by side, 1400 gives 560 and stacks them.
  const bool sideBySide =
      (ResponsiveExtensions::isTablet(this) || ResponsiveExtensions::isDesktop(this)) && columnWidth >= 600;
  // Done before the early return, since a resize can cross the 600 mark without changing the
  // number of columns.
  if (m_dates) m_dates->setDirection(sideBySide ? QBoxLayout::LeftToRight : QBoxLayout::TopToBottom);
  if (m_placed && two == m_twoColumns) return;
  m_placed = true;
  m_twoColumns = two;
  // Deleting a layout item leaves its widget alive; addWidget below moves the widget to the other
  // page when its column changes.
  for (QBoxLayout* c : {m_leftColumn, m_rightColumn}) {
    while (QLayoutItem* item = c->takeAt(0)) delete item;
  }
  if (two) {
    for (QWidget* w : m_left) m_leftColumn->addWidget(w);
    for (QWidget* w : m_right) m_rightColumn->addWidget(w);
    m_rightColumn->addStretch(1);
  } else {
    for (QWidget* w : m_narrow) m_leftColumn->addWidget(w);
  }
  m_leftColumn->addStretch(1);
  m_rightScroll->setVisible(two);
}

void DocumentFormColumns::resizeEvent(QResizeEvent* event) {
  QWidget::resizeEvent(event);
  place();
}

void DocumentFormColumns::setColumnRatio(int left, int right) {
  // A share of at least 1 keeps the sum that place() divides by above zero.
  m_leftShare = std::max(1, left);
  m_rightShare = std::max(1, right);
  auto* outer = static_cast<QBoxLayout*>(layout());
  outer->setStretchFactor(m_leftScroll, m_leftShare);
  outer->setStretchFactor(m_rightScroll, m_rightShare);
  m_placed = false;
  place();
}

void DocumentFormColumns::scrollTo(QWidget* section, double alignment, int durationMs) {
  if (!section || !section->isVisible()) return;
  QScrollBar* bar = m_leftScroll->verticalScrollBar();
  // mapTo needs the section to lie inside the left column's page; the result counts from the
  // page's top, whatever the scroll position.
  const int top = section->mapTo(m_leftScroll->widget(), QPoint(0, 0)).y();
  const int offset = static_cast<int>(alignment * m_leftScroll->viewport()->height());
  // With top 900, alignment 0.25 and a visible height of 600 the target is 750, or 500 if the bar
  // ends there.
  const int target = std::clamp(top - offset, 0, bar->maximum());
  auto* animation = new QPropertyAnimation(bar, "value", this);
  animation->setDuration(durationMs);
  animation->setEasingCurve(QEasingCurve::InOutCubic);
  animation->setEndValue(target);
  animation->start(QAbstractAnimation::DeleteWhenStopped);
}
