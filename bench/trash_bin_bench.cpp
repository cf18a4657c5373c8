// The trash bin over 10 000 (KAVORI_BENCH_RECORDS when set) soft-deleted records from the test back end, beside a
// plain QListView over a QStringListModel of the same titles behind a
// fixed-string QSortFilterProxyModel, fed by the same request through a plain
// QNetworkAccessManager, in the same run (offscreen, release build). The reply
// is encoded once and served as it is, so both sides pay only for the client.
//
// 1. Load: the screen made and shown to its painted list of every record,
//    against the request, its titles parsed with QJsonDocument into the plain
//    list, painted.
// 2. Search: the screen's filter given a search text (what its field hands on
//    after the typing pause, which is left out) to the painted matches, against
//    the proxy's fixed-string filter of the same text, painted.
// Each the median of several runs; target: within 3x of the plain list.
//
// Run from a release build: QT_QPA_PLATFORM=offscreen ./bench/trash_bin_bench

#include "features/trash/presentation/providers/trash_provider.h"
#include "features/trash/presentation/screens/trash_screen.h"
#include "features/trash/presentation/widgets/trash_list.h"

#include "bench_owner.h"
#include "bench_size.h"
#include "core/config/api_config.h"
#include "core/routes/app_router.h"
#include "paint_probe.h"
#include "served_as_is.h"
#include "support/test_backend.h"

#include <QApplication>
#include <QCoroTask>
#include <QDateTime>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QListView>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QSortFilterProxyModel>
#include <QStringListModel>

#include <cstdio>
#include <memory>
#include <vector>

namespace {

const int kRecords = benchRecords(10000, 60);
const int kRuns = benchRuns(5, 1);
const QSize kWindow(1440, 900);
const QString kQuery = QStringLiteral("Record 424");  // 424 and 4240 to 4249 at full size

const char* const kTypes[] = {"invoice", "quotation", "product", "customer", "vendor", "expense"};

QString titleOf(int i) { return QStringLiteral("Record %1").arg(i); }

QJsonArray makeRecords() {
  QJsonArray out;
  for (int i = 0; i < kRecords; ++i) {
    const QString type = QString::fromLatin1(kTypes[i % 6]);
    QJsonObject record{{"id", QStringLiteral("trash-%1").arg(i)},
                       {"type", type},
                       {"displayTitle", titleOf(i)},
                       {"displaySubtitle", QStringLiteral("Deleted by the owner")},
                       {"deletedAt", QDateTime::fromSecsSinceEpoch(1770000000 - i * 60).toUTC().toString(Qt::ISODate)}};
    if (i % 6 < 3) {
      record.insert("amount", 1000.0 + i);
      record.insert("metadata", QStringLiteral("Walk-in"));
    }
    out.append(record);
  }
  return out;
}

int expectedMatches() {
  int n = 0;
  for (int i = 0; i < kRecords; ++i) n += titleOf(i).contains(kQuery, Qt::CaseInsensitive) ? 1 : 0;
  return n;
}

struct Times {
  double load = 0;
  double search = 0;
};

Times screenRun(ProviderContainer& container, AppRouter& router) {
  bench::ColumnWindow window(kWindow);
  Times t;
  QElapsedTimer clock;
  clock.start();
  auto* screen = new TrashBinScreen(container, router);
  window.add(screen);
  int want = kRecords;
  bench::PaintProbe probe(screen->listView(), [&] { return screen->shownRecords()->rowCount() == want; });
  t.load = bench::untilPainted(probe, clock);

  want = expectedMatches();
  probe.painted = false;
  clock.restart();
  screen->shownRecords()->setQuery(kQuery);
  t.search = bench::untilPainted(probe, clock);
  // The next run starts from an empty holder, as a newly opened screen does.
  container.invalidate(trashProvider);
  return t;
}

Times plainRun(QNetworkAccessManager& network, const QUrl& url) {
  bench::ColumnWindow window(kWindow);
  Times t;
  QElapsedTimer clock;
  clock.start();
  QNetworkReply* reply = network.get(QNetworkRequest(url));
  bench::waitFor([&] { return reply->isFinished(); }, "the plain request");
  QStringList titles;
  for (const QJsonValue& v : QJsonDocument::fromJson(reply->readAll()).object().value("data").toArray()) {
    titles << v.toObject().value("displayTitle").toString();
  }
  reply->deleteLater();
  auto* model = new QStringListModel(titles, window.window());
  auto* proxy = new QSortFilterProxyModel(window.window());
  proxy->setSourceModel(model);
  proxy->setFilterCaseSensitivity(Qt::CaseInsensitive);
  auto* view = new QListView;
  view->setUniformItemSizes(true);
  view->setModel(proxy);
  window.add(view);
  int want = kRecords;
  bench::PaintProbe probe(view, [&] { return proxy->rowCount() == want; });
  t.load = bench::untilPainted(probe, clock);

  want = expectedMatches();
  probe.painted = false;
  clock.restart();
  proxy->setFilterFixedString(kQuery);
  t.search = bench::untilPainted(probe, clock);
  return t;
}

}  // namespace

int main(int argc, char** argv) {
  QApplication app(argc, argv);
  TestBackend backend;
  ApiConfig::setBaseUrl(backend.baseUrl());
  const auto body = bench::encodedData(makeRecords());
  bench::allowReply(*body);
  backend.on("GET", "/api/v1/trash", [body](const RecordedRequest&) { return bench::servedAsIs(body); });

  bench::OwnerScope owner;
  ProviderContainer& container = owner.container();
  AppRouter router(RouterConfig{});
  QNetworkAccessManager network;
  const QUrl url(backend.baseUrl() + QStringLiteral("/api/v1/trash"));

  std::vector<double> load, search, plainLoad, plainSearch;
  for (int run = 0; run < kRuns; ++run) {
    const Times s = screenRun(container, router);
    const Times p = plainRun(network, url);
    load.push_back(s.load);
    search.push_back(s.search);
    plainLoad.push_back(p.load);
    plainSearch.push_back(p.search);
  }
  const double l = bench::median(load), q = bench::median(search);
  const double pl = bench::median(plainLoad), pq = bench::median(plainSearch);
  std::printf("Trash bin over %d records, window %dx%d, median of %d runs:\n", kRecords, kWindow.width(),
              kWindow.height(), kRuns);
  std::printf("  load (request to painted list):  screen %8.2f ms, plain list %8.2f ms, ratio %5.2fx\n", l, pl, l / pl);
  std::printf("  search \"%s\" (to painted):  screen %8.2f ms, plain list %8.2f ms, ratio %5.2fx\n", qPrintable(kQuery),
              q, pq, q / pq);
  std::printf("  target within 3x: %s\n", l <= 3 * pl && q <= 3 * pq ? "met" : "MISSED");
  return 0;
}
