// The cash drawer's "live" transactions over a day of 5 000 transactions, laid
// out as the tab lays them (the list as tall as its rows inside the page's
// scroll area), beside a plain QListView over a QStringListModel of the 5 000
// titles, in the same run (offscreen, release build).
//
// 1. First paint: building the list in the page to its first painted rows,
//    against building the plain list to its first painted rows.
// 2. One screen of scrolling: the page scrolled by one viewport height to the
//    painted rows, against the plain list scrolled by one page.
// Each the median of several runs; target: within 3x of the plain list.
//
// Run from a release build: QT_QPA_PLATFORM=offscreen ./bench/drawer_live_bench

#include "features/cash_drawer/presentation/widgets/drawer_transactions_card.h"

#include "bench_size.h"
#include "core/widgets/fit_list_view.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QListView>
#include <QScrollArea>
#include <QScrollBar>
#include <QStringListModel>
#include <QVBoxLayout>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <vector>

namespace {

const int kTransactions = benchSize(5000, 50);
const int kRuns = benchRuns(7, 1);
const QSize kWindow(1366, 768);

TodayDrawerModel dayOf(int count) {
  TodayDrawerModel day;
  for (int i = 0; i < count; ++i) {
    DrawerTransactionModel tx;
    tx.type = i % 7 == 0 ? QStringLiteral("expense") : QStringLiteral("invoice");
    tx.documentId = QStringLiteral("INV%1").arg(i);
    tx.documentNumber = QStringLiteral("INV-%1").arg(i, 5, 10, QLatin1Char('0'));
    tx.customerName = QStringLiteral("Customer %1").arg(i);
    tx.amountReceived = i % 11 == 0 ? -250.0 : 1000.0 + i;
    tx.paymentMethod = i % 3 == 0 ? QStringLiteral("card") : QStringLiteral("cash");
    tx.recordedBy = QStringLiteral("Demo Owner");
    day.transactions.push_back(tx);
  }
  return day;
}

// Set once the watched viewport painted.
class PaintProbe final : public QObject {
 public:
  explicit PaintProbe(QWidget* viewport) { viewport->installEventFilter(this); }
  bool painted = false;

 protected:
  bool eventFilter(QObject*, QEvent* event) override {
    if (event->type() == QEvent::Paint) painted = true;
    return false;
  }
};

double untilPainted(PaintProbe& probe, const QElapsedTimer& clock) {
  while (!probe.painted) {
    QApplication::processEvents(QEventLoop::AllEvents, 5);
    if (clock.elapsed() > 30000) {
      std::fprintf(stderr, "nothing painted within 30 s\n");
      std::exit(1);
    }
  }
  return double(clock.nsecsElapsed()) / 1e6;
}

double median(std::vector<double> v) {
  std::sort(v.begin(), v.end());
  return v[v.size() / 2];
}

struct Times {
  double show = 0;
  double scroll = 0;
};

Times liveRun(const TodayDrawerModel& day) {
  QWidget window;
  window.resize(kWindow);
  auto* layout = new QVBoxLayout(&window);
  auto* scroll = new QScrollArea;
  scroll->setWidgetResizable(true);
  layout->addWidget(scroll);
  window.show();
  QApplication::processEvents();
  Times t;
  QElapsedTimer clock;
  clock.start();
  auto* page = new QWidget;
  auto* column = new QVBoxLayout(page);
  auto* card = new DrawerTransactionsCard(day, std::nullopt, true, QStringLiteral("Rs."), false, {}, page);
  column->addWidget(card);
  column->addStretch(1);
  scroll->setWidget(page);
  PaintProbe probe(card->view()->viewport());
  t.show = untilPainted(probe, clock);
  if (card->model()->rowCount() != day.transactions.size()) {
    std::fprintf(stderr, "the list holds %d rows\n", card->model()->rowCount());
    std::exit(1);
  }
  probe.painted = false;
  clock.restart();
  QScrollBar* bar = scroll->verticalScrollBar();
  bar->setValue(bar->value() + scroll->viewport()->height());
  t.scroll = untilPainted(probe, clock);
  return t;
}

Times plainRun(const QStringList& titles) {
  QWidget window;
  window.resize(kWindow);
  auto* layout = new QVBoxLayout(&window);
  window.show();
  QApplication::processEvents();
  Times t;
  QElapsedTimer clock;
  clock.start();
  auto* model = new QStringListModel(titles, &window);
  auto* view = new QListView;
  view->setUniformItemSizes(true);
  view->setModel(model);
  layout->addWidget(view);
  PaintProbe probe(view->viewport());
  t.show = untilPainted(probe, clock);
  probe.painted = false;
  clock.restart();
  QScrollBar* bar = view->verticalScrollBar();
  bar->setValue(bar->value() + bar->pageStep());
  t.scroll = untilPainted(probe, clock);
  return t;
}

}  // namespace

int main(int argc, char** argv) {
  QApplication app(argc, argv);
  const TodayDrawerModel day = dayOf(kTransactions);
  QStringList titles;
  for (const DrawerTransactionModel& tx : day.transactions) titles << DrawerTransactionsCard::lookOf(tx, false).title;
  std::vector<double> liveShow, liveScroll, plainShow, plainScroll;
  for (int run = 0; run < kRuns; ++run) {
    const Times l = liveRun(day);
    const Times p = plainRun(titles);
    liveShow.push_back(l.show);
    liveScroll.push_back(l.scroll);
    plainShow.push_back(p.show);
    plainScroll.push_back(p.scroll);
  }
  const double ls = median(liveShow), lq = median(liveScroll), ps = median(plainShow), pq = median(plainScroll);
  std::printf("Drawer transactions over %d rows, window %dx%d, median of %d runs:\n", kTransactions, kWindow.width(),
              kWindow.height(), kRuns);
  std::printf("  first paint:             live %8.2f ms, plain list %8.2f ms, ratio %5.2fx\n", ls, ps, ls / ps);
  std::printf("  one screen of scrolling: live %8.2f ms, plain list %8.2f ms, ratio %5.2fx\n", lq, pq, lq / pq);
  return 0;
}
