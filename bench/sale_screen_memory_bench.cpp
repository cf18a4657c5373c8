// Resident memory of the running client on the sale screen with a large cached
// catalogue, and how long the window's thread is held on the way there (release
// build, offscreen): a store of 100 000 products, complete and fresh for the
// demo branch, is written by a child process first; this process then starts
// the client as the host does (start-up, the root view, the store opened on its
// worker) against the demo back end, waits for the welcome page, signs the demo
// owner in on the sign-in page, opens "/pos", starts a shift, waits for the sale
// screen's grid to list every product and scans ten products into the cart.
// Prints the resident memory (VmRSS) and its peak (VmHWM) at the welcome page,
// on the sale screen and after the scans (goal: at most 160 MB on the sale
// screen), and for each step the longest gap between the ticks of a 1 ms timer
// on the window's thread and the gaps over 16 ms (target: none over 16 ms). In
// the suite's tiny run (KAVORI_BENCH_SMOKE set) a gap over 3 s fails the run.
//
// bench/sale_screen_memory.sh runs it against the demo back end in a process of
// its own (the figures to quote); alone it serves the demo back end itself:
//   QT_QPA_PLATFORM=offscreen ./bench/sale_screen_memory_bench [products] [--backend <base url>]

#include "features/auth/presentation/screens/login_screen.h"
#include "features/cash_drawer/presentation/widgets/shift_start_dialog.h"
#include "features/pos/data/local/models/pos_product.h"
#include "features/pos/data/local/pos_hive_service.h"
#include "features/pos/presentation/screens/pos_screen.h"
#include "features/pos/presentation/widgets/pos_screen/cart_item_tile.h"
#include "features/pos/presentation/widgets/pos_screen/cart_panel.h"
#include "features/pos/presentation/widgets/pos_screen/product_grid.h"

#include "app.h"
#include "app_startup.h"
#include "bench_size.h"
#include "core/config/api_config.h"
#include "core/routes/app_router.h"
#include "core/storage/local_store.h"
#include "core/storage/secure_storage_service.h"
#include "core/widgets/app_button.h"
#include "core/widgets/custom_text_field.h"
#include "core/widgets/find_widget.h"
#include "core/widgets/overlay_host.h"
#include "engine/engine.h"
#include "engine/engine_view.h"
#include "support/dev_backend/demo_store.h"
#include "support/pos_sales_server.h"
#include "support/test_backend.h"

#include <QAbstractItemModel>
#include <QApplication>
#include <QCoroTask>
#include <QDateTime>
#include <QElapsedTimer>
#include <QFile>
#include <QJsonArray>
#include <QJsonObject>
#include <QKeyEvent>
#include <QLineEdit>
#include <QListView>
#include <QProcess>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>

#include <cstdio>
#include <cstdlib>
#include <functional>
#include <memory>
#include <vector>

