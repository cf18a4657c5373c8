// The finance hub on "/analytics" as the running app shows it, against the demo
// back end: which tabs a user gets, what the hub loads and when, the filter bar
// and its customer picker, the employee banner and the report sheet.

#include "features/analytics/presentation/providers/pl_overview_provider.h"
#include "features/analytics/presentation/screens/analytics_screen.h"
#include "features/analytics/presentation/widgets/analytics_filter_bar.h"
#include "features/analytics/presentation/widgets/customer_picker_dialog.h"
#include "features/analytics/presentation/widgets/financial_report_sheet.h"
#include "features/analytics/presentation/widgets/pl/pl_kpis_grid.h"
#include "features/analytics/presentation/widgets/pl/pl_net_profit_card.h"
#include "features/analytics/presentation/widgets/pl/pl_tab.h"
#include "features/analytics/presentation/widgets/pl/pl_trend_chart.h"
#include "features/business/presentation/providers/business_provider.h"
#include "features/customers/presentation/providers/customer_provider.h"
#include "features/dashboard/presentation/providers/dashboard_provider.h"

#include "core/providers/clock_provider.h"
#include "core/providers/plugin_registry_provider.h"
#include "core/services/time_sync_service.h"
#include "core/utils/app_temp_files.h"
#include "core/utils/app_toast.h"
#include "core/widgets/app_button.h"
#include "core/widgets/app_date_range_chip.h"
#include "core/widgets/app_dropdown_trigger_chip.h"
#include "core/widgets/app_filter_chip.h"
#include "core/widgets/app_search_bar.h"
#include "core/widgets/async_view.h"
#include "core/widgets/overlay_host.h"
#include "core/widgets/toast_card.h"
#include "session/providers/feature_gates.h"
#include "shared/widgets/charts/chart_frame.h"
#include "support/fake_plugins.h"
#include "support/manual_clock.h"
#include "support/reply_gate.h"
#include "support/shell_screen_test.h"
#include "support/test_auth.h"

#include <QFile>
#include <QFileInfo>
#include <QLabel>
#include <QLineEdit>
#include <QListView>
#include <QPushButton>
#include <QTabBar>

namespace {

using namespace std::chrono_literals;

// Runs the hub in the app shell with the demo routes, a hand-driven clock and fake plugins. A test
// changes the session, the overrides or the replies first and then calls start(), since the hub
// sends its first report request as soon as it opens.
class AnalyticsHubTest : public testscope::ShellScreenTest {
 protected:
  AnalyticsHubTest() {
    serveDemo();
    installLocationRoutes(backend, demo);
    installCustomerRoutes(backend, demo);
    installInvoiceRoutes(backend, demo);
    installQuotationRoutes(backend, demo);
    installDrawerRoutes(backend, demo);
    installCashAccountRoutes(backend, demo);
    installDashboardRoutes(backend, demo);
    installAnalyticsRoutes(backend, demo);
    // Delays such as the search pause and the wait before sharing run on this clock, so a test
    // moves them along with advance() instead of sleeping.
    clock = std::make_shared<ManualClock>();
    beforeView = [this](ProviderContainer& c) {
      // Blocks until the cached business is loaded, so the view starts with it in place.
      QCoro::waitFor(c.read(businessProvider).loadCachedBusiness(session.user->businessId));
      PluginRegistry& registry = c.read(pluginRegistryProvider);
      // The fakes take the place of printing and sharing and record each job, which the report
      // sheet tests read back.
      registry.add(PrintingApi::kRegistrarName, printing);
      registry.add(SharingApi::kRegistrarName, sharing);
    };
  }

  // May be called several times in one test, each call opening the given location anew; the routes
  // scripted on the back end stay in force between calls.
  void start(const QString& location = QStringLiteral("/analytics"), int width = 1440, int height = 900,
             bool dark = false) {
    // The profit-and-loss tests see the hub without its analytics pages.
    if (!hubPages && !pagesLeftOut) {
      // Added once only: the flag stops a second start() from pushing the same override again.
      extraOverrides.push_back(analyticsHubPagesProvider.overrideWithValue(std::make_shared<AnalyticsHubPages>()));
      pagesLeftOut = true;
    }
    open(location, QSize(width, height), dark);
    // A window first shown narrow gets the shell's narrow form on its next resize.
    root->resize(width, height);
    settle();
  }
  // Null when the page on show is not the hub; plTab() allows for that, the tests that call hub()
  // directly do not.
  AnalyticsScreen* hub() const { return page<AnalyticsScreen>(); }
  PLTab* plTab() const { return hub() ? hub()->plTab() : nullptr; }
  // Content alone is not enough: while new filters load, the old figures stay on show under a
  // veil, so the wait also needs the veil gone.
  bool plShown() {
    return testui::waitUntil(
        [&] { return plTab() && plTab()->bodyState() == QLatin1String("content") && !hub()->isVeiled(); });
  }
  std::vector<RecordedRequest> plGets() const { return gets("/api/v1/dashboard/pl-overview"); }
  // Gives an empty string before the first request, so it can be used inside a waiting condition
  // without touching an empty list.
  std::string lastPlQuery() const { return plGets().empty() ? std::string() : plGets().back().query; }
  // The cast holds because the constructor put a ManualClock there; a test that swaps in another
  // clock must not call this.
  ManualClock& manualClock() const { return static_cast<ManualClock&>(*clock); }
  TestAuth& auth() const { return static_cast<TestAuth&>(container->read(authProvider)); }
  // The report the back end answers, held behind `gate` when one is set.
  void serveReport(const QJsonObject& data, std::shared_ptr<ReplyGate> gate = nullptr) {
    // The report and the gate are captured by value, since the handler is called long after this
    // function has returned.
    backend.on("GET", "/api/v1/dashboard/pl-overview", [data, gate](const RecordedRequest&) {
      ScriptedResponse r = ScriptedResponse::data(data);
      r.gate = gate;
      return r;
    });
  }
  template <class T>
  T* shownOverlay() {
    // Left null when the wait runs out, so callers check the pointer before they use it.
    T* found = nullptr;
    testui::waitUntil([&] { return (found = overlay<T>()) != nullptr; });
    return found;
  }

