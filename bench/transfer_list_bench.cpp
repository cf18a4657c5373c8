// The stock transfers list over 2 000 transfers served in pages of 20 by the
// test back end, beside a plain QListView over a QStringListModel of the
// transfer numbers fed by the same requests through a plain
// QNetworkAccessManager, in the same run (offscreen, release build). Every reply
// is encoded once and served as it is, so both sides pay only for the client.
//
// 1. First page: the screen made and shown to its first painted page of 20
//    (cards and table row painted by the delegate), against the first page's
//    request, its numbers parsed into the plain list, painted.
// 2. Appended page: with 99 pages (1 980 transfers) held, the list scrolled to
//    its end to the painted 100th page (the screen asks for it itself),
//    against the 100th page's request appended to the plain list, painted.
// 3. A chip: "Drafts" tapped to its painted reply, against the same request
//    into the plain list, painted.
// Each the median of several runs; target: within 3x of the plain list.
//
// Run from a release build: QT_QPA_PLATFORM=offscreen ./bench/transfer_list_bench

#include "features/stock_transfers/presentation/providers/stock_transfer_list_notifier.h"
#include "features/stock_transfers/presentation/screens/transfer_list_screen.h"
#include "features/stock_transfers/presentation/widgets/transfer_filter_bar.h"
#include "features/stock_transfers/presentation/widgets/transfer_list_model.h"

#include "bench_owner.h"
#include "bench_size.h"
#include "core/config/api_config.h"
#include "core/routes/app_router.h"
#include "paint_probe.h"
#include "plain_requests.h"
#include "served_as_is.h"
#include "support/test_backend.h"

#include <QApplication>
#include <QCoroTask>
#include <QDateTime>
#include <QElapsedTimer>
#include <QHash>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QListView>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QScrollBar>
#include <QStringListModel>
#include <QUrlQuery>

#include <algorithm>
#include <cstdio>
#include <memory>
#include <vector>

namespace {

constexpr int kPage = StockTransferListNotifier::kPageSize;
const int kTransfers = benchSize(2000, 3 * kPage);
const int kRuns = benchRuns(5, 1);
const QSize kWindow(1440, 900);
const char* const kStatuses[] = {"DRAFT", "DISPATCHED", "IN_TRANSIT", "RECEIVED", "PARTIALLY_RECEIVED", "CANCELLED"};

QJsonObject transferAt(int i) {
  const QString number = QStringLiteral("TRF-%1").arg(i + 1, 5, 10, QLatin1Char('0'));
  QJsonArray items;
  for (int l = 0; l < 1 + i % 4; ++l) {
    items.append(QJsonObject{{"productId", QJsonObject{{"_id", QStringLiteral("p%1").arg(l)}, {"name", "Item"}}},
                             {"quantityDispatched", 2 + l}});
  }
  return QJsonObject{{"_id", QStringLiteral("t%1").arg(i)},
                     {"transferNumber", number},
                     {"status", kStatuses[i % 6]},
                     {"fromLocationId", QJsonObject{{"_id", "L1"}, {"name", "Main Branch"}, {"type", "RETAIL_BRANCH"}}},
                     {"toLocationId", QJsonObject{{"_id", "L2"}, {"name", "North Warehouse"}, {"type", "WAREHOUSE"}}},
                     {"items", items},
                     {"notes", i % 5 == 0 ? QStringLiteral("Weekly top-up") : QString()},
                     {"createdAt", QDateTime::fromSecsSinceEpoch(1770000000 - i * 3600).toUTC().toString(Qt::ISODate)}};
}

QJsonObject pageOf(int page, const QString& status) {
  QJsonArray found;
  for (int i = 0; i < kTransfers; ++i) {
    if (status.isEmpty() || QLatin1String(kStatuses[i % 6]) == status) found.append(transferAt(i));
  }
  QJsonArray out;
  for (int i = (page - 1) * kPage; i < found.size() && i < page * kPage; ++i) out.append(found.at(i));
  return QJsonObject{{"transfers", out}, {"total", found.size()}};
}

// The rows of the "Drafts" reply: every sixth transfer, a page at most.
int draftRows() { return std::min(kPage, (kTransfers + 5) / 6); }

struct Times {
  double first = 0;
  double append = 0;
  double chip = 0;
};

Times screenRun(ProviderContainer& container, AppRouter& router) {
  bench::ColumnWindow window(kWindow);
  Times t;
  QElapsedTimer clock;
  clock.start();
  auto* screen = new TransferListScreen(container, router);
  window.add(screen);
  TransferListModel* model = screen->listModel();
  int want = kPage;
  bool drafts = false;
  bench::PaintProbe probe(screen->listView(), [&] {
    return model->transferCount() == want && (!drafts || model->transferAt(0).isDraft());
  });
  t.first = bench::untilPainted(probe, clock);

  StockTransferListNotifier& list = container.read(stockTransferListProvider);
  while (list.state().transfers.size() < kTransfers - kPage) QCoro::waitFor(list.loadTransfers());
  want = kTransfers - kPage;
  bench::waitFor([&] { return model->transferCount() == want; }, "the held pages");
  QApplication::processEvents();
  want = kTransfers;
  probe.painted = false;
  clock.restart();
  QScrollBar* bar = screen->listView()->verticalScrollBar();
  bar->setValue(bar->maximum());  // the screen asks for the next page itself
  t.append = bench::untilPainted(probe, clock);
  bench::waitFor([&] { return !list.state().isLoading(); }, "the paging");

  want = draftRows();
  drafts = true;
  probe.painted = false;
  clock.restart();
  // What the "Drafts" chip asks for.
  QCoro::Task<> drafted = list.setStatusFilter(QStringLiteral("DRAFT"));
  t.chip = bench::untilPainted(probe, clock);
  QCoro::waitFor(std::move(drafted));
  return t;
}

QStringList numbersOf(QNetworkAccessManager& network, const QUrl& url) {
  return bench::plainTexts(network, url, QStringLiteral("transfers"), QStringLiteral("transferNumber"));
}

QUrl pageUrl(const QString& base, int page, const QString& status) {
  return bench::plainPageUrl(base, QStringLiteral("/api/v1/stock-transfers"), page, kPage, QStringLiteral("status"),
                             status);
}

Times plainRun(QNetworkAccessManager& network, const QString& base) {
  bench::ColumnWindow window(kWindow);
  Times t;
  QElapsedTimer clock;
  clock.start();
  auto* model = new QStringListModel(numbersOf(network, pageUrl(base, 1, QString())), window.window());
  auto* view = new QListView;
  view->setUniformItemSizes(true);
  view->setModel(model);
  window.add(view);
  int want = kPage;
  bench::PaintProbe probe(view, [&] { return model->rowCount() == want; });
  t.first = bench::untilPainted(probe, clock);

  QStringList held = model->stringList();
  for (int page = 2; page < kTransfers / kPage; ++page) held << numbersOf(network, pageUrl(base, page, QString()));
  model->setStringList(held);
  QApplication::processEvents();
  view->scrollToBottom();
  QApplication::processEvents();
  want = kTransfers;
  probe.painted = false;
  clock.restart();
  const QStringList next = numbersOf(network, pageUrl(base, kTransfers / kPage, QString()));
  const int at = model->rowCount();
  model->insertRows(at, int(next.size()));
  for (int i = 0; i < next.size(); ++i) model->setData(model->index(at + i), next.at(i));
  view->scrollToBottom();
  t.append = bench::untilPainted(probe, clock);

  want = draftRows();
  probe.painted = false;
  clock.restart();
  model->setStringList(numbersOf(network, pageUrl(base, 1, QStringLiteral("DRAFT"))));
  view->scrollToTop();
  t.chip = bench::untilPainted(probe, clock);
  return t;
}

}  // namespace

