/*
 * Turns queued requests into one frame at a time on the area: a request waits in m_waiting, is
 * held in m_shownBar while its frame stands, and a single-shot timer removes it and pulls the
 * next. Every start goes through showNext, which does nothing while a frame stands, a notice is
 * up, nothing waits or the area is gone, so its callers need no such checks. A notice coming up
 * puts the shown bar back at the front of the queue; the last one leaving lets it out again.
 */
#include "core/widgets/snack_bar_queue.h"

#include "core/errors/error_text.h"
#include "core/theme/theme_colors.h"
#include "core/widgets/line_icons.h"

#include <QFrame>
#include <QHBoxLayout>
#include <QLabel>
#include <QTimer>

#include <algorithm>

SnackBarQueue::SnackBarQueue(QWidget* area, QObject* parent) : QObject(parent), m_area(area), m_end(new QTimer(this)) {
  m_end->setSingleShot(true);
  connect(m_end, &QTimer::timeout, this, [this] {
    finishCurrent();
    showNext();
  });
}

void SnackBarQueue::enqueue(const SnackBar& bar) {
  m_waiting.push_back(bar);
  if (m_frame) {
    scheduleEnd();
    return;
  }
  showNext();
}

void SnackBarQueue::noticeShown(QObject* notice, bool shown) {
  const bool known = notice && m_watched.contains(notice);
  // Dropping the notice before it is added again keeps a repeated show from listing it twice.
  m_notices.removeIf([notice](const QPointer<QObject>& n) { return n.isNull() || n == notice; });
  if (shown && notice) {
    m_notices.append(notice);
    if (!known) {
      m_watched.append(notice);
      // Connected once per notice. Qt clears QPointers before it emits destroyed, so the dying
      // notice is already null here and drops out of both lists.
      connect(notice, &QObject::destroyed, this, [this] {
        m_watched.removeIf([](const QPointer<QObject>& n) { return n.isNull(); });
        noticeShown(nullptr, false);
      });
    }
    // The bar on screen steps aside and is shown again, whole, after the notice.
    if (m_frame && m_shownBar) {
      m_waiting.push_front(*m_shownBar);
      m_end->stop();
      finishCurrent();
    }
    return;
  }
  showNext();
}

QFrame* SnackBarQueue::current() const { return m_frame; }

QStringList SnackBarQueue::waitingTexts() const {
  QStringList out;
  for (const SnackBar& bar : m_waiting) out << bar.text;
  return out;
}

bool SnackBarQueue::noticeUp() const {
  return std::any_of(m_notices.begin(), m_notices.end(), [](const QPointer<QObject>& n) { return !n.isNull(); });
}

void SnackBarQueue::showNext() {
  if (m_frame || m_waiting.empty() || noticeUp() || !m_area) return;
  m_shownBar = m_waiting.front();
  m_waiting.pop_front();
  m_frame = build(*m_shownBar);
  m_shownFor.start();
  if (m_onShown) m_onShown(m_frame);
  scheduleEnd();
}

void SnackBarQueue::scheduleEnd() {
  if (!m_frame || !m_shownBar) return;
  const qint64 shown = m_shownFor.elapsed();
  qint64 end = m_shownBar->durationMs;
  // With a minimum of 1500 and a duration of 4000, a second bar arriving at 500 ms sets the end to
  // 1500, so 1000 remain; arriving at 2000 ms it sets the end to 2000, so the timer fires at once.
  // A duration below the minimum still wins.
  if (!m_waiting.empty()) end = std::min<qint64>(end, std::max<qint64>(m_minimumShownMs, shown));
  m_end->start(static_cast<int>(std::max<qint64>(0, end - shown)));
}

void SnackBarQueue::finishCurrent() {
  // Deleted at once, not later: this nulls m_frame, and showNext refuses to build while it is set.
  delete m_frame.data();
  m_shownBar.reset();
}

QFrame* SnackBarQueue::build(const SnackBar& snackBar) {
  auto* bar = new QFrame(m_area);
  bar->setObjectName(QStringLiteral("snackBarFrame"));
  const QColor background = snackBar.background.isValid() ? snackBar.background : ThemeColors::kSnackBar;
  bar->setStyleSheet(QStringLiteral("QFrame#snackBarFrame { background: %1; border-radius: 8px; }"
                                    " QLabel#snackBar { color: %2; background: transparent; }")
                         .arg(background.name(), snackBar.foreground.name()));
  auto* row = new QHBoxLayout(bar);
  row->setContentsMargins(16, 12, 16, 12);
  row->setSpacing(10);
  // The one icon the app's snack bars name: a sale kept on the device, not sent.
  if (snackBar.iconName == QLatin1String("cloud-off")) {
    auto* icon = new IconView(LineIcon::wifiOff, snackBar.foreground, 18);
    icon->setObjectName(QStringLiteral("snackBarIcon"));
    row->addWidget(icon);
  }
  auto* text = new QLabel(ErrorText::bounded(snackBar.text));
  text->setObjectName(QStringLiteral("snackBar"));
  text->setAccessibleName(snackBar.text);
  row->addWidget(text);
  // Sized before the move, because centring needs the final width and height.
  bar->adjustSize();
  bar->move((m_area->width() - bar->width()) / 2, m_area->height() - bar->height() - 24);
  bar->show();
  bar->raise();
  return bar;
}
