// The SMS delivery log and a report page, each beside a plain QListView over a
// QStringListModel fed by the same request through a plain
// QNetworkAccessManager, in the same run (offscreen, release build). Replies
// are encoded once and served as they are, so both sides pay only for the
// client.
//
// 1. The log holding 4,980 messages: the next page of 20 (the step a scroll
//    near the end takes) to its painted rows, against the plain list's 20 rows
//    appended and painted.
// 2. The log's search reply (20 messages) to painted rows, against the plain
//    list's rows replaced and painted.
// 3. A report page of 50 rows of 12 columns asked for again: the reply to the
//    workspace's painted table (1,440 wide) and to its painted cards (600
//    wide), against the plain list of the same rows, painted.
// Each the median of several runs; target: within 3x of the plain list.
//
// Run from a release build: QT_QPA_PLATFORM=offscreen ./bench/sms_reports_bench

#include "features/reports/domain/entities/report_entities.h"
#include "features/reports/presentation/providers/report_providers.h"
#include "features/reports/presentation/widgets/report_data_view.h"
#include "features/reports/presentation/widgets/report_workspace.h"
#include "features/sms/presentation/providers/sms_provider.h"
#include "features/sms/presentation/screens/sms_logs_screen.h"
#include "features/sms/presentation/widgets/sms_log_list.h"

#include "bench_owner.h"
#include "bench_size.h"
#include "core/config/api_config.h"
#include "core/providers/detached_task.h"
#include "core/routes/app_router.h"
#include "paint_probe.h"
#include "served_as_is.h"
#include "support/test_backend.h"

#include <QApplication>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QListView>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QStringListModel>
#include <QTableView>

#include <cstdio>
#include <memory>
#include <vector>

