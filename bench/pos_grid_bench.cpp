// The sale screen's product grid over a large cached catalogue, beside a plain
// Qt list of the same names, in the same run (offscreen, release build).
//
// 1. Showing: construction of the grid (with its filter over the code index) to
//    the first painted page of cards, against a QListView over a QStringListModel
//    of the 100 000 names behind a QSortFilterProxyModel.
// 2. A typed search: setting the search text to the painted result, against
//    setFilterFixedString on the proxy to its painted result.
// Each the median of several runs; target: within 3x of the plain list.
//
// Run from a release build: QT_QPA_PLATFORM=offscreen ./bench/pos_grid_bench

#include "features/pos/data/local/models/pos_product.h"
#include "features/pos/data/local/pos_hive_service.h"
#include "features/pos/data/local/pos_product_index.h"
#include "features/pos/presentation/providers/product_grid_providers.h"
#include "features/pos/presentation/widgets/pos_screen/product_grid.h"

#include "bench_size.h"
#include "core/storage/local_store.h"

#include <QApplication>
#include <QCoroTask>
#include <QElapsedTimer>
#include <QListView>
#include <QSortFilterProxyModel>
#include <QStringListModel>
#include <QTemporaryDir>
#include <QVBoxLayout>

#include <algorithm>
#include <cstdio>
#include <functional>
#include <memory>
#include <vector>

namespace {

const int kProducts = qEnvironmentVariableIntValue("POS_GRID_BENCH_PRODUCTS") > 0
                          ? qEnvironmentVariableIntValue("POS_GRID_BENCH_PRODUCTS")
                          : benchSize(100000, 500);
const int kRuns = benchRuns(7, 1);
const QSize kWindow(1366, 768);

QString nameOf(int i) { return QStringLiteral("Product %1 Ceylon Tea Premium 400g").arg(i); }

PosProduct productAt(int i) {
  PosProduct p;
  p.serverId = QStringLiteral("65f0c0ffee%1").arg(i, 14, 10, QLatin1Char('0'));
  p.name = nameOf(i);
  p.categoryId = QStringLiteral("cat%1").arg(i % 50);
  p.categoryName = QStringLiteral("Beverages %1").arg(i % 50);
  p.barcode = QStringLiteral("479%1").arg(i, 10, 10, QLatin1Char('0'));
  p.sku = QStringLiteral("SKU-%1").arg(i);
  p.sellingPrice = 150.0 + i % 100;
  p.currentStock = 250.0 - i % 300;
  p.measurementUnit = QStringLiteral("pcs");
  p.createdAt = QDateTime::fromSecsSinceEpoch(1700000000 + i);
  return p;
}

// Watches a list's viewport: set once it painted with its items laid out.
class PaintProbe final : public QObject {
 public:
  explicit PaintProbe(QListView* view) : m_view(view) { view->viewport()->installEventFilter(this); }
  bool painted = false;

 protected:
  bool eventFilter(QObject*, QEvent* event) override {
    // Painted with the first item laid out (the layout runs before the paint).
    if (event->type() == QEvent::Paint && m_view->model()->rowCount() > 0 &&
        m_view->visualRect(m_view->model()->index(0, 0)).isValid()) {
      painted = true;
    }
    return false;
  }

 private:
  QListView* m_view;
};

// Runs the event loop until the probe saw a painted page; milliseconds since `clock` started.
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
  double search = 0;
};

Times gridRun(const std::shared_ptr<PosHiveService>& hive, const QString& query) {
  ProviderContainer container({posHiveProvider.overrideWithValue(hive)});
  // The index exists from start-up (the cart's code lookup reads it).
  (void)container.read(posProductIndexProvider);
  QWidget window;
  window.resize(kWindow);
  auto* layout = new QVBoxLayout(&window);
  window.show();
  QApplication::processEvents();
  Times t;
  QElapsedTimer clock;
  clock.start();
  auto* grid = new ProductGrid(container, PosSaleActions{});
  layout->addWidget(grid);
  PaintProbe probe(grid->view());
  t.show = untilPainted(probe, clock);
  probe.painted = false;
  clock.restart();
  container.read(searchQueryProvider).set(query);
  t.search = untilPainted(probe, clock);
  if (grid->model()->rowCount() != 1) {
    std::fprintf(stderr, "grid search found %d products\n", grid->model()->rowCount());
    std::exit(1);
  }
  return t;
}

Times plainRun(const QStringList& names, const QString& query) {
  QWidget window;
  window.resize(kWindow);
  auto* layout = new QVBoxLayout(&window);
  window.show();
  QApplication::processEvents();
  Times t;
  QElapsedTimer clock;
  clock.start();
  auto* model = new QStringListModel(names, &window);
  auto* proxy = new QSortFilterProxyModel(&window);
  proxy->setSourceModel(model);
  proxy->setFilterCaseSensitivity(Qt::CaseInsensitive);
  auto* view = new QListView;
  view->setUniformItemSizes(true);
  view->setModel(proxy);
  layout->addWidget(view);
  PaintProbe probe(view);
  t.show = untilPainted(probe, clock);
  probe.painted = false;
  clock.restart();
  proxy->setFilterFixedString(query);
  t.search = untilPainted(probe, clock);
  if (proxy->rowCount() != 1) {
    std::fprintf(stderr, "plain search found %d rows\n", proxy->rowCount());
    std::exit(1);
  }
  return t;
}

}  // namespace

int main(int argc, char** argv) {
  QApplication app(argc, argv);
  QTemporaryDir dir;
  auto hive = QCoro::waitFor(PosHiveService::init(dir.path()));
  LocalStoreEntries entries;
  QStringList names;
  entries.reserve(kProducts);
  for (int i = 0; i < kProducts; ++i) {
    const PosProduct p = productAt(i);
    entries.emplace_back(p.serverId, p.toJson().toQJson());
    names << p.name;
  }
  hive->productsBox().putAllNow(entries);

  std::vector<double> gridShow, gridSearch, plainShow, plainSearch;
  for (int run = 0; run < kRuns; ++run) {
    const QString query = QStringLiteral("Product %1 Ceylon").arg(kProducts * 7 / 9 - run);
    const Times g = gridRun(hive, query);
    const Times p = plainRun(names, query);
    gridShow.push_back(g.show);
    gridSearch.push_back(g.search);
    plainShow.push_back(p.show);
    plainSearch.push_back(p.search);
  }
  const double gs = median(gridShow), gq = median(gridSearch), ps = median(plainShow), pq = median(plainSearch);
  std::printf("Product grid over %d cached products, window %dx%d, median of %d runs:\n", kProducts, kWindow.width(),
              kWindow.height(), kRuns);
  std::printf("  showing (construction to first painted page): grid %8.2f ms, plain list %8.2f ms, ratio %5.2fx\n", gs,
              ps, gs / ps);
  std::printf("  typed search (query set to painted result):   grid %8.2f ms, plain list %8.2f ms, ratio %5.2fx\n", gq,
              pq, gq / pq);
  std::printf("  target within 3x: %s\n", gs <= 3 * ps && gq <= 3 * pq ? "met" : "MISSED");
  return 0;
}