int main(int argc, char** argv) {
  QApplication app(argc, argv);
  TestBackend backend;
  ApiConfig::setBaseUrl(backend.baseUrl());
  // Every page either side asks for, encoded before the timers.
  QHash<QString, std::shared_ptr<const std::string>> replies;
  const auto key = [](const QString& status, int page) { return status + QLatin1Char('#') + QString::number(page); };
  for (int page = 1; page <= kTransfers / kPage + 1; ++page) {
    replies.insert(key(QString(), page), bench::encodedData(pageOf(page, QString())));
  }
  replies.insert(key(QStringLiteral("DRAFT"), 1), bench::encodedData(pageOf(1, QStringLiteral("DRAFT"))));
  backend.on("GET", "/api/v1/stock-transfers", [&](const RecordedRequest& request) {
    const int page = std::max(1, request.param("page").toInt());
    const QString status = request.param("status");
    const auto it = replies.constFind(key(status, page));
    if (it != replies.constEnd()) return bench::servedAsIs(*it);
    return ScriptedResponse::data(pageOf(page, status));
  });
  const std::shared_ptr<const std::string> none = bench::encodedData(QJsonArray{});
  backend.on("GET", "/api/v1/stock-transfers/pending-incoming",
             [none](const RecordedRequest&) { return bench::servedAsIs(none); });
  backend.on("GET", "/api/v1/locations", [none](const RecordedRequest&) { return bench::servedAsIs(none); });

  bench::OwnerScope owner;
  ProviderContainer& container = owner.container();
  AppRouter router(RouterConfig{});
  QNetworkAccessManager network;

  std::vector<double> first, append, chip, plainFirst, plainAppend, plainChip;
  for (int run = 0; run < kRuns; ++run) {
    // Each run opens on a new list, as the first opening of the run does.
    container.invalidate(stockTransferListProvider);
    const Times s = screenRun(container, router);
    const Times p = plainRun(network, backend.baseUrl());
    first.push_back(s.first);
    append.push_back(s.append);
    chip.push_back(s.chip);
    plainFirst.push_back(p.first);
    plainAppend.push_back(p.append);
    plainChip.push_back(p.chip);
  }
  const double f = bench::median(first), a = bench::median(append), c = bench::median(chip);
  const double pf = bench::median(plainFirst), pa = bench::median(plainAppend), pc = bench::median(plainChip);
  std::printf("Stock transfers list over %d transfers (pages of %d), window %dx%d, median of %d runs:\n", kTransfers,
              kPage, kWindow.width(), kWindow.height(), kRuns);
  std::printf("  first page (request to painted page):  screen %8.2f ms, plain list %8.2f ms, ratio %5.2fx\n", f, pf,
              f / pf);
  std::printf("  page appended at %5d (to painted):    screen %8.2f ms, plain list %8.2f ms, ratio %5.2fx\n",
              kTransfers - kPage, a, pa, a / pa);
  std::printf("  \"Drafts\" chip (request to painted):    screen %8.2f ms, plain list %8.2f ms, ratio %5.2fx\n", c, pc,
              c / pc);
  std::printf("  target within 3x: %s\n", f <= 3 * pf && a <= 3 * pa && c <= 3 * pc ? "met" : "MISSED");
  return 0;
}