namespace {

// Times the SMS log screen and the report workspace against plain list views, with a test backend
// answering both sides from replies encoded beforehand. The first functions build the JSON, the
// run functions open a window, start a clock, ask for data and stop at the matching paint, and
// main compares the medians. The screens load through a shared provider container, the plain lists
// through a bare network manager on the same routes. A screen run deletes its widget at the end so
// that the next begins afresh. The held count must be a multiple of 20, because messages arrive in
// pages of 20.
const int kHeld = benchSize(4980, 40);
const int kRuns = benchRuns(5, 1);
// The height serves every window here; the width serves the log and the report table, while the
// card runs pass 600 instead.
const QSize kWindow(1440, 900);

// The record depends on i alone, so both sides can build or receive identical messages. For i = 0
// the number is 0771000000 and the status delivered; 3, 10 and 17 are failed.
QJsonObject smsBenchLog(int i) {
  return QJsonObject{{"_id", QStringLiteral("log-%1").arg(i)},
                     {"recipientNumber", QStringLiteral("07%1").arg(71000000 + i, 8, 10, QChar('0'))},
                     {"messageBody", QStringLiteral("Hi Nimal, your Samsung Galaxy A54 is ready for collection. Job "
                                                    "REP-%1, total LKR 4,500.00. - Demo Shop")
                                         .arg(i)},
                     {"status", i % 7 == 3 ? "failed" : "delivered"},
                     {"repairId", QJsonObject{{"_id", QStringLiteral("r%1").arg(i)},
                                              {"repairNumber", QStringLiteral("REP-%1").arg(i)}}},
                     {"gatewayMessageId", QStringLiteral("GW-%1").arg(i)},
                     {"createdAt", "2026-12-19T04:30:00.000Z"}};
}

// Messages first to first + 19. Callers step first by 20, so that neighbouring pages neither
// overlap nor leave a gap.
QJsonObject smsBenchPage(int first) {
  QJsonArray docs;
  for (int i = first; i < first + 20; ++i) docs.append(smsBenchLog(i));
  return QJsonObject{{"docs", docs}};
}

// One fixed report page, used for every preview request. The pagination speaks of 80 rows over 2
// pages, yet the body carries 50 rows whatever page is asked for.
QJsonObject reportBenchPreview() {
  QJsonArray columns;
  // Matched to the keys below by position: types[3] makes total a currency column. The two arrays
  // must keep the same order and the length of 12 that the loop relies on.
  const char* types[] = {"date", "text",   "text", "currency", "currency", "currency",
                         "text", "number", "text", "text",     "number",   "text"};
  const char* keys[] = {"date",   "number", "customer", "total",   "paid",     "due",
                        "status", "items",  "branch",   "cashier", "discount", "notes"};
  for (int c = 0; c < 12; ++c) {
    columns.append(
        QJsonObject{{"key", keys[c]}, {"label", QString::fromLatin1(keys[c]).toUpper()}, {"type", types[c]}});
  }
  QJsonArray rows;
  for (int r = 0; r < 50; ++r) {
    // The figures agree within a row: for r = 5, total 3255 less paid 3000 leaves due 255. The
    // navigation entry is a thirteenth key with no column of its own.
    rows.append(
        QJsonObject{{"date", "2026-01-12T11:25:00.000Z"},
                    {"number", QStringLiteral("POS-260112-%1").arg(r)},
                    {"customer", "Dilani Jayawardena"},
                    {"total", 3250.0 + r},
                    {"paid", 3000.0},
                    {"due", 250.0 + r},
                    {"status", r % 3 ? "paid" : "partial"},
                    {"items", 3 + r % 4},
                    {"branch", "Main Branch"},
                    {"cashier", "Kasun Silva"},
                    {"discount", 12.5},
                    {"notes", "Delivered to the shop"},
                    {"navigation", QJsonObject{{"entity", "invoice"}, {"id", QStringLiteral("inv-%1").arg(r)}}}});
  }
  return QJsonObject{
      {"report", QJsonObject{{"key", "sales"}, {"title", "Sales"}, {"columns", columns}}},
      {"summary",
       QJsonObject{{"totalSales", 239500}, {"paid", 200000}, {"due", 39500}, {"count", 80}, {"average", 2993.75}}},
      {"rows", rows},
      {"pagination", QJsonObject{{"page", 1}, {"pages", 2}, {"total", 80}}}};
}

// Unwraps the data envelope that encodedData puts around each body. It reads the reply to its end,
// so call it once per reply and only after the reply has finished. A body that does not parse
// gives an empty array.
QJsonArray plainRows(QNetworkReply* reply, const char* listKey) {
  const QJsonValue data = QJsonDocument::fromJson(reply->readAll()).object().value("data");
  return data.toObject().value(QLatin1String(listKey)).toArray();
}

struct LogTimes {
  double page = 0;
  double search = 0;
};

// Fills the log to kHeld untimed, then times one further page and one search on the same screen.
// The search must come last, since it replaces the held messages.
LogTimes logScreenRun(ProviderContainer& container, AppRouter& router) {
  bench::ColumnWindow window(kWindow);
  auto* screen = new SmsLogsScreen(container, router);
  window.add(screen);
  // Use this reference only while the screen lives, because the holder goes away with it.
  SmsLogsNotifier& logs = container.read(smsLogsStateProvider);
  // The held messages, a page at a time (not timed).
  while (logs.state().logs.size() < kHeld) {
    bench::waitFor([&] { return !logs.state().isLoading; }, "a log page");
    // The loop's own test can run while a page is still in flight. With 4,960 held and the last
    // page landing during the wait, a further load would give 5,000, and the exact count awaited
    // below would be passed.
    if (logs.state().logs.size() >= kHeld) break;
    runDetached(logs.loadLogs(), "bench.fill");
  }
  // The notifier's state may be full before the list model is, so the model is checked as well
  // before timing starts.
  bench::waitFor([&] { return screen->listModel()->logCount() == kHeld; }, "the held log");
  bench::settle(50);
  LogTimes t;
  // The probe is made before the clock starts, so its set-up is not in the figure. The count of
  // kHeld + 20 tells the new page from the rows already painted.
  bench::PaintProbe probe(screen->listView(), [&] { return screen->listModel()->logCount() == kHeld + 20; });
  QElapsedTimer clock;
  clock.start();
  runDetached(logs.loadLogs(), "bench.page");
  t.page = bench::untilPainted(probe, clock);

  // A count of 20 would also fit an ordinary first page. The id log-900000 lies far outside the
  // held range and occurs only in the search reply.
  bench::PaintProbe searched(screen->listView(), [&] {
    return screen->listModel()->logCount() == 20 && screen->listModel()->logAt(0).id == QLatin1String("log-900000");
  });
  clock.restart();
  logs.updateSearch(QStringLiteral("0771"));
  t.search = bench::untilPainted(searched, clock);
  delete screen;  // the holder goes with its last watcher
  QApplication::processEvents();
  return t;
}

// The plain counterpart of logScreenRun: the same steps and row counts, with the recipient number
// as each row's text.
LogTimes logPlainRun(QNetworkAccessManager& network, const QString& base) {
  bench::ColumnWindow window(kWindow);
  QStringList held;
  for (int i = 0; i < kHeld; ++i) held << smsBenchLog(i).value("recipientNumber").toString();
  auto* model = new QStringListModel(held, window.window());
  auto* view = new QListView;
  // The view may take one row's size for them all, so thousands of held rows need not be measured
  // one by one.
  view->setUniformItemSizes(true);
  view->setModel(model);
  window.add(view);
  bench::settle(50);
  LogTimes t;
  bench::PaintProbe probe(view, [&] { return model->rowCount() == kHeld + 20; });
  QElapsedTimer clock;
  clock.start();
  // Page 2 brings messages 20 to 39 again, not the ones after the held rows. Only the number of
  // rows matters to the probe.
  QNetworkReply* reply = network.get(QNetworkRequest(QUrl(base + QStringLiteral("/api/v1/sms/logs?page=2&limit=20"))));
  bench::waitFor([&] { return reply->isFinished(); }, "the plain page");
  const QJsonArray page = plainRows(reply, "docs");
  reply->deleteLater();
  const int at = model->rowCount();
  // The rows are inserted empty and filled just below. The count is right from here on, but no
  // events are processed before untilPainted, so the first paint already has the texts.
  model->insertRows(at, int(page.size()));
  for (int i = 0; i < page.size(); ++i) {
    model->setData(model->index(at + i), page.at(i).toObject().value("recipientNumber").toString());
  }
  t.page = bench::untilPainted(probe, clock);

  // The model holds kHeld + 20 rows at this point, so a count of 20 can only come from the search
  // result.
  bench::PaintProbe searched(view, [&] { return model->rowCount() == 20; });
  clock.restart();
  reply = network.get(QNetworkRequest(QUrl(base + QStringLiteral("/api/v1/sms/logs?page=1&limit=20&search=0771"))));
  bench::waitFor([&] { return reply->isFinished(); }, "the plain search");
  QStringList found;
  for (const QJsonValue& v : plainRows(reply, "docs")) found << v.toObject().value("recipientNumber").toString();
  reply->deleteLater();
  model->setStringList(found);
  t.search = bench::untilPainted(searched, clock);
  return t;
}

// The workspace shown with its first page (not timed), then a page asked for
// again: the reply to its painted rows.
double reportScreenRun(ProviderContainer& container, AppRouter& router, int width, bool table) {
  bench::ColumnWindow window(QSize(width, kWindow.height()));
  ReportDefinition sales;
  sales.key = QStringLiteral("sales");
  sales.title = QStringLiteral("Sales");
  auto* workspace = new ReportWorkspace(container, router, sales, false);
  window.add(workspace);
  AppDataTable<ReportDataRow>* rows = workspace->dataView()->table();
  bench::waitFor([&] { return workspace->shownResult() == QLatin1String("page"); }, "the first page");
  bench::settle(50);
  // The caller must pass a width that suits the flag: the probe below also requires showsTable()
  // to equal table, so a mismatch would never satisfy it.
  QAbstractItemView* view = table ? static_cast<QAbstractItemView*>(rows->tableView()) : rows->cardView();
  ReportDetailNotifier& holder = container.read(reportDetailProvider(sales.key));
  // The reload brings 50 rows in place of 50, so the count cannot tell old from new; the loading
  // flag and the reset of painted below do that.
  bench::PaintProbe probe(view, [&] {
    return !holder.state().isLoading && rows->options().rows.size() == 50 && rows->showsTable() == table;
  });
  QElapsedTimer clock;
  clock.start();
  runDetached(holder.load(std::nullopt, 1), "bench.report");
  bench::waitFor([&] { return holder.state().isLoading == false; }, "the reply");
  // Forgets any paint noted before the reply was in, such as one of the old rows. The clock is
  // left running, so the wait for the reply stays in the figure.
  probe.painted = false;
  const double ms = bench::untilPainted(probe, clock);
  delete workspace;
  QApplication::processEvents();
  return ms;
}

// The model starts empty, so reaching 50 rows marks the reply's arrival without a first page to
// load beforehand.
double reportPlainRun(QNetworkAccessManager& network, const QString& base, int width) {
  bench::ColumnWindow window(QSize(width, kWindow.height()));
  auto* model = new QStringListModel(window.window());
  auto* view = new QListView;
  view->setModel(model);
  window.add(view);
  bench::settle(50);
  bench::PaintProbe probe(view, [&] { return model->rowCount() == 50; });
  QElapsedTimer clock;
  clock.start();
  QNetworkRequest request(QUrl(base + QStringLiteral("/api/v1/reports/preview")));
  request.setHeader(QNetworkRequest::ContentTypeHeader, QStringLiteral("application/json"));
  QNetworkReply* reply = network.post(request, R"({"reportKey":"sales","filters":{},"page":1,"limit":50})");
  bench::waitFor([&] { return reply->isFinished(); }, "the plain report");
  QStringList lines;
  for (const QJsonValue& v : plainRows(reply, "rows")) {
    QStringList cells;
    const QJsonObject row = v.toObject();
    for (auto it = row.begin(); it != row.end(); ++it) {
      // Leaves out the nested navigation object, which is no column, so 12 of the 13 values are
      // joined. They follow the object's key order, not the report's column order.
      if (it.key() != QLatin1String("navigation")) cells << it.value().toVariant().toString();
    }
    lines << cells.join(QStringLiteral("  "));
  }
  reply->deleteLater();
  model->setStringList(lines);
  return bench::untilPainted(probe, clock);
}

}  // namespace

