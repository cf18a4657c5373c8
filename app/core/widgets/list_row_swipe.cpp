/*
 * Turns left-button drags on a list's viewport into row offsets, and drags released far enough, or
 * the Delete key, into calls of a delete callback. The offset lives in the shared RowDrag: the
 * event filter writes it while dragging, an animation writes it back to zero after release, and
 * each write repaints the rows concerned. Press, move and release work as one sequence through
 * m_pressRow and m_dragging.
 */
#include "core/widgets/list_row_swipe.h"

#include "core/theme/theme_colors.h"
#include "core/theme/theme_tokens.h"
#include "core/widgets/line_icons.h"

#include <QAbstractItemView>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>
#include <QVariantAnimation>

#include <algorithm>
#include <cstdlib>

namespace {

constexpr int kDragStart = 8;  // pixels before a press turns into a drag

}  // namespace

void RowDrag::paintBehind(QPainter& p, const QRectF& box, double radius) {
  QPainterPath behind;
  behind.addRoundedRect(box, radius, radius);
  p.fillPath(behind, Tokens::light().danger);
  // With a box ending at x = 300 the icon spans 256 to 280, which leaves a 20 pixel margin at the
  // end.
  LineIcons::paint(p, LineIcon::trash, QRectF(box.right() - 44, box.center().y() - 12, 24, 24), ThemeColors::kOnAccent);
}

ListRowSwipe::ListRowSwipe(QAbstractItemView* view, RowDrag* drag, std::function<bool(int)> canDeleteRow,
                           std::function<void(int)> onDelete)
    : QObject(view),
      m_view(view),
      m_drag(drag),
      m_canDelete(std::move(canDeleteRow)),
      m_onDelete(std::move(onDelete)),
      m_slide(new QVariantAnimation(this)) {
  m_slide->setDuration(180);
  m_slide->setEasingCurve(QEasingCurve::OutCubic);
  connect(m_slide, &QVariantAnimation::valueChanged, this,
          [this](const QVariant& value) { setOffset(m_drag->dragRow(), value.toInt()); });
  connect(m_slide, &QVariantAnimation::finished, this, [this] { setOffset(-1, 0); });
  // Mouse events arrive at the viewport and key events at the view itself, so both need the
  // filter.
  view->viewport()->installEventFilter(this);
  view->installEventFilter(this);
}

void ListRowSwipe::setOffset(int row, int offset) {
  // Read before setDrag() overwrites it, so the row that loses the offset is repainted too; the
  // range check skips -1 and rows that have since left the model.
  const int before = m_drag->dragRow();
  m_drag->setDrag(row, offset);
  auto* model = m_view->model();
  for (int r : {before, row}) {
    if (r >= 0 && r < model->rowCount()) m_view->viewport()->update(m_view->visualRect(model->index(r, 0)));
  }
}

void ListRowSwipe::slideBack() {
  m_slide->stop();
  if (m_drag->dragRow() < 0 || m_drag->dragOffset() == 0) {
    setOffset(-1, 0);
    return;
  }
  m_slide->setStartValue(m_drag->dragOffset());
  m_slide->setEndValue(0);
  m_slide->start();
}

bool ListRowSwipe::eventFilter(QObject* watched, QEvent* event) {
  if (watched == m_view && event->type() == QEvent::KeyPress) {
    const auto* key = static_cast<QKeyEvent*>(event);
    if (key->key() == Qt::Key_Delete && key->modifiers() == Qt::NoModifier) {
      const QModelIndex current = m_view->currentIndex();
      if (current.isValid() && m_canDelete(current.row())) {
        m_onDelete(current.row());
        return true;
      }
    }
    return false;
  }
  if (watched != m_view->viewport()) return false;
  switch (event->type()) {
    case QEvent::MouseButtonPress: {
      const auto* mouse = static_cast<QMouseEvent*>(event);
      if (mouse->button() != Qt::LeftButton) return false;
      m_pressAt = mouse->position().toPoint();
      const QModelIndex at = m_view->indexAt(m_pressAt);
      m_pressRow = at.isValid() ? at.row() : -1;
      m_dragging = false;
      return false;
    }
    case QEvent::MouseMove: {
      const auto* mouse = static_cast<QMouseEvent*>(event);
      if (m_pressRow < 0 || !(mouse->buttons() & Qt::LeftButton) || !m_canDelete(m_pressRow)) return false;
      const QPoint delta = mouse->position().toPoint() - m_pressAt;
      // Leftward and more sideways than vertical: a move of (-12, 5) starts a drag, while (-12,
      // 15) and (-8, 0) do not.
      if (!m_dragging && delta.x() < -kDragStart && std::abs(delta.x()) > std::abs(delta.y())) {
        m_dragging = true;
        // A slide still running from an earlier drag would keep overwriting the new offset.
        m_slide->stop();
      }
      if (!m_dragging) return false;
      const int width = m_view->visualRect(m_view->model()->index(m_pressRow, 0)).width();
      setOffset(m_pressRow, std::clamp(delta.x(), -width, 0));
      return true;
    }
    case QEvent::MouseButtonRelease: {
      const auto* mouse = static_cast<QMouseEvent*>(event);
      if (mouse->button() != Qt::LeftButton) return false;
      const int row = m_pressRow;
      m_pressRow = -1;
      if (!m_dragging) return false;
      m_dragging = false;
      const int width = m_view->visualRect(m_view->model()->index(row, 0)).width();
      // Taken before slideBack(), which may reset the offset. For a row 300 wide the limit is 120,
      // so -130 asks to delete and -110 does not.
      const bool done = width > 0 && -m_drag->dragOffset() >= width * kDismissThreshold;
      slideBack();
      if (done) m_onDelete(row);
      // The drag is no tap: the view does not open the row.
      return true;
    }
    default:
      return false;
  }
}