namespace {

// The demo business's default selling branch (the active branch after sign-in).
const QString kDemoBranch = QStringLiteral("64c000000000000000000001");

PosProduct productAt(int i) {
  PosProduct p;
  p.serverId = QStringLiteral("65f0c0ffee%1").arg(i, 14, 10, QLatin1Char('0'));
  p.name = QStringLiteral("Product %1 Ceylon Tea Premium 400g").arg(i);
  p.categoryId = QStringLiteral("cat%1").arg(i % 50);
  p.categoryName = QStringLiteral("Beverages %1").arg(i % 50);
  p.barcode = QStringLiteral("479%1").arg(i, 10, 10, QLatin1Char('0'));
  p.sku = QStringLiteral("SKU-%1").arg(i);
  p.sellingPrice = 150.0 + i % 100;
  p.costPrice = 120.5;
  p.currentStock = 250.0 - i % 40;
  p.description = QStringLiteral("Fine leaf tea from the hill country, packed fresh, item %1").arg(i);
  p.trackingMethod = QStringLiteral("QUANTITY");
  p.measurementUnit = QStringLiteral("pcs");
  p.reorderPoint = 20;
  p.createdAt = QDateTime::fromSecsSinceEpoch(1700000000 + i);
  p.batches = {ProductBatchModel::fromStored(QJsonObject{{"_id", p.serverId + "b1"},
                                                         {"batchNumber", QStringLiteral("B-%1").arg(i)},
                                                         {"stockLevel", 25.0 + i % 40},
                                                         {"costPrice", 120.5},
                                                         {"sellingPrice", p.sellingPrice},
                                                         {"sellingOptions", QJsonArray{}}})};
  return p;
}

// Writes the catalogue and its download record into the store in `folder`.
int seed(const QString& folder, int products) {
  auto hive = QCoro::waitFor(PosHiveService::init(folder));
  LocalStoreEntries entries;
  entries.reserve(static_cast<std::size_t>(products));
  for (int i = 0; i < products; ++i) {
    PosProduct p = productAt(i);
    entries.emplace_back(p.serverId, p.toJson().toQJson());
  }
  hive->productsBox().putAllNow(entries);
  // A complete download of today for the demo branch: the sale screen opens on it.
  hive->syncMetaBox().putNow(QStringLiteral("products"),
                             QJsonObject{{"entity", "products"},
                                         {"lastSyncedAt", QDateTime::currentDateTime().toString(Qt::ISODate)},
                                         {"recordCount", products},
                                         {"fullCatalogSynced", true},
                                         {"branchId", ""},
                                         {"activeLocationId", kDemoBranch}});
  return hive->productsBox().length() == products ? 0 : 1;
}

// VmRSS and VmHWM of this process, in MB.
std::pair<double, double> residentMb() {
  QFile status(QStringLiteral("/proc/self/status"));
  if (!status.open(QIODevice::ReadOnly)) return {-1, -1};
  double rss = -1;
  double peak = -1;
  for (const QByteArray& line : status.readAll().split('\n')) {
    const QList<QByteArray> parts = line.simplified().split(' ');
    if (parts.size() < 2) continue;
    if (parts[0] == "VmRSS:") rss = parts[1].toDouble() / 1024.0;
    if (parts[0] == "VmHWM:") peak = parts[1].toDouble() / 1024.0;
  }
  return {rss, peak};
}

bool waitUntil(const std::function<bool()>& condition, int ms = 60000) {
  QElapsedTimer clock;
  clock.start();
  while (!condition()) {
    if (clock.elapsed() > ms) return false;
    QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
    QTest::qWait(5);
  }
  return true;
}

// The longest gap between the ticks of a 1 ms timer on the window's thread
// while it runs, and how many gaps were over one frame (16 ms).
class GapProbe {
 public:
  GapProbe() {
    m_tick.setInterval(1);
    QObject::connect(&m_tick, &QTimer::timeout, [this] {
      count(double(m_gap.nsecsElapsed()) / 1e6);
      m_gap.restart();
    });
  }
  void start() {
    m_longest = 0;
    m_overFrame = 0;
    m_gap.start();
    m_tick.start();
  }
  void stop() {
    m_tick.stop();
    count(double(m_gap.nsecsElapsed()) / 1e6);
  }
  [[nodiscard]] double longest() const { return m_longest; }
  [[nodiscard]] int overFrame() const { return m_overFrame; }

 private:
  void count(double gap) {
    m_longest = std::max(m_longest, gap);
    if (gap > 16.0) ++m_overFrame;
  }

  QTimer m_tick;
  QElapsedTimer m_gap;
  double m_longest = 0;
  int m_overFrame = 0;
};

struct Step {
  const char* name;
  double longest;
  int overFrame;
};

void send(QWidget* target, int key, const QString& text) {
  QKeyEvent press(QEvent::KeyPress, key, Qt::NoModifier, text);
  QApplication::sendEvent(target, &press);
  QKeyEvent release(QEvent::KeyRelease, key, Qt::NoModifier, text);
  QApplication::sendEvent(target, &release);
}

int fail(const char* what) {
  std::fprintf(stderr, "sale_screen_memory_bench: %s\n", what);
  return 1;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc >= 4 && QByteArray(argv[1]) == "seed") {
    QCoreApplication app(argc, argv);
    return seed(QString::fromLocal8Bit(argv[2]), std::atoi(argv[3]));
  }
  int products = benchSize(100000, 1000);
  QString backendUrl;
  for (int i = 1; i < argc; ++i) {
    if (QByteArray(argv[i]) == "--backend" && i + 1 < argc) {
      backendUrl = QString::fromLocal8Bit(argv[++i]);
    } else if (std::atoi(argv[i]) > 0) {
      products = std::atoi(argv[i]);
    }
  }

