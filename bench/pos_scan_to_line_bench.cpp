// A wedge scan on the sale screen to its painted cart line, over 100 000 cached
// products (offscreen, release build): from the Return of a 13-character scan
// (its characters typed while a product card has the focus) to the first paint
// of the cart line it made, 200 scans alternating between two products, beside
// CartNotifier::addByBarcode alone for the same codes, and the same scans once
// the cart holds 100 lines. The sale screen opens with the drawer's shift open,
// as a cashier meets it. Median and 95th percentile of each; targets: median and
// 95th percentile at most 16 ms (a frame), and the 100-line cart within 1.5x of
// the short one.
//
// Run from a release build: QT_QPA_PLATFORM=offscreen ./bench/pos_scan_to_line_bench

#include "features/auth/presentation/providers/auth_provider.h"
#include "features/auth/presentation/providers/auth_state.h"
#include "features/pos/data/local/models/pos_product.h"
#include "features/pos/data/local/pos_hive_service.h"
#include "features/pos/data/local/pos_product_index.h"
#include "features/pos/presentation/providers/cart_notifier.h"
#include "features/pos/presentation/screens/pos_screen.h"
#include "features/pos/presentation/widgets/pos_screen/product_grid.h"

#include "bench_size.h"
#include "core/config/api_config.h"
#include "core/storage/local_store.h"
#include "core/storage/preferences.h"
#include "core/widgets/overlay_host.h"
#include "support/test_backend.h"

#include <QApplication>
#include <QCoroTask>
#include <QElapsedTimer>
#include <QJsonArray>
#include <QJsonObject>
#include <QKeyEvent>
#include <QLabel>
#include <QListView>
#include <QTemporaryDir>
#include <QThread>
#include <QVBoxLayout>

#include <algorithm>
#include <cstdio>
#include <vector>

namespace {

const int kProducts = qEnvironmentVariableIntValue("POS_SCAN_BENCH_PRODUCTS") > 0
                          ? qEnvironmentVariableIntValue("POS_SCAN_BENCH_PRODUCTS")
                          : benchSize(100000, 300);
const int kScans = benchSize(200, 4);

class SignedInOwner : public AuthNotifier {
 public:
  explicit SignedInOwner(Ref ref) : AuthNotifier(nullptr, ref) {
    UserModel user;
    user.id = QStringLiteral("u1");
    user.fullName = QStringLiteral("Bench Cashier");
    user.role = QStringLiteral("business_owner");
    setState(AuthState{.user = user, .status = AuthStatus::authenticated});
  }
};

QString barcodeOf(int i) { return QStringLiteral("479%1").arg(i, 10, 10, QLatin1Char('0')); }

PosProduct productAt(int i) {
  PosProduct p;
  p.serverId = QStringLiteral("65f0c0ffee%1").arg(i, 14, 10, QLatin1Char('0'));
  p.name = QStringLiteral("Product %1 Ceylon Tea Premium 400g").arg(i);
  p.categoryId = QStringLiteral("cat%1").arg(i % 50);
  p.barcode = barcodeOf(i);
  p.sellingPrice = 150.0 + i % 100;
  p.currentStock = 1e6;
  p.createdAt = QDateTime::fromSecsSinceEpoch(1700000000 + i);
  p.batches = {ProductBatchModel::fromStored(QJsonObject{{"_id", p.serverId + "b1"},
                                                         {"batchNumber", QStringLiteral("B-%1").arg(i)},
                                                         {"stockLevel", 1e6},
                                                         {"sellingPrice", p.sellingPrice},
                                                         {"sellingOptions", QJsonArray{}}})};
  return p;
}

// Catches the first paint of a cart line showing the expected name at the top.
class LineProbe final : public QObject {
 public:
  QString expected;
  bool painted = false;

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override {
    if (event->type() != QEvent::Paint || painted || expected.isEmpty()) return false;
    // The tile painted with its name, or the name label itself painted anew (a
    // tile drawn before its text was set repaints only the label).
    const QLabel* name = nullptr;
    if (qstrcmp(watched->metaObject()->className(), "CartItemTile") == 0) {
      name = watched->findChild<QLabel*>(QStringLiteral("cartLineName"));
    } else if (watched->objectName() == QLatin1String("cartLineName")) {
      name = qobject_cast<const QLabel*>(watched);
    }
    if (name && name->text() == expected) painted = true;
    return false;
  }
};

void send(QWidget* target, int key, const QString& text) {
  QKeyEvent press(QEvent::KeyPress, key, Qt::NoModifier, text);
  QApplication::sendEvent(target, &press);
  QKeyEvent release(QEvent::KeyRelease, key, Qt::NoModifier, text);
  QApplication::sendEvent(target, &release);
}

struct Figures {
  double median, p95;
};

Figures figuresOf(std::vector<double> v) {
  std::sort(v.begin(), v.end());
  return {v[v.size() / 2], v[std::min(v.size() - 1, v.size() * 95 / 100)]};
}

// Scans the two picked products into the cart through the screen, alternating, and
// times each from its Return to the painted line; empty when a scan painted nothing.
std::vector<double> scansToPaintedLine(QListView* card, LineProbe& probe, const CartNotifier& cart,
                                       const int (&picks)[2]) {
  std::vector<double> ms;
  for (int n = 0; n < kScans; ++n) {
    const int pick = picks[n % 2];
    card->setFocus();
    QApplication::processEvents();
    for (const QChar c : barcodeOf(pick)) send(card, Qt::Key_0 + c.digitValue(), QString(c));
    probe.expected = QStringLiteral("1) ") + productAt(pick).name;
    probe.painted = false;
    QElapsedTimer clock;
    clock.start();
    send(card, Qt::Key_Return, QStringLiteral("\r"));
    QElapsedTimer limit;
    limit.start();
    while (!probe.painted && limit.elapsed() < 5000) QApplication::processEvents(QEventLoop::AllEvents, 5);
    if (!probe.painted) {
      std::fprintf(stderr, "scan %d: no painted line (focus %s, cart lines %lld)\n", n,
                   QApplication::focusWidget() ? QApplication::focusWidget()->metaObject()->className() : "none",
                   static_cast<long long>(cart.state().items.size()));
      return {};
    }
    ms.push_back(double(clock.nsecsElapsed()) / 1e6);
    if (n % 2 == 1) {
      QElapsedTimer pause;
      pause.start();
      while (pause.elapsed() < CartNotifier::kRepeatedScanMs / 2 + 10) QApplication::processEvents();
    }
  }
  return ms;
}

}  // namespace

