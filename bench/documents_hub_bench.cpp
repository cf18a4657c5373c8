// The documents hub over 10 000 invoices and 10 000 quotations held by the
// shared lists (fake repositories, no network), beside a plain QStackedWidget of
// two QListViews over QStringListModels of the same numbers, in the same run
// (offscreen, release build).
//
// 1. Open: the hub made and shown to the invoice list's first painted page,
//    against the plain pair made and shown to its first painted list.
// 2. Tab switch: with the hub settled (100 ms after its first frame, as a
//    user's tap comes), the quotation tab chosen to its first painted page (the
//    pages slide; the quotation page paints as soon as it comes into sight),
//    against the stack's second list shown and painted.
// Each the median of 15 runs (five gave medians that moved by a third between
// rounds); target: within 3x of the plain lists.
//
// Run from a release build: QT_QPA_PLATFORM=offscreen ./bench/documents_hub_bench

#include "features/documents/presentation/screens/documents_screen.h"
#include "features/invoices/domain/repositories/invoice_repository.h"
#include "features/invoices/presentation/providers/invoice_provider.h"
#include "features/invoices/presentation/screens/invoices_screen.h"
#include "features/invoices/presentation/widgets/invoice_list_model.h"
#include "features/quotations/presentation/providers/quotation_provider.h"
#include "features/quotations/presentation/screens/quotations_screen.h"

#include "bench_owner.h"
#include "bench_size.h"
#include "core/routes/app_router.h"
#include "fake_invoice_repository.h"
#include "fake_quotation_repository.h"
#include "paint_probe.h"
#include "wiring/routes/documents_routes.h"

#include <QApplication>
#include <QCoroTask>
#include <QListView>
#include <QStackedWidget>
#include <QStringListModel>

#include <cstdio>
#include <memory>
#include <vector>

namespace {

constexpr int kPage = InvoiceNotifier::kPageSize;
const int kDocuments = benchSize(10000, 3 * kPage);
const int kRuns = benchRuns(15, 1);
const QSize kWindow(1440, 900);

QString numberOf(const char* prefix, int i) {
  return QStringLiteral("%1-%2").arg(QLatin1String(prefix)).arg(i, 5, 10, QLatin1Char('0'));
}

QStringList numbers(const char* prefix) {
  QStringList out;
  for (int i = 0; i < kDocuments; ++i) out << numberOf(prefix, i);
  return out;
}

QList<InvoiceModel> makeInvoices() {
  QList<InvoiceModel> out;
  for (int i = 0; i < kDocuments; ++i) {
    InvoiceModel inv;
    inv.id = QStringLiteral("inv-%1").arg(i);
    inv.invoiceNumber = numberOf("INV", i);
    CustomerModel customer;
    customer.customerName = QStringLiteral("Customer %1 Perera").arg(i % 700);
    inv.customer = customer;
    inv.grandTotal = 1000.0 + i;
    inv.paymentStatus = i % 2 ? QStringLiteral("paid") : QStringLiteral("unpaid");
    inv.issueDate = QDateTime::fromSecsSinceEpoch(1770000000 - i * 3600);
    out.append(inv);
  }
  return out;
}

QList<QuotationModel> makeQuotations() {
  static const char* const kStatuses[] = {"draft", "sent", "accepted", "rejected"};
  QList<QuotationModel> out;
  for (int i = 0; i < kDocuments; ++i) {
    QuotationModel q;
    q.id = QStringLiteral("qt-%1").arg(i);
    q.quotationNumber = numberOf("QUO", i);
    CustomerModel customer;
    customer.customerName = QStringLiteral("Customer %1 Silva").arg(i % 700);
    q.customer = customer;
    q.grandTotal = 2000.0 + i;
    q.status = QString::fromLatin1(kStatuses[i % 4]);
    q.isActive = i % 50 != 0;
    q.issueDate = QDateTime::fromSecsSinceEpoch(1770000000 - i * 3600);
    q.expiryDate = q.issueDate.addDays(30);
    out.append(q);
  }
  return out;
}

// A signed-in owner over both fake repositories, both shared lists kept alive
// between runs and holding every document, as after scrolling through them all.
class DocumentsScope {
 public:
  DocumentsScope()
      : m_owner({invoiceRepositoryProvider.overrideWithValue(std::shared_ptr<InvoiceRepository>(
                     std::make_shared<bench::FakeInvoiceRepository>(makeInvoices()))),
                 quotationRepositoryProvider.overrideWithValue(std::shared_ptr<QuotationRepository>(
                     std::make_shared<bench::FakeQuotationRepository>(makeQuotations())))}) {
    ProviderContainer& c = m_owner.container();
    m_keepInvoices = c.listen(invoiceProvider, [] {});
    m_keepQuotations = c.listen(quotationProvider, [] {});
    InvoiceNotifier& invoices = c.read(invoiceProvider);
    QCoro::waitFor(invoices.fetchInvoices());
    while (invoices.state().hasMore) QCoro::waitFor(invoices.fetchNextInvoices());
    QuotationNotifier& quotations = c.read(quotationProvider);
    QCoro::waitFor(quotations.fetchQuotations());
    while (quotations.state().hasMore) QCoro::waitFor(quotations.fetchNextQuotations());
  }
  [[nodiscard]] ProviderContainer& container() { return m_owner.container(); }

