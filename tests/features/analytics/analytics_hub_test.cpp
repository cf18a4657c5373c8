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
#include "core/widgets/app_date_range_chip.h"
#include "core/widgets/app_dropdown_trigger_chip.h"
#include "core/widgets/app_search_bar.h"
#include "core/widgets/async_view.h"
#include "session/providers/feature_gates.h"
#include "shared/widgets/charts/chart_frame.h"
#include "support/fake_plugins.h"
#include "support/manual_clock.h"
#include "support/reply_gate.h"
#include "support/shell_screen_test.h"
#include "support/test_auth.h"

#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QListView>
#include <QPushButton>
#include <QTabBar>

namespace {

using namespace std::chrono_literals;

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
    clock = std::make_shared<ManualClock>();
    beforeView = [this](ProviderContainer& c) {
      QCoro::waitFor(c.read(businessProvider).loadCachedBusiness(session.user->businessId));
      PluginRegistry& registry = c.read(pluginRegistryProvider);
      registry.add(PrintingApi::kRegistrarName, printing);
      registry.add(SharingApi::kRegistrarName, sharing);
    };
  }

  void start(const QString& location = QStringLiteral("/analytics"), int width = 1440, int height = 900,
             bool dark = false) {
    open(location, QSize(width, height), dark);
  }
  AnalyticsScreen* hub() const { return page<AnalyticsScreen>(); }
  PLTab* plTab() const { return hub() ? hub()->plTab() : nullptr; }
  bool plShown() {
    return testui::waitUntil(
        [&] { return plTab() && plTab()->bodyState() == QLatin1String("content") && !hub()->isVeiled(); });
  }
  std::vector<RecordedRequest> plGets() const { return gets("/api/v1/dashboard/pl-overview"); }
  std::string lastPlQuery() const { return plGets().empty() ? std::string() : plGets().back().query; }
  ManualClock& manualClock() const { return static_cast<ManualClock&>(*clock); }
  TestAuth& auth() const { return static_cast<TestAuth&>(container->read(authProvider)); }
  // The report the back end answers, held behind `gate` when one is set.
  void serveReport(const QJsonObject& data, std::shared_ptr<ReplyGate> gate = nullptr) {
    backend.on("GET", "/api/v1/dashboard/pl-overview", [data, gate](const RecordedRequest&) {
      ScriptedResponse r = ScriptedResponse::data(data);
      r.gate = gate;
      return r;
    });
  }
  template <class T>
  T* shownOverlay() {
    T* found = nullptr;
    testui::waitUntil([&] { return (found = overlay<T>()) != nullptr; });
    return found;
  }

  std::shared_ptr<FakePrinting> printing = std::make_shared<FakePrinting>();
  std::shared_ptr<FakeSharing> sharing = std::make_shared<FakeSharing>();
};

TEST_F(AnalyticsHubTest, TheOwnerSeesProfitAndLossLoadedOnceForThisWeek) {
  start();
  ASSERT_TRUE(plShown());
  EXPECT_EQ(hub()->outerTabs(), QList<AnalyticsScreen::FinanceTab>{AnalyticsScreen::FinanceTab::businessFinancials});
  EXPECT_EQ(hub()->outerTabBar(), nullptr);
  ASSERT_EQ(plGets().size(), 1u);
  const auto [from, to] =
      AnalyticsScreen::resolvedDates("this_week", std::nullopt, TimeSyncService::instance().nowSriLanka().date());
  EXPECT_EQ(plGets().front().query, ("dateFrom=" + from + "&dateTo=" + to + "&basis=accrual").toStdString());
  EXPECT_TRUE(gets("/api/v1/dashboard").empty());
  shot(QStringLiteral("analytics_hub_wide_light"));
}

}  // namespace

