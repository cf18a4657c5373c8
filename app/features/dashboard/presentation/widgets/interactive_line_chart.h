#pragma once

// The sales trend plot, 220 logical pixels high and as wide as its parent: the
// line painter, the point under the pointer (mouse move, press and drag) and the
// floating tooltip beside it. The plot repaints only when the hovered point
// changes or the mouse leaves.

#include "features/dashboard/domain/sales_trend.h"

#include <QWidget>

#include <functional>
#include <optional>

class ChartFloatingTooltip;

struct InteractiveLineChartOptions {
  InteractiveLineChartOptions() {}
  QList<ChartSalesData> points;
  QList<sales_trend::ChartSeries> series;
  double maxValue = 1;
  QString currencySymbol;
  bool isDark = false;
  bool showOutsource = false;
  bool revenueOnly = false;
  // The tooltip's date text of a point (start date, end date, label).
  std::function<QString(const std::optional<QString>&, const std::optional<QString>&, const QString&)> dateLabel;
};

class InteractiveLineChart : public QWidget {
  Q_OBJECT

 public:
  explicit InteractiveLineChart(InteractiveLineChartOptions options, QWidget* parent = nullptr);
  ~InteractiveLineChart() override;

  [[nodiscard]] std::optional<int> selectedIndex() const { return m_selected; }
  [[nodiscard]] int pointCount() const { return int(m_options.points.size()); }
  // Repaints so far (a test counts them against pointer moves).
  [[nodiscard]] int paintCount() const { return m_paints; }
  [[nodiscard]] ChartFloatingTooltip* tooltip() const { return m_tooltip; }
  // The pointer at x inside the plot, as a mouse move would give it.
  void handlePointer(double x, double width);

 protected:
  void paintEvent(QPaintEvent* event) override;
  void mouseMoveEvent(QMouseEvent* event) override;
  void mousePressEvent(QMouseEvent* event) override;
  void leaveEvent(QEvent* event) override;
  void resizeEvent(QResizeEvent* event) override;

 private:
  void placeTooltip();

  InteractiveLineChartOptions m_options;
  std::optional<int> m_selected;
  QStringList m_xLabels;
  ChartFloatingTooltip* m_tooltip = nullptr;
  int m_paints = 0;
};

// The dark panel beside the hovered point: its date and its figures.
class ChartFloatingTooltip : public QWidget {
  Q_OBJECT

 public:
  explicit ChartFloatingTooltip(QWidget* parent = nullptr);
  void showPoint(const ChartSalesData& point, const QString& dateText, const QString& symbol, bool showOutsource,
                 bool revenueOnly, bool isDark);
  // The lines as shown ("Revenue: Rs.1,300.00", ...), the date first.
  [[nodiscard]] QStringList lines() const { return m_lines; }

 protected:
  void paintEvent(QPaintEvent* event) override;

 private:
  struct Line {
    QString label;
    QString amount;
    QColor color;
  };
  QString m_date;
  QList<Line> m_rows;
  QStringList m_lines;
  bool m_dark = false;
};