  std::shared_ptr<FakePrinting> printing = std::make_shared<FakePrinting>();
  std::shared_ptr<FakeSharing> sharing = std::make_shared<FakeSharing>();
  // Whether the hub has its analytics pages (the fixture's own or the app's).
  bool hubPages = false;
  bool pagesLeftOut = false;
};

// Covers the plain case: one tab, hence no tab bar, and exactly one report request. The dashboard
// stays unasked because start() has left the analytics pages out.
TEST_F(AnalyticsHubTest, TheOwnerSeesProfitAndLossLoadedOnceForThisWeek) {
  start();
  ASSERT_TRUE(plShown());
  EXPECT_EQ(hub()->outerTabs(), QList<AnalyticsScreen::FinanceTab>{AnalyticsScreen::FinanceTab::businessFinancials});
  EXPECT_EQ(hub()->outerTabBar(), nullptr);
  ASSERT_EQ(plGets().size(), 1u);
  // The expected dates are worked out from the current Sri Lanka day through the hub's own
  // function, so the test holds on whatever day it runs.
  const auto [from, to] =
      AnalyticsScreen::resolvedDates("this_week", std::nullopt, TimeSyncService::instance().nowSriLanka().date());
  EXPECT_EQ(plGets().front().query, ("dateFrom=" + from + "&dateTo=" + to + "&basis=accrual").toStdString());
  EXPECT_TRUE(gets("/api/v1/dashboard").empty());
  shot(QStringLiteral("analytics_hub_wide_light"));
}

}  // namespace

