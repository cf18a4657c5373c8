// The finance hub's long lists and its rankings, each beside a plain way of
// doing the same, in the same run (offscreen, release build):
//
// 1. The financials page holding 10 000 invoices of the shared list: the next
//    page of 20 from a fake repository (no network) to the painted rows at the
//    list's end, narrow (one page, 500 wide) and wide (1440 wide), against 20
//    rows appended to a plain QListView of the 10 000 numbers, painted.
// 2. The branch timeline of 2 000 days: the painted day cards shown in the
//    page's list, against a plain QListView of the 2 000 dates, shown.
// 3. The leaderboards' rankings over 10 000 invoices of 5 lines (the five
//    customers and the five products), against a plain QHash sum of the
//    customers' and the products' totals.
// Each the median of 15 runs; target: within 3x of the plain way.
//
// Run from a release build: QT_QPA_PLATFORM=offscreen ./bench/analytics_pages_bench

#include "features/analytics/presentation/utils/analytics_rankings.h"
#include "features/analytics/presentation/widgets/analytics_document_list.h"
#include "features/analytics/presentation/widgets/analytics_hub_pages.h"
#include "features/analytics/presentation/widgets/financials_tab.h"

#include "bench_owner.h"
#include "bench_size.h"
#include "core/routes/app_router.h"
#include "core/widgets/fit_list_view.h"
#include "fake_invoice_repository.h"
#include "paint_probe.h"
#include "shared/widgets/day_record_delegate.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QHash>
#include <QListView>
#include <QScrollArea>
#include <QScrollBar>
#include <QStringListModel>

#include <cstdio>

namespace {

constexpr int kPage = InvoiceNotifier::kPageSize;
const int kInvoices = benchSize(10000, 3 * kPage);
const int kDays = benchSize(2000, 30);
const int kRuns = benchRuns(15, 1);

QString benchNumber(int i) { return QStringLiteral("INV-%1").arg(i, 5, 10, QLatin1Char('0')); }

QList<InvoiceModel> benchInvoices(int count) {
  QList<InvoiceModel> out;
  out.reserve(count);
  for (int i = 0; i < count; ++i) {
    InvoiceModel inv;
    inv.id = QStringLiteral("inv-%1").arg(i);
    inv.invoiceNumber = benchNumber(i);
    inv.customerId = QStringLiteral("cust-%1").arg(i % 700);
    CustomerModel customer;
    customer.id = *inv.customerId;
    customer.customerName = QStringLiteral("Customer %1 Perera").arg(i % 700);
    inv.customer = customer;
    inv.grandTotal = 1000.0 + i;
    inv.paymentStatus = i % 3 == 0 ? QStringLiteral("paid") : QStringLiteral("unpaid");
    for (int l = 0; l < 5; ++l) {
      DocumentItemModel line;
      line.title = QStringLiteral("Item %1").arg((i + l * 37) % 400);
      line.productId = QStringLiteral("prd-%1").arg((i + l * 37) % 400);
      line.quantity = 1 + l;
      line.unitPrice = 100.0 + l;
      inv.items.append(line);
    }
    out.append(inv);
  }
  return out;
}

// 1. The financials page's next page, painted.
double financialsRun(bench::InvoiceScope& scope, AppRouter& router, QSize size) {
  scope.holdAll(kInvoices);
  bench::ColumnWindow window(size);
  auto* tab = new FinancialsTab(scope.container(), router);
  window.add(tab);
  AnalyticsTabInputs inputs;
  tab->setInputs(inputs);
  const auto* model = tab->model();
  bench::waitFor([&] { return model->recordCount() == kInvoices; }, "the held invoices");
  // The page takes its wide or narrow form once the window has laid it out.
  bench::settle(100);
  QListView* view = tab->listView();
  QScrollBar* bar = tab->pagingBar();
  bar->setValue(bar->maximum() - 2000);
  bench::settle(100);
  bench::PaintProbe probe(view, [&] { return model->recordCount() == kInvoices + kPage; });
  QElapsedTimer clock;
  clock.start();
  QCoro::waitFor(scope.container().read(invoiceProvider).fetchNextInvoices());
  bench::waitFor([&] { return model->recordCount() == kInvoices + kPage; }, "the next page");
  bar->setValue(bar->maximum());
  view->viewport()->update();
  return bench::untilPainted(probe, clock);
}

double plainAppendRun(QSize size) {
  QStringList numbers;
  for (int i = 0; i < kInvoices; ++i) numbers << benchNumber(i);
  bench::ColumnWindow window(size);
  auto* model = new QStringListModel(numbers, window.window());
  auto* view = new QListView;
  view->setUniformItemSizes(true);
  view->setModel(model);
  window.add(view);
  view->scrollToBottom();
  bench::settle(100);
  bench::PaintProbe probe(view, [&] { return model->rowCount() == kInvoices + kPage; });
  QElapsedTimer clock;
  clock.start();
  model->insertRows(model->rowCount(), kPage);
  for (int i = 0; i < kPage; ++i) model->setData(model->index(kInvoices + i), benchNumber(kInvoices + i));
  view->scrollToBottom();
  return bench::untilPainted(probe, clock);
}

// 2. The branch timeline shown.
double timelineRun(const QList<DayRecord>& days) {
  bench::ColumnWindow window(QSize(1040, 900));
  QElapsedTimer clock;
  clock.start();
  auto* scroll = new QScrollArea;
  scroll->setWidgetResizable(true);
  auto* model = new DayRecordModel(QStringLiteral("LKR"), window.window());
  model->setDays(days);
  auto* view = new FitListView(DayRecords::kRowHeight, QStringLiteral("Daily sales"));
  view->setModel(model);
  view->setItemDelegate(new DayRecordDelegate(false, view));
  scroll->setWidget(view);
  window.add(scroll);
  bench::PaintProbe probe(view, [&] { return model->rowCount() == int(days.size()); });
  return bench::untilPainted(probe, clock);
}

double plainTimelineRun(const QStringList& dates) {
  bench::ColumnWindow window(QSize(1040, 900));
  QElapsedTimer clock;
  clock.start();
  auto* model = new QStringListModel(dates, window.window());
  auto* view = new QListView;
  view->setUniformItemSizes(true);
  view->setModel(model);
  window.add(view);
  bench::PaintProbe probe(view, [&] { return model->rowCount() == int(dates.size()); });
  return bench::untilPainted(probe, clock);
}

// 3. The rankings, against plain sums.
double rankingsRun(const QList<InvoiceModel>& invoices) {
  QElapsedTimer clock;
  clock.start();
  const auto customers = AnalyticsRankings::topCustomers(invoices);
  const auto products = AnalyticsRankings::topProducts(invoices);
  const double ms = double(clock.nsecsElapsed()) / 1e6;
  if (customers.isEmpty() || products.isEmpty()) std::printf("no rankings?\n");
  return ms;
}

double plainSumRun(const QList<InvoiceModel>& invoices) {
  QElapsedTimer clock;
  clock.start();
  QHash<QString, double> byCustomer;
  QHash<QString, double> byProduct;
  for (const InvoiceModel& inv : invoices) {
    byCustomer[*inv.customerId] += inv.grandTotal;
    for (const DocumentItemModel& line : inv.items) byProduct[*line.productId] += line.quantity * line.unitPrice;
  }
  const double ms = double(clock.nsecsElapsed()) / 1e6;
  if (byCustomer.isEmpty() || byProduct.isEmpty()) std::printf("no sums?\n");
  return ms;
}

void benchPrint(const char* what, const std::vector<double>& ours, const std::vector<double>& plain) {
  const double a = bench::median(ours);
  const double b = bench::median(plain);
  std::printf("  %-44s %9.2f ms, plain %9.2f ms, ratio %5.2fx (%s)\n", what, a, b, a / b,
              a <= 3 * b ? "within 3x" : "MISSED 3x");
}

}  // namespace

