// The customer page's invoice tab over the real invoice list holder and the demo
// back end: the list narrowed to the customer on the back end, the rows, the
// payment chips and the search over line titles.

#include "features/customers/customer_ledger_fixture.h"
#include "features/customers/presentation/providers/customer_ledger_provider.h"
#include "features/customers/presentation/screens/customer_detail_screen.h"
#include "features/customers/presentation/widgets/ledger/customer_metrics_console.h"
#include "features/invoices/data/models/invoice_model.h"
#include "features/invoices/presentation/providers/invoice_ledger_kind.h"
#include "features/invoices/presentation/providers/invoice_provider.h"

#include "core/widgets/app_filter_chip.h"
#include "core/widgets/app_search_bar.h"
#include "shared/widgets/ledger_document_page.h"
#include "wiring/root_bindings.h"

#include <QLineEdit>

#include <memory>

namespace {

using namespace customerstest;

// The seeded demo customer with four invoices. The counts and id lists checked below rest on that
// seed data.
const QString kNimal = QStringLiteral("cust-demo-1");

class InvoiceLedgerTest : public CustomerLedgerScreenTest {
 protected:
  // The routes are installed first, so the demo back end can answer once a page opens. Only the
  // invoice kind is registered, which is why the tests can compare tabLabels() with a list of one
  // entry; another kind registered here would break those comparisons.
  InvoiceLedgerTest() {
    installInvoiceRoutes(backend, demo);
    beforeView = [](ProviderContainer& c) { registerInvoiceLedgerKind(c.read(customerLedgerProvider)); };
  }
  LedgerDocumentPage* invoiceTab() const { return tab<LedgerDocumentPage>(QStringLiteral("invoices")); }
  std::vector<RecordedRequest> invoiceGets() const { return backend.requestsTo("GET", "/api/v1/invoices"); }
};

TEST_F(InvoiceLedgerTest, ACustomerSeesTheirInvoicesNarrowedOnTheBackEnd) {
  ASSERT_TRUE(openCustomer(kNimal));
  ASSERT_TRUE(testui::waitUntil([&] { return detail()->tabLabels() == QStringList{"Invoices (4)"}; }));
  bool narrowed = false;
  // One request carrying the customer's id is enough to pass, since the loop ORs the matches and
  // does not ask it of every request.
  for (const RecordedRequest& r : invoiceGets()) narrowed |= r.param("customerId") == kNimal;
  EXPECT_TRUE(narrowed);
  LedgerDocumentPage* page = invoiceTab();
  ASSERT_NE(page, nullptr);
  // The order counts as well as the ids: the lists are compared position by position, so
  // inv-demo-10 must come ahead of inv-demo-5.
  const QStringList all{"inv-demo-10", "inv-demo-5", "inv-demo-2", "inv-demo-1"};
  EXPECT_EQ(page->shownIds(), all);
  shot(QStringLiteral("invoice_ledger_wide_light"));

  // Part-paid invoices show under "All" only.
  QTest::mouseClick(chip(page, QStringLiteral("Paid")), Qt::LeftButton);
  EXPECT_EQ(page->shownIds(), QStringList{"inv-demo-1"});
  QTest::mouseClick(chip(page, QStringLiteral("Unpaid")), Qt::LeftButton);
  // Of the four rows, inv-demo-10 and inv-demo-2 have now shown under neither chip.
  EXPECT_EQ(page->shownIds(), QStringList{"inv-demo-5"});
  // Going back to "All" matters for the search below, which expects inv-demo-10 and inv-demo-1,
  // neither of which shows under "Unpaid".
  QTest::mouseClick(chip(page, QStringLiteral("All")), Qt::LeftButton);

  // A line's title finds its invoices.
  QLineEdit* field = page->searchBar()->lineEdit();
  field->setFocus();
  QTest::keyClicks(field, QStringLiteral("lentils"));
  ASSERT_TRUE(testui::waitUntil([&] { return page->shownIds() == QStringList({"inv-demo-10", "inv-demo-1"}); }));
  field->clear();
}

// Kumari Silva's page agrees with the invoice list: her deactivated INV-0008
// reads "VOID", under no payment chip, and her figures are those of her one
// active invoice, INV-0003 (worked out by the back end from its invoices).
TEST_F(InvoiceLedgerTest, AVoidInvoiceReadsVoidAndTheFiguresAreThoseOfTheActiveInvoices) {
  ASSERT_TRUE(openCustomer(QStringLiteral("cust-demo-2")));
  ASSERT_TRUE(testui::waitUntil([&] { return detail()->tabLabels() == QStringList{"Invoices (2)"}; }));
  LedgerDocumentPage* page = invoiceTab();
  ASSERT_NE(page, nullptr);
  EXPECT_EQ(page->shownIds(), QStringList({"inv-demo-8", "inv-demo-3"}));
  // The rows are copied before a chip is clicked, so rows.at(1) can still be read further down,
  // after "Unpaid" has emptied the page.
  const QList<LedgerEntry> rows = page->shownEntries();
  EXPECT_EQ(rows.at(0).pillText, QStringLiteral("VOID"));
  EXPECT_EQ(rows.at(1).pillText, QStringLiteral("PAID"));
  QTest::mouseClick(chip(page, QStringLiteral("Unpaid")), Qt::LeftButton);
  EXPECT_TRUE(page->shownIds().isEmpty());
  QTest::mouseClick(chip(page, QStringLiteral("All")), Qt::LeftButton);

  // A missing amount becomes 0 and fails the next check, so the figures are not compared with an
  // empty sum.
  const double paid = rows.at(1).amount.value_or(0);
  EXPECT_GT(paid, 0);
  QStringList figures;
  for (const CustomerMetricCard& card : detail()->metricsConsole()->cards()) figures << card.value;
  // The English locale fixes the separators whatever the machine's own locale: 1234.5 becomes
  // "Rs.1,234.50". The paid invoice's amount is expected on the first two cards, and the third
  // reads zero because nothing is left to pay.
  const QString total = QStringLiteral("Rs.") + QLocale(QLocale::English).toString(paid, 'f', 2);
  EXPECT_EQ(figures, QStringList({total, total, QStringLiteral("Rs.0.00")}));
}

TEST_F(InvoiceLedgerTest, ScreenshotsAcrossThemesAndWidths) {
  for (const bool dark : {false, true}) {
    for (const int width : {1440, 500}) {
      ASSERT_TRUE(openCustomer(kNimal, width, dark));
      // The tab may not exist yet while the page is opening, so the pointer is tested before its
      // rows are read.
      ASSERT_TRUE(testui::waitUntil([&] { return invoiceTab() && invoiceTab()->shownIds().size() == 4; }));
      // The width and theme go into the name, such as invoice_ledger_500_dark, so the four
      // pictures do not overwrite one another.
      shot(QStringLiteral("invoice_ledger_%1_%2").arg(width).arg(dark ? "dark" : "light"));
    }
  }
  // A customer without invoices: the tab shows its empty text.
  ASSERT_TRUE(openCustomer(QStringLiteral("cust-demo-20")));
  ASSERT_TRUE(testui::waitUntil(
      [&] { return invoiceTab() && invoiceTab()->emptyText() == QLatin1String("No Invoices issued yet"); }));
  shot(QStringLiteral("invoice_ledger_empty"));
}

TEST_F(InvoiceLedgerTest, StartUpBindsTheBuiltKindsInTheirOrder) {
  // The container is built from the application's own root bindings and not from the fixture's
  // hook, so a kind left out of the start-up wiring, or bound in another order, fails here.
  ProviderContainer c(rootBindings());
  const auto kinds = c.read(customerLedgerProvider).make(c);
  // The size check stops the test on a mismatch, because the indexes below would otherwise read
  // past the end.
  ASSERT_EQ(kinds.size(), 5u);
  EXPECT_EQ(kinds[0]->spec().key, "invoices");
  EXPECT_EQ(kinds[0]->spec().detailRoute, "/invoices/");
  EXPECT_EQ(kinds[1]->spec().key, "quotations");
  EXPECT_EQ(kinds[1]->spec().detailRoute, "/quotations/");
  EXPECT_EQ(kinds[2]->spec().key, "repairs");
  EXPECT_EQ(kinds[2]->spec().detailRoute, "/repairs/");
  EXPECT_EQ(kinds[3]->spec().key, "appointments");
  EXPECT_EQ(kinds[3]->spec().detailRoute, "/appointments/");
  EXPECT_EQ(kinds[4]->spec().key, "bookings");
  EXPECT_EQ(kinds[4]->spec().detailRoute, "/bookings/detail/");
}

}  // namespace