namespace {

// Splits the revenue 60 to 40 between invoices and pos: March's 1100 gives 660 and 440. No dates
// are set, so a month that needs them adds its own, as March does.
QJsonObject trendMonth(const char* month, double revenue, double receipts, double expenses, double productCost,
                       double profit) {
  return QJsonObject{{"month", month},
                     {"revenue", revenue},
                     {"receipts", receipts},
                     {"expenses", expenses},
                     {"productCost", productCost},
                     {"profit", profit},
                     {"invoiceRevenue", revenue * 0.6},
                     {"posRevenue", revenue * 0.4}};
}

// Six months: quiet, a month of cost only (Jan), then a loss and a recovery.
QJsonObject scriptedReport() {
  // The bounds are UTC instants. Sri Lanka is five and a half hours ahead, so 18:30 on 28 February
  // is midnight of 1 March there, and the end falls in the last moment of 31 March.
  QJsonObject march = trendMonth("Mar", 1100, 700, 500, 0, 50);
  march.insert("startDate", "2025-02-28T18:30:00.000Z");
  march.insert("endDate", "2025-03-31T18:29:59.999Z");
  // The summary differs from March on purpose, 1900 against 1100 in revenue and -50 against 50 in
  // profit, so a check can tell which of the two a card is showing.
  return QJsonObject{
      {"startDate", "2025-03-10"},
      {"endDate", "2025-03-16"},
      {"summary", QJsonObject{{"totalRevenue", 1900},
                              {"totalReceived", 1300},
                              {"totalOutstanding", 600},
                              {"totalExpenses", 500},
                              {"netProfit", -50},
                              {"profitMargin", -2.6}}},
      {"monthlyTrend",
       QJsonArray{trendMonth("Oct", 0, 0, 0, 0, 0), trendMonth("Nov", 0, 0, 0, 0, 0), trendMonth("Dec", 0, 0, 0, 0, 0),
                  trendMonth("Jan", 0, 0, 0, 300, -300), trendMonth("Feb", 800, 600, 0, 900, -100), march}}};
}

// Walks one report through the cards, the month highlight, the trend chart's own selection, the
// change of basis and the link to the documents. The steps build on each other, so their order
// matters.
TEST_F(AnalyticsHubTest, TheCardsFollowTheReportThePickedMonthAndTheBasis) {
  // Scripted before start(), because the hub's first request already has to get this report.
  serveReport(scriptedReport());
  start();
  ASSERT_TRUE(plShown());
  PLKPIsGrid* kpis = plTab()->keyFigures();
  PLNetProfitCard* net = plTab()->netProfitCard();
  PLTrendChart* trend = plTab()->trendChart();
  // February to March: revenue goes from 800 to 1100, and 300 / 800 is 37.5%.
  EXPECT_EQ(kpis->shown(0).change, QString::fromUtf8("\u2191 37.5%"));
  EXPECT_EQ(kpis->shown(0).changeColor, QColor(0x10, 0xB9, 0x81));
  EXPECT_EQ(kpis->shown(2).change, QString::fromUtf8("\u2191 100%"));
  // This rise is red while the one on the first card is green, so the colour depends on the figure
  // and not on the arrow alone.
  EXPECT_EQ(kpis->shown(2).changeColor, QColor(0xEF, 0x44, 0x44));
  EXPECT_EQ(kpis->columns(), 4);
  // A recovery from a loss reads as a rise, in green.
  EXPECT_EQ(net->badgeText(), QString::fromUtf8("\u2191 150.0% vs last 7 days"));
  // From -100 in February to 50 in March is a gain of 150, measured against the size of the loss,
  // 100, which makes 150%. Dividing by -100 itself would have turned the rise into a fall.
  EXPECT_EQ(net->badgeColor(), QColor(0x10, 0xB9, 0x81));
  // The amount is the summary's -50, although the badge beside it compares the last two months.
  EXPECT_EQ(net->amountText(), "-Rs. 50.00");
  EXPECT_EQ(trend->title(), "THIS WEEK FINANCIAL TREND");
  // Index 5 is March, the last of the six months counted from 0: with nothing picked the chart
  // details the latest month.
  EXPECT_EQ(plTab()->selectedTrendMonth(), 5);
  EXPECT_EQ(trend->detailHeader(), "DETAILS FOR MAR");

  // Pointing at the band's last month shows March on both cards.
  net->hoverAt(net->width() - 1);
  EXPECT_EQ(plTab()->highlightedMonth(), 5);
  EXPECT_EQ(kpis->shown(0).title, QString::fromUtf8("REVENUE \u2014 MAR"));
  // March's own 1100 replaces the summary's 1900 while the month is highlighted.
  EXPECT_EQ(kpis->shown(0).amount, "Rs. 1,100.00");
  // With a month picked the comparison goes away, on this card as on the profit card's badge.
  EXPECT_TRUE(kpis->shown(0).change.isEmpty());
  EXPECT_EQ(net->title(), QString::fromUtf8("NET PROFIT / LOSS \u2014 Mar"));
  EXPECT_TRUE(net->badgeText().isEmpty());
  shot(QStringLiteral("analytics_pl_picked_month"));
  // A point ten pixels from the left edge picks no month, so the highlight is cleared and not
  // moved to October.
  net->hoverAt(10);
  EXPECT_EQ(plTab()->highlightedMonth(), std::nullopt);
  net->setFocus();
  // With nothing highlighted the first Left starts at the latest month, 5; the second steps back
  // to 4.
  QTest::keyClick(net, Qt::Key_Left);
  EXPECT_EQ(plTab()->highlightedMonth(), 5);
  QTest::keyClick(net, Qt::Key_Left);
  EXPECT_EQ(plTab()->highlightedMonth(), 4);
  QTest::keyClick(net, Qt::Key_Escape);
  EXPECT_EQ(plTab()->highlightedMonth(), std::nullopt);

  // January: no revenue, 300 of cost.
  trend->chart()->setFocus();
  // The chart's selection is separate from the highlight above: it has stayed at 5 throughout, so
  // two steps left lead to 3, January.
  QTest::keyClick(trend->chart(), Qt::Key_Left);
  QTest::keyClick(trend->chart(), Qt::Key_Left);
  EXPECT_EQ(plTab()->selectedTrendMonth(), 3);
  QMap<QString, QString> rows;
  for (const PLTrendChart::DetailRow& r : trend->detailRows()) rows[r.label] = r.amount;
  // The cost row carries its minus after the currency, the profit row before it; the checks hold
  // both forms exactly.
  EXPECT_EQ(rows.value("Total Product Cost"), "Rs. -300.00");
  EXPECT_EQ(rows.value("Net Profit / Loss"), "-Rs. 300.00");
  // With no revenue there is nothing to divide the loss by, so the margin reads 0.0%.
  EXPECT_EQ(rows.value("Estimated Margin"), "0.0%");

  // The same filters again ask nothing.
  const size_t asked = plGets().size();
  // Both ways to trigger a load are tried with unchanged filters: handing over the same inputs and
  // asking for a fetch outright.
  plTab()->setInputs(hub()->inputs());
  plTab()->fetchPLData();
  EXPECT_EQ(plGets().size(), asked);

  // Cash shows at once; the accrual figures stay until the cash reply.
  auto gate = ReplyGate::make();
  QJsonObject cash = scriptedReport();
  // insert() replaces the whole summary, so of its figures the cash report has only the revenue of
  // 1300.
  cash.insert("summary", QJsonObject{{"totalRevenue", 1300}});
  serveReport(cash, gate);
  QTest::mouseClick(plTab()->basisButton("cash"), Qt::LeftButton);
  EXPECT_TRUE(plTab()->basisButton("cash")->isChecked());
  // Once the request is held at the gate the checks below see the time between the click and the
  // reply, however fast the machine is.
  ASSERT_TRUE(testui::waitUntil([&] { return gate->held() == 1; }));
  EXPECT_NE(lastPlQuery().find("basis=cash"), std::string::npos);
  // Still the accrual figure: the button changes at once, the cards only with the reply.
  EXPECT_EQ(kpis->shown(0).amount, "Rs. 1,900.00");
  EXPECT_TRUE(hub()->isVeiled());
  // A second click on the basis already asked for sends nothing, even though its reply is still
  // outstanding; one request in all follows the switch.
  QTest::mouseClick(plTab()->basisButton("cash"), Qt::LeftButton);
  EXPECT_EQ(plGets().size(), asked + 1);
  gate->open();
  ASSERT_TRUE(testui::waitUntil([&] { return kpis->shown(0).amount == QLatin1String("Rs. 1,300.00"); }));

  // A detail row leads to the list behind it, for the column's Sri Lanka days.
  trend->chart()->setFocus();
  // End returns the selection to March, the one month of the script with dates of its own for the
  // link.
  QTest::keyClick(trend->chart(), Qt::Key_End);
  ASSERT_EQ(plTab()->selectedTrendMonth(), 5);
  QTest::mouseClick(trend->detailButton("Invoice Revenue"), Qt::LeftButton);
  ASSERT_TRUE(testui::waitUntil([&] { return router->location().startsWith(QLatin1String("/documents")); }));
  // The UTC bounds are turned into Sri Lanka days first; cutting the start off at its date would
  // give 28 February instead of 1 March.
  EXPECT_EQ(router->location(), "/documents?tab=invoices&dateFrom=2025-03-01&dateTo=2025-03-31");
}

// A manager with the financials right alone: the report without a tab bar or
// the export, nothing of the dashboard, and a banner for another employee.
TEST_F(AnalyticsHubTest, AManagerGetsTheReportWithoutTheExport) {
  // The financials right is given and the analytics right refused explicitly; the role is then
  // lowered to manager, as the demo user was built as an owner.
  session = testscope::signedIn(testscope::demoUser(QStringLiteral("business_owner"),
                                                    QJsonObject{{"business_financials", true}, {"analytics", false}}));
  session.user->role = QStringLiteral("manager");
  start();
  ASSERT_TRUE(plShown());
  EXPECT_EQ(hub()->outerTabBar(), nullptr);
  EXPECT_EQ(plGets().size(), 1u);
  EXPECT_TRUE(gets("/api/v1/dashboard").empty());
  // The tab has no export button at all for this user, so the pointer is null, not a disabled
  // button.
  EXPECT_EQ(plTab()->exportButton(), nullptr);
  hub()->chooseEmployee("e1", "Kasun Perera");
  ASSERT_TRUE(testui::waitUntil([&] { return hub()->employeeIndicator() != nullptr; }));
  // For this manager the banner shows a general label although chooseEmployee() was given a name;
  // in the owner's run of the tabs test the name itself appears.
  EXPECT_EQ(hub()->employeeIndicator()->text(), "Filtered by employee: Selected Employee");
  // The banner shows at once; the report's request for the employee is on its way.
  EXPECT_TRUE(testui::waitUntil([&] { return lastPlQuery().find("employeeId=e1") != std::string::npos; }))
      << "last report query: " << lastPlQuery();
}

// The filter bar: "Clear All" only off the default, a customer chosen in the
// picker, the employee banner for the signed-in owner.
TEST_F(AnalyticsHubTest, FiltersPickerAndBanner) {
  start();
  ASSERT_TRUE(plShown());
  // The bar may not be there at the moment the report is, so it is waited for on its own.
  ASSERT_TRUE(testui::waitUntil([&] { return hub()->filterBar() != nullptr; }));
  AnalyticsFilterBar* bar = hub()->filterBar();
  EXPECT_EQ(bar->clearAllButton(), nullptr);
  QTest::mouseClick(bar->periodChip("7_days"), Qt::LeftButton);
  // The first request came from opening the hub, the second from the chip.
  ASSERT_TRUE(testui::waitUntil([&] { return plGets().size() == 2; }));
  const auto [from, to] =
      AnalyticsScreen::resolvedDates("7_days", std::nullopt, TimeSyncService::instance().nowSriLanka().date());
  EXPECT_EQ(lastPlQuery(), ("dateFrom=" + from + "&dateTo=" + to + "&basis=accrual").toStdString());
  // The bar is fetched from the hub again at each step and checked for null, rather than relying
  // on the pointer taken before the filters changed.
  ASSERT_TRUE(testui::waitUntil([&] { return hub()->filterBar() && hub()->filterBar()->clearAllButton(); }));
  QTest::mouseClick(hub()->filterBar()->clearAllButton(), Qt::LeftButton);
  ASSERT_TRUE(testui::waitUntil([&] { return hub()->filterBar() && !hub()->filterBar()->clearAllButton(); }));
  EXPECT_EQ(hub()->selectedPeriod(), "this_week");

  // The picker: two letters do not search, the third does once the pause is over.
  ASSERT_TRUE(testui::waitUntil([&] { return !container->read(customerProvider).state().customers.isEmpty(); }));
  ASSERT_TRUE(testui::waitUntil([&] { return hub()->filterBar() != nullptr; }));
  QTest::mouseClick(hub()->filterBar()->customerChip(), Qt::LeftButton);
  CustomerPickerDialog* picker = shownOverlay<CustomerPickerDialog>();
  ASSERT_NE(picker, nullptr);
  const int all = picker->model()->matchCount();
  QTest::keyClicks(picker->searchBar()->lineEdit(), "ni");
  // The full pause passes and the count still stays put, which shows that the length of the text
  // and not the clock holds the search back.
  manualClock().advance(400ms);
  EXPECT_EQ(picker->model()->matchCount(), all);
  QTest::keyClicks(picker->searchBar()->lineEdit(), "mal@");
  // One millisecond short of the pause nothing has changed; the next one completes the 400 and the
  // list narrows to a single match.
  manualClock().advance(399ms);
  EXPECT_EQ(picker->model()->matchCount(), all);
  manualClock().advance(1ms);
  ASSERT_EQ(picker->model()->matchCount(), 1);
  shot(QStringLiteral("analytics_customer_picker"));
  EXPECT_EQ(host->topPanel()->accessibleName(), "Select Customer");
  EXPECT_TRUE(picker->emptyLabel()->isHidden());
  // Down from the field, then Tab to the list and Space picks the row.
  QTest::keyClick(picker->searchBar()->lineEdit(), Qt::Key_Down);
  // Focus is set as Tab would set it; Space then picks the row that Down had moved to.
  picker->list()->setFocus(Qt::TabFocusReason);
  QTest::keyClick(picker->list(), Qt::Key_Space);
  ASSERT_TRUE(testui::waitUntil([&] { return lastPlQuery().find("customerId=cust-demo-1") != std::string::npos; }));
  ASSERT_TRUE(testui::waitUntil([&] { return hub()->filterBar() && hub()->filterBar()->clearAllButton(); }));
  EXPECT_EQ(hub()->filterBar()->customerChip()->text(), "Nimal Perera");
  // Picking a customer also closes the picker, so no overlay is left.
  EXPECT_EQ(host->count(), 0);

  // An id the list does not hold still filters, under "All Customers".
  EXPECT_EQ(
      AnalyticsFilterBar::customerLabel(container->read(customerProvider).state().customers, QStringLiteral("nobody")),
      "All Customers");
  EXPECT_EQ(AnalyticsFilterBar::customLabel("custom", std::make_pair(QDate(2025, 3, 5), QDate(2025, 3, 12))),
            "Mar 5 - Mar 12");
  // Without a range the custom chip falls back to its plain name.
  EXPECT_EQ(AnalyticsFilterBar::customLabel("custom", std::nullopt), "Custom Date");

  // Choosing the signed-in user's own id adds "(You)" to the name.
  hub()->chooseEmployee(session.user->id, "Demo Owner");
  ASSERT_TRUE(testui::waitUntil([&] { return hub()->employeeIndicator() != nullptr; }));
  EXPECT_EQ(hub()->employeeIndicator()->text(), "Filtered by employee: Demo Owner (You)");
  shot(QStringLiteral("analytics_employee_banner"));
  QTest::mouseClick(hub()->employeeIndicator()->clearButton(), Qt::LeftButton);
  ASSERT_TRUE(testui::waitUntil([&] { return hub()->employeeIndicator() == nullptr; }));
}

// Tests the list model by itself first, then the dialog on top of it, with a clock of its own and
// no app around it.
TEST(CustomerPickerModelTest, MatchesNameOrEmailTrimmedAndLowered) {
  CustomerModel ann;
  ann.id = "c1";
  ann.customerName = "Ann";
  CustomerModel mailOnly;
  mailOnly.id = "c2";
  mailOnly.customerName = "Bob";
  mailOnly.email = "ANNE@shop.lk";
  CustomerModel unnamed;
  unnamed.id = "c3";
  CustomerPickerModel model({ann, mailOnly, unnamed}, QStringLiteral("c2"));
  // Three customers plus the "All Customers" row, which stays at row 0 and is not counted by
  // matchCount().
  EXPECT_EQ(model.rowCount(), 4);
  // Trimmed and lowered this is "ann", found in the first customer's name and in the second one's
  // email; the third has neither.
  model.setQuery(" ANN ");
  ASSERT_EQ(model.matchCount(), 2);
  EXPECT_EQ(model.idAt(1), "c1");
  EXPECT_EQ(model.idAt(2), "c2");
  EXPECT_FALSE(model.data(model.index(0), CustomerPickerModel::MarkedRole).toBool());
  // The mark follows the id chosen at construction, c2, which sits at row 2 in the filtered list
  // too.
  EXPECT_TRUE(model.data(model.index(2), CustomerPickerModel::MarkedRole).toBool());
  model.setQuery("");
  // A customer without a name is listed as "Unnamed", and the initial is taken from that word.
  EXPECT_EQ(model.data(model.index(3), CustomerPickerModel::NameRole).toString(), "Unnamed");
  EXPECT_EQ(model.data(model.index(3), CustomerPickerModel::InitialRole).toString(), "U");
  model.setQuery("zzz");
  EXPECT_EQ(model.matchCount(), 0);
  EXPECT_EQ(model.rowCount(), 1);

  // Nothing found: "All Customers" stays above the notice; Return picks it.
  auto clock = std::make_shared<ManualClock>();
  // The outer optional tells whether the callback ran, the inner one which id it got; a null inner
  // value means all customers. A single optional could not tell that choice from no choice.
  std::optional<std::optional<QString>> chosen;
  CustomerPickerOptions options;
  options.customers = {ann, mailOnly};
  options.selectedId = QStringLiteral("c1");
  options.clock = clock;
  options.onSelected = [&chosen](std::optional<QString> id) { chosen = id; };
  CustomerPickerDialog dialog(std::move(options));
  QTest::keyClicks(dialog.searchBar()->lineEdit(), "zzz");
  // Moves past the search pause, after which the typed text takes effect.
  clock->advance(400ms);
  EXPECT_FALSE(dialog.emptyLabel()->isHidden());
  EXPECT_EQ(dialog.emptyLabel()->text(), "No customers found.");
  EXPECT_EQ(dialog.model()->rowCount(), 1);
  QTest::keyClick(dialog.searchBar()->lineEdit(), Qt::Key_Return);
  ASSERT_TRUE(chosen.has_value());
  EXPECT_EQ(*chosen, std::nullopt);
}

}  // namespace

