// End to end over the real root view and the demo back end: a bill checked out
// at the till is, without a refresh by hand or a restart, the first sale of the
// history when it is next opened and heads home's "Recent POS Bills" when home
// is next shown.

#include "features/dashboard/presentation/providers/dashboard_provider.h"
#include "features/dashboard/presentation/screens/dashboard_screen.h"
#include "features/pos/presentation/providers/pos_history_provider.h"
#include "features/pos/presentation/screens/pos_history_screen.h"
#include "features/pos/presentation/widgets/pos_history_screen/pos_history_list.h"

#include "pos_flow_support.h"
#include "pos_sale_steps.h"

#include <QLabel>
#include <QPushButton>

namespace {

QString dataChangedSnackBarText(QWidget* root) {
  auto* bar = root->findChild<QLabel*>(QStringLiteral("snackBar"));
  return bar ? bar->text() : QString();
}

// The bill numbers of home's recent bills, top first.
QStringList dataChangedRecentBills(DashboardScreen* home) {
  QStringList out;
  auto* card = home ? home->findChild<QWidget*>(QStringLiteral("recentPosSalesCard")) : nullptr;
  if (!card) return out;
  for (QPushButton* row : card->findChildren<QPushButton*>(QStringLiteral("recentSale"))) {
    out << row->accessibleName();
  }
  return out;
}

TEST(DataChangedWalk, ATillSaleIsInTheHistoryAndOnHomeWhenTheyAreNextShown) {
  posflow::DemoPosFlow flow(QStringLiteral("data-changed-walk"), [](DemoStore& demo) {
    demo.seedPosHistory = true;
    demo.business.insert(QStringLiteral("defaultTaxRate"), 0);
  });
  flow.signIn(QStringLiteral("demo@kavori.app"), QStringLiteral("Demo@1234"));
  if (HasFatalFailure()) return;
  DashboardScreen* home = nullptr;
  ASSERT_TRUE(testui::waitUntil(
      [&] {
        home = flow.currentPage<DashboardScreen>();
        return home && !dataChangedRecentBills(home).isEmpty();
      },
      15000));
  const QStringList billsBefore = dataChangedRecentBills(home);

  flow.openPosStartingAShift(QStringLiteral("5000"));
  if (HasFatalFailure()) return;
  posflow::scanAndPayInCash(flow, QStringLiteral("4790002000027"), 450, QStringLiteral("500"));
  if (HasFatalFailure()) return;
  ASSERT_TRUE(testui::waitUntil(
      [&] { return dataChangedSnackBarText(flow.root).contains(QStringLiteral("created successfully")); }, 15000))
      << dataChangedSnackBarText(flow.root).toStdString();
  const QString bill = dataChangedSnackBarText(flow.root).section(QLatin1Char('#'), 1).section(QLatin1Char(' '), 0, 0);
  ASSERT_FALSE(bill.isEmpty());
  ASSERT_FALSE(billsBefore.contains(bill));
  ASSERT_TRUE(flow.at("/pos/main"));

  // The history, opened next, lists the bill first.
  flow.root->router().go(QStringLiteral("/pos/history"));
  PosHistoryScreen* history = nullptr;
  ASSERT_TRUE(testui::waitUntil(
      [&] {
        history = flow.currentPage<PosHistoryScreen>();
        return history && !flow.container->read(posHistoryProvider).isLoadingFirstPage() &&
               !history->listModel()->shownSaleNumbers().isEmpty();
      },
      15000));
  EXPECT_EQ(history->listModel()->shownSaleNumbers().first(), bill);

  // Home, shown next, has it at the top of the recent bills.
  flow.root->router().go(QStringLiteral("/"));
  ASSERT_TRUE(testui::waitUntil(
      [&] {
        home = flow.currentPage<DashboardScreen>();
        return home && dataChangedRecentBills(home).value(0) == bill;
      },
      15000))
      << dataChangedRecentBills(home).join(',').toStdString();
  testui::saveScreenshot(flow.root, QStringLiteral("walk_home_after_till_sale"));
}

}  // namespace
