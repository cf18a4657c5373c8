// The goods received note list over 5 000 loaded notes from a fake repository
// (no network), as the table (1440 wide) and as the cards (500 wide), beside a
// plain QListView over a QStringListModel of the same note numbers behind a
// fixed-string QSortFilterProxyModel, in the same run (offscreen, release build).
//
// 1. Open: with 5 000 notes held by the shared list (250 pages of 20), the
//    screen made and shown to its first painted page, against the plain list of
//    the 5 000 numbers made and shown.
// 2. End: the list scrolled to its end to the painted next page (5 020 notes),
//    against 20 rows appended to the plain list, painted.
// 3. Filter: with the list settled, a tap on "Drafts" to its painted reply (the
//    first 20 drafts replacing the 5 020 notes), against the proxy's fixed-string
//    filter, painted.
// Each the median of 15 runs; target: within 3x of the plain list.
//
// Run from a release build: QT_QPA_PLATFORM=offscreen ./bench/grns_list_bench

#include "features/grn/domain/repositories/grn_repository.h"
#include "features/grn/presentation/providers/grn_provider.h"
#include "features/grn/presentation/screens/grns_screen.h"
#include "features/grn/presentation/widgets/grn_filter_bar.h"
#include "features/grn/presentation/widgets/grn_list_model.h"

#include "bench_owner.h"
#include "bench_size.h"
#include "core/routes/app_router.h"
#include "core/widgets/app_filter_chip.h"
#include "paint_probe.h"

#include <QApplication>
#include <QCoroTask>
#include <QHash>
#include <QListView>
#include <QScrollBar>
#include <QSortFilterProxyModel>
#include <QStringListModel>

#include <cstdio>
#include <memory>
#include <stdexcept>
#include <vector>

