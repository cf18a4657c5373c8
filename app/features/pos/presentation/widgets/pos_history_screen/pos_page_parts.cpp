#include "features/pos/presentation/widgets/pos_history_screen/pos_page_parts.h"

#include "core/routes/app_router.h"
#include "core/services/time_sync_service.h"
#include "core/widgets/app_calendar_dialog.h"
#include "core/widgets/app_icon_button.h"
#include "core/widgets/line_icons.h"

#include <QAbstractScrollArea>
#include <QMouseEvent>
#include <QScrollBar>
#include <QWheelEvent>

namespace PosPageParts {

AppBarElement backButton(AppRouter* router, QString fallback, const QColor& color) {
  return makeAppBarElement([router, fallback, color]() -> QWidget* {
    auto* back = new AppIconButton(QStringLiteral("Back"), LineIcon::chevronLeft, color, 40, 22);
    // Named as the bars' own back button: Escape, Alt+Left and the mouse's back
    // button press it.
    back->setObjectName(QStringLiteral("appBarBack"));
    QObject::connect(back, &QAbstractButton::clicked, back, [router, fallback] {
      if (router->canPop()) {
        router->pop();
      } else {
        router->go(fallback);
      }
    });
    return back;
  });
}

QCoro::Task<std::optional<std::pair<QDate, QDate>>> pickDays(QWidget* context, QString dateFrom, QString dateTo) {
  std::optional<DateTimeRange> initial;
  const QDate from = QDate::fromString(dateFrom.left(10), Qt::ISODate);
  const QDate to = QDate::fromString(dateTo.left(10), Qt::ISODate);
  if (from.isValid() && to.isValid()) {
    DateTimeRange range;
    range.start = QDateTime(from, QTime(0, 0));
    range.end = QDateTime(to, QTime(0, 0));
    initial = range;
  }
  const QDate last = TimeSyncService::instance().nowLocal().addDays(365).date();
  QCoro::Task<std::optional<DateTimeRange>> dialog =
      AppCalendarDialog::pick(context, initial, QDate(2020, 1, 1), last, true);
  const std::optional<DateTimeRange> picked = co_await std::move(dialog);
  if (!picked) co_return std::nullopt;
  co_return std::make_pair(picked->start.date(), picked->end.date());
}

}  // namespace PosPageParts

PullToRefresh::PullToRefresh(QAbstractScrollArea* area, std::function<void()> onPull, QObject* parent)
    : QObject(parent), m_area(area), m_onPull(std::move(onPull)) {
  area->viewport()->installEventFilter(this);
}

void PullToRefresh::watch(QWidget* alwaysAtTop) { alwaysAtTop->installEventFilter(this); }

bool PullToRefresh::atTop(QObject* watched) const {
  if (watched != m_area->viewport()) return true;
  return m_area->verticalScrollBar()->value() <= m_area->verticalScrollBar()->minimum();
}

bool PullToRefresh::eventFilter(QObject* watched, QEvent* event) {
  switch (event->type()) {
    case QEvent::Wheel: {
      const int delta = static_cast<QWheelEvent*>(event)->angleDelta().y();
      if (atTop(watched) && delta > 0) {
        m_wheel += delta;
        if (m_wheel >= kWheelPull) {
          m_wheel = 0;
          m_onPull();
        }
      } else {
        m_wheel = 0;
      }
      break;
    }
    case QEvent::MouseButtonPress: {
      auto* mouse = static_cast<QMouseEvent*>(event);
      m_dragging = mouse->button() == Qt::LeftButton && atTop(watched);
      m_dragStartY = mouse->position().y();
      break;
    }
    case QEvent::MouseButtonRelease:
      if (m_dragging) {
        m_dragging = false;
        if (static_cast<QMouseEvent*>(event)->position().y() - m_dragStartY >= kDragPull) {
          m_onPull();
          return true;
        }
      }
      break;
    default:
      break;
  }
  return false;
}
