// End to end through the real root view and the demo back end, as a new user
// would go: the demo owner opens "Finance" from the menu, goes to "Profit &
// Loss" and sees this week's profit and loss, switches to the cash basis, narrows the figures to one
// customer in the picker, follows a trend column's "Invoice Revenue" to the
// invoices of those days, comes back and shares the statement's PDF.

#include "features/analytics/presentation/screens/analytics_screen.h"
#include "features/analytics/presentation/widgets/analytics_filter_bar.h"
#include "features/analytics/presentation/widgets/customer_picker_dialog.h"
#include "features/analytics/presentation/widgets/financial_report_sheet.h"
#include "features/analytics/presentation/widgets/pl/pl_tab.h"
#include "features/analytics/presentation/widgets/pl/pl_trend_chart.h"
#include "features/documents/presentation/screens/documents_screen.h"

#include "core/services/time_sync_service.h"
#include "core/widgets/app_dropdown_trigger_chip.h"
#include "core/widgets/app_search_bar.h"
#include "pos_flow_support.h"
#include "shared/widgets/charts/chart_frame.h"
#include "shared/widgets/charts/grouped_columns_view.h"
#include "support/fake_plugins.h"

#include <QLineEdit>
#include <QListView>
#include <QProcess>
#include <QPushButton>
#include <QTabBar>

