// The workshop queue over 2 000 jobs in its statuses from a repository in
// memory (no network), beside a plain QListView over a QStringListModel of the
// same job numbers behind a fixed-string QSortFilterProxyModel, in the same run
// (offscreen, release build, 1440x900):
//
// 1. Open: the queue made and shown, its nine statuses loaded page by page, to
//    the first painted cards of "Inbound", against the plain list of all the
//    numbers made and shown.
// 2. A search key: one more character of a job number ("REP-000" to
//    "REP-0001"), to the painted cards, against the proxy's fixed-string
//    filter, painted.
// 3. A tab switch: "On Workbench" selected to its painted cards, against the
//    proxy's filter changed to another text, painted.
// Each the median of 15 runs; target: within 3x of the plain list. The open
// step holds the queue's own load (nine statuses, some 110 pages of 20 through
// the repository), which the plain list has no counterpart of.
//
// Run from a release build: QT_QPA_PLATFORM=offscreen ./bench/workshop_queue_bench

#include "features/repairs/presentation/screens/workshop_inbox_screen.h"
#include "features/repairs/presentation/utils/workshop_queue_rules.h"

#include "bench_owner.h"
#include "bench_repair_repository.h"
#include "bench_size.h"
#include "core/routes/app_router.h"
#include "list_bench_runs.h"
#include "paint_probe.h"

#include <QApplication>
#include <QListView>

#include <algorithm>
#include <cstdio>

namespace {

namespace Q = WorkshopQueue;

const int kJobs = benchSize(2000, 60);
const int kRuns = benchRuns(15, 1);

QString queueBenchNumber(int i) { return QStringLiteral("REP-%1").arg(i, 5, 10, QLatin1Char('0')); }

QList<RepairModel> queueBenchJobs() {
  QList<RepairModel> out;
  const QDateTime day = QDateTime::fromSecsSinceEpoch(1770000000);
  for (int i = 0; i < kJobs; ++i) {
    RepairModel job;
    job.id = QStringLiteral("rep-%1").arg(i);
    job.repairNumber = queueBenchNumber(i);
    CustomerModel customer;
    customer.customerName = QStringLiteral("Customer %1 Perera").arg(i % 700);
    job.customer = customer;
    RepairItemModel device;
    device.itemName = QStringLiteral("Phone %1").arg(i % 40);
    device.serialNumber = QStringLiteral("SN-%1").arg(i);
    device.issueDescription = QStringLiteral("Screen cracked\nno touch");
    job.items = {device};
    job.status = Q::statuses().at(i % Q::statuses().size());
    job.intakeLocationName = QStringLiteral("Main Branch");
    job.createdAt = day.addSecs(-3600LL * i);
    out.append(job);
  }
  return out;
}

struct QueueTimes {
  double open = 0, key = 0, tab = 0;
};

QueueTimes queueRun(ProviderContainer& container, AppRouter& router) {
  QueueTimes t;
  bench::ColumnWindow window(QSize(1440, 900));
  QElapsedTimer clock;
  clock.start();
  auto* screen = new WorkshopInboxScreen(container, router);
  window.add(screen);
  const int inbound = (kJobs + 8) / 9;
  QListView* list = screen->list(Q::Tab::inbound);
  int want = inbound;
  bench::PaintProbe probe(list, [&] { return list->model()->rowCount() == want; });
  t.open = bench::untilPainted(probe, clock);

  // "REP-000" typed, then one more key: "REP-0001" leaves the numbers 10 to 19.
  bench::settle(100);
  screen->setSearch(QStringLiteral("REP-000"));
  bench::settle(50);
  probe.painted = false;
  clock.restart();
  screen->setSearch(QStringLiteral("REP-0001"));
  want = screen->shownCount(Q::Tab::inbound);
  t.key = bench::untilPainted(probe, clock);

  // The clock starts before the tab's list is asked for: a tab not shown yet
  // makes its list on first use, which belongs to the switch.
  clock.restart();
  QListView* bench = screen->list(Q::Tab::workbench);
  const int workbench = screen->shownCount(Q::Tab::workbench);
  bench::PaintProbe second(bench, [&] { return bench->model()->rowCount() == workbench; });
  screen->selectTab(Q::Tab::workbench);
  t.tab = bench::untilPainted(second, clock);
  return t;
}

QueueTimes queuePlainRun() {
  QueueTimes t;
  QStringList numbers;
  for (int i = 0; i < kJobs; ++i) numbers << queueBenchNumber(i);
  bench::ColumnWindow window(QSize(1440, 900));
  QElapsedTimer clock;
  clock.start();
  bench::PlainFilteredList plain = bench::plainFilteredList(window, numbers, clock, QStringLiteral("REP-0001"), 10);
  t.open = plain.shown;
  t.key = plain.filtered;
  int want = std::min(kJobs, 100);
  bench::PaintProbe probe(plain.view, [&] { return plain.proxy->rowCount() == want; });
  clock.restart();
  plain.proxy->setFilterFixedString(QStringLiteral("REP-000"));
  t.tab = bench::untilPainted(probe, clock);
  return t;
}

}  // namespace

int main(int argc, char** argv) {
  QApplication app(argc, argv);
  auto repository = std::make_shared<BenchRepairRepository>(queueBenchJobs());
  bench::OwnerScope owner({repairRepositoryProvider.overrideWithValue(std::shared_ptr<RepairRepository>(repository))});
  AppRouter router(RouterConfig{});
  std::vector<double> open, key, tab, plainOpen, plainKey, plainTab;
  for (int run = 0; run < kRuns; ++run) {
    const QueueTimes s = queueRun(owner.container(), router);
    const QueueTimes p = queuePlainRun();
    open.push_back(s.open);
    key.push_back(s.key);
    tab.push_back(s.tab);
    plainOpen.push_back(p.open);
    plainKey.push_back(p.key);
    plainTab.push_back(p.tab);
  }
  const double figures[][2] = {{bench::median(open), bench::median(plainOpen)},
                               {bench::median(key), bench::median(plainKey)},
                               {bench::median(tab), bench::median(plainTab)}};
  const char* steps[] = {"open to the first painted cards:", "a search key, painted:", "a tab switch, painted:"};
  std::printf("Workshop queue (1440x900) over %d jobs, median of %d runs:\n", kJobs, kRuns);
  bool met = true;
  for (int i = 0; i < 3; ++i) {
    std::printf("  %-33s screen %8.2f ms, plain list %8.2f ms, ratio %5.2fx\n", steps[i], figures[i][0], figures[i][1],
                figures[i][0] / figures[i][1]);
    met = met && figures[i][0] <= 3 * figures[i][1];
  }
  std::printf("  target within 3x: %s\n", met ? "met" : "MISSED");
  return 0;
}