  // Private folders for the client's settings, caches and store.
  QTemporaryDir home;
  for (const char* name : {"XDG_CONFIG_HOME", "XDG_DATA_HOME", "XDG_CACHE_HOME"}) {
    qputenv(name, (home.path() + QLatin1Char('/') + QString::fromLatin1(name)).toUtf8());
  }
  const QString folder = home.path() + QStringLiteral("/store");
  {
    // The catalogue is written by a process of its own, so that none of that work
    // stays in this one's memory.
    QStringList arguments{QStringLiteral("seed"), folder, QString::number(products)};
    if (QProcess::execute(QString::fromLocal8Bit(argv[0]), arguments) != 0) return fail("seeding failed");
  }

  QApplication app(argc, argv);
  // Without a back end of its own, the demo back end is served from this process.
  std::unique_ptr<DemoStore> demo;
  std::unique_ptr<TestBackend> backend;
  std::unique_ptr<PosSalesServer> sales;
  if (backendUrl.isEmpty()) {
    demo = std::make_unique<DemoStore>();
    seedDemoStore(*demo);
    backend = std::make_unique<TestBackend>();
    installCoreRoutes(*backend, *demo);
    installAuthRoutes(*backend, *demo);
    installBusinessRoutes(*backend, *demo);
    installCatalogueRoutes(*backend, *demo);
    installDrawerRoutes(*backend, *demo);
    installCashAccountRoutes(*backend, *demo);
    sales = installPosRoutes(*backend, *demo);
    installCustomerRoutes(*backend, *demo);
    installSupportRoutes(*backend, *demo);
    installDashboardRoutes(*backend, *demo);
    installNotificationRoutes(*backend, *demo);
    installSearchRoutes(*backend, *demo);
    installTrashRoutes(*backend, *demo);
    backendUrl = backend->baseUrl();
  }
  ApiConfig::setBaseUrl(backendUrl);
  qputenv("KAVORI_API_BASE_URL", backendUrl.toUtf8());

  auto secure = std::make_shared<SecureStorageService>(
      SecureStorageService::withKey(QByteArray(32, 'k'), home.path() + QStringLiteral("/secure")));
  QCoro::waitFor(secure->saveAppLockPrompted());  // home shows no app-lock offer over it

  Engine engine;
  EngineView view;
  view.resize(1366, 768);
  view.show();
  std::shared_ptr<PosHiveService> hive;
  StartupOptions options;
  options.overrides.push_back(secureStorageServiceProvider.overrideWithValue(secure));
  options.openPosStore = [&hive, folder] {
    hive = PosHiveService::open(folder);
    return hive;
  };
  QCoro::waitFor(startApplication(&engine, QPointer<EngineView>(&view), std::move(options)));
  auto* root = qobject_cast<TessaroApp*>(view.content());
  if (!root) return fail("no root view");
  const auto at = [root](const char* location) {
    return waitUntil([&] { return root->router().location() == QLatin1String(location); });
  };
  if (!at("/welcome")) return fail("no welcome page");
  QTest::qWait(500);
  const auto [welcome, welcomePeak] = residentMb();

  GapProbe probe;
  std::vector<Step> steps;
  const auto endStep = [&](const char* name) {
    probe.stop();
    steps.push_back({name, probe.longest(), probe.overFrame()});
  };

