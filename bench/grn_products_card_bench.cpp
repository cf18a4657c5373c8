// A goods received note's products card over 1 000 received lines (every tenth
// with serials, every seventh with a line discount, every fifth weighed), as
// the note's page holds it inside its scrolling column, beside a plain
// QListView over a QStringListModel of the same names, in the same run
// (offscreen, release build).
//
// 1. Open: the card made, given the lines and shown to its first painted rows,
//    against the plain list of the names made and shown.
// 2. Resize: the window taken from 700 to 600 wide (across the page's two
//    columns at 650) to the painted rows, against the same for the plain list.
// Each the median of 15 runs; target: within 3x of the plain list.
//
// Run from a release build: QT_QPA_PLATFORM=offscreen ./bench/grn_products_card_bench

#include "features/grn/data/models/grn_item_model.h"
#include "features/grn/presentation/widgets/grn_detail_screen/grn_received_products_card.h"

#include "bench_owner.h"
#include "bench_size.h"
#include "core/widgets/fit_list_view.h"
#include "paint_probe.h"

#include <QApplication>
#include <QListView>
#include <QScrollArea>
#include <QStringListModel>

#include <cstdio>
#include <vector>

namespace {

const int kLines = benchSize(1000, 20);
const int kRuns = benchRuns(15, 1);

QString grnCardBenchName(int i) { return QStringLiteral("Received Product %1 (Carton of 24)").arg(i); }

QList<GrnItemModel> grnCardBenchLines() {
  QList<GrnItemModel> lines;
  for (int i = 0; i < kLines; ++i) {
    GrnItemModel line;
    line.productId = QStringLiteral("64d0000000000000000%1").arg(i, 5, 10, QLatin1Char('0'));
    line.productName = grnCardBenchName(i);
    line.quantityReceived = i % 5 == 0 ? 2.5 : double(1 + i % 12);
    line.costPrice = 100.0 + i;
    line.totalCost = line.quantityReceived * line.costPrice;
    if (i % 5 == 0) {
      line.isWeighted = true;
      line.pluCode = QStringLiteral("%1").arg(i % 900, 4, 10, QLatin1Char('0'));
    }
    if (i % 7 == 0) {
      line.originalCostPrice = line.costPrice + 10;
      line.discount = 10;
    }
    if (i % 10 == 0)
      line.serialNumbers = {GrnSerialEntry{{QStringLiteral("SN-%1-A").arg(i), QStringLiteral("SN-%1-B").arg(i)}}};
    lines.append(line);
  }
  return lines;
}

struct GrnCardBenchTimes {
  double open = 0;
  double resize = 0;
};

// The window from 700 to 600 wide (across the page's 650), until painted again.
double grnCardBenchResize(bench::ColumnWindow& window, bench::PaintProbe& probe, QElapsedTimer& clock) {
  bench::settle(100);
  probe.painted = false;
  clock.restart();
  window.window()->resize(600, 900);
  return bench::untilPainted(probe, clock);
}

GrnCardBenchTimes grnCardRun(const QList<GrnItemModel>& lines) {
  GrnCardBenchTimes t;
  bench::ColumnWindow window(QSize(700, 900));
  QElapsedTimer clock;
  clock.start();
  auto* scroll = new QScrollArea;
  scroll->setWidgetResizable(true);
  auto* card = new GrnReceivedProductsCard(false, {});
  card->setLines(lines, QStringLiteral("Rs."));
  scroll->setWidget(card);
  window.add(scroll);
  FitListView* list = card->list();
  bench::PaintProbe probe(list, [&] { return list->model()->rowCount() == kLines; });
  t.open = bench::untilPainted(probe, clock);
  t.resize = grnCardBenchResize(window, probe, clock);
  return t;
}

GrnCardBenchTimes grnPlainRun() {
  GrnCardBenchTimes t;
  QStringList names;
  for (int i = 0; i < kLines; ++i) names << grnCardBenchName(i);
  bench::ColumnWindow window(QSize(700, 900));
  QElapsedTimer clock;
  clock.start();
  auto* model = new QStringListModel(names, window.window());
  auto* view = new QListView;
  view->setUniformItemSizes(true);
  view->setModel(model);
  window.add(view);
  bench::PaintProbe probe(view, [&] { return model->rowCount() == kLines; });
  t.open = bench::untilPainted(probe, clock);
  t.resize = grnCardBenchResize(window, probe, clock);
  return t;
}

}  // namespace

int main(int argc, char** argv) {
  QApplication app(argc, argv);
  const QList<GrnItemModel> lines = grnCardBenchLines();
  std::vector<double> open, resize, plainOpen, plainResize;
  for (int run = 0; run < kRuns; ++run) {
    const GrnCardBenchTimes c = grnCardRun(lines);
    const GrnCardBenchTimes p = grnPlainRun();
    open.push_back(c.open);
    resize.push_back(c.resize);
    plainOpen.push_back(p.open);
    plainResize.push_back(p.resize);
  }
  const double o = bench::median(open), r = bench::median(resize);
  const double po = bench::median(plainOpen), pr = bench::median(plainResize);
  std::printf("Received products card over %d lines, median of %d runs:\n", kLines, kRuns);
  std::printf("  open to the first painted rows:  card %8.2f ms, plain list %8.2f ms, ratio %5.2fx\n", o, po, o / po);
  std::printf("  700 to 600 wide, painted again:  card %8.2f ms, plain list %8.2f ms, ratio %5.2fx\n", r, pr, r / pr);
  std::printf("  target within 3x: %s\n", o <= 3 * po && r <= 3 * pr ? "met" : "MISSED");
  return 0;
}
