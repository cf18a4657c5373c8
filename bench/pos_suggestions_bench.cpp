// The focused checkout panel's suggestion box over 100 000 cached products,
// beside a plain QListView over a QStringListModel of the same names behind a
// fixed-string QSortFilterProxyModel, in the same run (offscreen, release
// build). Each typed query is timed from the text handed to the box (past the
// entry line's 150 ms pause) to the box's painted list, and from the proxy's new
// filter to its painted list. Queries: a name matching one product, a name part
// matching a tenth of the catalogue, a code. Median of several runs; target:
// within 3x of the proxy.
//
// Run from a release build: QT_QPA_PLATFORM=offscreen ./bench/pos_suggestions_bench

#include "features/pos/data/local/models/pos_product.h"
#include "features/pos/data/local/pos_hive_service.h"
#include "features/pos/data/local/pos_product_index.h"
#include "features/pos/presentation/widgets/pos_screen/focused_cart_panel.h"
#include "features/pos/presentation/widgets/pos_screen/pos_product_list_view.h"

#include "bench_size.h"
#include "core/config/api_config.h"
#include "core/storage/local_store.h"
#include "core/storage/preferences.h"
#include "core/widgets/app_search_bar.h"
#include "paint_probe.h"

#include <QApplication>
#include <QCoroTask>
#include <QLineEdit>
#include <QListView>
#include <QSortFilterProxyModel>
#include <QStringListModel>
#include <QTemporaryDir>
#include <QVBoxLayout>

#include <cstdio>
#include <memory>
#include <vector>

namespace {

const int kProducts = benchSize(100000, 500);
const int kRuns = benchRuns(5, 1);

QString nameOf(int i) { return QStringLiteral("Product %1 Ceylon Tea %2").arg(i).arg(i % 10 == 0 ? "Gold" : "Leaf"); }

PosProduct productAt(int i) {
  PosProduct p;
  p.serverId = QStringLiteral("65f0c0ffee%1").arg(i, 14, 10, QLatin1Char('0'));
  p.name = nameOf(i);
  p.categoryId = QStringLiteral("cat%1").arg(i % 50);
  p.barcode = QStringLiteral("479%1").arg(i, 10, 10, QLatin1Char('0'));
  p.sku = QStringLiteral("SKU-%1").arg(i);
  p.sellingPrice = 150.0 + i % 100;
  p.currentStock = 250.0 - i % 300;
  p.measurementUnit = QStringLiteral("pcs");
  p.createdAt = QDateTime::fromSecsSinceEpoch(1700000000 + i);
  return p;
}

QStringList queries() {
  return {QStringLiteral("product %1 ceylon").arg(kProducts * 7 / 9), QStringLiteral("gold"),
          QStringLiteral("sku-%1").arg(kProducts / 3)};
}

std::vector<double> boxRun(const std::shared_ptr<PosHiveService>& hive, const QString& prefs) {
  ProviderContainer container({posHiveProvider.overrideWithValue(hive),
                               preferencesProvider.overrideWithValue(std::make_shared<Preferences>(prefs))});
  (void)container.read(posProductIndexProvider);
  QWidget window;
  window.resize(1366, 768);
  auto* layout = new QVBoxLayout(&window);
  auto* panel = new FocusedCartPanel(container, PosSaleActions{});
  layout->addWidget(panel);
  window.show();
  window.activateWindow();
  QApplication::processEvents();
  panel->entryEdit()->setFocus();
  bench::waitFor([&] { return panel->entryEdit()->hasFocus(); }, "the entry line's focus");
  std::vector<double> times;
  for (const QString& q : queries()) {
    // The box exists from the first query on; each query waits for its paint.
    panel->entryLine()->setText(q);
    QElapsedTimer clock;
    clock.start();
    panel->updateOverlay();
    PosProductListView* list = panel->suggestionList();
    bench::PaintProbe probe(list->list(), [list] { return list->model()->rowCount() > 0; });
    list->list()->viewport()->update();
    times.push_back(bench::untilPainted(probe, clock));
    if (list->model()->rowCount() == 0) {
      std::fprintf(stderr, "no suggestion for %s\n", qPrintable(q));
      std::exit(1);
    }
  }
  return times;
}

std::vector<double> plainRun(const QStringList& rows) {
  QWidget window;
  window.resize(1366, 768);
  auto* layout = new QVBoxLayout(&window);
  auto* view = new QListView;
  auto* source = new QStringListModel(rows, view);
  auto* proxy = new QSortFilterProxyModel(view);
  proxy->setSourceModel(source);
  proxy->setFilterCaseSensitivity(Qt::CaseInsensitive);
  view->setUniformItemSizes(true);
  view->setModel(proxy);
  layout->addWidget(view);
  window.show();
  QApplication::processEvents();
  std::vector<double> times;
  for (const QString& q : queries()) {
    bench::PaintProbe probe(view, [proxy] { return proxy->rowCount() > 0; });
    QElapsedTimer clock;
    clock.start();
    proxy->setFilterFixedString(q);
    view->viewport()->update();
    times.push_back(bench::untilPainted(probe, clock));
  }
  return times;
}

}  // namespace

int main(int argc, char** argv) {
  QApplication app(argc, argv);
  // The panel's customer field asks the directory once: a closed local port
  // answers at once, and nothing leaves the machine.
  ApiConfig::setBaseUrl(QStringLiteral("http://127.0.0.1:9"));
  QTemporaryDir dir;
  auto hive = QCoro::waitFor(PosHiveService::init(dir.path() + QStringLiteral("/pos")));
  LocalStoreEntries entries;
  QStringList rows;
  entries.reserve(kProducts);
  for (int i = 0; i < kProducts; ++i) {
    const PosProduct p = productAt(i);
    entries.emplace_back(p.serverId, p.toJson().toQJson());
    // The plain list filters the same texts the box searches.
    rows << p.name + QStringLiteral(" ") + *p.barcode + QStringLiteral(" ") + *p.sku;
  }
  hive->productsBox().putAllNow(entries);

  std::vector<std::vector<double>> box(queries().size()), plain(queries().size());
  for (int run = 0; run < kRuns; ++run) {
    const std::vector<double> b = boxRun(hive, dir.path() + QStringLiteral("/prefs.ini"));
    const std::vector<double> p = plainRun(rows);
    for (std::size_t i = 0; i < b.size(); ++i) {
      box[i].push_back(b[i]);
      plain[i].push_back(p[i]);
    }
  }
  std::printf("Suggestion box over %d cached products, median of %d runs (typed query to painted list):\n", kProducts,
              kRuns);
  bool met = true;
  const QStringList qs = queries();
  for (qsizetype i = 0; i < qs.size(); ++i) {
    const double a = bench::median(box[i]);
    const double c = bench::median(plain[i]);
    met = met && a <= 3 * c;
    std::printf("  %-24s box %8.2f ms, plain list %8.2f ms, ratio %5.2fx\n", qPrintable(qs[i]), a, c,
                c > 0 ? a / c : 0);
  }
  std::printf("  target within 3x: %s\n", met ? "met" : "MISSED");
  return 0;
}
