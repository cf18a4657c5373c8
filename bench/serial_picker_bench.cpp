// The serial picker over 10 000 in-stock units from the test back end, beside a
// plain Qt list of the same texts, in the same run (offscreen, release build).
//
// 1. Opening: construction of the sheet, its request and reply, to the first
//    painted page of units, against the same request through a plain
//    QNetworkAccessManager, its reply parsed with QJsonDocument into a
//    QStringListModel behind a QSortFilterProxyModel in a QListView, painted.
// 2. A search: filterSerials to the painted result, against setFilterFixedString
//    on the proxy to its painted result.
// Each the median of several runs; target: within 3x of the plain list.
//
// Run from a release build: QT_QPA_PLATFORM=offscreen ./bench/serial_picker_bench

#include "features/auth/presentation/providers/auth_provider.h"
#include "features/pos/data/local/pos_hive_service.h"

#include "bench_size.h"
#include "core/config/api_config.h"
#include "core/providers/active_location_id.h"
#include "core/storage/preferences.h"
#include "core/storage/secure_storage_service.h"
#include "pickers/select_serial_bottom_sheet.h"
#include "pickers/serial_unit_list.h"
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
#include <memory>
#include <vector>

namespace {

// The searches in main look up unit kUnits * 7 / 9 - run, so this count must be large enough for
// that index to stay at zero or above in the last run.
const int kUnits = benchSize(10000, 200);
const int kRuns = benchRuns(7, 1);
const QSize kWindow(1440, 900);

// Takes its state in the constructor, so whoever reads the auth provider finds a signed-in user
// from the first read, with no sign-in request in the run.
class BenchAuth : public AuthNotifier {
 public:
  BenchAuth(Ref ref, AuthState state) : AuthNotifier(nullptr, ref) { setState(std::move(state)); }
};

// Pads the number to ten digits, so every result has 15 digits and differs per unit: 42 gives
// 356000000000042.
QString imeiOf(int i) { return QStringLiteral("35600%1").arg(i, 10, 10, QLatin1Char('0')); }

// Each unit carries two serials, the second being the first with a 9 appended. The whole reply is
// encoded here once, so no run pays for building it.
std::string replyBody() {
  QJsonArray data;
  for (int i = 0; i < kUnits; ++i) {
    data.append(QJsonObject{{"_id", QStringLiteral("ser%1").arg(i)},
                            {"serialNumbers", QJsonArray{imeiOf(i), imeiOf(i) + QStringLiteral("9")}},
                            {"status", "IN_STOCK"}});
  }
  return QJsonDocument(QJsonObject{{"success", true}, {"data", data}}).toJson(QJsonDocument::Compact).toStdString();
}

// Watches a list's viewport: set once it painted with its first item laid out.
class PaintProbe final : public QObject {
 public:
  // The view must already have its model, since the filter reads it at each paint. Probes live on
  // the stack after the window, so they go first and Qt drops the filter with them.
  explicit PaintProbe(QListView* view) : m_view(view) { view->viewport()->installEventFilter(this); }
  bool painted = false;

 protected:
  bool eventFilter(QObject*, QEvent* event) override {
    // Paints of the still empty list, before the reply is in, don't count. The flag is raised just
    // before the viewport handles the event, but the painting is over by the time processEvents
    // returns to untilPainted.
    if (event->type() == QEvent::Paint && m_view->isVisible() && m_view->model()->rowCount() > 0 &&
        m_view->visualRect(m_view->model()->index(0, 0)).isValid()) {
      painted = true;
    }
    // The event has to go on to the viewport; returning true would swallow it and nothing would be
    // drawn.
    return false;
  }

