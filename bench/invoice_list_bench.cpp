// The invoice list over 10 000 (KAVORI_BENCH_RECORDS when set) loaded invoices from a fake repository (no
// network), as the table (1440 wide) and as the cards (500 wide), beside a plain
// QListView over a QStringListModel of the same invoice numbers behind a
// fixed-string QSortFilterProxyModel, in the same run (offscreen, release build).
//
// 1. Open: with 10 000 invoices held by the shared list (500 pages of 20), the
//    screen made and shown to its first painted page, against the plain list of
//    the 10 000 numbers made and shown.
// 2. Chip: with the list settled (100 ms after its first frame, as a user's
//    tap comes), a tap on "Paid" to the painted filtered reply (its first page
//    of 20), against the proxy's fixed-string filter, painted.
// 3. Next page: the list scrolled to its end to the painted second page of the
//    filtered reply, against 20 rows appended to the plain list, painted.
// Each the median of 15 runs (five gave medians that moved by a third between
// rounds); target: within 3x of the plain list.
//
// Run from a release build: QT_QPA_PLATFORM=offscreen ./bench/invoice_list_bench

#include "features/documents/presentation/widgets/invoice_table_row.h"
#include "features/invoices/domain/repositories/invoice_repository.h"
#include "features/invoices/presentation/providers/invoice_provider.h"
#include "features/invoices/presentation/screens/invoices_screen.h"
#include "features/invoices/presentation/widgets/invoice_list_model.h"

#include "bench_owner.h"
#include "bench_size.h"
#include "core/routes/app_router.h"
#include "core/widgets/app_filter_chip.h"
#include "fake_invoice_repository.h"
#include "list_bench_runs.h"
#include "paint_probe.h"

#include <QApplication>
#include <QCoroTask>
#include <QScrollBar>

#include <memory>

namespace {

constexpr int kPage = InvoiceNotifier::kPageSize;
const int kInvoices = benchRecords(10000, 3 * kPage);
const int kRuns = benchRuns(15, 1);

QString numberOf(int i) { return QStringLiteral("INV-%1").arg(i, 5, 10, QLatin1Char('0')); }
QString statusOf(int i) {
  return i % 3 == 0 ? QStringLiteral("paid")
                    : (i % 3 == 1 ? QStringLiteral("unpaid") : QStringLiteral("partially_paid"));
}

// The held invoices, as the back end holds them.
QList<InvoiceModel> makeInvoices() {
  QList<InvoiceModel> out;
  const QDateTime day = QDateTime::fromSecsSinceEpoch(1770000000);
  for (int i = 0; i < kInvoices; ++i) {
    InvoiceModel inv;
    inv.id = QStringLiteral("inv-%1").arg(i);
    inv.invoiceNumber = numberOf(i);
    CustomerModel customer;
    customer.customerName = QStringLiteral("Customer %1 Perera").arg(i % 700);
    inv.customer = customer;
    inv.grandTotal = 1000.0 + i;
    inv.paymentStatus = statusOf(i);
    inv.paidAmount = inv.paymentStatus == QLatin1String("paid") ? inv.grandTotal : 250.0;
    inv.balanceAmount = inv.grandTotal - inv.paidAmount;
    inv.issueDate = day.addDays(-i);
    inv.dueDate = day.addDays(14 - i);
    out.append(inv);
  }
  return out;
}

int paidOnFirstPages(int pages) {
  int n = 0;
  for (int i = 0; i < kInvoices; ++i) n += statusOf(i) == QLatin1String("paid") ? 1 : 0;
  return std::min(n, pages * kPage);
}

bench::ListTimes screenRun(bench::InvoiceScope& scope, AppRouter& router, QSize size) {
  bench::ListTimes t;
  ProviderContainer& container = scope.container();
  scope.holdAll(kInvoices);
  bench::ColumnWindow window(size);
  QElapsedTimer clock;
  clock.start();
  auto* screen = new InvoicesScreen(container, router, invoiceTableLook());
  window.add(screen);
  int want = kInvoices;
  const auto* rows = static_cast<const InvoiceListModel*>(screen->listView()->model());
  bench::PaintProbe probe(screen->listView(), [&] { return rows->invoiceCount() == want; });
  t.open = bench::untilPainted(probe, clock);

  AppFilterChip* paid = nullptr;
  for (AppFilterChip* c : screen->statusChips()) {
    if (c->text() == QLatin1String("Paid")) paid = c;
  }
  // What the screen does after its first frame (the parts the first page does
  // not show) is in neither figure: the tap comes once it has settled.
  bench::settle(100);
  want = paidOnFirstPages(1);
  probe.painted = false;
  clock.restart();
  paid->click();
  t.chip = bench::untilPainted(probe, clock);

  want = paidOnFirstPages(2);
  probe.painted = false;
  clock.restart();
  QScrollBar* bar = screen->listView()->verticalScrollBar();
  bar->setValue(bar->maximum());
  screen->listView()->viewport()->update();
  t.next = bench::untilPainted(probe, clock);
  return t;
}

}  // namespace

int main(int argc, char** argv) {
  QApplication app(argc, argv);
  bench::InvoiceScope scope(makeInvoices());
  AppRouter router(RouterConfig{});

  for (const QSize size : {QSize(1440, 900), QSize(500, 900)}) {
    const QString heading = QStringLiteral("Invoice list (%1, %2x%3) over %4 loaded invoices")
                                .arg(QLatin1String(size.width() >= 600 ? "table" : "cards"))
                                .arg(size.width())
                                .arg(size.height())
                                .arg(kInvoices);
    // The ten numbers "INV-00000" to "INV-00009".
    bench::compareListRuns(
        heading, QStringLiteral("\"Paid\" chip to the painted reply"), kRuns,
        [&] { return screenRun(scope, router, size); },
        [&] { return bench::plainNumberListRun(size, kInvoices, kPage, numberOf, QStringLiteral("INV-0000"), 10); });
  }
  return 0;
}
