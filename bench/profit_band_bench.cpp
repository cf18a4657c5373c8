// The net profit card's profit band over 36 months: one pointer step to another
// month to the card painted with it (the month picked, the card's figures, the
// band's guide and dot), beside a plain widget that, on the same step, draws the
// 36 points as a polyline with a dot at the pointer's month, in the same run
// (offscreen, release build). Each the median of many steps; target: within 3x.
//
// Run from a release build: QT_QPA_PLATFORM=offscreen ./bench/profit_band_bench

#include "features/analytics/presentation/widgets/pl/pl_net_profit_card.h"

#include "bench_size.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QMouseEvent>
#include <QPainter>
#include <QVBoxLayout>

#include <cmath>
#include <cstdio>
#include <functional>
#include <optional>
#include <vector>

namespace {

constexpr int kMonths = 36;
const int kSteps = benchRuns(200, 4);
const QSize kCard(1000, 180);

// Notes the paint after a step.
class BandBenchProbe final : public QObject {
 public:
  explicit BandBenchProbe(QWidget* watched) { watched->installEventFilter(this); }
  bool painted = false;

 protected:
  bool eventFilter(QObject*, QEvent* event) override {
    if (event->type() == QEvent::Paint) painted = true;
    return false;
  }
};

// The plain way: 36 points, a polyline and a dot at the pointer's month.
class PlainBand final : public QWidget {
 public:
  explicit PlainBand(QList<double> values) : m_values(std::move(values)) { setMouseTracking(true); }

 protected:
  void mouseMoveEvent(QMouseEvent* event) override {
    const int month = int(std::lround(event->position().x() / width() * (m_values.size() - 1)));
    if (month == m_month) return;
    m_month = month;
    update();
  }
  void paintEvent(QPaintEvent*) override {
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    QPolygonF line;
    for (int i = 0; i < m_values.size(); ++i) {
      line << QPointF(i * width() / double(m_values.size() - 1), height() - (m_values[i] + 1000) / 3000 * height());
    }
    p.setPen(QPen(Qt::darkGreen, 2));
    p.drawPolyline(line);
    p.setBrush(Qt::darkGreen);
    if (m_month >= 0) p.drawEllipse(line.at(m_month), 6, 6);
  }

 private:
  QList<double> m_values;
  int m_month = -1;
};

double stepTo(QWidget* target, QWidget* painted, double x) {
  BandBenchProbe probe(painted);
  QElapsedTimer clock;
  clock.start();
  QMouseEvent move(QEvent::MouseMove, QPointF(x, 60), target->mapToGlobal(QPointF(x, 60)), Qt::NoButton, Qt::NoButton,
                   Qt::NoModifier);
  QApplication::sendEvent(target, &move);
  while (!probe.painted) QApplication::processEvents(QEventLoop::AllEvents, 1);
  return double(clock.nsecsElapsed()) / 1e6;
}

double median(std::vector<double> v) {
  std::sort(v.begin(), v.end());
  return v[v.size() / 2];
}

}  // namespace

int main(int argc, char** argv) {
  QApplication app(argc, argv);
  PLCardData data;
  QList<double> profits;
  for (int i = 0; i < kMonths; ++i) {
    PLMonthlyTrendModel m;
    m.month = QStringLiteral("M%1").arg(i + 1);
    m.revenue = 5000 + 300 * i;
    m.profit = 1000 * std::sin(i / 3.0) + 200 * (i % 5);
    data.trend << m;
    profits << m.profit;
  }
  data.summary.netProfit = 12345;
  data.summary.profitMargin = 12.5;
  data.periodKey = QStringLiteral("all");

  QWidget window;
  auto* layout = new QVBoxLayout(&window);
  PLNetProfitCard* card = nullptr;
  // The card hands the month back as the tab does: the card is given it again.
  card = new PLNetProfitCard(false, [&card, &data](std::optional<int> month) { card->setData(data, month); });
  card->setFixedSize(kCard);
  card->setData(data, std::nullopt);
  layout->addWidget(card);
  auto* plain = new PlainBand(profits);
  plain->setFixedSize(QSize(int(kCard.width() * 0.45), kCard.height()));
  layout->addWidget(plain);
  window.show();
  QApplication::processEvents();

  const double band = kCard.width() * 0.45;
  const double left = kCard.width() - band;
  std::vector<double> cardSteps, plainSteps;
  for (int step = 0; step < kSteps; ++step) {
    const int month = step % kMonths;
    const double within = month * band / (kMonths - 1);
    cardSteps.push_back(stepTo(card, card, left + within));
    plainSteps.push_back(stepTo(plain, plain, within));
  }
  const double c = median(cardSteps), pl = median(plainSteps);
  std::printf("Profit band over %d months, %d pointer steps each (step to painted), median:\n", kMonths, kSteps);
  std::printf("  net profit card %8.3f ms, plain polyline %8.3f ms, ratio %5.2fx\n", c, pl, c / pl);
  std::printf("  target within 3x: %s\n", c <= 3 * pl ? "met" : "MISSED");
  return 0;
}
