// The expense register over 5 000 expenses served in pages of 20 by the test
// back end, beside a plain QListView over a QStringListModel of the titles fed
// by the same requests through a plain QNetworkAccessManager, in the same run
// (offscreen, release build). Every reply is encoded once and served as it is.
//
// 1. First page: the screen made and shown to its first painted page of 20,
//    against the first page's request parsed into the plain list, painted.
// 2. Appended page: with 249 pages (4 980 expenses) held, the list scrolled to
//    its end to the painted 250th page (the screen asks for it itself), against
//    the 250th page's request appended to the plain list's rows, painted.
// 3. Trend chart: a 365-point trend chart painted, against the plain list
//    repainted with 365 rows.
// Each the median of several runs; target: within 3x of the plain list.
//
// Run from a release build: QT_QPA_PLATFORM=offscreen ./bench/expense_register_bench

#include "features/expenses/domain/expense_repository.h"
#include "features/expenses/presentation/providers/expense_provider.h"
#include "features/expenses/presentation/screens/expenses_screen.h"
#include "features/expenses/presentation/widgets/expense_analytics_tab.h"
#include "features/expenses/presentation/widgets/expense_list_model.h"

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
#include <QElapsedTimer>
#include <QHash>
#include <QJsonArray>
#include <QJsonObject>
#include <QListView>
#include <QNetworkAccessManager>
#include <QScrollBar>
#include <QStringListModel>

#include <algorithm>
#include <cstdio>
#include <memory>
#include <vector>

namespace {

// The size pageOf cuts by, whatever limit a request carries, so it has to be the repository's own
// constant for the screen's pages to line up.
constexpr int kPage = ExpenseRepository::kPageSize;
// Keep this a whole multiple of kPage, of at least two pages. The last page is found as kExpenses
// / kPage: 5 000 / 20 is page 250, while 5 010 would also give 250 and the plain list would stop
// at 5 000 rows, short of the count waited for.
const int kExpenses = benchSize(5000, 3 * kPage);
const int kRuns = benchRuns(5, 1);
constexpr int kPoints = 365;
const QSize kWindow(1440, 900);

QJsonArray makeExpenses() {
  const char* categories[] = {"Rent", "Utilities", "Salaries", "Transport", "Other"};
  const char* methods[] = {"Cash", "Card", "Bank Transfer", "Cheque"};
  QJsonArray out;
  for (int i = 0; i < kExpenses; ++i) {
    QJsonObject e{{"_id", QStringLiteral("exp-%1").arg(i)},
                  {"title", QStringLiteral("Expense %1").arg(i)},
                  {"category", categories[i % 5]},
                  {"amount", 250.0 * (i % 40 + 1)},
                  {"expenseDate", "2026-12-07T03:00:00.000Z"},
                  {"notes", QString()},
                  {"paymentMethod", methods[i % 4]},
                  {"locationId", QJsonObject{{"_id", "loc-1"}, {"name", "Main Branch"}}}};
    // Multiples of four are the "Cash" rows, and they alternate: expense 0 gets SAFE, 4 gets TILL,
    // 8 gets SAFE.
    if (i % 4 == 0) e["cashSource"] = i % 8 == 0 ? "SAFE" : "TILL";
    // Remainders 1 and 2 are "Card" and "Bank Transfer", which carry a bank account; "Cheque" rows
    // carry neither field.
    if (i % 4 == 1 || i % 4 == 2) {
      e["bankAccountId"] = QJsonObject{{"_id", "bank-1"}, {"bankName", "Commercial Bank"}, {"accountNumber", "8001"}};
    }
    out.append(e);
  }
  return out;
}

// Pages count from 1: page 250 takes expenses 4 980 to 4 999, and a page past the end gives empty
// docs. The total stays that of the whole list.
QJsonObject pageOf(const QJsonArray& all, int page) {
  QJsonArray docs;
  for (int i = (page - 1) * kPage; i < all.size() && i < page * kPage; ++i) docs.append(all.at(i));
  return QJsonObject{{"docs", docs}, {"total", int(all.size())}};
}

// Amounts climb from 0 to 3 000 in steps of 100, then start over every 31 points. The plain list
// shows the same labels.
QList<ExpenseTrendModel> yearOfPoints() {
  QList<ExpenseTrendModel> out;
  for (int i = 0; i < kPoints; ++i)
    out.append(ExpenseTrendModel{QStringLiteral("Day %1").arg(i + 1), 100.0 * (i % 31)});
  return out;
}

// Set once the widget painted while visible.
class WidgetPaintProbe final : public QObject {
 public:
  explicit WidgetPaintProbe(QWidget* widget) : m_widget(widget) { widget->installEventFilter(this); }
  bool painted = false;