  // The demo owner signs in on the sign-in page.
  root->router().go(QStringLiteral("/login"));
  LoginScreen* login = nullptr;
  if (!waitUntil([&] {
        QWidget* page = root->router().currentPage();
        login = dynamic_cast<LoginScreen*>(page);
        if (!login && page) login = WidgetLookup::find<LoginScreen>(page);
        return login && login->identifierField() && login->passwordField() && login->signInButton();
      })) {
    return fail("no sign-in page");
  }
  login->identifierField()->lineEdit()->setFocus();
  QTest::keyClicks(login->identifierField()->lineEdit(), QStringLiteral("demo@kavori.app"));
  login->passwordField()->lineEdit()->setFocus();
  QTest::keyClicks(login->passwordField()->lineEdit(), QStringLiteral("Demo@1234"));
  probe.start();
  QTest::mouseClick(login->signInButton(), Qt::LeftButton);
  if (!at("/")) return fail("not signed in");
  QTest::qWait(500);  // the home page's first replies
  endStep("sign-in to the home page");

  // "/pos" asks for the opening float of a shift, then shows the sale screen.
  probe.start();
  root->router().go(QStringLiteral("/pos"));
  ShiftStartDialogState* dialog = nullptr;
  if (!waitUntil([&] {
        OverlayHost* host = OverlayHost::of(root);
        dialog = host ? dynamic_cast<ShiftStartDialogState*>(host->topContent()) : nullptr;
        return dialog != nullptr;
      })) {
    return fail("no shift dialog");
  }
  endStep("\"/pos\" to the shift dialog");
  dialog->totalField()->selectAll();
  QTest::keyClicks(dialog->totalField(), QStringLiteral("5000"));
  probe.start();
  QTest::mouseClick(dialog->confirmButton(), Qt::LeftButton);
  if (!at("/pos/main")) return fail("no sale screen");
  ProductGrid* productGrid = nullptr;
  if (!waitUntil([&] {
        productGrid = root->findChild<ProductGrid*>();
        QListView* grid = productGrid ? productGrid->view() : nullptr;
        return grid && grid->model() && grid->model()->rowCount() == products;
      })) {
    return fail("the grid does not list every product");
  }
  QTest::qWait(1500);  // the sale screen settles: first paints, the queue's first run
  endStep("shift start to the listed catalogue");
  const auto [sale, salePeak] = residentMb();
  if (hive->productsBox().length() != products) return fail("the catalogue was replaced");

  // Ten products scanned by a wedge scanner, each to its line in the cart.
  auto* screen = root->findChild<PosScreen*>();
  if (!screen || !screen->cartPanel()) return fail("no cart");
  constexpr int kScans = 10;
  probe.start();
  for (int n = 1; n <= kScans; ++n) {
    QWidget* target = productGrid->view();
    target->setFocus();
    const QString code = productAt(n * products / (kScans + 1)).barcode.value_or(QString());
    for (const QChar c : code) {
      send(target, Qt::Key_0 + c.digitValue(), QString(c));
    }
    send(target, Qt::Key_Return, QStringLiteral("\r"));
    if (!waitUntil([&] { return screen->cartPanel()->findChildren<CartItemTile*>().size() == n; }, 10000)) {
      return fail("a scan made no cart line");
    }
  }
  endStep("ten scans to their cart lines");
  const auto [scanned, scannedPeak] = residentMb();

  std::printf("resident memory with %d cached products (VmRSS, peak VmHWM):\n", products);
  std::printf("  welcome page:                 %7.1f MB (peak %7.1f MB)\n", welcome, welcomePeak);
  std::printf("  sale screen after sign-in:    %7.1f MB (peak %7.1f MB), goal 160 MB: %s\n", sale, salePeak,
              sale <= 160.0 ? "met" : "MISSED");
  std::printf("  after %d scans:               %7.1f MB (peak %7.1f MB)\n", kScans, scanned, scannedPeak);
  std::printf("longest gap of the window's thread (1 ms timer), target <= 16 ms, none over 16 ms:\n");
  const double bound = benchSmokeRun() ? 3000.0 : 1e9;
  bool held = false;
  for (const Step& step : steps) {
    std::printf("  %-38s %8.1f ms, %d gaps over 16 ms: %s\n", step.name, step.longest, step.overFrame,
                step.longest <= 16.0 ? "met" : "MISSED");
    held = held || step.longest > bound;
  }
  if (held) return fail("the window's thread was held over 3 s");
  return 0;
}
