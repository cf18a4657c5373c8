// The point of sale's sales history over 10 000 (KAVORI_BENCH_RECORDS when set) sales from the test back end,
// through the history's holder (merge with the offline queue, payment filter),
// the day grouping and the painted cards, beside a plain QListView over a
// QStringListModel of the same sale numbers fed by the same request through a
// plain QNetworkAccessManager, in the same run (offscreen, release build). The
// replies are encoded once and served as they are, so both sides pay only for
// the client.
//
// 1. First page: the screen made and shown to its painted list of every sale
//    (grouped into days), against the request, its numbers parsed into the
//    plain list, painted.
// 2. Filter: the payment filter "card" chosen to its reply painted (grouping
//    again), against the plain list's request of the same subset and its
//    numbers replacing the list's, painted.
// Each the median of several runs; target: within 3x of the plain list.
//
// Run from a release build: QT_QPA_PLATFORM=offscreen ./bench/pos_history_bench

#include "features/pos/data/local/pos_hive_service.h"
#include "features/pos/presentation/providers/pos_history_provider.h"
#include "features/pos/presentation/screens/pos_history_screen.h"
#include "features/pos/presentation/widgets/pos_history_screen/pos_history_list.h"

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
#include <QStringListModel>
#include <QTemporaryDir>

#include <cstdio>
#include <memory>
#include <vector>

namespace {

const int kSales = benchRecords(10000, 80);
const int kRuns = benchRuns(5, 1);
const QSize kWindow(1440, 900);

const char* const kMethods[] = {"cash", "card", "cash", "credit", "card"};

// Newest first over the last 30 days, several business days among them.
QJsonArray makeSales(bool cardOnly) {
  QJsonArray out;
  const QDateTime newest = QDateTime::currentDateTimeUtc();
  for (int i = 0; i < kSales; ++i) {
    const QString method = QString::fromLatin1(kMethods[i % 5]);
    if (cardOnly && method != QLatin1String("card")) continue;
    QJsonObject sale{{"_id", QStringLiteral("sale-%1").arg(i)},
                     {"saleNumber", QStringLiteral("POS-%1").arg(kSales - i, 5, 10, QLatin1Char('0'))},
                     {"customerName", i % 3 == 0 ? "Kamala Jayawardena" : "Walk-in Customer"},
                     {"items", QJsonArray{QJsonObject{{"title", "Red Lentils 1kg"}, {"quantity", 2}, {"total", 900}}}},
                     {"subtotal", 900},
                     {"grandTotal", 900 + i % 17},
                     {"paymentMethod", method},
                     {"paymentStatus", method == QLatin1String("credit") ? "unpaid" : "paid"},
                     {"createdAt", newest.addSecs(-i * 250).toString(Qt::ISODateWithMs)},
                     {"locationName", "Main Branch"}};
    if (i % 2 == 0) sale.insert("businessDayId", QStringLiteral("bd-%1").arg(i * 250 / 86400));
    out.append(sale);
  }
  return out;
}

int countOf(const QJsonArray& sales) { return static_cast<int>(sales.size()); }

struct Times {
  double first = 0;
  double filter = 0;
};

Times screenRun(ProviderContainer& container, AppRouter& router, int all, int cards) {
  bench::ColumnWindow window(kWindow);
  Times t;
  QElapsedTimer clock;
  clock.start();
  auto* screen = new PosHistoryScreen(container, router);
  window.add(screen);
  int want = all;
  bench::PaintProbe probe(screen->listView(), [&] {
    return !container.read(posHistoryProvider).isLoadingFirstPage() && screen->listModel()->shownSaleCount() == want;
  });
  t.first = bench::untilPainted(probe, clock);

  want = cards;
  probe.painted = false;
  clock.restart();
  PosHistoryFilters f;
  f.paymentMethod = QStringLiteral("card");
  QCoro::Task<> applying = container.read(posHistoryProvider).applyFilters(f);
  t.filter = bench::untilPainted(probe, clock);
  QCoro::waitFor(std::move(applying));
  delete screen;
  QApplication::processEvents();
  return t;
}

QStringList numbersOf(QNetworkReply* reply) {
  QStringList numbers;
  for (const QJsonValue& v : QJsonDocument::fromJson(reply->readAll()).object().value("data").toArray()) {
    numbers << v.toObject().value("saleNumber").toString();
  }
  return numbers;
}

Times plainRun(QNetworkAccessManager& network, const QUrl& all, const QUrl& cards, int allCount, int cardCount) {
  bench::ColumnWindow window(kWindow);
  Times t;
  QElapsedTimer clock;
  clock.start();
  QNetworkReply* reply = network.get(QNetworkRequest(all));
  bench::waitFor([&] { return reply->isFinished(); }, "the plain request");
  auto* model = new QStringListModel(numbersOf(reply), window.window());
  reply->deleteLater();
  auto* view = new QListView;
  view->setUniformItemSizes(true);
  view->setModel(model);
  window.add(view);
  int want = allCount;
  bench::PaintProbe probe(view, [&] { return model->rowCount() == want; });
  t.first = bench::untilPainted(probe, clock);

  want = cardCount;
  probe.painted = false;
  clock.restart();
  QNetworkReply* second = network.get(QNetworkRequest(cards));
  bench::waitFor([&] { return second->isFinished(); }, "the plain filter request");
  model->setStringList(numbersOf(second));
  second->deleteLater();
  t.filter = bench::untilPainted(probe, clock);
  return t;
}

}  // namespace

