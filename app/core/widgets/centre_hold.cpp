/*
 * Switches the stretch above a column between expanding (centred) and fixed at its present height
 * (held), from the events of the column's widget and of the area around it. A resize releases the
 * hold; a later layout request takes it, once the zero timer has marked the layout settled.
 * m_areaSize tells a change of area from a change of content.
 */
#include "core/widgets/centre_hold.h"

#include <QBoxLayout>
#include <QEvent>
#include <QSpacerItem>
#include <QWidget>

CentreHold::CentreHold(QBoxLayout* column, QWidget* area)
    : QObject(column->parentWidget()), m_column(column), m_above(column->itemAt(0)->spacerItem()), m_area(area) {
  Q_ASSERT(m_above);
  m_settle.setSingleShot(true);
  m_settle.setInterval(0);
  connect(&m_settle, &QTimer::timeout, this, [this] { m_settled = true; });
  column->parentWidget()->installEventFilter(this);
  if (area) area->installEventFilter(this);
}

void CentreHold::recentre() {
  release();
  settle();
  if (m_column->parentWidget()->isVisible()) m_column->activate();
}

void CentreHold::settle() {
  m_settled = false;
  m_settle.start();
}

void CentreHold::release() {
  if (!m_held) return;
  m_held = false;
  m_above->changeSize(0, 0, QSizePolicy::Minimum, QSizePolicy::Expanding);
  // A changed spacer takes effect only once its layout is invalidated.
  m_column->invalidate();
}

bool CentreHold::eventFilter(QObject* watched, QEvent* event) {
  if (watched == m_area && event->type() == QEvent::Resize) {
    release();
    settle();
    m_areaSize = m_area->size();
  } else if (watched == m_column->parentWidget() && event->type() == QEvent::LayoutRequest) {
    // Seen before the column is laid out again: the stretch above still has
    // the height it was given.
    QWidget* column = m_column->parentWidget();
    const QSize area = m_area ? m_area->size() : column->size();
    if (area != m_areaSize || !column->isVisible()) {
      // A new area (or the first showing): centred as the stretches place it.
      release();
      settle();
      // While hidden an empty size is kept, so the first request once shown sees a new area and
      // centres again.
      m_areaSize = column->isVisible() ? area : QSize();
    } else if (!m_held && m_settled) {
      m_held = true;
      m_above->changeSize(0, m_above->geometry().height(), QSizePolicy::Minimum, QSizePolicy::Fixed);
      m_column->invalidate();
    }
  }
  return QObject::eventFilter(watched, event);
}
