// The warranty hub's two lists over 5 000 loaded claims from a repository in
// memory (no network), as the table (1440 wide) and as the cards (500 wide),
// beside a plain QListView over a QStringListModel of the same claim numbers
// behind a fixed-string QSortFilterProxyModel, in the same run (offscreen,
// release build).
//
// 1. Open: with 5 000 claims held by the shared list (250 pages of 20), the
//    customer claims made and shown (the ledger beside it) to their first
//    painted rows, against the plain list of the 5 000 numbers made and shown.
// 2. The switch to the ledger (its filter over the same rows) to its painted
//    rows, against the proxy's fixed-string filter, painted.
// 3. A page appended at 5 000: the claims scrolled to their end to the painted
//    page 251, against 20 rows appended to the plain list, painted.
// Each the median of 15 runs; target: within 3x of the plain list.
//
// Run from a release build: QT_QPA_PLATFORM=offscreen ./bench/warranty_lists_bench

#include "features/warranties/domain/warranty_repository.h"
#include "features/warranties/presentation/providers/warranty_provider.h"
#include "features/warranties/presentation/widgets/hub/warranty_claim_rows.h"
#include "features/warranties/presentation/widgets/hub/warranty_hub_lists.h"

#include "bench_owner.h"
#include "bench_size.h"
#include "core/routes/app_router.h"
#include "list_bench_runs.h"
#include "paint_probe.h"

#include <QApplication>
#include <QCoroTask>
#include <QListView>
#include <QScrollBar>
#include <QStackedWidget>

#include <memory>
#include <stdexcept>

namespace {

constexpr int kPage = WarrantyRepository::kPageSize;
const int kClaims = benchSize(5000, 3 * kPage);
const int kRuns = benchRuns(15, 1);

QString claimNumberOf(int i) { return QStringLiteral("WC-%1").arg(i, 5, 10, QLatin1Char('0')); }

QList<WarrantyClaimModel> makeClaims(int count) {
  const char* statuses[] = {"PENDING", "APPROVED", "REJECTED", "RESOLVED"};
  const char* dispositions[] = {"STORED_DEFECTIVE", "SENT_TO_VENDOR", "SCRAPPED", "REPAIRED_AND_RETURNED"};
  QList<WarrantyClaimModel> out;
  const QDateTime day = QDateTime::fromSecsSinceEpoch(1770000000);
  for (int i = 0; i < count; ++i) {
    WarrantyClaimModel c;
    c.id = QStringLiteral("wc-%1").arg(i);
    c.claimNumber = claimNumberOf(i);
    CustomerModel customer;
    customer.customerName = QStringLiteral("Customer %1 Perera").arg(i % 700);
    c.customer = customer;
    ProductModel product;
    product.name = QStringLiteral("Smartphone X%1").arg(i % 40);
    c.product = product;
    if (i % 3 == 0) c.serialNumber = QStringLiteral("3560000%1").arg(i, 8, 10, QLatin1Char('0'));
    c.status = QString::fromLatin1(statuses[i % 4]);
    if (i % 4 == 3) c.resolutionType = QStringLiteral("REPLACEMENT_FROM_STOCK");
    c.defectiveItemDisposition = QString::fromLatin1(dispositions[i % 4]);
    c.vendorClaimStatus = QStringLiteral("PENDING_RESPONSE");
    c.claimDate = day.addSecs(-3600LL * i);
    out.append(c);
  }
  return out;
}

// The claims in memory, paged as the back end pages them.
class BenchWarrantyRepository final : public WarrantyRepository {
 public:
  explicit BenchWarrantyRepository(QList<WarrantyClaimModel> claims) : m_all(std::move(claims)) {}
  QCoro::Task<QList<WarrantyClaimModel>> getClaims(WarrantyClaimQuery q) override {
    co_return m_all.mid((q.page - 1) * kPageSize, kPageSize);
  }
  QCoro::Task<WarrantyClaimModel> getClaimDetail(QString) override { throw std::logic_error("unused"); }
  QCoro::Task<WarrantyClaimModel> createClaim(WarrantyClaimDraft) override { throw std::logic_error("unused"); }
  QCoro::Task<WarrantyChange> updateClaim(QString, WarrantyClaimModel, WarrantyClaimEdit) override {
    throw std::logic_error("unused");
  }
  QCoro::Task<WarrantyChange> resolveClaim(QString, WarrantyResolution) override { throw std::logic_error("unused"); }
  QCoro::Task<WarrantyChange> rejectClaim(QString, QString) override { throw std::logic_error("unused"); }
  QCoro::Task<WarrantyChange> updateVendorStatus(QString, WarrantyVendorUpdate) override {
    throw std::logic_error("unused");
  }
  QCoro::Task<QStringList> getInStockSerials(QString) override { throw std::logic_error("unused"); }