int main(int argc, char** argv) {
  QApplication app(argc, argv);
  // The back end answers only what opening the sale screen asks: the drawer has
  // an open shift, as when a cashier starts selling.
  TestBackend backend;
  backend.onJson("GET", "/api/v1/dashboard/drawer/shift/current", 200,
                 QJsonObject{{"data", QJsonObject{{"hasActiveShift", true},
                                                  {"shift", QJsonObject{{"_id", "s1"}, {"shiftNumber", 1}}}}}});
  ApiConfig::setBaseUrl(backend.baseUrl());
  QTemporaryDir dir;
  auto hive = QCoro::waitFor(PosHiveService::init(dir.path()));
  LocalStoreEntries entries;
  entries.reserve(kProducts);
  for (int i = 0; i < kProducts; ++i) {
    const PosProduct p = productAt(i);
    entries.emplace_back(p.serverId, p.toJson().toQJson());
  }
  hive->productsBox().putAllNow(entries);
  const int picks[2] = {kProducts / 7, kProducts * 2 / 3};

  ProviderContainer container(
      {posHiveProvider.overrideWithValue(hive),
       preferencesProvider.overrideWithValue(std::make_shared<Preferences>(dir.filePath(QStringLiteral("p.ini")))),
       authProvider.overrideWith([](Ref& ref) { return std::make_shared<SignedInOwner>(ref); })});
  (void)container.read(posProductIndexProvider);

  std::fprintf(stderr, "catalogue ready\n");
  // addByBarcode alone.
  std::vector<double> alone;
  CartNotifier& cart = container.read(cartNotifierProvider);
  for (int n = 0; n < kScans; ++n) {
    const QString code = barcodeOf(picks[n % 2]);
    QElapsedTimer clock;
    clock.start();
    const bool found = QCoro::waitFor(cart.addByBarcode(code, {}));
    alone.push_back(double(clock.nsecsElapsed()) / 1e6);
    if (!found) {
      std::fprintf(stderr, "code not found\n");
      return 1;
    }
    // Past the repeated-scan guard for the next call of the same code.
    if (n % 2 == 1) QThread::msleep(CartNotifier::kRepeatedScanMs / 2 + 10);  // NOLINT
  }
  cart.cancelEditing();
  std::fprintf(stderr, "addByBarcode alone done\n");

  // Through the screen.
  QWidget window;
  window.resize(1366, 768);
  auto* layout = new QVBoxLayout(&window);
  layout->setContentsMargins(0, 0, 0, 0);
  auto* screen = new PosScreen(container, nullptr);
  layout->addWidget(screen);
  new OverlayHost(&window);
  window.show();
  QElapsedTimer settle;
  settle.start();
  while (settle.elapsed() < 300) QApplication::processEvents(QEventLoop::AllEvents, 5);
  LineProbe probe;
  app.installEventFilter(&probe);
  QListView* card = screen->grid()->view();
  const std::vector<double> screenMs = scansToPaintedLine(card, probe, cart, picks);
  if (screenMs.empty()) return 1;

  // The same scans into a cart of 100 lines: 98 other products added first.
  for (int i = 0; cart.state().items.size() < 100 && i < kProducts; ++i) {
    if (i == picks[0] || i == picks[1]) continue;
    (void)QCoro::waitFor(cart.addByBarcode(barcodeOf(i), {}));
  }
  if (cart.state().items.size() < 100 && kProducts >= 100) {
    std::fprintf(stderr, "the cart holds %lld lines, not 100\n", static_cast<long long>(cart.state().items.size()));
    return 1;
  }
  settle.restart();
  while (settle.elapsed() < 300) QApplication::processEvents(QEventLoop::AllEvents, 5);
  const std::vector<double> fullCartMs = scansToPaintedLine(card, probe, cart, picks);
  if (fullCartMs.empty()) return 1;

  const Figures s = figuresOf(screenMs);
  const Figures f = figuresOf(fullCartMs);
  const Figures a = figuresOf(alone);
  std::printf("Scan to painted cart line over %d cached products, %d scans alternating between two products:\n",
              kProducts, kScans);
  std::printf("  Return to painted line:           median %7.2f ms, p95 %7.2f ms\n", s.median, s.p95);
  std::printf("  the same in a cart of 100 lines:  median %7.2f ms, p95 %7.2f ms (%.2fx; target within 1.5x)\n",
              f.median, f.p95, f.median / s.median);
  std::printf("  addByBarcode alone:               median %7.2f ms, p95 %7.2f ms\n", a.median, a.p95);
  std::printf("  target median and p95 <= 16 ms: %s\n", s.median <= 16.0 && s.p95 <= 16.0 ? "met" : "MISSED");
  return 0;
}
