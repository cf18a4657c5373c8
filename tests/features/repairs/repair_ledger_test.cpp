// The customer page's repairs tab over the real repair list holder and the demo
// back end: the list narrowed to the customer on the back end (its payment
// filter turned off too), the rows with their creation line and status pill in
// the tab's colours, the two chip rows, the search over the devices, the repair
// figures, and the narrowing removed again on leaving.

#include "features/customers/customer_ledger_fixture.h"
#include "features/customers/presentation/providers/customer_ledger_provider.h"
#include "features/customers/presentation/widgets/ledger/customer_metrics_console.h"
#include "features/repairs/presentation/providers/repair_ledger_kind.h"
#include "features/repairs/presentation/providers/repair_provider.h"

#include "core/theme/theme_colors.h"
#include "core/theme/theme_tokens.h"
#include "core/utils/currency_utils.h"
#include "core/widgets/app_search_bar.h"

#include <QLineEdit>
#include <QTabBar>

namespace {

using namespace customerstest;

class RepairLedgerTest : public CustomerLedgerScreenTest {
 protected:
  RepairLedgerTest() {
    installRepairRoutes(backend, demo);
    beforeView = [](ProviderContainer& c) { registerRepairLedgerKind(c.read(customerLedgerProvider)); };
  }
  LedgerDocumentPage* repairTab() const { return tab<LedgerDocumentPage>(QStringLiteral("repairs")); }
};

TEST_F(RepairLedgerTest, NimalsThreeJobsNarrowedOnTheBackEndWithTheirFigures) {
  // A payment filter left by the job list goes with the narrowing.
  start(QStringLiteral("/repairs?paymentStatusFilter=paid"));
  ASSERT_TRUE(testui::waitUntil([&] { return gets("/api/v1/repairs").size() == 1u; }));
  EXPECT_EQ(gets("/api/v1/repairs").back().param("paymentStatus"), "paid");
  router->go(QStringLiteral("/customers/cust-demo-1"));
  ASSERT_TRUE(testui::waitUntil([&] { return detail() && detail()->shownBody() == QLatin1String("customer"); }));
  ASSERT_TRUE(testui::waitUntil([&] { return detail()->tabLabels().contains(QStringLiteral("Repairs (3)")); }));
  const RecordedRequest narrowed = gets("/api/v1/repairs").back();
  EXPECT_EQ(narrowed.param("customerId"), "cust-demo-1");
  EXPECT_EQ(narrowed.param("paymentStatus"), "");
  detail()->tabBar()->setCurrentIndex(static_cast<int>(detail()->tabKeys().indexOf(QStringLiteral("repairs"))));
  ASSERT_TRUE(testui::waitUntil([&] { return detail()->activeKey() == QLatin1String("repairs"); }));
  LedgerDocumentPage* page = repairTab();
  ASSERT_NE(page, nullptr);
  EXPECT_EQ(page->shownIds(), (QStringList{"rep-demo-30", "rep-demo-20", "rep-demo-05"}));
  const QList<LedgerEntry> rows = page->filteredEntries();
  EXPECT_EQ(rows.at(0).pillText, "Received");
  EXPECT_EQ(rows.at(1).pillText, "In Progress");
  // The tab's pills read the job status table, as the list and the detail do.
  EXPECT_EQ(rows.at(1).pillColor, Tokens::light().warning);
  EXPECT_EQ(rows.at(2).pillText, "Delivered");
  EXPECT_TRUE(rows.at(0).subtitle.startsWith(QStringLiteral("Created: ")));
  QStringList labels;
  for (AppFilterChip* c : page->chips()) labels << c->text();
  EXPECT_EQ(labels, (QStringList{"All Statuses", "Received", "Diagnosing", "Waiting Parts", "In Progress", "Repaired",
                                 "Returned", "Cancelled", "All Payments", "Paid", "Unpaid"}));
  // The figures: totals, paid and still owed over the three jobs.
  ASSERT_NE(detail()->metricsConsole(), nullptr);
  double total = 0, paidSum = 0;
  for (const LedgerEntry& e : rows) {
    total += e.amount.value_or(0);
    paidSum += e.paidAmount;
  }
  EXPECT_TRUE(detail()->metricsConsole()->cards().at(0).value.contains(CurrencyNumExt::toCurrencyFormat(total)));
  EXPECT_TRUE(detail()->metricsConsole()->cards().at(1).value.contains(CurrencyNumExt::toCurrencyFormat(paidSum)));
  shot(QStringLiteral("repair_ledger_wide_light"));

  // The search reads the devices too; the payment chips filter.
  QLineEdit* field = page->searchBar()->lineEdit();
  field->setFocus();
  QTest::keyClicks(field, QStringLiteral("tab a7"));
  ASSERT_TRUE(testui::waitUntil([&] { return page->shownIds() == QStringList{"rep-demo-20"}; }));
  field->clear();
  ASSERT_TRUE(testui::waitUntil([&] { return page->shownIds().size() == 3; }));
  QTest::mouseClick(chip(page, QStringLiteral("Paid")), Qt::LeftButton);
  EXPECT_EQ(page->shownIds(), QStringList{"rep-demo-05"});

  // Leaving (back from the page pushed over the directory) takes the
  // narrowing off the shared list.
  router->go(QStringLiteral("/customers"));
  push(QStringLiteral("/customers/cust-demo-1"));
  ASSERT_TRUE(testui::waitUntil([&] { return gets("/api/v1/repairs").back().param("customerId") == "cust-demo-1"; }));
  router->pop();
  ASSERT_TRUE(testui::waitUntil([&] {
    // The page tells the lists as it goes (its deferred deletion).
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    return gets("/api/v1/repairs").back().param("customerId").isEmpty();
  }));
}

}  // namespace
