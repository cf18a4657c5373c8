// A product's stock batches as the commercial settings page and the product
// page's batches card paint them, over 2 000 batches (a product fed weekly by
// notes for years), inside a scrolling column, beside a plain QListView behind a
// fixed-string QSortFilterProxyModel over the same batch numbers, in the same run
// (offscreen, release build).
//
// 1. Open: the panels given the batches and shown to the first painted page.
// 2. Search: one keystroke ("7") filtering the batches, painted again.
// 3. Filter: the "depleted" filter switched on, painted again.
// Each for the page's look (two to a row, option chips) and the card's (one to a
// row); the median of 9 runs; target: within 3x of the plain list.
//
// Run from a release build: QT_QPA_PLATFORM=offscreen ./bench/batch_panels_bench

#include "features/products/domain/batch_pricing/batch_price_figures.h"
#include "features/products/presentation/widgets/product_detail_screen/batch_panel_view.h"

#include "bench_owner.h"
#include "bench_size.h"
#include "paint_probe.h"

#include <QApplication>
#include <QJsonObject>
#include <QListView>
#include <QScrollArea>
#include <QSortFilterProxyModel>
#include <QStringListModel>

#include <cstdio>
#include <vector>

namespace {

const int kBatches = benchSize(2000, 30);
const int kRuns = benchRuns(9, 1);

QList<ProductBatchModel> batchPanelsBenchBatches() {
  QList<ProductBatchModel> out;
  for (int i = 0; i < kBatches; ++i) {
    ProductBatchModel b;
    b.id = QStringLiteral("b%1").arg(i);
    b.batchNumber = i % 11 == 0 ? QString() : QStringLiteral("TEA-%1").arg(i, 5, 10, QLatin1Char('0'));
    b.costPrice = 600 + i % 50;
    b.sellingPrice = 850 + i % 70;
    b.stockLevel = i % 3 == 0 ? 0 : 5 + i % 20;
    b.status = b.stockLevel > 0 ? BatchStatus::active : BatchStatus::depleted;
    if (i % 4 == 0) {
      b.cashDiscount = 10;
      b.cashDiscountType = QStringLiteral("percentage");
    }
    b.grnNumber = QStringLiteral("GRN-%1").arg(i, 4, 10, QLatin1Char('0'));
    b.vendorName = QStringLiteral("Lanka Tea Traders");
    b.receivedDate = QDateTime(QDate(2024, 1, 1).addDays(i % 700), QTime(9, 0), Qt::UTC);
    if (i % 5 == 0) {
      b.sellingOptions = {QJsonObject{{"code", "STANDARD"}, {"label", "Without Warranty"}, {"price", b.sellingPrice}},
                          QJsonObject{{"code", "WARRANTY_365D"},
                                      {"label", "With Warranty (1 Year)"},
                                      {"price", b.sellingPrice + 100},
                                      {"isWarrantyIncluded", true},
                                      {"warrantyDurationDays", 365}}};
    }
    out.append(b);
  }
  return out;
}

struct BatchPanelsTimes {
  double open = 0, search = 0, filter = 0;
};

BatchPanelsTimes batchPanelsRun(const QList<ProductBatchModel>& all, bool commercial) {
  BatchPanelsTimes t;
  bench::ColumnWindow window(QSize(1200, 900));
  QElapsedTimer clock;
  clock.start();
  auto* scroll = new QScrollArea;
  scroll->setWidgetResizable(true);
  auto* model = new BatchPanelModel(window.window());
  BatchPanelStyle style;
  style.commercial = commercial;
  style.warrantyMode = commercial;
  model->setStyle(style);
  auto* view = new BatchPanelView(model);
  view->setTwoColumnsFrom(commercial ? 600 : 0);
  scroll->setWidget(view);
  window.add(scroll);
  const auto show = [&](const QString& search, const QString& filter) {
    // What the page does on each change: the batches that pass, given anew.
    const QList<ProductBatchModel> shown = filteredBatches(all, search, filter);
    model->setBatches(shown, all.first().id);
    return shown.size();
  };
  qsizetype want = show(QString(), QStringLiteral("all"));
  bench::PaintProbe probe(view, [&] { return model->rowCount() == want; });
  t.open = bench::untilPainted(probe, clock);
  bench::settle(50);
  probe.painted = false;
  clock.restart();
  want = show(QStringLiteral("7"), QStringLiteral("all"));
  t.search = bench::untilPainted(probe, clock);
  bench::settle(50);
  probe.painted = false;
  clock.restart();
  want = show(QStringLiteral("7"), QStringLiteral("depleted"));
  t.filter = bench::untilPainted(probe, clock);
  return t;
}

BatchPanelsTimes batchPanelsPlainRun(const QList<ProductBatchModel>& all) {
  BatchPanelsTimes t;
  QStringList numbers;
  for (const ProductBatchModel& b : all) numbers << b.batchNumber + QLatin1Char(' ') + b.grnNumber.value_or(QString());
  bench::ColumnWindow window(QSize(1200, 900));
  QElapsedTimer clock;
  clock.start();
  auto* source = new QStringListModel(numbers, window.window());
  auto* proxy = new QSortFilterProxyModel(window.window());
  proxy->setSourceModel(source);
  proxy->setFilterCaseSensitivity(Qt::CaseInsensitive);
  auto* view = new QListView;
  view->setModel(proxy);
  window.add(view);
  bench::PaintProbe probe(view, [&] { return proxy->rowCount() > 0; });
  t.open = bench::untilPainted(probe, clock);
  bench::settle(50);
  probe.painted = false;
  clock.restart();
  proxy->setFilterFixedString(QStringLiteral("7"));
  t.search = bench::untilPainted(probe, clock);
  bench::settle(50);
  probe.painted = false;
  clock.restart();
  // The filter's counterpart: another fixed string that changes the rows.
  proxy->setFilterFixedString(QStringLiteral("TEA-000"));
  t.filter = bench::untilPainted(probe, clock);
  return t;
}

}  // namespace

int main(int argc, char** argv) {
  QApplication app(argc, argv);
  const QList<ProductBatchModel> all = batchPanelsBenchBatches();
  for (const bool commercial : {true, false}) {
    std::vector<double> open, search, filter, pOpen, pSearch, pFilter;
    for (int run = 0; run < kRuns; ++run) {
      const BatchPanelsTimes c = batchPanelsRun(all, commercial);
      const BatchPanelsTimes p = batchPanelsPlainRun(all);
      open.push_back(c.open);
      search.push_back(c.search);
      filter.push_back(c.filter);
      pOpen.push_back(p.open);
      pSearch.push_back(p.search);
      pFilter.push_back(p.filter);
    }
    const double o = bench::median(open), s = bench::median(search), f = bench::median(filter);
    const double po = bench::median(pOpen), ps = bench::median(pSearch), pf = bench::median(pFilter);
    std::printf("%s over %d batches, median of %d runs:\n",
                commercial ? "Commercial settings cards" : "Batches card panels", kBatches, kRuns);
    std::printf("  first painted page:  panels %8.2f ms, plain list %8.2f ms, ratio %5.2fx\n", o, po, o / po);
    std::printf("  a search keystroke:  panels %8.2f ms, plain list %8.2f ms, ratio %5.2fx\n", s, ps, s / ps);
    std::printf("  a filter switch:     panels %8.2f ms, plain list %8.2f ms, ratio %5.2fx\n", f, pf, f / pf);
    std::printf("  target within 3x: %s\n", o <= 3 * po && s <= 3 * ps && f <= 3 * pf ? "met" : "MISSED");
  }
  return 0;
}