namespace {

// An inner page of the tests: it keeps the inputs it was handed and can narrow
// the hub to an employee, as the employee data tab does.
class RecordingInnerPage : public AnalyticsTabPage {
 public:
  // Keeps only the callback from the context, which is how an inner page reports an employee back
  // to the hub.
  RecordingInnerPage(AnalyticsInnerTab tab, AnalyticsHubPageContext context)
      : m_tab(tab), m_choose(std::move(context.onEmployeeChosen)) {}
  // Adds every set of inputs to a list, so last() is what the hub handed over most recently and an
  // empty list means the page got none.
  void setInputs(const AnalyticsTabInputs& inputs) override { received << inputs; }
  void chooseEmployee(const QString& id) { m_choose(id, QStringLiteral("Kasun Perera")); }
  [[nodiscard]] AnalyticsInnerTab tab() const { return m_tab; }
  QList<AnalyticsTabInputs> received;

 private:
  AnalyticsInnerTab m_tab;
  std::function<void(const QString&, const QString&)> m_choose;
};

// Same hub, but with four recording pages in place of the app's inner pages, so the tests can see
// what the hub passes down and act as a page that calls back.
class AnalyticsHubPagesTest : public AnalyticsHubTest {
 protected:
  AnalyticsHubPagesTest() {
    // Without this, start() would also add its override with no pages, on top of the one below.
    hubPages = true;
    extraOverrides.push_back(analyticsHubPagesProvider.overrideWith([](Ref&) {
      auto pages = std::make_shared<AnalyticsHubPages>();
      pages->make = [](AnalyticsInnerTab tab, const AnalyticsHubPageContext& context) -> AnalyticsTabPage* {
        return new RecordingInnerPage(tab, context);
      };
      return pages;
    }));
  }
  // The cast relies on the factory above making nothing but RecordingInnerPage; the index must be
  // within the inner pages already built.
  RecordingInnerPage* inner(int i) const { return static_cast<RecordingInnerPage*>(hub()->innerPages().at(i)); }
};

// "?tab=financials" opens Profit & Loss; the hub's own tab loads the dashboard
// and the invoices with the filters; its inner tabs switch without loading; an
// employee chosen there narrows the hub and goes back to the first inner tab;
// a grant withdrawn drops its tab after the next frame.
TEST_F(AnalyticsHubPagesTest, TabsFollowTheRouteTheGrantsAndTheInnerPages) {
  // The address names the second tab, so it must open straight away, without loading the dashboard
  // behind the first.
  start(QStringLiteral("/analytics?tab=financials"));
  ASSERT_TRUE(plShown());
  ASSERT_NE(hub()->outerTabBar(), nullptr);
  EXPECT_EQ(hub()->outerTabBar()->accessibleTabName(1), "Profit & Loss");
  EXPECT_EQ(hub()->activeTab(), AnalyticsScreen::FinanceTab::businessFinancials);
  EXPECT_TRUE(gets("/api/v1/dashboard").empty());
  shot(QStringLiteral("analytics_hub_tabs_wide_light"));

  // A real click on the first tab's rectangle, to go through the tab bar as a user would.
  QTest::mouseClick(hub()->outerTabBar(), Qt::LeftButton, {}, hub()->outerTabBar()->tabRect(0).center());
  ASSERT_TRUE(
      testui::waitUntil([&] { return gets("/api/v1/dashboard").size() == 1 && !gets("/api/v1/invoices").empty(); }));
  const RecordedRequest invoices = gets("/api/v1/invoices").back();
  // The dates are compared with the hub's own inputs, not with literals, since they depend on the
  // day of the run.
  EXPECT_EQ(invoices.param("dateFrom"), hub()->inputs().dateFrom);
  EXPECT_EQ(invoices.param("dateTo"), hub()->inputs().dateTo);
  ASSERT_EQ(hub()->innerPages().size(), 4);
  EXPECT_EQ(hub()->innerTabBar()->count(), 4);
  EXPECT_EQ(inner(3)->tab(), AnalyticsInnerTab::employeeData);
  ASSERT_FALSE(inner(0)->received.isEmpty());
  EXPECT_EQ(inner(0)->received.last().periodKey, "this_week");

  // Changing the inner tab leaves the dashboard count at one; only changed filters load again.
  hub()->selectInnerTab(3);
  EXPECT_EQ(hub()->innerIndex(), 3);
  EXPECT_EQ(gets("/api/v1/dashboard").size(), 1u);
  inner(3)->chooseEmployee("e1");
  EXPECT_EQ(hub()->innerIndex(), 0);
  // The same employee goes out under two names: employeeId for the dashboard and createdBy for the
  // invoices.
  ASSERT_TRUE(testui::waitUntil([&] {
    return gets("/api/v1/dashboard").size() == 2 && gets("/api/v1/invoices").back().param("createdBy") == "e1";
  }));
  EXPECT_EQ(gets("/api/v1/dashboard").back().param("employeeId"), "e1");
  EXPECT_EQ(inner(0)->received.last().employeeId, "e1");
  ASSERT_TRUE(testui::waitUntil([&] { return hub()->employeeIndicator() != nullptr; }));
  EXPECT_EQ(hub()->employeeIndicator()->text(), "Filtered by employee: Kasun Perera");

  // The analytics grant goes: its tab leaves after the next frame, the P&L stays.
  AuthState withdrawn = session;
  // Only the analytics right is refused here; the financials right goes unmentioned and its tab
  // stays.
  withdrawn.user->permissions = QJsonObject{{"analytics", false}};
  auth().set(withdrawn);
  // Checked straight after the change, before any events run: both tabs are still there, which
  // shows that the drop is deferred.
  EXPECT_EQ(hub()->outerTabs().size(), 2);
  ASSERT_TRUE(testui::waitUntil([&] { return hub()->outerTabs().size() == 1; }));
  EXPECT_EQ(hub()->outerTabBar(), nullptr);
  EXPECT_EQ(hub()->activeTab(), AnalyticsScreen::FinanceTab::businessFinancials);

  // And without either right: access denied.
  withdrawn.user->permissions = QJsonObject{{"analytics", false}, {"business_financials", false}};
  auth().set(withdrawn);
  // A QPointer turns null if the screen is destroyed, so leaving the page and showing the notice
  // both end the wait, and the texts are read only if the screen is still alive.
  const QPointer<AnalyticsScreen> screen(hub());
  ASSERT_TRUE(testui::waitUntil([&] { return !screen || screen->showsAccessDenied(); }));
  if (screen) {
    QStringList texts;
    for (QLabel* label : screen->findChildren<QLabel*>()) texts << label->text();
    EXPECT_TRUE(texts.contains("Access Denied"));
    EXPECT_TRUE(texts.contains("You do not have permission to view Financial Hub."));
  }
}

}  // namespace

