// The repair job list over 10 000 loaded jobs from a repository in memory (no
// network), as the table (1440 wide) and as the cards (500 wide), beside a
// plain QListView over a QStringListModel of the same job numbers behind a
// fixed-string QSortFilterProxyModel, in the same run (offscreen, release build).
//
// 1. Open: with 10 000 jobs held by the shared list (500 pages of 20), the job
//    list made and shown to its first painted rows, against the plain list of
//    the 10 000 numbers made and shown.
// 2. Chip: with the list settled (100 ms after its first frame), a tap on "At
//    Workshop" to the painted reply (its first page of 20), against the proxy's
//    fixed-string filter, painted.
// 3. Next page: the list scrolled to its end to the painted second page of the
//    reply, against 20 rows appended to the plain list, painted.
// Each the median of 15 runs; target: within 3x of the plain list.
//
// Run from a release build: QT_QPA_PLATFORM=offscreen ./bench/repair_list_bench

#include "features/repairs/domain/repositories/repair_repository.h"
#include "features/repairs/presentation/providers/repair_provider.h"
#include "features/repairs/presentation/widgets/repairs_screen/repair_job_list.h"
#include "features/repairs/presentation/widgets/repairs_screen/repair_list_model.h"

#include "bench_owner.h"
#include "bench_repair_repository.h"
#include "bench_size.h"
#include "core/routes/app_router.h"
#include "core/widgets/app_filter_chip.h"
#include "list_bench_runs.h"
#include "paint_probe.h"

#include <QApplication>
#include <QCoroTask>
#include <QScrollBar>

#include <memory>
#include <stdexcept>

namespace {

constexpr int kPage = RepairNotifier::kPageSize;
const int kJobs = benchSize(10000, 3 * kPage);
const int kRuns = benchRuns(15, 1);
const QStringList kStatuses{QStringLiteral("received"),          QStringLiteral("in_progress"),
                            QStringLiteral("sent_to_workshop"),  QStringLiteral("repaired"),
                            QStringLiteral("workshop_received"), QStringLiteral("delivered")};

QString repairNumberOf(int i) { return QStringLiteral("REP-%1").arg(i, 5, 10, QLatin1Char('0')); }

QList<RepairModel> makeJobs() {
  QList<RepairModel> out;
  const QDateTime day = QDateTime::fromSecsSinceEpoch(1770000000);
  for (int i = 0; i < kJobs; ++i) {
    RepairModel job;
    job.id = QStringLiteral("rep-%1").arg(i);
    job.repairNumber = repairNumberOf(i);
    CustomerModel customer;
    customer.customerName = QStringLiteral("Customer %1 Perera").arg(i % 700);
    job.customer = customer;
    RepairItemModel device;
    device.itemName = QStringLiteral("Phone %1").arg(i % 40);
    device.issueDescription = QStringLiteral("Screen cracked\nno touch");
    job.items = {device};
    if (i % 4 == 0) job.notes = QStringLiteral("Customer will call before pickup");
    job.status = kStatuses.at(i % kStatuses.size());
    job.grandTotal = 1000.0 + i;
    job.paidAmount = i % 2 ? 500.0 : 0.0;
    job.paymentStatus = i % 2 ? QStringLiteral("partial") : QStringLiteral("unpaid");
    job.createdAt = day.addSecs(-3600LL * i);
    job.expectedReturnDate = day.addDays(5).addSecs(-3600LL * i);
    out.append(job);
  }
  return out;
}

bench::ListTimes screenRun(ProviderContainer& container, AppRouter& router, QSize size, int workshop) {
  bench::ListTimes t;
  RepairNotifier& notifier = container.read(repairProvider);
  RepairFilters none;
  none.statusFilter = QString();
  QCoro::waitFor(notifier.updateFilters(none));
  while (notifier.state().hasMore && notifier.state().repairs.size() < kJobs) {
    QCoro::waitFor(notifier.fetchNextRepairs());
  }
  bench::ColumnWindow window(size);
  QElapsedTimer clock;
  clock.start();
  // Opened as the list of the shared state, the route's filters the same.
  auto* list = new RepairJobList(container, router, false, RepairRouteFilters{});
  window.add(list);
  // Opening reads page 1 again under the route's filters (the held jobs are
  // what the first frame paints).
  int want = -1;
  const auto* rows = static_cast<const RepairListModel*>(list->listView()->model());
  bench::PaintProbe probe(list->listView(),
                          [&] { return want < 0 ? rows->recordCount() > 0 : rows->recordCount() == want; });
  t.open = bench::untilPainted(probe, clock);

  AppFilterChip* atWorkshop = nullptr;
  for (AppFilterChip* c : list->statusChips()) {
    if (c->text() == QLatin1String("At Workshop")) atWorkshop = c;
  }
  bench::settle(100);
  want = std::min(workshop, kPage);
  probe.painted = false;
  clock.restart();
  atWorkshop->click();
  t.chip = bench::untilPainted(probe, clock);

  want = std::min(workshop, 2 * kPage);
  probe.painted = false;
  clock.restart();
  QScrollBar* bar = list->listView()->verticalScrollBar();
  bar->setValue(bar->maximum());
  list->listView()->viewport()->update();
  t.next = bench::untilPainted(probe, clock);
  return t;
}

}  // namespace

int main(int argc, char** argv) {
  QApplication app(argc, argv);
  auto repository = std::make_shared<BenchRepairRepository>(makeJobs());
  const int workshop = repository->workshopCount();
  bench::OwnerScope owner({repairRepositoryProvider.overrideWithValue(std::shared_ptr<RepairRepository>(repository))});
  const Subscription keep = owner.container().listen(repairProvider, [] {});
  AppRouter router(RouterConfig{});

  for (const QSize size : {QSize(1440, 900), QSize(500, 900)}) {
    const QString heading = QStringLiteral("Repair list (%1, %2x%3) over %4 loaded jobs")
                                .arg(QLatin1String(size.width() >= 600 ? "table" : "cards"))
                                .arg(size.width())
                                .arg(size.height())
                                .arg(kJobs);
    // The ten numbers "REP-00000" to "REP-00009".
    bench::compareListRuns(
        heading, QStringLiteral("\"At Workshop\" chip to the painted reply"), kRuns,
        [&] { return screenRun(owner.container(), router, size, workshop); },
        [&] { return bench::plainNumberListRun(size, kJobs, kPage, repairNumberOf, QStringLiteral("REP-0000"), 10); });
  }
  return 0;
}
