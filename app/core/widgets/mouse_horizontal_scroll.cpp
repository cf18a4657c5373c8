#include "core/widgets/mouse_horizontal_scroll.h"

#include "core/widgets/keyboard_conventions.h"

#include <QApplication>
#include <QMouseEvent>
#include <QScrollBar>
#include <QVBoxLayout>
#include <QWheelEvent>

#include <algorithm>

MouseHorizontalScroll::MouseHorizontalScroll(QWidget* child, QMargins insets, QWidget* parent) : QScrollArea(parent) {
  setObjectName(QStringLiteral("mouseHorizontalScroll"));
  setFrameShape(QFrame::NoFrame);
  setFocusPolicy(Qt::NoFocus);  // the content takes the focus; the area scrolls to it
  setWidgetResizable(true);
  setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
  setHorizontalScrollBarPolicy(Qt::ScrollBarAsNeeded);
  viewport()->setAutoFillBackground(false);
  // The insets go around the content, inside the scrolled area.
  auto* holder = new QWidget;
  holder->setObjectName(QStringLiteral("horizontalScrollContent"));
  auto* layout = new QVBoxLayout(holder);
  layout->setContentsMargins(insets);
  layout->addWidget(child);
  setWidget(holder);
  holder->setAutoFillBackground(false);  // setWidget turns it on
  // Transparent: neither the area, its viewport nor the holder fills a
  // background, so the content shows on whatever lies beneath. (A style sheet
  // would do the same at the price of re-polishing every chip put inside.)
  // As high as the content (and the bar, when it shows); as wide as it is given.
  setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
}

QSize MouseHorizontalScroll::sizeHint() const {
  const QSize content = widget() ? widget()->sizeHint() : QSize();
  const bool bar = horizontalScrollBarPolicy() != Qt::ScrollBarAlwaysOff;
  return {content.width(), content.height() + (bar ? horizontalScrollBar()->sizeHint().height() : 0)};
}

QSize MouseHorizontalScroll::minimumSizeHint() const { return {0, sizeHint().height()}; }

int MouseHorizontalScroll::offset() const { return horizontalScrollBar()->value(); }

int MouseHorizontalScroll::verticalDeltaOf(const QWheelEvent& event) {
  if (!event.pixelDelta().isNull()) return -event.pixelDelta().y();
  return -event.angleDelta().y() / 2;
}

void MouseHorizontalScroll::wheelEvent(QWheelEvent* event) {
  const int delta = verticalDeltaOf(*event);
  if (delta == 0) {
    // Sideways movement: the scroller's own handling.
    QScrollArea::wheelEvent(event);
    return;
  }
  QScrollBar* bar = horizontalScrollBar();
  const int target = std::clamp(bar->value() + delta, bar->minimum(), bar->maximum());
  if (target == bar->value()) {
    // At its end in that direction, or all in view: the page beneath scrolls.
    if (KeyboardConventions::handWheelToPage(this, *event)) {
      event->accept();
    } else {
      event->ignore();
    }
    return;
  }
  bar->setValue(target);
  event->accept();
}

void MouseHorizontalScroll::mousePressEvent(QMouseEvent* event) {
  if (event->button() != Qt::LeftButton) {
    QScrollArea::mousePressEvent(event);
    return;
  }
  m_pressed = true;
  m_dragging = false;
  m_pressX = event->globalPosition().x();
  m_pressOffset = offset();
  event->accept();
}

void MouseHorizontalScroll::mouseMoveEvent(QMouseEvent* event) {
  if (!m_pressed) {
    QScrollArea::mouseMoveEvent(event);
    return;
  }
  const double dx = event->globalPosition().x() - m_pressX;
  if (!m_dragging && std::abs(dx) >= QApplication::startDragDistance()) m_dragging = true;
  if (m_dragging) {
    QScrollBar* bar = horizontalScrollBar();
    bar->setValue(std::clamp(m_pressOffset - static_cast<int>(dx), bar->minimum(), bar->maximum()));
  }
  event->accept();
}

void MouseHorizontalScroll::mouseReleaseEvent(QMouseEvent* event) {
  m_pressed = false;
  m_dragging = false;
  QScrollArea::mouseReleaseEvent(event);
}