namespace {

// Opens the report sheet directly with chosen filters, on top of the running hub, with today set
// to 7 March 2025 so that the file names are the same on every run.
class ReportSheetTest : public AnalyticsHubTest {
 protected:
  FinancialReportSheet* openSheet(const char* period, const char* from = "", const char* to = "",
                                  const char* basis = "accrual") {
    // An earlier sheet is dismissed and waited out first; otherwise shownOverlay() could return
    // the old sheet instead of the new one.
    if (FinancialReportSheet* open = overlay<FinancialReportSheet>()) OverlayHost::dismiss(open);
    testui::waitUntil([&] { return host->count() == 0; });
    FinancialReportSheetOptions options;
    options.basis = QString::fromLatin1(basis);
    options.period = QString::fromLatin1(period);
    options.dateFrom = QString::fromLatin1(from);
    options.dateTo = QString::fromLatin1(to);
    options.today = [] { return QDate(2025, 3, 7); };
    // Started without being awaited, so the test can go on and work with the sheet while it is
    // open.
    runDetached(FinancialReportSheet::open(hub(), *container, std::move(options)), "test.sheet");
    return shownOverlay<FinancialReportSheet>();
  }
  // Works only for keys that have a chip, as the result is cast and used without a null check.
  static bool selected(FinancialReportSheet* sheet, const char* key) {
    return static_cast<AppFilterChip*>(sheet->chip(QString::fromLatin1(key)))->isSelected();
  }
  std::vector<RecordedRequest> reportGets() const { return gets("/api/v1/dashboard/financial-report"); }
};

// Covers how the tab's period names are turned into the sheet's chips, presets and range, and what
// a print request then sends.
TEST_F(ReportSheetTest, PeriodsFromTheTabAndTheirDates) {
  start();
  ASSERT_TRUE(plShown());
  // This first sheet comes from the tab's own button, so it shows that the tab passes its basis
  // and period on.
  QTest::mouseClick(plTab()->exportButton(), Qt::LeftButton);
  FinancialReportSheet* sheet = shownOverlay<FinancialReportSheet>();
  ASSERT_NE(sheet, nullptr);
  EXPECT_EQ(sheet->basis(), "accrual");
  EXPECT_TRUE(selected(sheet, "this_week"));
  EXPECT_EQ(host->topPanel()->accessibleName(), "Export Financial Report");
  shot(QStringLiteral("analytics_report_sheet_wide_light"));

  // The short name "7d" selects the "7_days" chip.
  EXPECT_TRUE(selected(openSheet("7d"), "7_days"));
  EXPECT_EQ(openSheet("last_90")->datePreset(), "last_90");
  // An unknown period falls back to this month.
  EXPECT_TRUE(selected(openSheet("xyz"), "this_month"));
  sheet = openSheet("custom", "2025-01-05", "2025-01-31");
  EXPECT_EQ(sheet->rangeText(), "Jan 05, 2025 - Jan 31, 2025");
  EXPECT_TRUE(sheet->rangeRow()->isVisible());
  sheet = openSheet("custom", "2025-01-05", "");
  // One date makes no range: the row asks for the dates, and the request below goes out as custom
  // with neither of them.
  EXPECT_EQ(sheet->rangeText(), "Select Dates");
  QTest::mouseClick(sheet->printButton(), Qt::LeftButton);
  ASSERT_TRUE(testui::waitUntil([&] { return printing->jobs.size() == 1; }));
  EXPECT_EQ(reportGets().back().query, "period=custom&basis=accrual");
  // Another chip drops the range.
  sheet = openSheet("custom", "2025-01-05", "2025-01-31");
  QTest::mouseClick(sheet->chip("today"), Qt::LeftButton);
  EXPECT_EQ(sheet->customRange(), std::nullopt);
  EXPECT_FALSE(sheet->rangeRow()->isVisible());
}

// Share: the veil and its steps, the file under today's name (replaced on the
// next share), the share sheet; print: the job's name; failures as toasts.
TEST_F(ReportSheetTest, ShareAndPrintTheServerPdf) {
  auto gate = ReplyGate::make();
  // Chooses the reply: 0 is the PDF, held until the gate opens, 1 a refusal with status 503, and 2
  // JSON where a PDF is expected.
  std::atomic<int> answer{0};
  backend.on("GET", "/api/v1/dashboard/financial-report", [gate, &answer](const RecordedRequest&) {
    if (answer == 1) return ScriptedResponse::message(503, "Server busy");
    if (answer == 2) return ScriptedResponse::data(QJsonObject{});
    ScriptedResponse r;
    r.body = "%PDF-1.4 statement";
    r.contentType = "application/pdf";
    r.gate = gate;
    return r;
  });
  start();
  ASSERT_TRUE(plShown());
  FinancialReportSheet* sheet = openSheet("thisMonth", "2025-03-01", "2025-03-31", "cash");
  ASSERT_NE(sheet, nullptr);
  // The name is made of the basis and today's date with underscores; the period is not in it, so
  // sharing another period on the same day uses the same file name.
  EXPECT_EQ(sheet->fileName(), "Financial_Report_cash_2025_03_07.pdf");
  QTest::mouseClick(sheet->shareButton(), Qt::LeftButton);
  ASSERT_TRUE(testui::waitUntil([&] { return gate->held() == 1; }));
  EXPECT_TRUE(sheet->veil()->isVisible());
  EXPECT_EQ(sheet->progressText(), "Generating professional PDF...");
  // Both actions are locked while one runs, so a second report cannot be started over the first.
  EXPECT_FALSE(sheet->shareButton()->isEnabled());
  EXPECT_FALSE(sheet->printButton()->isEnabled());
  // For a named period the two dates handed to the sheet are not sent.
  EXPECT_EQ(reportGets().back().query, "period=thisMonth&basis=cash");
  shot(QStringLiteral("analytics_report_sheet_busy"));
  gate->open();
  // The clock must not be moved until the timer exists, or the 200 ms would pass before there is
  // anything to fire.
  ASSERT_TRUE(testui::waitUntil([&] { return manualClock().runningTimers() > 0; }));
  EXPECT_EQ(sheet->progressText(), "Preparing document for sharing...");
  manualClock().advance(200ms);
  ASSERT_TRUE(testui::waitUntil([&] { return sharing->shares.size() == 1; }));
  const QString path = QString::fromStdString(sharing->shares.front().paths.front());
  EXPECT_EQ(path, AppTempFiles::filePath("Financial_Report_cash_2025_03_07.pdf"));
  EXPECT_EQ(sharing->shares.front().subject, "Financial Report - This Month");
  ASSERT_TRUE(testui::waitUntil([&] { return !sheet->isBusy(); }));
  EXPECT_TRUE(sheet->shareButton()->isEnabled());
  QFile written(path);
  ASSERT_TRUE(written.open(QIODevice::ReadOnly));
  EXPECT_EQ(written.readAll(), QByteArray("%PDF-1.4 statement"));
  written.close();
  // Cutting the file to 3 bytes makes a leftover visible: the size matches again below only if the
  // second share has written it anew.
  QFile::resize(path, 3);  // the next share writes the file afresh
  // The gate is already open, so this time the reply comes without being held.
  QTest::mouseClick(sheet->shareButton(), Qt::LeftButton);
  ASSERT_TRUE(testui::waitUntil([&] { return manualClock().runningTimers() > 0; }));
  manualClock().advance(200ms);
  ASSERT_TRUE(testui::waitUntil([&] { return sharing->shares.size() == 2; }));
  EXPECT_EQ(QFileInfo(path).size(), QByteArray("%PDF-1.4 statement").size());

  QTest::mouseClick(sheet->printButton(), Qt::LeftButton);
  ASSERT_TRUE(testui::waitUntil([&] { return printing->jobs.size() == 1; }));
  EXPECT_EQ(printing->jobs.front().jobName, "Financial Report - This Month");

  answer = 1;
  QTest::mouseClick(sheet->shareButton(), Qt::LeftButton);
  // Gives an empty text while no toast is up, so the waits below can poll it freely.
  const auto toast = [] { return AppToast::current() ? AppToast::current()->message() : QString(); };
  EXPECT_TRUE(testui::waitUntil([&] { return toast() == QLatin1String("Error generating report: Server busy"); }))
      << toast().toStdString();
  // The buttons are disabled while the sheet is busy, so the next click would have no effect
  // before this.
  ASSERT_TRUE(testui::waitUntil([&] { return !sheet->isBusy(); }));
  // Removing the first toast ensures that the next wait sees the message of the print and not this
  // one.
  AppToast::dismiss();
  answer = 2;
  QTest::mouseClick(sheet->printButton(), Qt::LeftButton);
  EXPECT_TRUE(testui::waitUntil([&] {
    return toast() == QLatin1String("Error generating report: Invalid PDF data received from server");
  })) << toast().toStdString();
  // Neither failure reached the plugins: still two shares and one print job.
  EXPECT_EQ(sharing->shares.size(), 2u);
  EXPECT_EQ(printing->jobs.size(), 1u);
}

}  // namespace