 private:
  bench::OwnerScope m_owner;
  Subscription m_keepInvoices;
  Subscription m_keepQuotations;
};

struct Times {
  double open = 0;
  double tab = 0;
};

Times hubRun(ProviderContainer& container, AppRouter& router) {
  Times t;
  bench::ColumnWindow window(kWindow);
  QElapsedTimer clock;
  clock.start();
  auto* hub = new DocumentsScreen(container, router, DocumentsHubInput(), documentsInvoiceTab(container, router),
                                  documentsQuotationTab(container, router));
  window.add(hub);
  auto* invoices = hub->findChild<InvoicesScreen*>();
  const auto* rows = static_cast<const InvoiceListModel*>(invoices->listView()->model());
  bench::PaintProbe probe(invoices->listView(), [&] { return rows->invoiceCount() == kDocuments; });
  t.open = bench::untilPainted(probe, clock);

  // The tab is chosen once the hub has settled, as a user taps it: what the
  // hub does after its first frame (the page out of sight) is not in either
  // figure.
  bench::settle(100);
  auto* quotations = hub->findChild<QuotationsScreen*>();
  const auto* quotationRows = static_cast<const DocumentListModel*>(quotations->listView()->model());
  bench::PaintProbe tabProbe(quotations->listView(), [&] { return quotationRows->recordCount() == kDocuments; });
  clock.restart();
  hub->selectTab(1);
  t.tab = bench::untilPainted(tabProbe, clock);
  return t;
}

Times plainRun(const QStringList& invoices, const QStringList& quotations) {
  Times t;
  bench::ColumnWindow window(kWindow);
  QElapsedTimer clock;
  clock.start();
  auto* stack = new QStackedWidget;
  QListView* views[2];
  for (int i = 0; i < 2; ++i) {
    views[i] = new QListView;
    views[i]->setUniformItemSizes(true);
    views[i]->setModel(new QStringListModel(i == 0 ? invoices : quotations, views[i]));
    stack->addWidget(views[i]);
  }
  window.add(stack);
  bench::PaintProbe probe(views[0], [] { return true; });
  t.open = bench::untilPainted(probe, clock);
  bench::settle(100);
  bench::PaintProbe tabProbe(views[1], [] { return true; });
  clock.restart();
  stack->setCurrentIndex(1);
  t.tab = bench::untilPainted(tabProbe, clock);
  return t;
}

}  // namespace

int main(int argc, char** argv) {
  QApplication app(argc, argv);
  DocumentsScope scope;
  ProviderContainer& container = scope.container();
  AppRouter router(RouterConfig{});
  const QStringList invoiceNumbers = numbers("INV");
  const QStringList quotationNumbers = numbers("QUO");

  std::vector<double> open, tab, plainOpen, plainTab;
  for (int run = 0; run < kRuns; ++run) {
    const Times h = hubRun(container, router);
    const Times p = plainRun(invoiceNumbers, quotationNumbers);
    open.push_back(h.open);
    tab.push_back(h.tab);
    plainOpen.push_back(p.open);
    plainTab.push_back(p.tab);
  }
  const double o = bench::median(open), s = bench::median(tab);
  const double po = bench::median(plainOpen), ps = bench::median(plainTab);
  std::printf("Documents hub over %d invoices and %d quotations, window %dx%d, median of %d runs:\n", kDocuments,
              kDocuments, kWindow.width(), kWindow.height(), kRuns);
  std::printf("  open to the first painted page: hub %8.2f ms, plain lists %8.2f ms, ratio %5.2fx\n", o, po, o / po);
  std::printf("  tab switch to the painted page: hub %8.2f ms, plain lists %8.2f ms, ratio %5.2fx\n", s, ps, s / ps);
  std::printf("  target within 3x: %s\n", o <= 3 * po && s <= 3 * ps ? "met" : "MISSED");
  return 0;
}
