/*
 * Times a tooltip for several widgets at once: an event filter on each target starts or stops one
 * shared single-shot timer, and its timeout calls show().
 */
#include "features/employees/presentation/widgets/help_tip.h"

#include <QEvent>
#include <QTimer>
#include <QToolTip>
#include <QWidget>

HelpTip::HelpTip(QString text, QList<QWidget*> targets, QObject* parent)
    : QObject(parent), m_text(std::move(text)), m_targets(std::move(targets)), m_delay(new QTimer(this)) {
  m_delay->setSingleShot(true);
  m_delay->setInterval(kDelayMs);
  connect(m_delay, &QTimer::timeout, this, &HelpTip::show);
  for (QWidget* target : m_targets) {
    target->installEventFilter(this);
    target->setAccessibleDescription(m_text);
  }
}

void HelpTip::show() {
  if (m_targets.isEmpty()) return;
  QWidget* anchor = m_targets.first();
  // The anchor may be hidden while another target is still under the pointer; then there is no
  // place for the tip.
  if (!anchor->isVisible()) return;
  QToolTip::showText(anchor->mapToGlobal(QPoint(0, anchor->height() + 4)), m_text, anchor, QRect(), kShowMs);
}

bool HelpTip::eventFilter(QObject* watched, QEvent* event) {
  // A press restarts the wait, so holding it shows the tip as resting does.
  switch (event->type()) {
    case QEvent::Enter:
    case QEvent::MouseButtonPress:
      // Starting a running timer begins the wait again: a press 300 ms after entering puts the tip
      // at 750 ms, not 450.
      m_delay->start();
      break;
    case QEvent::Leave:
    case QEvent::Hide:
      m_delay->stop();
      break;
    case QEvent::ToolTip:
      return true;  // no tooltip of Qt's own timing
    default:
      break;
  }
  return QObject::eventFilter(watched, event);
}
