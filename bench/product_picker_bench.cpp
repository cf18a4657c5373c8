// The product picker over 100 000 catalogue items held in the shared product
// list, beside a plain Qt list of the same names, in the same run (offscreen,
// release build).
//
// The shared list already holds the 100 000 items when the sheet opens (a first
// opening filled it), and the bench's back end hands its whole catalogue in the
// first page, so the list stays that long after the sheet's reload. Opening is
// timed from the sheet's construction, over the held list, through its reload
// request and reply to the first painted page of cards; the plain side sends the
// same request through a QNetworkAccessManager, parses the reply with
// QJsonDocument into a QStringListModel of the names behind a fixed-string
// QSortFilterProxyModel (the sheet's empty search) in a QListView, painted.
// Each the median of several runs; target: within 3x of the plain list.
//
// Run from a release build: QT_QPA_PLATFORM=offscreen ./bench/product_picker_bench

#include "features/auth/presentation/providers/auth_provider.h"
#include "features/pos/data/local/pos_hive_service.h"
#include "features/products/presentation/providers/product_provider.h"

#include "bench_size.h"
#include "core/config/api_config.h"
#include "core/providers/active_location_id.h"
#include "core/storage/preferences.h"
#include "core/storage/secure_storage_service.h"
#include "pickers/select_product_bottom_sheet.h"
#include "support/test_backend.h"

#include <QApplication>
#include <QCoroTask>
#include <QElapsedTimer>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QListView>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QSortFilterProxyModel>
#include <QStringListModel>
#include <QTemporaryDir>
#include <QVBoxLayout>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <functional>
#include <memory>
#include <vector>

namespace {

const int kItems = benchSize(100000, 300);
const int kRuns = benchRuns(5, 1);
const QSize kWindow(1440, 900);

class BenchAuth : public AuthNotifier {
 public:
  BenchAuth(Ref ref, AuthState state) : AuthNotifier(nullptr, ref) { setState(std::move(state)); }
};

std::string replyBody() {
  QJsonArray docs;
  for (int i = 0; i < kItems; ++i) {
    QJsonObject p{{"_id", QStringLiteral("p%1").arg(i)},
                  {"name", QStringLiteral("Catalogue item %1").arg(i, 6, 10, QLatin1Char('0'))},
                  {"sku", QStringLiteral("SKU-%1").arg(i)},
                  {"price", 100 + i % 900},
                  {"type", i % 4 == 0 ? "service" : "product"},
                  {"isActive", true},
                  {"trackingMethod", i % 4 == 0 ? "NONE" : "QUANTITY"},
                  {"stockLevel", i % 50},
                  {"reorderPoint", 5},
                  {"measurementUnit", "pcs"}};
    if (i % 7 == 0) p.insert(QStringLiteral("cashDiscount"), 10);
    docs.append(p);
  }
  const QJsonObject data{{"docs", docs}, {"totalDocs", kItems}, {"page", 1}, {"totalPages", 1}};
  return QJsonDocument(QJsonObject{{"success", true}, {"data", data}}).toJson(QJsonDocument::Compact).toStdString();
}

// Watches a list's viewport: set once it painted with its first item laid out.
class PaintProbe final : public QObject {
 public:
  explicit PaintProbe(QListView* view) : m_view(view) { view->viewport()->installEventFilter(this); }
  bool painted = false;

 protected:
  bool eventFilter(QObject*, QEvent* event) override {
    if (event->type() == QEvent::Paint && m_view->isVisible() && m_view->model()->rowCount() > 0 &&
        m_view->visualRect(m_view->model()->index(0, 0)).isValid()) {
      painted = true;
    }
    return false;
  }