 protected:
  bool eventFilter(QObject*, QEvent* event) override {
    // A filter sees the paint event before the widget handles it, so the flag goes up just ahead
    // of the drawing; returning false lets the drawing go on.
    if (event->type() == QEvent::Paint && m_widget->isVisible()) painted = true;
    return false;
  }

 private:
  // Not owned; the widget has to outlive the probe's use.
  QWidget* m_widget;
};

// One run's figures in milliseconds, filled alike by screenRun and plainRun.
struct Times {
  double first = 0;
  double append = 0;
  double chart = 0;
};

Times screenRun(ProviderContainer& container, AppRouter& router) {
  bench::ColumnWindow window(kWindow);
  Times t;
  QElapsedTimer clock;
  // Started after the window is made but before the screen, so building the screen counts and the
  // bare window does not.
  clock.start();
  auto* screen = new ExpensesScreen(container, router, std::nullopt, std::nullopt);
  window.add(screen);
  ExpenseListModel* model = screen->listModel();
  // The probe's condition reads this by reference, so each later phase moves the goal of the same
  // probe by assigning a new count.
  int want = kPage;
  bench::PaintProbe probe(screen->listView(), [&] { return model->expenseCount() == want; });
  t.first = bench::untilPainted(probe, clock);

  // Untimed: pages are fetched one by one until 4 980 are held, leaving exactly one for the timed
  // scroll. The loop relies on each fetch adding rows.
  ExpenseNotifier& notifier = container.read(expenseProvider);
  while (notifier.state().expenses.size() < kExpenses - kPage) QCoro::waitFor(notifier.fetchNextExpenses());
  want = kExpenses - kPage;
  // The notifier's state and the list's model are counted separately; the model has to catch up
  // here, or its work would fall into the timed append.
  bench::waitFor([&] { return model->expenseCount() == want; }, "the held pages");
  QApplication::processEvents();
  want = kExpenses;
  probe.painted = false;
  clock.restart();
  QScrollBar* bar = screen->listView()->verticalScrollBar();
  // Reaching the end is what makes the screen ask for page 250, so nothing here calls the
  // notifier.
  bar->setValue(bar->maximum());
  t.append = bench::untilPainted(probe, clock);
  // The rows can be painted before the loading flag drops; waiting keeps the paging out of the
  // chart's time.
  bench::waitFor([&] { return !notifier.state().isLoadingMore; }, "the paging");

  auto* chart = new ExpenseTrendChart(false);
  window.add(chart);
  // The empty chart's first paint is let through before the probe is attached, so only the repaint
  // after setData can count.
  QApplication::processEvents();
  WidgetPaintProbe chartProbe(chart);
  clock.restart();
  chart->setData(yearOfPoints(), QStringLiteral("Daily expense trend"), QStringLiteral("Rs."));
  bench::waitFor([&] { return chartProbe.painted; }, "the painted chart");
  t.chart = double(clock.nsecsElapsed()) / 1e6;
  return t;
}

QUrl pageUrl(const QString& base, int page) {
  return bench::plainPageUrl(base, QStringLiteral("/api/v1/expenses"), page, kPage, QStringLiteral("search"),
                             QString());
}

// Hands back the finished titles, so the request and its parsing fall under whichever clock is
// running.
QStringList titlesOf(QNetworkAccessManager& network, const QUrl& url) {
  return bench::plainTexts(network, url, QStringLiteral("docs"), QStringLiteral("title"));
}

Times plainRun(QNetworkAccessManager& network, const QString& base) {
  bench::ColumnWindow window(kWindow);
  Times t;
  QElapsedTimer clock;
  clock.start();
  // QListView does not own its model, so the window is made its parent. The first request runs
  // inside the timed span, as the screen's does.
  auto* model = new QStringListModel(titlesOf(network, pageUrl(base, 1)), window.window());
  auto* view = new QListView;
  view->setUniformItemSizes(true);
  view->setModel(model);
  window.add(view);
  int want = kPage;
  bench::PaintProbe probe(view, [&] { return model->rowCount() == want; });
  t.first = bench::untilPainted(probe, clock);

  QStringList held = model->stringList();
  // Pages 2 to 249 join the first, giving 4 980 rows, set in one go outside the timing.
  for (int page = 2; page < kExpenses / kPage; ++page) held << titlesOf(network, pageUrl(base, page));
  model->setStringList(held);
  QApplication::processEvents();
  view->scrollToBottom();
  QApplication::processEvents();
  want = kExpenses;
  probe.painted = false;
  clock.restart();
  const QStringList next = titlesOf(network, pageUrl(base, kExpenses / kPage));
  // Taken before the insertion, as the index of the first new row. The blank rows already bring
  // the count to the goal, but no events run until they are filled, so they are not painted blank.
  const int at = model->rowCount();
  model->insertRows(at, int(next.size()));
  for (int i = 0; i < next.size(); ++i) model->setData(model->index(at + i), next.at(i));
  view->scrollToBottom();
  t.append = bench::untilPainted(probe, clock);

  QStringList points;
  for (const ExpenseTrendModel& p : yearOfPoints()) points << p.label;
  want = kPoints;
  probe.painted = false;
  clock.restart();
  model->setStringList(points);
  t.chart = bench::untilPainted(probe, clock);
  return t;
}

}  // namespace

