#pragma once

// "WEEKLY RECONCILIATION HISTORY" on the cash drawer page (owners and
// administrators): expected against counted drawer cash for each day of the
// drawer's chart, on the chart kit's frame. Bars are value ÷ the largest value
// (1000 when that is 0) × 150 pixels, at least 4; a day not reconciled has no
// counted bar and an amber dot instead; bar heights move to new data over
// 500 ms. The day the drawer shows is outlined. A tap on a day touches it (its
// figures in a tooltip; a second tap clears it) and loads the drawer of that
// day, both times; Return loads the touched day.

#include "features/cash_drawer/data/models/drawer_model.h"

#include <QDate>
#include <QDateTime>
#include <QList>
#include <QString>
#include <QWidget>

#include <functional>
#include <optional>

class ChartFrame;
class ChartTooltip;
class QGridLayout;
class QLabel;
class WeeklyDrawerView;

class DrawerWeeklyHistoryChart : public QWidget {
 public:
  static constexpr int kAreaHeight = 185;
  static constexpr int kTooltipWidth = 168;
  static constexpr int kLegendBesideFrom = 360;

  DrawerWeeklyHistoryChart(QList<DrawerWeeklyChartItem> days, QString currencySymbol, QDateTime selectedDate,
                           bool isDark, std::function<void(const QDate&)> onDay, QWidget* parent = nullptr);
  ~DrawerWeeklyHistoryChart() override;

  // New days or a new selected date; the touched day stays (when still there).
  void setData(QList<DrawerWeeklyChartItem> days, QString currencySymbol, QDateTime selectedDate);
  // A tap on day k, as the pointer gives it.
  void tapDay(int index);

  // The scale: the largest expected or counted amount; 1000 when not above 0.
  [[nodiscard]] static double scaleOf(const QList<DrawerWeeklyChartItem>& days);
  // The tooltip's left edge for the touched day in an area `width` wide.
  [[nodiscard]] static double tooltipLeft(int touched, int days, double width);
  // The counted amount's colour in the tooltip: amber pending, green when it
  // equals the expected exactly, orange otherwise.
  [[nodiscard]] static QColor physicalColor(const DrawerWeeklyChartItem& day);

  [[nodiscard]] int touched() const;
  [[nodiscard]] ChartFrame* frame() const { return m_frame; }
  [[nodiscard]] ChartTooltip* tooltip() const { return m_tooltip; }
  [[nodiscard]] QLabel* periodLabel() const { return m_period; }
  [[nodiscard]] bool legendBeside() const { return m_legendBeside; }
  // The target heights of day k's bars (expected, counted; 0 for a day not reconciled).
  [[nodiscard]] std::pair<double, double> barHeights(int k) const;

 protected:
  void resizeEvent(QResizeEvent* event) override;
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  void placeTooltip();
  void placeLegend();
  void load(int index);

  QList<DrawerWeeklyChartItem> m_days;
  QString m_symbol;
  bool m_dark;
  std::function<void(const QDate&)> m_onDay;
  bool m_legendBeside = true;
  QGridLayout* m_header = nullptr;
  QWidget* m_titles = nullptr;
  QWidget* m_legend = nullptr;
  QLabel* m_period = nullptr;
  ChartFrame* m_frame = nullptr;
  WeeklyDrawerView* m_view = nullptr;
  ChartTooltip* m_tooltip = nullptr;
};
