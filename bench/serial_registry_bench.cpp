// A serialised product's registry on its page over 5 000 units (a phone sold for
// years), beside a plain QListView behind a fixed-string QSortFilterProxyModel
// over the same serial numbers, in the same run (offscreen, release build).
//
// 1. Open: the registry's model given the units and its list shown to the first
//    painted page.
// 2. Search: one query ("00001") filtering the units, painted again.
// 3. Tab: the Sold / Used group chosen, painted again.
// The median of 9 runs; target: within 3x of the plain list.
//
// Run from a release build: QT_QPA_PLATFORM=offscreen ./bench/serial_registry_bench

#include "features/products/presentation/widgets/product_detail_screen/serials_registry_card.h"

#include "bench_owner.h"
#include "bench_size.h"
#include "paint_probe.h"

#include <QApplication>
#include <QListView>
#include <QSortFilterProxyModel>
#include <QStringListModel>

#include <cstdio>
#include <vector>

namespace {

const int kUnits = benchSize(5000, 40);
const int kRuns = benchRuns(9, 1);

QList<ProductSerialModel> serialRegistryBenchUnits() {
  QList<ProductSerialModel> out;
  for (int i = 0; i < kUnits; ++i) {
    ProductSerialModel s;
    s.id = QStringLiteral("s%1").arg(i);
    s.serialNumbers = {QStringLiteral("35600000%1").arg(i, 7, 10, QLatin1Char('0'))};
    s.status = i % 3 == 0 ? SerialStatus::inStock : i % 3 == 1 ? SerialStatus::sold : SerialStatus::usedInRepair;
    s.grnId = QStringLiteral("g%1").arg(i % 40);
    if (i % 3 == 0) s.locationName = QStringLiteral("Main Branch");
    if (i % 3 == 1) s.invoiceId = QStringLiteral("inv%1").arg(i);
    if (i % 7 == 0) s.notes = QStringLiteral("Returned once, screen replaced");
    out.append(s);
  }
  return out;
}

struct SerialRegistryTimes {
  double open = 0, search = 0, tab = 0;
};

SerialRegistryTimes serialRegistryRun(const QList<ProductSerialModel>& all) {
  SerialRegistryTimes t;
  bench::ColumnWindow window(QSize(800, 900));
  QElapsedTimer clock;
  clock.start();
  auto* model = new SerialRegistryModel(window.window());
  auto* view = new SerialRegistryView(model, false);
  window.add(view);
  model->setDocuments({}, {}, true);
  model->setRecords(all);
  bench::PaintProbe probe(view, [&] { return model->rowCount() > 0; });
  t.open = bench::untilPainted(probe, clock);
  bench::settle(50);
  probe.painted = false;
  clock.restart();
  model->setQuery(QStringLiteral("00001"));
  t.search = bench::untilPainted(probe, clock);
  bench::settle(50);
  probe.painted = false;
  clock.restart();
  model->setTab(2);
  t.tab = bench::untilPainted(probe, clock);
  return t;
}

SerialRegistryTimes serialRegistryPlainRun(const QList<ProductSerialModel>& all) {
  SerialRegistryTimes t;
  QStringList numbers;
  for (const ProductSerialModel& s : all) numbers << s.serialNumbers.join(QStringLiteral(", "));
  bench::ColumnWindow window(QSize(800, 900));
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
  proxy->setFilterFixedString(QStringLiteral("00001"));
  t.search = bench::untilPainted(probe, clock);
  bench::settle(50);
  probe.painted = false;
  clock.restart();
  // The tab's counterpart: another fixed string that changes the rows.
  proxy->setFilterFixedString(QStringLiteral("00002"));
  t.tab = bench::untilPainted(probe, clock);
  return t;
}

}  // namespace

int main(int argc, char** argv) {
  QApplication app(argc, argv);
  const QList<ProductSerialModel> all = serialRegistryBenchUnits();
  std::vector<double> open, search, tab, pOpen, pSearch, pTab;
  for (int run = 0; run < kRuns; ++run) {
    const SerialRegistryTimes c = serialRegistryRun(all);
    const SerialRegistryTimes p = serialRegistryPlainRun(all);
    open.push_back(c.open);
    search.push_back(c.search);
    tab.push_back(c.tab);
    pOpen.push_back(p.open);
    pSearch.push_back(p.search);
    pTab.push_back(p.tab);
  }
  const double o = bench::median(open), s = bench::median(search), b = bench::median(tab);
  const double po = bench::median(pOpen), ps = bench::median(pSearch), pb = bench::median(pTab);
  std::printf("Serial registry over %d units, median of %d runs:\n", kUnits, kRuns);
  std::printf("  first painted page:  registry %8.2f ms, plain list %8.2f ms, ratio %5.2fx\n", o, po, o / po);
  std::printf("  a search keystroke:  registry %8.2f ms, plain list %8.2f ms, ratio %5.2fx\n", s, ps, s / ps);
  std::printf("  a tab switch:        registry %8.2f ms, plain list %8.2f ms, ratio %5.2fx\n", b, pb, b / pb);
  std::printf("  target within 3x: %s\n", o <= 3 * po && s <= 3 * ps && b <= 3 * pb ? "met" : "MISSED");
  return 0;
}