int main(int argc, char** argv) {
  QApplication app(argc, argv);
  const QJsonArray expenses = makeExpenses();
  TestBackend backend;
  // Has to come before the container is used, so the screen's requests go to the test back end.
  ApiConfig::setBaseUrl(backend.baseUrl());
  QHash<int, std::shared_ptr<const std::string>> replies;
  // Runs one page past the last, so a request beyond the end also finds a reply encoded ahead.
  for (int page = 1; page <= kExpenses / kPage + 1; ++page) {
    replies.insert(page, bench::encodedData(pageOf(expenses, page)));
  }
  backend.on("GET", "/api/v1/expenses", [&](const RecordedRequest& request) {
    // A missing or unreadable page parses as 0 and is raised to 1.
    const int page = std::max(1, request.param("page").toInt());
    const auto it = replies.constFind(page);
    if (it != replies.constEnd()) return bench::servedAsIs(*it);
    return ScriptedResponse::data(pageOf(expenses, page));
  });
  backend.onJson("GET", "/api/v1/expenses/summary", 200, QJsonObject{{"data", QJsonObject{{"total", 1000}}}});

  bench::OwnerScope owner;
  ProviderContainer& container = owner.container();
  AppRouter router(RouterConfig{});
  QNetworkAccessManager network;

  std::vector<double> first, append, chart, plainFirst, plainAppend, plainChart;
  for (int run = 0; run < kRuns; ++run) {
    const Times s = screenRun(container, router);
    // Drops the expenses held by the shared list, so the next screenRun begins again from a first
    // page of 20 and not from 5 000.
    container.invalidate(expenseProvider);
    const Times p = plainRun(network, backend.baseUrl());
    first.push_back(s.first);
    append.push_back(s.append);
    chart.push_back(s.chart);
    plainFirst.push_back(p.first);
    plainAppend.push_back(p.append);
    plainChart.push_back(p.chart);
  }
  // Each column has its own median, so the printed ratios are ratios of medians, not medians of
  // each run's ratio.
  const double f = bench::median(first), a = bench::median(append), c = bench::median(chart);
  const double pf = bench::median(plainFirst), pa = bench::median(plainAppend), pc = bench::median(plainChart);
  std::printf("Expense register over %d expenses (pages of %d), window %dx%d, median of %d runs:\n", kExpenses, kPage,
              kWindow.width(), kWindow.height(), kRuns);
  std::printf("  first page (request to painted page): screen %8.2f ms, plain list %8.2f ms, ratio %5.2fx\n", f, pf,
              f / pf);
  std::printf("  page appended at %5d (to painted):   screen %8.2f ms, plain list %8.2f ms, ratio %5.2fx\n",
              kExpenses - kPage, a, pa, a / pa);
  std::printf("  %d-point trend chart (to painted):   chart  %8.2f ms, plain list %8.2f ms, ratio %5.2fx\n", kPoints, c,
              pc, c / pc);
  // All three have to hold: a plain median of 4 ms allows the screen up to 12 ms.
  std::printf("  target within 3x: %s\n", f <= 3 * pf && a <= 3 * pa && c <= 3 * pc ? "met" : "MISSED");
  // The exit code is 0 even when the target is missed; only the printed line tells.
  return 0;
}