namespace {

// Gives the query of the newest profit and loss request, or an empty string when none has been
// sent. The waits below can so search it with find() on every poll without touching the back of an
// empty list.
std::string financeWalkPlQuery(posflow::DemoPosFlow& flow) {
  const auto gets = flow.backend.requestsTo("GET", "/api/v1/dashboard/pl-overview");
  return gets.empty() ? std::string() : gets.back().query;
}

TEST(FinanceWalkTest, TheOwnerReadsFiltersFollowsAndSharesTheProfitAndLoss) {
  auto sharing = std::make_shared<FakeSharing>();
  auto registry = std::make_shared<PluginRegistry>();
  // The fake has to be in the registry, and the registry in the overrides, before the flow is
  // built, because the overrides are handed over in its constructor. The test keeps its own
  // pointer to the fake to read what was shared at the end.
  registry->add(SharingApi::kRegistrarName, sharing);
  std::vector<Override> extra;
  extra.push_back(pluginRegistryProvider.overrideWithValue(registry));
  posflow::DemoPosFlow flow(QStringLiteral("finance-walk"), {}, std::move(extra));
  installLocationRoutes(flow.backend, flow.demo);
  installInvoiceRoutes(flow.backend, flow.demo);
  installQuotationRoutes(flow.backend, flow.demo);
  installAnalyticsRoutes(flow.backend, flow.demo);
  flow.root->resize(1440, 900);
  flow.signIn(QStringLiteral("demo@kavori.app"), QStringLiteral("Demo@1234"));
  // A fatal assertion inside a helper ends just that helper, so the test has to look for one
  // itself before it goes on with nobody signed in.
  if (::testing::Test::HasFatalFailure()) return;

  ASSERT_TRUE(testui::waitUntil([&] { return posflow::entryNamed(flow, QStringLiteral("Finance")) != nullptr; }));
  QTest::mouseClick(posflow::entryNamed(flow, QStringLiteral("Finance")), Qt::LeftButton);
  ASSERT_TRUE(flow.at("/analytics"));
  AnalyticsScreen* hub = nullptr;
  // The hub opens on its analytics tab: the walk goes to "Profit & Loss".
  const auto toProfitAndLoss = [&] {
    // The page is looked up again on each poll, and the result is left in hub for the steps that
    // follow. The lambda answers with a bool because ASSERT macros need a function that returns
    // void; its callers do the asserting.
    if (!testui::waitUntil([&] {
          hub = flow.currentPage<AnalyticsScreen>();
          return hub && hub->outerTabBar();
        })) {
      return false;
    }
    // Tab 1 is the second tab. The click is delivered before mouseClick returns, so the active tab
    // can be read straight after it.
    QTest::mouseClick(hub->outerTabBar(), Qt::LeftButton, {}, hub->outerTabBar()->tabRect(1).center());
    return hub->activeTab() == AnalyticsScreen::FinanceTab::businessFinancials;
  };
  ASSERT_TRUE(toProfitAndLoss());
  // True once the statement is drawn and no veil lies over it. The old figures can satisfy this
  // too, so after a change of filter the test first waits for the new query and then for this.
  const auto shown = [&] {
    hub = flow.currentPage<AnalyticsScreen>();
    return hub && hub->plTab() && hub->plTab()->bodyState() == QLatin1String("content") && !hub->isVeiled();
  };
  ASSERT_TRUE(testui::waitUntil(shown, 15000));
  EXPECT_FALSE(flow.backend.requestsTo("GET", "/api/v1/customers").empty());
  EXPECT_FALSE(flow.backend.requestsTo("GET", "/api/v1/employees").empty());
  // The expected dates come from the screen's own resolver and the Sri Lankan date, so the test
  // holds on any day and in any time zone of the machine.
  const auto [from, to] = AnalyticsScreen::resolvedDates(QStringLiteral("this_week"), std::nullopt,
                                                         TimeSyncService::instance().nowSriLanka().date());
  // Comparing the whole query also fixes the accrual basis as the starting one and shows that no
  // customer is sent yet.
  EXPECT_EQ(financeWalkPlQuery(flow), ("dateFrom=" + from + "&dateTo=" + to + "&basis=accrual").toStdString());
  testui::saveScreenshot(flow.root, QStringLiteral("finance_walk_hub"));

  QTest::mouseClick(hub->plTab()->basisButton(QStringLiteral("cash")), Qt::LeftButton);
  ASSERT_TRUE(testui::waitUntil([&] { return financeWalkPlQuery(flow).find("basis=cash") != std::string::npos; }));
  ASSERT_TRUE(testui::waitUntil(shown, 15000));

  // The customer picker: the name finds Nimal Perera once the pause is over.
  ASSERT_TRUE(testui::waitUntil([&] { return hub->filterBar() != nullptr; }));
  QTest::mouseClick(hub->filterBar()->customerChip(), Qt::LeftButton);
  CustomerPickerDialog* picker = nullptr;
  // The cast gives null while something else, or nothing, is on top, so picker is set just when
  // the dialog is really there.
  ASSERT_TRUE(testui::waitUntil([&] {
    OverlayHost* host = OverlayHost::of(flow.root);
    return (picker = host ? dynamic_cast<CustomerPickerDialog*>(host->topContent()) : nullptr) != nullptr;
  }));
  QTest::keyClicks(picker->searchBar()->lineEdit(), QStringLiteral("Nimal Perera"));
  // Clicking before the list has narrowed to one match could pick another customer.
  ASSERT_TRUE(testui::waitUntil([&] { return picker->model()->matchCount() == 1; }));
  // The single match is at row 1, as matchCount() leaves out the row above it. visualRect()
  // answers in viewport coordinates, which is why the click goes to the viewport.
  const QRect row = picker->list()->visualRect(picker->model()->index(1));
  QTest::mouseClick(picker->list()->viewport(), Qt::LeftButton, {}, row.center());
  ASSERT_TRUE(
      testui::waitUntil([&] { return financeWalkPlQuery(flow).find("customerId=cust-demo-1") != std::string::npos; }));
  ASSERT_TRUE(testui::waitUntil(shown, 15000));

  // A trend column, then its "Invoice Revenue": the invoices of that month's days.
  PLTrendChart* trend = hub->plTab()->trendChart();
  ChartFrame* columns = trend->chart();
  // Keeps the left sixth of the chart: at a width of 600 the right edge moves in by 500, leaving 0
  // to 100, and the click lands at x = 50, in the column with index 0.
  const QRectF first = QRectF(columns->rect()).adjusted(0, 0, -columns->width() * 5.0 / 6.0, 0);
  QTest::mouseClick(columns, Qt::LeftButton, {}, first.center().toPoint());
  ASSERT_TRUE(testui::waitUntil([&] { return hub->plTab()->selectedTrendMonth() == 0; }));
  QPushButton* invoices = nullptr;
  ASSERT_TRUE(testui::waitUntil([&] { return (invoices = trend->detailButton(QStringLiteral("Invoice Revenue"))); }));
  QTest::mouseClick(invoices, Qt::LeftButton);
  ASSERT_TRUE(
      testui::waitUntil([&] { return flow.root->router().location().startsWith(QLatin1String("/documents")); }));
  const QString link = flow.root->router().location();
  EXPECT_TRUE(link.startsWith(QLatin1String("/documents?tab=invoices&dateFrom="))) << link.toStdString();
  ASSERT_TRUE(testui::waitUntil([&] { return flow.currentPage<DocumentsScreen>() != nullptr; }));
  // The link alone does not show that the page used its dates, so the newest invoice request must
  // carry a dateFrom as well.
  ASSERT_TRUE(testui::waitUntil([&] {
    const auto gets = flow.backend.requestsTo("GET", "/api/v1/invoices");
    return !gets.empty() && !gets.back().param("dateFrom").isEmpty();
  }));

  // Back on the hub: "Share PDF" writes the statement and offers it.
  flow.root->router().go(QStringLiteral("/analytics"));
  // hub still holds the page from before the trip to the documents, so it has to be found again
  // before its tab is used.
  ASSERT_TRUE(toProfitAndLoss());
  ASSERT_TRUE(testui::waitUntil(shown, 15000));
  ASSERT_NE(hub->plTab()->exportButton(), nullptr);
  QTest::mouseClick(hub->plTab()->exportButton(), Qt::LeftButton);
  FinancialReportSheet* sheet = nullptr;
  ASSERT_TRUE(testui::waitUntil([&] {
    OverlayHost* host = OverlayHost::of(flow.root);
    return (sheet = host ? dynamic_cast<FinancialReportSheet*>(host->topContent()) : nullptr) != nullptr;
  }));
  QTest::mouseClick(sheet->shareButton(), Qt::LeftButton);
  ASSERT_TRUE(testui::waitUntil([&] { return !sharing->shares.empty(); }, 15000));
  const QString path = QString::fromStdString(sharing->shares.front().paths.front());
  EXPECT_TRUE(path.endsWith(QLatin1String(".pdf")));
  QProcess text;
  // The dash makes pdftotext write to standard output. The tool must be on the path: if it cannot
  // start, waitForFinished() returns false and the test fails here.
  text.start(QStringLiteral("pdftotext"), {path, QStringLiteral("-")});
  ASSERT_TRUE(text.waitForFinished(30000));
  const QString statement = QString::fromUtf8(text.readAllStandardOutput());
  // Reading the text back shows that the file is a real PDF with the statement in it, which its
  // name alone would not.
  EXPECT_TRUE(statement.contains(QStringLiteral("Profit & Loss Statement"))) << statement.toStdString();
  EXPECT_TRUE(statement.contains(QStringLiteral("Demo Shop")));
}

}  // namespace
