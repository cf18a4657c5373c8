// The home page's sales trend chart with a year of daily points in all five
// series, repainted as its window is resized between 1100 and 1440 logical
// pixels (220 high), beside a plain widget drawing the same points of the same
// five series with five QPainter::drawPolyline calls, in the same run.
//
// Each step resizes the host and paints it at once (QWidget::repaint); the
// figure is the median step of several runs. Target: within 3x of the plain
// polylines.
//
// Run from a release build: QT_QPA_PLATFORM=offscreen ./bench/trend_chart_bench

#include "features/dashboard/domain/sales_trend.h"
#include "features/dashboard/presentation/widgets/interactive_line_chart.h"

#include "bench_size.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QPainter>
#include <QVBoxLayout>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <functional>
#include <vector>

namespace {

const int kPoints = benchSize(365, 12);
const int kSteps = benchSize(60, 4);
const int kRuns = benchRuns(5, 1);
constexpr int kHeight = 220;
constexpr int kNarrow = 1100;
constexpr int kWide = 1440;

QList<ChartSalesData> yearOfDays() {
  QList<ChartSalesData> points;
  const QDate first = QDate(2025, 1, 1);
  for (int k = 0; k < kPoints; ++k) {
    ChartSalesData p;
    const QDate day = first.addDays(k);
    p.label = day.toString(QStringLiteral("dd MMM"));
    p.sales = 12000 + 4000 * std::sin(k / 9.0) + (k % 7) * 650;
    p.receipts = p.sales * 0.9;
    p.expenses = 2500 + (k % 5) * 400;
    p.productCost = p.sales * 0.6;
    p.outsourceCost = (k % 3) * 300;
    p.netProfit = p.sales - p.expenses - p.productCost - p.outsourceCost;
    p.startDate = day.toString(Qt::ISODate);
    p.endDate = p.startDate;
    points.append(p);
  }
  return points;
}

// The same points of the same series, as five plain polylines over the plot.
class PlainPolylines final : public QWidget {
 public:
  PlainPolylines(QList<ChartSalesData> points, QList<sales_trend::TrendSeries> series, double maxValue)
      : m_points(std::move(points)), m_series(std::move(series)), m_max(maxValue) {
    setFixedHeight(kHeight);
  }

 protected:
  void paintEvent(QPaintEvent*) override {
    QPainter p(this);
    const int n = int(m_points.size());
    std::vector<QPointF> line(static_cast<std::size_t>(n));
    for (const sales_trend::TrendSeries& s : m_series) {
      for (int k = 0; k < n; ++k) {
        line[std::size_t(k)] =
            QPointF(sales_trend::xOf(k, n, width()), sales_trend::yOf(s.valueOf(m_points[k]), m_max, height()));
      }
      p.setPen(QPen(QColor::fromRgba(s.argb), 2));
      p.drawPolyline(line.data(), n);
    }
  }

 private:
  QList<ChartSalesData> m_points;
  QList<sales_trend::TrendSeries> m_series;
  double m_max;
};

double median(std::vector<double> v) {
  std::sort(v.begin(), v.end());
  return v[v.size() / 2];
}

// Milliseconds per resize-and-paint step of the widget `make` builds, median of
// every step of every run.
double resizeSteps(const std::function<QWidget*()>& make) {
  std::vector<double> steps;
  for (int run = 0; run < kRuns; ++run) {
    QWidget host;
    auto* layout = new QVBoxLayout(&host);
    layout->setContentsMargins(0, 0, 0, 0);
    QWidget* chart = make();
    layout->addWidget(chart);
    host.resize(kNarrow, kHeight);
    host.show();
    QApplication::processEvents();
    host.repaint();
    QElapsedTimer clock;
    for (int step = 0; step < kSteps; ++step) {
      clock.start();
      host.resize(step % 2 == 0 ? kWide : kNarrow, kHeight);
      host.repaint();
      steps.push_back(double(clock.nsecsElapsed()) / 1e6);
      if (chart->width() != host.width()) {
        std::fprintf(stderr, "the chart is %d wide in a host of %d\n", chart->width(), host.width());
        std::exit(1);
      }
    }
  }
  return median(steps);
}

}  // namespace

int main(int argc, char** argv) {
  QApplication app(argc, argv);
  const QList<ChartSalesData> points = yearOfDays();
  const QList<sales_trend::TrendSeries> series = sales_trend::seriesList(false, true);
  if (series.size() != 5) {
    std::fprintf(stderr, "expected five series, got %d\n", int(series.size()));
    return 1;
  }
  const double maxValue = sales_trend::scaleMaximum(points, series);

  const double chart = resizeSteps([&] {
    InteractiveLineChartOptions o;
    o.points = points;
    o.series = series;
    o.maxValue = maxValue;
    o.currencySymbol = QStringLiteral("Rs.");
    o.showOutsource = true;
    return new InteractiveLineChart(std::move(o));
  });
  const double plain = resizeSteps([&] { return new PlainPolylines(points, series, maxValue); });
  std::printf("Trend chart, %d daily points x %d series, resized %d <-> %d wide, %d high, median of %d steps:\n",
              kPoints, int(series.size()), kNarrow, kWide, kHeight, kSteps * kRuns);
  std::printf("  InteractiveLineChart %8.2f ms, five drawPolyline %8.2f ms, ratio %5.2fx\n", chart, plain,
              chart / plain);
  std::printf("  target within 3x: %s\n", chart <= 3 * plain ? "met" : "MISSED");
  return 0;
}