 private:
  QListView* m_view;
};

// Pumps this thread's event loop, which the replies and paints depend on, until the probe's flag
// is up. The flag stays up after a paint, so callers clear it before timing a second step.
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

// Sorts its own copy and takes the middle: with 7 runs, index 3, the fourth smallest. An even
// count gives the upper of the two middle values, and an empty list is not allowed.
double median(std::vector<double> v) {
  std::sort(v.begin(), v.end());
  return v[v.size() / 2];
}

struct Times {
  double open = 0;
  double search = 0;
};

// The window is shown and its events handled before the clock starts, so only the sheet's own work
// is timed. The layout hands the sheet to the window, which deletes it on return.
Times sheetRun(ProviderContainer& container, const QString& query) {
  QWidget window;
  window.resize(kWindow);
  auto* layout = new QVBoxLayout(&window);
  window.show();
  QApplication::processEvents();
  Times t;
  QElapsedTimer clock;
  clock.start();
  SerialUnitsRequest request;
  // Must match the product in the route main registers, or the sheet gets no units.
  request.productId = QStringLiteral("P1");
  request.productName = QStringLiteral("Smartphone X10");
  request.requiredQuantity = 2;
  auto* sheet = new SelectSerialBottomSheet(container, std::move(request));
  layout->addWidget(sheet);
  PaintProbe probe(sheet->listView());
  t.open = untilPainted(probe, clock);
  // The probe is content with one row, so this makes sure the timed page stood for the full list.
  if (sheet->model()->rowCount() != kUnits) {
    std::fprintf(stderr, "the sheet shows %d units\n", sheet->model()->rowCount());
    std::exit(1);
  }
  // Cleared before the search starts; the opening's paint would otherwise end the second timing at
  // once.
  probe.painted = false;
  clock.restart();
  sheet->filterSerials(query);
  t.search = untilPainted(probe, clock);
  // The query is one unit's second serial, so exactly one row proves that the filter was applied.
  if (sheet->model()->rowCount() != 1) {
    std::fprintf(stderr, "the sheet's search found %d units\n", sheet->model()->rowCount());
    std::exit(1);
  }
  return t;
}

// Mirrors sheetRun step by step; the models and the view are built inside the timed part, as the
// sheet is.
Times plainRun(QNetworkAccessManager& network, const QUrl& url, const QString& query) {
  QWidget window;
  window.resize(kWindow);
  auto* layout = new QVBoxLayout(&window);
  window.show();
  QApplication::processEvents();
  Times t;
  QElapsedTimer clock;
  clock.start();
  QNetworkReply* reply = network.get(QNetworkRequest(url));
  while (!reply->isFinished()) QApplication::processEvents(QEventLoop::AllEvents, 5);
  QStringList texts;
  for (const QJsonValue& unit : QJsonDocument::fromJson(reply->readAll()).object().value("data").toArray()) {
    QStringList serials;
    for (const QJsonValue& s : unit.toObject().value("serialNumbers").toArray()) serials << s.toString();
    // One row per unit, both serials in it, such as "356000000000003 / 3560000000000039".
    texts << serials.join(QStringLiteral(" / "));
  }
  reply->deleteLater();
  auto* model = new QStringListModel(texts, &window);
  auto* proxy = new QSortFilterProxyModel(&window);
  proxy->setSourceModel(model);
  proxy->setFilterCaseSensitivity(Qt::CaseInsensitive);
  auto* view = new QListView;
  // Lets the view measure one row instead of all of them.
  view->setUniformItemSizes(true);
  view->setModel(proxy);
  layout->addWidget(view);
  PaintProbe probe(view);
  t.open = untilPainted(probe, clock);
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
  const std::string body = replyBody();
  TestBackend backend;
  ApiConfig::setBaseUrl(backend.baseUrl());
  // The handler holds a reference to the body, which is declared before the backend and so
  // outlives it.
  backend.on("GET", "/api/v1/products/P1/serials", [&body](const RecordedRequest&) {
    ScriptedResponse out;
    out.body = body;
    return out;
  });

  // Declared before the storage, preferences and store that use it, so the folder is removed after
  // they are released.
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
  const QUrl url(backend.baseUrl() + QStringLiteral("/api/v1/products/P1/serials?status=IN_STOCK"));

  std::vector<double> sheetOpen, sheetSearch, plainOpen, plainSearch;
  for (int run = 0; run < kRuns; ++run) {
    // A different unit each run: with 10 000 units, 7777, then 7776, down to 7771 in the seventh.
    // The appended 9 picks the second serial, 3560000000077779 in the first run.
    const QString query = imeiOf(kUnits * 7 / 9 - run) + QStringLiteral("9");
    // Both sides run in turn within each pass, so a slow spell of the machine tends to affect
    // both.
    const Times s = sheetRun(container, query);
    const Times p = plainRun(network, url, query);
    sheetOpen.push_back(s.open);
    sheetSearch.push_back(s.search);
    plainOpen.push_back(p.open);
    plainSearch.push_back(p.search);
  }
  const double so = median(sheetOpen), sq = median(sheetSearch), po = median(plainOpen), pq = median(plainSearch);
  std::printf("Serial picker over %d units, window %dx%d, median of %d runs:\n", kUnits, kWindow.width(),
              kWindow.height(), kRuns);
  std::printf("  opening (request to first painted page): sheet %8.2f ms, plain list %8.2f ms, ratio %5.2fx\n", so, po,
              so / po);
  std::printf("  search (text to painted result):         sheet %8.2f ms, plain list %8.2f ms, ratio %5.2fx\n", sq, pq,
              sq / pq);
  // Both ratios must hold. A missed target is only printed; the exit code is non-zero just for a
  // timeout or a wrong row count.
  std::printf("  target within 3x: %s\n", so <= 3 * po && sq <= 3 * pq ? "met" : "MISSED");
  return 0;
}
