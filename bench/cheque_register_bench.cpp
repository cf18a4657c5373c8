// The cheque register over 5 000 cheques in one reply (the list has no paging)
// served by the test back end, beside a plain QListView over a
// QSortFilterProxyModel of the cheque numbers fed by the same request through a
// plain QNetworkAccessManager, in the same run (offscreen, release build).
//
// 1. First paint: the screen made and shown to its painted cards, against the
//    request, its numbers parsed with QJsonDocument into the plain list, painted.
// 2. One search keystroke: the search text reported (after the field's pause)
//    to the painted matching cards, against a fixed-string filter to its
//    painted rows.
// Each the median of several runs; target: within 3x of the plain list.
//
// Run from a release build: QT_QPA_PLATFORM=offscreen ./bench/cheque_register_bench

#include "features/business/presentation/providers/business_provider.h"
#include "features/cheques/presentation/providers/cheque_provider.h"
#include "features/cheques/presentation/screens/cheques_screen.h"
#include "features/cheques/presentation/widgets/cheque_list_model.h"

#include "bench_owner.h"
#include "bench_size.h"
#include "core/config/api_config.h"
#include "core/routes/app_router.h"
#include "list_bench_runs.h"
#include "paint_probe.h"
#include "served_as_is.h"
#include "support/dev_backend/demo_store.h"
#include "support/test_backend.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QNetworkAccessManager>
#include <QNetworkReply>

#include <cstdio>
#include <vector>

namespace {

const int kCheques = benchSize(5000, 50);
const int kRuns = benchRuns(5, 1);
const QSize kWindow(1440, 900);
const QString kSearch = QStringLiteral("10001");  // cheques 100010 to 100019, 100100 to 100199

QJsonArray makeCheques() {
  QJsonArray out;
  for (int i = 0; i < kCheques; ++i) {
    out.append(QJsonObject{{"_id", QStringLiteral("chq-%1").arg(i)},
                           {"chequeType", "RECEIVED"},
                           {"partyType", "CUSTOMER"},
                           {"partyId", QJsonObject{{"_id", QStringLiteral("cust-%1").arg(i % 300)},
                                                   {"customerName", QStringLiteral("Customer %1").arg(i % 300)}}},
                           {"chequeNumber", QString::number(100000 + i)},
                           {"bankName", i % 2 ? "Bank of Ceylon" : "Commercial Bank"},
                           {"branchName", "Colombo Fort"},
                           {"amount", 1000 + i},
                           {"chequeDate", "2025-03-04T18:30:00.000Z"},
                           {"receivedIssuedDate", "2025-03-01T10:00:00.000Z"},
                           {"status", "PENDING"}});
  }
  return out;
}

int matchesOf(const QJsonArray& cheques) {
  int n = 0;
  for (const QJsonValue& v : cheques) n += v.toObject().value("chequeNumber").toString().contains(kSearch) ? 1 : 0;
  return n;
}

struct Times {
  double first = 0;
  double search = 0;
};

Times screenRun(ProviderContainer& container, AppRouter& router, int matches) {
  container.read(chequeProvider).reset();
  bench::ColumnWindow window(kWindow);
  Times t;
  QElapsedTimer clock;
  clock.start();
  auto* screen = new ChequesScreen(container, router);
  window.add(screen);
  int want = kCheques;
  bench::PaintProbe probe(screen->listView(), [&] { return screen->listModel()->rowCount() == want; });
  t.first = bench::untilPainted(probe, clock);
  bench::settle(50);
  want = matches;
  probe.painted = false;
  clock.restart();
  screen->setSearchText(kSearch);
  t.search = bench::untilPainted(probe, clock);
  return t;
}

Times plainRun(QNetworkAccessManager& network, const QString& base, int matches) {
  bench::ColumnWindow window(kWindow);
  Times t;
  QElapsedTimer clock;
  clock.start();
  QNetworkReply* reply = network.get(QNetworkRequest(QUrl(base + QStringLiteral("/api/v1/cheques"))));
  bench::waitFor([&] { return reply->isFinished(); }, "the plain request");
  const QJsonArray list = QJsonDocument::fromJson(reply->readAll()).object().value("data").toArray();
  reply->deleteLater();
  QStringList numbers;
  for (const QJsonValue& v : list) numbers << v.toObject().value("chequeNumber").toString();
  const bench::PlainFilteredList plain = bench::plainFilteredList(window, numbers, clock, kSearch, matches);
  t.first = plain.shown;
  t.search = plain.filtered;
  return t;
}

}  // namespace

int main(int argc, char** argv) {
  QApplication app(argc, argv);
  const QJsonArray cheques = makeCheques();
  const int matches = matchesOf(cheques);
  TestBackend backend;
  DemoStore demo;
  seedDemoStore(demo);
  installBusinessRoutes(backend, demo);
  ApiConfig::setBaseUrl(backend.baseUrl());
  const auto list = bench::encodedData(cheques);
  backend.on("GET", "/api/v1/cheques", [&](const RecordedRequest&) { return bench::servedAsIs(list); });
  backend.on("GET", "/api/v1/cheques/summary", [](const RecordedRequest&) {
    return ScriptedResponse::data(QJsonObject{{"maturingTodayCount", 0}});
  });
  backend.on("GET", "/api/v1/cheques/upcoming",
             [](const RecordedRequest&) { return ScriptedResponse::data(QJsonArray{}); });

  bench::OwnerScope owner;
  ProviderContainer& container = owner.container();
  QCoro::waitFor(container.read(businessProvider).loadCachedBusiness(demo.business.value("_id").toString()));
  AppRouter router(RouterConfig{});
  QNetworkAccessManager network;

  std::vector<double> first, search, plainFirst, plainSearch;
  for (int run = 0; run < kRuns; ++run) {
    const Times s = screenRun(container, router, matches);
    const Times p = plainRun(network, backend.baseUrl(), matches);
    first.push_back(s.first);
    search.push_back(s.search);
    plainFirst.push_back(p.first);
    plainSearch.push_back(p.search);
  }
  const double f = bench::median(first), s = bench::median(search);
  const double pf = bench::median(plainFirst), ps = bench::median(plainSearch);
  std::printf("Cheque register over %d cheques in one reply, window %dx%d, median of %d runs:\n", kCheques,
              kWindow.width(), kWindow.height(), kRuns);
  std::printf("  first paint (request to painted cards): screen %8.2f ms, plain list %8.2f ms, ratio %5.2fx\n", f, pf,
              f / pf);
  std::printf("  one search keystroke (to painted rows): screen %8.2f ms, plain list %8.2f ms, ratio %5.2fx\n", s, ps,
              s / ps);
  std::printf("  target within 3x: %s\n", f <= 3 * pf && s <= 3 * ps ? "met" : "MISSED");
  return 0;
}
