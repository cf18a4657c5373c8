#pragma once

// What the sales history and the analytics pages share: the app bar's back
// button, the range calendar of their custom-range chips and pull-to-refresh on
// their scrolling areas.

#include "core/widgets/app_bar_config.h"

#include <QCoroTask>
#include <QDate>
#include <QObject>
#include <QString>

#include <functional>
#include <optional>
#include <utility>

class AppRouter;
class QAbstractScrollArea;
class QColor;
class QWidget;

namespace PosPageParts {

// Goes back when the page can, else to `fallback`.
[[nodiscard]] AppBarElement backButton(AppRouter* router, QString fallback, const QColor& color);

// The range calendar, opened on the days of the two bounds when both are set,
// with days from 1 January 2020 to a year past the server-corrected clock; the
// first and last day chosen, none when dismissed.
QCoro::Task<std::optional<std::pair<QDate, QDate>>> pickDays(QWidget* context, QString dateFrom, QString dateTo);

}  // namespace PosPageParts

// Pull-to-refresh on a scrolling area: wheeling up past its top (240 units) or
// dragging down from the top by 90 pixels. Other widgets that stand for the
// area's top (an empty panel) can be watched too.
class PullToRefresh : public QObject {
 public:
  static constexpr int kWheelPull = 240;
  static constexpr int kDragPull = 90;

  PullToRefresh(QAbstractScrollArea* area, std::function<void()> onPull, QObject* parent);
  void watch(QWidget* alwaysAtTop);

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  [[nodiscard]] bool atTop(QObject* watched) const;

  QAbstractScrollArea* m_area;
  std::function<void()> m_onPull;
  int m_wheel = 0;
  bool m_dragging = false;
  double m_dragStartY = 0;
};