int main(int argc, char** argv) {
  QApplication app(argc, argv);
  const QList<InvoiceModel> invoices = benchInvoices(kInvoices + kPage);
  bench::InvoiceScope scope(invoices);
  AppRouter router(RouterConfig{});
  std::printf("Finance hub pages, median of %d runs:\n", kRuns);
  for (const QSize size : {QSize(500, 900), QSize(1440, 900)}) {
    std::vector<double> ours, plain;
    for (int run = 0; run < kRuns; ++run) {
      ours.push_back(financialsRun(scope, router, size));
      plain.push_back(plainAppendRun(size));
    }
    const QByteArray what =
        QStringLiteral("financials, a page after %1 (%2 wide)").arg(kInvoices).arg(size.width()).toUtf8();
    benchPrint(what.constData(), ours, plain);
  }
  QList<DayRecord> days;
  QStringList dates;
  const QDate first(2020, 1, 1);
  for (int i = 0; i < kDays; ++i) {
    const QString date = first.addDays(i).toString(QStringLiteral("yyyy-MM-dd"));
    days.append({date, 1000.0 + i, 600.0, 400.0 - (i % 7) * 100, i % 5});
    dates << date;
  }
  {
    std::vector<double> ours, plain;
    for (int run = 0; run < kRuns; ++run) {
      ours.push_back(timelineRun(days));
      plain.push_back(plainTimelineRun(dates));
    }
    const QByteArray what = QStringLiteral("branch timeline of %1 days, shown").arg(kDays).toUtf8();
    benchPrint(what.constData(), ours, plain);
  }
  {
    const QList<InvoiceModel> ranked = invoices.mid(0, kInvoices);
    std::vector<double> ours, plain;
    for (int run = 0; run < kRuns; ++run) {
      ours.push_back(rankingsRun(ranked));
      plain.push_back(plainSumRun(ranked));
    }
    const QByteArray what = QStringLiteral("rankings over %1 invoices of 5 lines").arg(kInvoices).toUtf8();
    benchPrint(what.constData(), ours, plain);
  }
  return 0;
}