int main(int argc, char** argv) {
  QApplication app(argc, argv);
  TestBackend backend;
  ApiConfig::setBaseUrl(backend.baseUrl());
  std::vector<std::shared_ptr<const std::string>> pages;
  // With 4,980 held this makes 250 pages: 249 to fill the log and a last one, messages 4,980 to
  // 4,999, for the timed step.
  for (int first = 0; first < kHeld + 20; first += 20) pages.push_back(bench::encodedData(smsBenchPage(first)));
  const auto searchPage = bench::encodedData(smsBenchPage(900000));
  // Any search text gets the one search page; the text itself is not matched. The lambda copies
  // shared pointers, not the bodies.
  backend.on("GET", "/api/v1/sms/logs", [pages, searchPage](const RecordedRequest& r) {
    if (!r.param("search").isEmpty()) return bench::servedAsIs(searchPage);
    // A missing or unreadable page number converts to 0 and is raised to 1.
    const std::size_t page = std::size_t(std::max(1, r.param("page").toInt()));
    // Pages count from 1 and the vector from 0. A number past the end gets the last page, so at()
    // stays in range: page 300 of 250 reads index 249.
    return bench::servedAsIs(pages.at(std::min(page, pages.size()) - 1));
  });
  // The plain list asks for "page 2" as the step after the held messages.
  const auto report = bench::encodedData(reportBenchPreview());
  backend.on("POST", "/api/v1/reports/preview", [report](const RecordedRequest&) { return bench::servedAsIs(report); });

  bench::OwnerScope owner;
  ProviderContainer& container = owner.container();
  AppRouter router(RouterConfig{});
  QNetworkAccessManager network;

  std::vector<double> page, search, plainPage, plainSearch, table, cards, plainTable, plainCards;
  // Screen and plain runs alternate, so a slow spell of the machine falls on both sides rather
  // than on one.
  for (int run = 0; run < kRuns; ++run) {
    const LogTimes s = logScreenRun(container, router);
    const LogTimes p = logPlainRun(network, backend.baseUrl());
    page.push_back(s.page);
    search.push_back(s.search);
    plainPage.push_back(p.page);
    plainSearch.push_back(p.search);
    table.push_back(reportScreenRun(container, router, kWindow.width(), true));
    plainTable.push_back(reportPlainRun(network, backend.baseUrl(), kWindow.width()));
    cards.push_back(reportScreenRun(container, router, 600, false));
    plainCards.push_back(reportPlainRun(network, backend.baseUrl(), 600));
  }
  // Prints one comparison and returns whether it meets the target. Medians of 6 ms and 2.5 ms
  // print a ratio of 2.40x and pass, since 6 is within 7.5.
  const auto line = [](const char* what, const std::vector<double>& screen, const std::vector<double>& plain) {
    const double s = bench::median(screen), p = bench::median(plain);
    std::printf("  %-44s screen %8.2f ms, plain list %8.2f ms, ratio %5.2fx\n", what, s, p, s / p);
    return s <= 3 * p;
  };
  std::printf("SMS log holding %d messages and a report page of 50 rows x 12 columns, median of %d runs:\n", kHeld,
              kRuns);
  bool met = line("log: next page of 20 to painted rows", page, plainPage);
  // The call stands before && met so that its line is printed even after an earlier miss; the
  // other way round it would be skipped.
  met = line("log: search reply to painted rows", search, plainSearch) && met;
  met = line("report: reply to painted table (1440 wide)", table, plainTable) && met;
  met = line("report: reply to painted cards (600 wide)", cards, plainCards) && met;
  std::printf("  target within 3x: %s\n", met ? "met" : "MISSED");
  // The verdict is only in the printed text: a missed target still exits with 0.
  return 0;
}