namespace {

// The tab's states as a person sees them: the first frame, loading, a failure
// with its retry, the report; narrow and wide, light and dark.
TEST_F(AnalyticsHubTest, TheTabsStatesNarrowWideLightAndDark) {
  QString firstFrame;
  // A page holding nothing but the tab, with empty inputs. Its state is read right after
  // construction, before any event has run, which is the only moment when "empty" can be seen.
  extraRoutes.push_back(AppRoute("/pl-first-frame", [&firstFrame](const PageContext& c) -> QWidget* {
    auto* tab = new PLTab(c.container, c.router, {});
    firstFrame = tab->bodyState();
    return tab;
  }));
  start(QStringLiteral("/pl-first-frame"), 500, 900);
  EXPECT_EQ(firstFrame, "empty");
  // That tab asks for its own report a frame later: it goes out before the gate
  // below holds the hub's.
  ASSERT_TRUE(testui::waitUntil([&] { return plGets().size() == 1; })) << plGets().size();

  auto gate = ReplyGate::make();
  // From here on replies wait at the gate, so the hub's loading state stays up long enough for the
  // picture.
  serveReport(scriptedReport(), gate);
  start(QStringLiteral("/analytics"), 500, 900);
  // The streamed text is printed only on failure and tells whether the request was missing, held
  // or sent by the other tab.
  ASSERT_TRUE(testui::waitUntil([&] { return gate->held() == 1; }))
      << "held " << gate->held() << ", report requests " << plGets().size() << " ("
      << (plGets().empty() ? std::string() : plGets().front().query) << " | " << lastPlQuery() << "), tab "
      << (plTab() ? plTab()->bodyState().toStdString() : std::string("none"));
  ASSERT_NE(plTab(), nullptr);
  EXPECT_EQ(plTab()->bodyState(), "loading");
  shot(QStringLiteral("analytics_pl_loading_narrow_light"));
  gate->open();
  ASSERT_TRUE(plShown());
  // Two columns at 500 wide, against four at the default width of 1440.
  EXPECT_EQ(plTab()->keyFigures()->columns(), 2);
  shot(QStringLiteral("analytics_pl_content_narrow_light"));
  QTest::mouseClick(plTab()->exportButton(), Qt::LeftButton);
  ASSERT_NE(shownOverlay<FinancialReportSheet>(), nullptr);
  shot(QStringLiteral("analytics_report_sheet_narrow_light"));

  // Read by the handler at each request, so switching it off lets the retry succeed without
  // scripting the route again.
  std::atomic<bool> down{true};
  backend.on("GET", "/api/v1/dashboard/pl-overview", [&down](const RecordedRequest&) {
    if (down) return ScriptedResponse::message(500, QStringLiteral("Report service is down"));
    return ScriptedResponse::data(scriptedReport());
  });
  start(QStringLiteral("/analytics"), 500, 900, true);
  ASSERT_TRUE(testui::waitUntil([&] { return plTab() && plTab()->bodyState() == QLatin1String("error"); }));
  // The error text shown is the server's own message.
  EXPECT_EQ(plTab()->body()->errorLabel()->text(), "Report service is down");
  shot(QStringLiteral("analytics_pl_error_narrow_dark"));
  // Must change before the click, because the retry sends its request with it.
  down = false;
  QTest::mouseClick(plTab()->body()->retryButton(), Qt::LeftButton);
  ASSERT_TRUE(plShown());
  shot(QStringLiteral("analytics_pl_content_narrow_dark"));

  start(QStringLiteral("/analytics"), 1440, 900, true);
  ASSERT_TRUE(plShown());
  shot(QStringLiteral("analytics_hub_wide_dark"));
  QTest::mouseClick(plTab()->exportButton(), Qt::LeftButton);
  FinancialReportSheet* sheet = shownOverlay<FinancialReportSheet>();
  ASSERT_NE(sheet, nullptr);
  shot(QStringLiteral("analytics_report_sheet_wide_dark"));
  OverlayHost::dismiss(sheet);
  // The customer chip lies beneath the sheet, so the overlay has to be gone before the chip can be
  // clicked.
  ASSERT_TRUE(testui::waitUntil([&] { return host->count() == 0 && hub()->filterBar(); }));
  QTest::mouseClick(hub()->filterBar()->customerChip(), Qt::LeftButton);
  ASSERT_NE(shownOverlay<CustomerPickerDialog>(), nullptr);
  shot(QStringLiteral("analytics_customer_picker_wide_dark"));
}

}  // namespace