 private:
  QListView* m_view;
};

double untilPainted(PaintProbe& probe, const QElapsedTimer& clock, const std::function<bool()>& done) {
  while (!probe.painted || !done()) {
    QApplication::processEvents(QEventLoop::AllEvents, 5);
    if (clock.elapsed() > 60000) {
      std::fprintf(stderr, "nothing painted within 60 s\n");
      std::exit(1);
    }
  }
  return double(clock.nsecsElapsed()) / 1e6;
}

double median(std::vector<double> v) {
  std::sort(v.begin(), v.end());
  return v[v.size() / 2];
}

// The sheet's list shows the reloaded items once the reply is in; until then it
// shows the spinner, so a paint only counts when the list page is current.
double sheetRun(ProviderContainer& container, const TestBackend& backend) {
  QWidget window;
  window.resize(kWindow);
  auto* layout = new QVBoxLayout(&window);
  window.show();
  QApplication::processEvents();
  const size_t asked = backend.requestsTo("GET", "/api/v1/products").size();
  QElapsedTimer clock;
  clock.start();
  auto* sheet = new SelectProductBottomSheet(container, {});
  layout->addWidget(sheet);
  PaintProbe probe(sheet->listView());
  const double ms = untilPainted(probe, clock, [&] {
    return backend.requestsTo("GET", "/api/v1/products").size() > asked &&
           container.read(productProvider).state().status == ProductStatus::loaded;
  });
  if (sheet->model()->rowCount() != kItems) {
    std::fprintf(stderr, "the sheet shows %d items\n", sheet->model()->rowCount());
    std::exit(1);
  }
  return ms;
}

double plainRun(QNetworkAccessManager& network, const QUrl& url) {
  QWidget window;
  window.resize(kWindow);
  auto* layout = new QVBoxLayout(&window);
  window.show();
  QApplication::processEvents();
  QElapsedTimer clock;
  clock.start();
  QNetworkReply* reply = network.get(QNetworkRequest(url));
  while (!reply->isFinished()) QApplication::processEvents(QEventLoop::AllEvents, 5);
  QStringList names;
  const QJsonArray docs =
      QJsonDocument::fromJson(reply->readAll()).object().value("data").toObject().value("docs").toArray();
  names.reserve(docs.size());
  for (const QJsonValue& item : docs) names << item.toObject().value("name").toString();
  reply->deleteLater();
  auto* model = new QStringListModel(names, &window);
  auto* proxy = new QSortFilterProxyModel(&window);
  proxy->setSourceModel(model);
  proxy->setFilterCaseSensitivity(Qt::CaseInsensitive);
  proxy->setFilterFixedString(QString());
  auto* view = new QListView;
  view->setUniformItemSizes(true);
  view->setModel(proxy);
  layout->addWidget(view);
  PaintProbe probe(view);
  const double ms = untilPainted(probe, clock, [] { return true; });
  if (proxy->rowCount() != kItems) {
    std::fprintf(stderr, "plain list shows %d rows\n", proxy->rowCount());
    std::exit(1);
  }
  return ms;
}

}  // namespace

int main(int argc, char** argv) {
  QApplication app(argc, argv);
  const std::string body = replyBody();
  TestBackend backend;
  ApiConfig::setBaseUrl(backend.baseUrl());
  backend.on("GET", "/api/v1/products", [&body](const RecordedRequest&) {
    ScriptedResponse out;
    out.body = body;
    // Sent as it stands: the test server would otherwise compress tens of
    // megabytes of plain "application/json" for the client, which would time the
    // server's compressor, not the list.
    out.contentType = "application/json; charset=utf-8";
    return out;
  });

  QTemporaryDir dir;
  auto storage = std::make_shared<SecureStorageService>(SecureStorageService::withKey(QByteArray(32, 'k'), dir.path()));
  auto prefs = std::make_shared<Preferences>(dir.path() + QStringLiteral("/p.ini"));
  auto hive = QCoro::waitFor(PosHiveService::init(dir.path() + QStringLiteral("/pos")));
  UserModel user;
  user.id = QStringLiteral("u1");
  user.role = QStringLiteral("business_owner");
  const AuthState auth{.user = user, .status = AuthStatus::authenticated};
  ProviderContainer container(
      {secureStorageProvider.overrideWithValue(storage), preferencesProvider.overrideWithValue(prefs),
       posHiveProvider.overrideWithValue(hive),
       authProvider.overrideWith([auth](Ref& ref) { return std::make_shared<BenchAuth>(ref, auth); }),
       activeLocationIdProvider.overrideWithValue(
           std::make_shared<ActiveLocationIdSource>([] { return std::optional<QString>(); }))});
  QNetworkAccessManager network;
  const QUrl url(backend.baseUrl() + QStringLiteral("/api/v1/products?page=1&limit=20&search=&isActive=true"));

  // The first opening fills the shared list; every timed one opens over it.
  sheetRun(container, backend);
  if (container.read(productProvider).state().products.size() != kItems) {
    std::fprintf(stderr, "the shared list holds %lld items\n",
                 static_cast<long long>(container.read(productProvider).state().products.size()));
    return 1;
  }

  std::vector<double> sheetOpen, plainOpen;
  for (int run = 0; run < kRuns; ++run) {
    sheetOpen.push_back(sheetRun(container, backend));
    plainOpen.push_back(plainRun(network, url));
  }
  const double so = median(sheetOpen), po = median(plainOpen);
  std::printf("Product picker over %d held items, window %dx%d, median of %d runs:\n", kItems, kWindow.width(),
              kWindow.height(), kRuns);
  std::printf(
      "  opening (sheet over the held list, reload, to the painted page): sheet %8.2f ms, plain list %8.2f "
      "ms, ratio %5.2fx\n",
      so, po, so / po);
  std::printf("  target within 3x: %s\n", so <= 3 * po ? "met" : "MISSED");
  return 0;
}