namespace {

constexpr int kPage = GrnNotifier::kPageSize;
const int kHeld = benchSize(5000, 3 * kPage);
const int kNotes = kHeld + kPage;  // one page beyond the held ones
const int kRuns = benchRuns(15, 1);

QString grnsBenchNumber(int i) { return QStringLiteral("GRN-%1").arg(i, 5, 10, QLatin1Char('0')); }
QString grnsBenchStatus(int i) { return i % 4 == 0 ? QStringLiteral("DRAFT") : QStringLiteral("RECEIVED"); }

// The notes as the back end holds them.
QList<GrnModel> grnsBenchNotes() {
  QList<GrnModel> out;
  const QDateTime day = QDateTime::fromSecsSinceEpoch(1770000000, Qt::UTC);
  for (int i = 0; i < kNotes; ++i) {
    GrnModel g;
    g.id = QStringLiteral("grn-%1").arg(i);
    g.grnNumber = grnsBenchNumber(i);
    g.vendorName = QStringLiteral("Supplier %1 Traders").arg(i % 90);
    g.supplierInvoiceNumber = QStringLiteral("SI-%1").arg(7000 + i);
    g.status = grnsBenchStatus(i);
    g.totalAmount = 1500.0 + i;
    g.paidAmount = i % 3 == 0 ? g.totalAmount : 500.0;
    g.balanceAmount = g.totalAmount - g.paidAmount;
    g.paymentStatus = g.balanceAmount > 0 ? QStringLiteral("PARTIALLY_PAID") : QStringLiteral("PAID");
    g.grnDate = day.addDays(-i);
    g.dueDate = day.addDays(30 - i);
    g.items = QList<GrnItemModel>(2);
    g.locationName = QStringLiteral("Main Branch");
    out.append(g);
  }
  return out;
}

// The notes in memory, paged as the back end pages them and filtered by status;
// every reply made ahead, so the bench times the client's work only.
class GrnsBenchRepository final : public GrnRepository {
 public:
  explicit GrnsBenchRepository(QList<GrnModel> notes) : m_all(std::move(notes)) {
    for (const GrnModel& g : m_all) m_byStatus[g.status.wire()].append(g);
  }
  QCoro::Task<GrnPaginationResult> getGRNs(GrnListQuery q) override {
    const QList<GrnModel>& matching = q.status.isEmpty() ? m_all : m_byStatus[q.status];
    GrnPaginationResult page;
    page.grnList = matching.mid((q.page - 1) * q.limit, q.limit);
    page.total = int(matching.size());
    page.totalCost = 1.0e7;
    page.totalDue = 2.0e6;
    co_return page;
  }
  QCoro::Task<GrnPaginationResult> getPendingApprovals() override { co_return GrnPaginationResult(); }
  QCoro::Task<GrnModel> getGRNById(QString) override { throw std::logic_error("unused"); }
  QCoro::Task<GrnModel> createGRN(OrderedJson) override { throw std::logic_error("unused"); }
  QCoro::Task<GrnModel> updateGRN(QString, OrderedJson) override { throw std::logic_error("unused"); }
  QCoro::Task<> deleteGRN(QString) override { throw std::logic_error("unused"); }
  QCoro::Task<GrnModel> submitGRN(QString, QString, QString, std::optional<QString>, QString, double) override {
    throw std::logic_error("unused");
  }
  QCoro::Task<QJsonValue> approveGRN(QString, QString) override { throw std::logic_error("unused"); }
  QCoro::Task<QJsonValue> rejectGRN(QString, QString) override { throw std::logic_error("unused"); }
  QCoro::Task<QList<GrnApprovalLogModel>> getApprovalLog(QString) override { throw std::logic_error("unused"); }
  QCoro::Task<GrnModel> updateGRNNotes(QString, QString) override { throw std::logic_error("unused"); }
  QCoro::Task<QList<VendorPaymentModel>> getGRNPayments(QString) override { throw std::logic_error("unused"); }
  QCoro::Task<GrnPaymentRecorded> recordGRNPayment(QString, OrderedJson) override { throw std::logic_error("unused"); }
  QCoro::Task<QJsonValue> updateGRNPayment(QString, QString, OrderedJson) override { throw std::logic_error("unused"); }
  QCoro::Task<QJsonValue> deleteGRNPayment(QString, QString) override { throw std::logic_error("unused"); }

 private:
  QList<GrnModel> m_all;
  QHash<QString, QList<GrnModel>> m_byStatus;
};

// A signed-in owner's scope over the fake repository, the shared note list kept
// alive between runs.
class GrnsBenchScope {
 public:
  GrnsBenchScope()
      : m_owner({grnRepositoryProvider.overrideWithValue(
            std::shared_ptr<GrnRepository>(std::make_shared<GrnsBenchRepository>(grnsBenchNotes())))}) {
    m_keep = m_owner.container().listen(grnProvider, [] {});
  }
  [[nodiscard]] ProviderContainer& container() { return m_owner.container(); }

  // The list unfiltered, holding `count` notes, as after scrolling through them.
  void holdAll(int count) {
    GrnNotifier& notifier = container().read(grnProvider);
    GrnFilters none;
    none.statusFilter = QString();
    QCoro::waitFor(notifier.fetchGRNs(none));
    while (notifier.state().hasMore && notifier.state().grns.size() < count) {
      QCoro::waitFor(notifier.fetchNextGRNs());
    }
  }

