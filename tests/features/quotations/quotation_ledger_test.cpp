// The customer page's quotation tab over the real quotation list holder and the
// demo back end: the list narrowed to the customer on the back end, the rows
// with their expiry line and status pill, the status chips and the search.

#include "features/customers/customer_ledger_fixture.h"
#include "features/customers/presentation/providers/customer_ledger_provider.h"
#include "features/customers/presentation/screens/customer_detail_screen.h"
#include "features/invoices/presentation/providers/invoice_ledger_kind.h"
#include "features/quotations/presentation/providers/quotation_ledger_kind.h"

#include "core/widgets/app_filter_chip.h"
#include "core/widgets/app_search_bar.h"
#include "shared/widgets/ledger_document_page.h"

#include <QLineEdit>
#include <QTabBar>

namespace {

using namespace customerstest;

class QuotationLedgerTest : public CustomerLedgerScreenTest {
 protected:
  QuotationLedgerTest() {
    installInvoiceRoutes(backend, demo);
    installQuotationRoutes(backend, demo);
    beforeView = [](ProviderContainer& c) {
      registerInvoiceLedgerKind(c.read(customerLedgerProvider));
      registerQuotationLedgerKind(c.read(customerLedgerProvider));
    };
  }
  LedgerDocumentPage* quotationTab() const { return tab<LedgerDocumentPage>(QStringLiteral("quotations")); }
};

TEST_F(QuotationLedgerTest, ACustomerSeesTheirQuotationsNarrowedOnTheBackEnd) {
  // Kumari Silva: a sent quotation and a deactivated sent one.
  ASSERT_TRUE(openCustomer(QStringLiteral("cust-demo-2")));
  ASSERT_TRUE(testui::waitUntil([&] {
    return detail()->tabLabels() == QStringList({"Invoices (2)", "Quotations (2)"});
  }));
  bool narrowed = false;
  for (const RecordedRequest& r : backend.requestsTo("GET", "/api/v1/quotations"))
    narrowed |= r.param("customerId") == "cust-demo-2";
  EXPECT_TRUE(narrowed);
  detail()->tabBar()->setCurrentIndex(static_cast<int>(detail()->tabKeys().indexOf(QStringLiteral("quotations"))));
  ASSERT_TRUE(testui::waitUntil([&] { return detail()->activeKey() == QLatin1String("quotations"); }));
  LedgerDocumentPage* page = quotationTab();
  ASSERT_NE(page, nullptr);
  EXPECT_EQ(page->shownIds(), QStringList({"qt-demo-6", "qt-demo-2"}));
  shot(QStringLiteral("quotation_ledger_wide_light"));

  QTest::mouseClick(chip(page, QStringLiteral("Drafts")), Qt::LeftButton);
  EXPECT_TRUE(page->shownIds().isEmpty());
  EXPECT_EQ(page->emptyText(), "No matching quotations found");
  QTest::mouseClick(chip(page, QStringLiteral("All")), Qt::LeftButton);
  QLineEdit* field = page->searchBar()->lineEdit();
  field->setFocus();
  QTest::keyClicks(field, QStringLiteral("hamper"));
  ASSERT_TRUE(testui::waitUntil([&] { return page->shownIds() == QStringList{"qt-demo-6"}; }));
}

}  // namespace
