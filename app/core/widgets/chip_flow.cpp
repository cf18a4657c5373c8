/*
 * Lays its items out left to right and starts a new row when the next one would pass the right
 * edge. The private arrange does both the measuring and the placing, so the height reported for a
 * width is the height the placed rows take. The layout owns the items it is given and deletes
 * those still in it at the end.
 */
#include "core/widgets/chip_flow.h"

#include <algorithm>

ChipFlow::ChipFlow(int spacing) : m_spacing(spacing) { setContentsMargins(0, 0, 0, 0); }

ChipFlow::~ChipFlow() {
  while (QLayoutItem* item = takeAt(0)) delete item;
}

void ChipFlow::addItem(QLayoutItem* item) { m_items << item; }
int ChipFlow::count() const { return int(m_items.size()); }
QLayoutItem* ChipFlow::itemAt(int i) const { return m_items.value(i); }
QLayoutItem* ChipFlow::takeAt(int i) { return i >= 0 && i < m_items.size() ? m_items.takeAt(i) : nullptr; }
Qt::Orientations ChipFlow::expandingDirections() const { return {}; }
bool ChipFlow::hasHeightForWidth() const { return true; }
int ChipFlow::heightForWidth(int width) const { return arrange(QRect(0, 0, width, 0), false); }

void ChipFlow::setGeometry(const QRect& rect) {
  QLayout::setGeometry(rect);
  arrange(rect, true);
}

void ChipFlow::setPrefersOneLine(bool oneLine) {
  m_oneLine = oneLine;
  invalidate();
}

QSize ChipFlow::sizeHint() const {
  if (!m_oneLine) return minimumSize();
  QSize line(0, 0);
  for (const QLayoutItem* item : m_items) {
    if (item->isEmpty()) continue;
    const QSize hint = item->sizeHint();
    // The gap goes in only once the line has some width, so none stands before the first chip.
    line.rwidth() += (line.width() > 0 ? m_spacing : 0) + hint.width();
    line.setHeight(std::max(line.height(), hint.height()));
  }
  return line;
}

QSize ChipFlow::minimumSize() const {
  QSize size;
  for (const QLayoutItem* item : m_items) size = size.expandedTo(item->minimumSize());
  return size;
}

int ChipFlow::arrange(const QRect& rect, bool place) const {
  int x = rect.x(), y = rect.y(), rowHeight = 0;
  for (QLayoutItem* item : m_items) {
    if (item->isEmpty()) continue;
    const QSize hint = item->sizeHint();
    // The first item of a row stays there even when it is too wide. QRect::right() is one less
    // than x + width, hence the + 1: with spacing 8, two chips of 46 end at exactly 100 and share
    // a row 100 wide.
    if (x > rect.x() && x + hint.width() > rect.right() + 1) {
      x = rect.x();
      y += rowHeight + m_spacing;
      rowHeight = 0;
    }
    if (place) item->setGeometry(QRect(QPoint(x, y), hint));
    x += hint.width() + m_spacing;
    rowHeight = std::max(rowHeight, hint.height());
  }
  return y + rowHeight - rect.y();
}