 private:
  bench::OwnerScope m_owner;
  Subscription m_keep;
};

struct GrnsBenchTimes {
  double open = 0;
  double end = 0;
  double filter = 0;
};

GrnsBenchTimes grnsScreenRun(GrnsBenchScope& scope, AppRouter& router, QSize size) {
  GrnsBenchTimes t;
  scope.holdAll(kHeld);
  bench::ColumnWindow window(size);
  QElapsedTimer clock;
  clock.start();
  auto* screen = new GrnsScreen(scope.container(), router);
  window.add(screen);
  int want = kHeld;
  const GrnListModel* rows = screen->listModel();
  bench::PaintProbe probe(screen->listView(), [&] { return rows->noteCount() == want; });
  t.open = bench::untilPainted(probe, clock);

  bench::settle(100);
  want = kNotes;
  probe.painted = false;
  clock.restart();
  QScrollBar* bar = screen->listView()->verticalScrollBar();
  bar->setValue(bar->maximum());
  screen->listView()->viewport()->update();
  t.end = bench::untilPainted(probe, clock);

  bench::settle(100);
  want = kPage;
  probe.painted = false;
  clock.restart();
  screen->filterBar()->statusChips().at(2)->click();  // "Drafts"
  t.filter = bench::untilPainted(probe, clock);
  return t;
}

GrnsBenchTimes grnsPlainRun(QSize size) {
  GrnsBenchTimes t;
  QStringList numbers;
  for (int i = 0; i < kHeld; ++i) numbers << grnsBenchNumber(i);
  bench::ColumnWindow window(size);
  QElapsedTimer clock;
  clock.start();
  auto* model = new QStringListModel(numbers, window.window());
  auto* proxy = new QSortFilterProxyModel(window.window());
  proxy->setSourceModel(model);
  auto* view = new QListView;
  view->setUniformItemSizes(true);
  view->setModel(proxy);
  window.add(view);
  int want = kHeld;
  bench::PaintProbe probe(view, [&] { return proxy->rowCount() == want; });
  t.open = bench::untilPainted(probe, clock);

  bench::settle(100);
  want = kNotes;
  probe.painted = false;
  clock.restart();
  model->insertRows(model->rowCount(), kPage);
  for (int i = 0; i < kPage; ++i) model->setData(model->index(kHeld + i), grnsBenchNumber(kHeld + i));
  view->scrollToBottom();
  t.end = bench::untilPainted(probe, clock);

  // The twenty numbers "GRN-00000" to "GRN-00019" come nearest the drafts' page.
  bench::settle(100);
  want = 10;
  probe.painted = false;
  clock.restart();
  proxy->setFilterFixedString(QStringLiteral("GRN-0000"));
  t.filter = bench::untilPainted(probe, clock);
  return t;
}

}  // namespace

int main(int argc, char** argv) {
  QApplication app(argc, argv);
  GrnsBenchScope scope;
  AppRouter router(RouterConfig{});

  for (const QSize size : {QSize(1440, 900), QSize(500, 900)}) {
    std::vector<double> open, end, filter, plainOpen, plainEnd, plainFilter;
    for (int run = 0; run < kRuns; ++run) {
      const GrnsBenchTimes s = grnsScreenRun(scope, router, size);
      const GrnsBenchTimes p = grnsPlainRun(size);
      open.push_back(s.open);
      end.push_back(s.end);
      filter.push_back(s.filter);
      plainOpen.push_back(p.open);
      plainEnd.push_back(p.end);
      plainFilter.push_back(p.filter);
    }
    const double o = bench::median(open), e = bench::median(end), f = bench::median(filter);
    const double po = bench::median(plainOpen), pe = bench::median(plainEnd), pf = bench::median(plainFilter);
    std::printf("Goods received notes (%s, %dx%d) over %d loaded notes, median of %d runs:\n",
                size.width() >= 600 ? "table" : "cards", size.width(), size.height(), kHeld, kRuns);
    std::printf("  open to the first painted page:     screen %8.2f ms, plain list %8.2f ms, ratio %5.2fx\n", o, po,
                o / po);
    std::printf("  scrolled to the end, next page:     screen %8.2f ms, plain list %8.2f ms, ratio %5.2fx\n", e, pe,
                e / pe);
    std::printf("  \"Drafts\" to the painted reply:      screen %8.2f ms, plain list %8.2f ms, ratio %5.2fx\n", f, pf,
                f / pf);
    std::printf("  target within 3x: %s\n", o <= 3 * po && e <= 3 * pe && f <= 3 * pf ? "met" : "MISSED");
  }
  return 0;
}
