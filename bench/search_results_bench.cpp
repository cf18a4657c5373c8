// A global search reply of 10 000 (KAVORI_BENCH_RECORDS when set) products to the painted results list of the
// search screen, beside a plain QListView over a QStringListModel of the same
// names fed by the same request through a plain QNetworkAccessManager, in the
// same run (offscreen, release build). The reply is encoded once and served as
// it is, so both sides pay only for the client.
//
// The screen's side: the search holder asked for the text (the typing pause
// left out) to the painted list of every result; the plain side: the request,
// its names parsed with QJsonDocument into the list, painted. The median of
// several runs; target: within 3x of the plain list.
//
// Run from a release build: QT_QPA_PLATFORM=offscreen ./bench/search_results_bench

#include "features/dashboard/presentation/providers/search_provider.h"
#include "features/dashboard/presentation/screens/global_search_screen.h"
#include "features/dashboard/presentation/widgets/search_results.h"

#include "bench_owner.h"
#include "bench_size.h"
#include "core/config/api_config.h"
#include "core/routes/app_router.h"
#include "paint_probe.h"
#include "served_as_is.h"
#include "support/test_backend.h"

#include <QApplication>
#include <QCoroTask>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QListView>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QStringListModel>
#include <QUrlQuery>

#include <cstdio>
#include <memory>
#include <vector>

namespace {

const int kResults = benchRecords(10000, 40);
const int kRuns = benchRuns(5, 1);
const QSize kWindow(1440, 900);
const QString kQuery = QStringLiteral("tea");

QJsonObject makeReply() {
  QJsonArray products;
  for (int i = 0; i < kResults; ++i) {
    products.append(QJsonObject{{"_id", QStringLiteral("prod-%1").arg(i)},
                                {"name", QStringLiteral("Ceylon Tea %1g").arg(i)},
                                {"sku", QStringLiteral("TEA-%1").arg(i)},
                                {"barcode", QStringLiteral("479%1").arg(i, 10, 10, QLatin1Char('0'))},
                                {"trackingMethod", i % 4 == 0 ? "NONE" : "QUANTITY"},
                                {"stockLevel", i % 50},
                                {"price", 100 + i}});
  }
  QJsonObject data{{"products", products}};
  for (const char* empty : {"invoices", "quotations", "customers", "serials", "repairs", "expenses", "vendors"}) {
    data.insert(QLatin1String(empty), QJsonArray());
  }
  return data;
}

double screenRun(ProviderContainer& container, AppRouter& router, const TestBackend& backend) {
  bench::ColumnWindow window(kWindow);
  auto* screen = new GlobalSearchScreen(container, router);
  window.add(screen);
  QApplication::processEvents();
  SearchNotifier& search = container.read(searchProvider);
  // The products' heading and one row each.
  const int want = kResults + 1;
  bench::PaintProbe probe(screen->listView(), [&] { return screen->results()->rowCount() == want; });
  const std::size_t asked = backend.requestsTo("GET", "/api/v1/dashboard/search").size();
  // The text as the field hands it on; its pause's own search follows later.
  search.onQueryChanged(kQuery);
  QElapsedTimer clock;
  clock.start();
  QCoro::waitFor(search.performSearch(kQuery));
  const double ms = bench::untilPainted(probe, clock);
  // The pause's search lands too before the holder is emptied for the next run.
  bench::waitFor([&] { return backend.requestsTo("GET", "/api/v1/dashboard/search").size() >= asked + 2; },
                 "the paused search");
  bench::waitFor([&] { return search.state().status == SearchStatus::loaded; }, "the paused search's reply");
  search.onQueryChanged(QString());
  QApplication::processEvents();
  return ms;
}

double plainRun(QNetworkAccessManager& network, const QUrl& url) {
  bench::ColumnWindow window(kWindow);
  auto* view = new QListView;
  view->setUniformItemSizes(true);
  auto* model = new QStringListModel(window.window());
  view->setModel(model);
  window.add(view);
  QApplication::processEvents();
  bench::PaintProbe probe(view, [&] { return model->rowCount() == kResults; });
  QElapsedTimer clock;
  clock.start();
  QNetworkReply* reply = network.get(QNetworkRequest(url));
  bench::waitFor([&] { return reply->isFinished(); }, "the plain request");
  QStringList names;
  const QJsonArray products =
      QJsonDocument::fromJson(reply->readAll()).object().value("data").toObject().value("products").toArray();
  for (const QJsonValue& v : products) names << v.toObject().value("name").toString();
  reply->deleteLater();
  model->setStringList(names);
  return bench::untilPainted(probe, clock);
}

}  // namespace

int main(int argc, char** argv) {
  QApplication app(argc, argv);
  TestBackend backend;
  ApiConfig::setBaseUrl(backend.baseUrl());
  const auto body = bench::encodedData(makeReply());
  bench::allowReply(*body);
  backend.on("GET", "/api/v1/dashboard/search", [body](const RecordedRequest&) { return bench::servedAsIs(body); });

  bench::OwnerScope owner;
  ProviderContainer& container = owner.container();
  AppRouter router(RouterConfig{});
  QNetworkAccessManager network;
  QUrl url(backend.baseUrl() + QStringLiteral("/api/v1/dashboard/search"));
  QUrlQuery query;
  query.addQueryItem(QStringLiteral("q"), kQuery);
  url.setQuery(query);

  std::vector<double> screen, plain;
  for (int run = 0; run < kRuns; ++run) {
    screen.push_back(screenRun(container, router, backend));
    plain.push_back(plainRun(network, url));
  }
  const double s = bench::median(screen), p = bench::median(plain);
  std::printf("Global search reply of %d results, window %dx%d, median of %d runs:\n", kResults, kWindow.width(),
              kWindow.height(), kRuns);
  std::printf("  request to painted results:  screen %8.2f ms, plain list %8.2f ms, ratio %5.2fx\n", s, p, s / p);
  std::printf("  target within 3x: %s\n", s <= 3 * p ? "met" : "MISSED");
  return 0;
}