 private:
  QList<WarrantyClaimModel> m_all;
};

bench::ListTimes screenRun(ProviderContainer& container, AppRouter& router, QSize size) {
  bench::ListTimes t;
  WarrantyNotifier& notifier = container.read(warrantyStateProvider);
  QCoro::waitFor(notifier.fetchClaims());
  while (notifier.state().hasMore && notifier.state().claims.size() < kClaims) {
    QCoro::waitFor(notifier.fetchNextClaims());
  }
  bench::ColumnWindow window(size);
  QElapsedTimer clock;
  clock.start();
  auto* tabs = new QStackedWidget;
  auto* claims = new CustomerClaimsTabView(container, router, false, tabs);
  auto* ledger = new DefectiveLedgerTabView(container, router, claims->rows(), false, tabs);
  tabs->addWidget(claims);
  tabs->addWidget(ledger);
  window.add(tabs);
  int want = -1;
  const WarrantyClaimListModel* rows = claims->rows();
  bench::PaintProbe probe(claims->listView(),
                          [&] { return want < 0 ? rows->recordCount() > 0 : rows->recordCount() == want; });
  t.open = bench::untilPainted(probe, clock);

  bench::settle(100);
  bench::PaintProbe ledgerProbe(ledger->listView(), [&] { return ledger->rows()->rowCount() > 0; });
  clock.restart();
  tabs->setCurrentWidget(ledger);
  t.chip = bench::untilPainted(ledgerProbe, clock);
  tabs->setCurrentWidget(claims);
  QApplication::processEvents();

  want = kClaims + kPage;
  probe.painted = false;
  clock.restart();
  QScrollBar* bar = claims->listView()->verticalScrollBar();
  bar->setValue(bar->maximum());
  claims->listView()->viewport()->update();
  t.next = bench::untilPainted(probe, clock);
  return t;
}

}  // namespace

int main(int argc, char** argv) {
  QApplication app(argc, argv);
  auto repository = std::make_shared<BenchWarrantyRepository>(makeClaims(kClaims + kPage));
  bench::OwnerScope owner(
      {warrantyRepositoryProvider.overrideWithValue(std::shared_ptr<WarrantyRepository>(repository))});
  const Subscription keep = owner.container().listen(warrantyStateProvider, [] {});
  AppRouter router(RouterConfig{});

  for (const QSize size : {QSize(1440, 900), QSize(500, 900)}) {
    const QString heading = QStringLiteral("Warranty lists (%1, %2x%3) over %4 loaded claims")
                                .arg(QLatin1String(size.width() >= 600 ? "table" : "cards"))
                                .arg(size.width())
                                .arg(size.height())
                                .arg(kClaims);
    // The ten numbers "WC-00000" to "WC-00009".
    bench::compareListRuns(
        heading, QStringLiteral("switch to the ledger, painted"), kRuns,
        [&] { return screenRun(owner.container(), router, size); },
        [&] { return bench::plainNumberListRun(size, kClaims, kPage, claimNumberOf, QStringLiteral("WC-0000"), 10); });
  }
  return 0;
}