int main(int argc, char** argv) {
  QApplication app(argc, argv);
  TestBackend backend;
  ApiConfig::setBaseUrl(backend.baseUrl());
  const QJsonArray all = makeSales(false);
  const QJsonArray cards = makeSales(true);
  const auto allBody = bench::encodedData(all);
  const auto cardBody = bench::encodedData(cards);
  bench::allowReply(*allBody);
  // Every matching sale in one reply: the holder, the grouping and the list
  // carry all of them.
  backend.on("GET", "/api/v1/pos-sales", [allBody, cardBody](const RecordedRequest& r) {
    return bench::servedAsIs(r.param("paymentMethod") == QLatin1String("card") ? cardBody : allBody);
  });

  QTemporaryDir storeDir;
  std::shared_ptr<PosHiveService> hive = QCoro::waitFor(PosHiveService::init(storeDir.path()));
  std::vector<Override> extra;
  extra.push_back(posHiveProvider.overrideWithValue(hive));
  bench::OwnerScope owner(std::move(extra));
  ProviderContainer& container = owner.container();
  AppRouter router(RouterConfig{});
  QNetworkAccessManager network;
  const QUrl allUrl(backend.baseUrl() + QStringLiteral("/api/v1/pos-sales"));
  const QUrl cardUrl(backend.baseUrl() + QStringLiteral("/api/v1/pos-sales?paymentMethod=card"));

  std::vector<double> first, filter, plainFirst, plainFilter;
  for (int run = 0; run < kRuns; ++run) {
    const Times s = screenRun(container, router, countOf(all), countOf(cards));
    const Times p = plainRun(network, allUrl, cardUrl, countOf(all), countOf(cards));
    first.push_back(s.first);
    filter.push_back(s.filter);
    plainFirst.push_back(p.first);
    plainFilter.push_back(p.filter);
  }
  const double f = bench::median(first), q = bench::median(filter);
  const double pf = bench::median(plainFirst), pq = bench::median(plainFilter);
  std::printf("POS sales history over %d sales (%d by card), window %dx%d, median of %d runs:\n", kSales,
              countOf(cards), kWindow.width(), kWindow.height(), kRuns);
  std::printf("  first page (request to painted, grouped):  screen %8.2f ms, plain list %8.2f ms, ratio %5.2fx\n", f,
              pf, f / pf);
  std::printf("  filter \"card\" (reply to painted):         screen %8.2f ms, plain list %8.2f ms, ratio %5.2fx\n", q,
              pq, q / pq);
  std::printf("  target within 3x: %s\n", f <= 3 * pf && q <= 3 * pq ? "met" : "MISSED");
  return 0;
}