namespace {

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
  QJsonObject march = trendMonth("Mar", 1100, 700, 500, 0, 50);
  march.insert("startDate", "2025-02-28T18:30:00.000Z");
  march.insert("endDate", "2025-03-31T18:29:59.999Z");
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

TEST_F(AnalyticsHubTest, TheCardsFollowTheReportThePickedMonthAndTheBasis) {
  serveReport(scriptedReport());
  start();
  ASSERT_TRUE(plShown());
  PLKPIsGrid* kpis = plTab()->keyFigures();
  PLNetProfitCard* net = plTab()->netProfitCard();
  PLTrendChart* trend = plTab()->trendChart();
  EXPECT_EQ(kpis->shown(0).change, QString::fromUtf8("\u2191 37.5%"));
  EXPECT_EQ(kpis->shown(0).changeColor, QColor(0x10, 0xB9, 0x81));
  EXPECT_EQ(kpis->shown(2).change, QString::fromUtf8("\u2191 100%"));
  EXPECT_EQ(kpis->shown(2).changeColor, QColor(0xEF, 0x44, 0x44));
  EXPECT_EQ(kpis->columns(), 4);
  // A recovery from a loss reads as a rise, in green.
  EXPECT_EQ(net->badgeText(), QString::fromUtf8("\u2191 150.0% vs last 7 days"));
  EXPECT_EQ(net->badgeColor(), QColor(0x10, 0xB9, 0x81));
  EXPECT_EQ(net->amountText(), "-Rs. 50.00");
  EXPECT_EQ(trend->title(), "THIS WEEK FINANCIAL TREND");
  EXPECT_EQ(plTab()->selectedTrendMonth(), 5);
  EXPECT_EQ(trend->detailHeader(), "DETAILS FOR MAR");

  // Pointing at the band's last month shows March on both cards.
  net->hoverAt(net->width() - 1);
  EXPECT_EQ(plTab()->highlightedMonth(), 5);
  EXPECT_EQ(kpis->shown(0).title, QString::fromUtf8("REVENUE \u2014 MAR"));
  EXPECT_EQ(kpis->shown(0).amount, "Rs. 1,100.00");
  EXPECT_TRUE(kpis->shown(0).change.isEmpty());
  EXPECT_EQ(net->title(), QString::fromUtf8("NET PROFIT / LOSS \u2014 Mar"));
  EXPECT_TRUE(net->badgeText().isEmpty());
  shot(QStringLiteral("analytics_pl_picked_month"));
  net->hoverAt(10);
  EXPECT_EQ(plTab()->highlightedMonth(), std::nullopt);
  net->setFocus();
  QTest::keyClick(net, Qt::Key_Left);
  EXPECT_EQ(plTab()->highlightedMonth(), 5);
  QTest::keyClick(net, Qt::Key_Left);
  EXPECT_EQ(plTab()->highlightedMonth(), 4);
  QTest::keyClick(net, Qt::Key_Escape);
  EXPECT_EQ(plTab()->highlightedMonth(), std::nullopt);

  // January: no revenue, 300 of cost.
  trend->chart()->setFocus();
  QTest::keyClick(trend->chart(), Qt::Key_Left);
  QTest::keyClick(trend->chart(), Qt::Key_Left);
  EXPECT_EQ(plTab()->selectedTrendMonth(), 3);
  QMap<QString, QString> rows;
  for (const PLTrendChart::DetailRow& r : trend->detailRows()) rows[r.label] = r.amount;
  EXPECT_EQ(rows.value("Total Product Cost"), "Rs. -300.00");
  EXPECT_EQ(rows.value("Net Profit / Loss"), "-Rs. 300.00");
  EXPECT_EQ(rows.value("Estimated Margin"), "0.0%");

  // The same filters again ask nothing.
  const size_t asked = plGets().size();
  plTab()->setInputs(hub()->inputs());
  plTab()->fetchPLData();
  EXPECT_EQ(plGets().size(), asked);

  // Cash shows at once; the accrual figures stay until the cash reply.
  auto gate = ReplyGate::make();
  QJsonObject cash = scriptedReport();
  cash.insert("summary", QJsonObject{{"totalRevenue", 1300}});
  serveReport(cash, gate);
  QTest::mouseClick(plTab()->basisButton("cash"), Qt::LeftButton);
  EXPECT_TRUE(plTab()->basisButton("cash")->isChecked());
  ASSERT_TRUE(testui::waitUntil([&] { return gate->held() == 1; }));
  EXPECT_NE(lastPlQuery().find("basis=cash"), std::string::npos);
  EXPECT_EQ(kpis->shown(0).amount, "Rs. 1,900.00");
  EXPECT_TRUE(hub()->isVeiled());
  QTest::mouseClick(plTab()->basisButton("cash"), Qt::LeftButton);
  EXPECT_EQ(plGets().size(), asked + 1);
  gate->open();
  ASSERT_TRUE(testui::waitUntil([&] { return kpis->shown(0).amount == QLatin1String("Rs. 1,300.00"); }));

  // A detail row leads to the list behind it, for the column's Sri Lanka days.
  trend->chart()->setFocus();
  QTest::keyClick(trend->chart(), Qt::Key_End);
  ASSERT_EQ(plTab()->selectedTrendMonth(), 5);
  QTest::mouseClick(trend->detailButton("Invoice Revenue"), Qt::LeftButton);
  ASSERT_TRUE(testui::waitUntil([&] { return router->location().startsWith(QLatin1String("/documents")); }));
  EXPECT_EQ(router->location(), "/documents?tab=invoices&dateFrom=2025-03-01&dateTo=2025-03-31");
}

// A manager with the financials right alone: the report without a tab bar or
// the export, nothing of the dashboard, and a banner for another employee.
TEST_F(AnalyticsHubTest, AManagerGetsTheReportWithoutTheExport) {
  session = testscope::signedIn(testscope::demoUser(QStringLiteral("business_owner"),
                                                    QJsonObject{{"business_financials", true}, {"analytics", false}}));
  session.user->role = QStringLiteral("manager");
  start();
  ASSERT_TRUE(plShown());
  EXPECT_EQ(hub()->outerTabBar(), nullptr);
  EXPECT_EQ(plGets().size(), 1u);
  EXPECT_TRUE(gets("/api/v1/dashboard").empty());
  EXPECT_EQ(plTab()->exportButton(), nullptr);
  hub()->chooseEmployee("e1", "Kasun Silva");
  ASSERT_TRUE(testui::waitUntil([&] { return hub()->employeeIndicator() != nullptr; }));
  EXPECT_EQ(hub()->employeeIndicator()->text(), "Filtered by employee: Selected Employee");
  EXPECT_NE(lastPlQuery().find("employeeId=e1"), std::string::npos);
}

// The filter bar: "Clear All" only off the default, a customer chosen in the
// picker, the employee banner for the signed-in owner.
TEST_F(AnalyticsHubTest, FiltersPickerAndBanner) {
  start();
  ASSERT_TRUE(plShown());
  AnalyticsFilterBar* bar = hub()->filterBar();
  ASSERT_NE(bar, nullptr);
  EXPECT_EQ(bar->clearAllButton(), nullptr);
  QTest::mouseClick(bar->periodChip("7_days"), Qt::LeftButton);
  ASSERT_TRUE(testui::waitUntil([&] { return plGets().size() == 2; }));
  const auto [from, to] =
      AnalyticsScreen::resolvedDates("7_days", std::nullopt, TimeSyncService::instance().nowSriLanka().date());
  EXPECT_EQ(lastPlQuery(), ("dateFrom=" + from + "&dateTo=" + to + "&basis=accrual").toStdString());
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
  manualClock().advance(400ms);
  EXPECT_EQ(picker->model()->matchCount(), all);
  QTest::keyClicks(picker->searchBar()->lineEdit(), "mal@");
  manualClock().advance(399ms);
  EXPECT_EQ(picker->model()->matchCount(), all);
  manualClock().advance(1ms);
  ASSERT_EQ(picker->model()->matchCount(), 1);
  shot(QStringLiteral("analytics_customer_picker"));
  QTest::keyClick(picker->searchBar()->lineEdit(), Qt::Key_Down);
  QTest::keyClick(picker->searchBar()->lineEdit(), Qt::Key_Return);
  ASSERT_TRUE(testui::waitUntil([&] { return lastPlQuery().find("customerId=cust-demo-1") != std::string::npos; }));
  ASSERT_TRUE(testui::waitUntil([&] { return hub()->filterBar() && hub()->filterBar()->clearAllButton(); }));
  EXPECT_EQ(hub()->filterBar()->customerChip()->text(), "Nimal Perera");
  EXPECT_EQ(host->count(), 0);

  // An id the list does not hold still filters, under "All Customers".
  EXPECT_EQ(
      AnalyticsFilterBar::customerLabel(container->read(customerProvider).state().customers, QStringLiteral("nobody")),
      "All Customers");
  EXPECT_EQ(AnalyticsFilterBar::customLabel("custom", std::make_pair(QDate(2025, 3, 5), QDate(2025, 3, 12))),
            "Mar 5 - Mar 12");
  EXPECT_EQ(AnalyticsFilterBar::customLabel("custom", std::nullopt), "Custom Date");

  hub()->chooseEmployee(session.user->id, "Demo Owner");
  ASSERT_TRUE(testui::waitUntil([&] { return hub()->employeeIndicator() != nullptr; }));
  EXPECT_EQ(hub()->employeeIndicator()->text(), "Filtered by employee: Demo Owner (You)");
  shot(QStringLiteral("analytics_employee_banner"));
  QTest::mouseClick(hub()->employeeIndicator()->clearButton(), Qt::LeftButton);
  ASSERT_TRUE(testui::waitUntil([&] { return hub()->employeeIndicator() == nullptr; }));
}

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
  EXPECT_EQ(model.rowCount(), 4);
  model.setQuery(" ANN ");
  ASSERT_EQ(model.matchCount(), 2);
  EXPECT_EQ(model.idAt(1), "c1");
  EXPECT_EQ(model.idAt(2), "c2");
  EXPECT_FALSE(model.data(model.index(0), CustomerPickerModel::MarkedRole).toBool());
  EXPECT_TRUE(model.data(model.index(2), CustomerPickerModel::MarkedRole).toBool());
  model.setQuery("");
  EXPECT_EQ(model.data(model.index(3), CustomerPickerModel::NameRole).toString(), "Unnamed");
  EXPECT_EQ(model.data(model.index(3), CustomerPickerModel::InitialRole).toString(), "U");
  model.setQuery("zzz");
  EXPECT_EQ(model.matchCount(), 0);
  EXPECT_EQ(model.rowCount(), 1);
}

}  // namespace
