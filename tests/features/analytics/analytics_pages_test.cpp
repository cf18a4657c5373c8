// The finance hub's analytics pages and the profit-and-loss tab's statement,
// breakdowns, cheques and charts, as the running app shows them against the
// demo back end (figures scripted where a test needs them): what each page
// shows, where its rows lead, when it asks for a page, a search, a reload.

#include "features/analytics/domain/analytics_periods.h"
#include "features/analytics/presentation/providers/analytics_documents_provider.h"
#include "features/analytics/presentation/screens/analytics_screen.h"
#include "features/analytics/presentation/screens/branch_analytics_screen.h"
#include "features/analytics/presentation/widgets/analytics_document_list.h"
#include "features/analytics/presentation/widgets/analytics_filter_bar.h"
#include "features/analytics/presentation/widgets/analytics_glass_card.h"
#include "features/analytics/presentation/widgets/employee_data_tab.h"
#include "features/analytics/presentation/widgets/financials_tab.h"
#include "features/analytics/presentation/widgets/leaderboards_tab.h"
#include "features/analytics/presentation/widgets/payment_target_sheet.h"
#include "features/analytics/presentation/widgets/pl/earning_sources_pie_chart.h"
#include "features/analytics/presentation/widgets/pl/pl_breakdowns_grid.h"
#include "features/analytics/presentation/widgets/pl/pl_cheques_card.h"
#include "features/analytics/presentation/widgets/pl/pl_link_row.h"
#include "features/analytics/presentation/widgets/pl/pl_pie_charts_grid.h"
#include "features/analytics/presentation/widgets/pl/pl_tab.h"
#include "features/analytics/presentation/widgets/pl/pl_table_card.h"
#include "features/analytics/presentation/widgets/quotations_tab.h"
#include "features/business/presentation/providers/business_provider.h"
#include "features/invoices/presentation/providers/invoice_provider.h"

#include "core/services/time_sync_service.h"
#include "core/theme/theme_tokens.h"
#include "core/widgets/app_button.h"
#include "core/widgets/app_search_bar.h"
#include "core/widgets/async_view.h"
#include "core/widgets/fit_list_view.h"
#include "core/widgets/overlay_host.h"
#include "core/widgets/tap_frame.h"
#include "shared/widgets/charts/donut_card.h"
#include "shared/widgets/charts/expenses_category_pie_chart.h"
#include "shared/widgets/charts/meter_bar.h"
#include "shared/widgets/charts/ring_chart.h"
#include "shared/widgets/charts/split_bar.h"
#include "shared/widgets/charts/value_ring.h"
#include "shared/widgets/export_actions_bottom_sheet.h"
#include "support/accessibility_tree.h"
#include "support/manual_clock.h"
#include "support/reply_gate.h"
#include "support/shell_screen_test.h"
#include "support/test_auth.h"

#include <QAbstractButton>
#include <QJsonArray>
#include <QLabel>
#include <QLineEdit>
#include <QListView>
#include <QScrollArea>
#include <QScrollBar>
#include <QTabBar>

#include <atomic>
#include <cmath>
#include <numbers>

namespace {

using namespace std::chrono_literals;

// Shared fixture. The constructor installs the demo routes, and a test that needs its own figures
// registers a handler for the same path afterwards, before start(), so the screen's first requests
// already meet the scripted reply. A test follows one pattern: script, start(), poll with
// testui::waitUntil until a page reports its state, then check widgets and the recorded requests.
class AnalyticsPagesTest : public testscope::ShellScreenTest {
 protected:
  AnalyticsPagesTest() {
    serveDemo();
    installLocationRoutes(backend, demo);
    installCustomerRoutes(backend, demo);
    installInvoiceRoutes(backend, demo);
    installQuotationRoutes(backend, demo);
    installDrawerRoutes(backend, demo);
    installCashAccountRoutes(backend, demo);
    installDashboardRoutes(backend, demo);
    installAnalyticsRoutes(backend, demo);
    installChequeRoutes(backend, demo);
    // Has to be a ManualClock: manualClock() casts to that type without a check. Delays counted on
    // this clock move when a test calls advance(), which is how the search delay can be tried to
    // the millisecond.
    clock = std::make_shared<ManualClock>();
    // The user's id is read when the hook runs, not here, so a test that replaces session before
    // start() gets the business of its own user. waitFor blocks until the cached business has been
    // loaded.
    beforeView = [this](ProviderContainer& c) {
      QCoro::waitFor(c.read(businessProvider).loadCachedBusiness(session.user->businessId));
    };
  }
  // Defaults to the wide, light layout. A test may call it again for another size or theme; widget
  // pointers taken before the second call must then be looked up anew, as the callers do.
  void start(const QString& location = QStringLiteral("/analytics"), int width = 1440, int height = 900,
             bool dark = false) {
    open(location, QSize(width, height), dark);
    root->resize(width, height);
    settle();
  }
  AnalyticsScreen* hub() const { return page<AnalyticsScreen>(); }
  // Finds a page by its C++ type, not by its tab index. Gives nullptr while there is no hub or no
  // page of that type among its inner pages, so callers poll for it before they use the result.
  template <class T>
  T* inner() const {
    if (!hub()) return nullptr;
    for (AnalyticsTabPage* p : hub()->innerPages()) {
      if (auto* t = dynamic_cast<T*>(p)) return t;
    }
    return nullptr;
  }
  // The tests use these indexes for the owner: 0 financials, 1 leaderboards, 2 quotations, 3
  // employees. Showing a page is also what makes it load, so requests of that page can be expected
  // from here on.
  void showInner(int index) {
    hub()->selectInnerTab(index);
    settle();
  }
  ManualClock& manualClock() const { return static_cast<ManualClock&>(*clock); }
  // The dashboard's figures the hub loads, scripted.
  void serveDashboard(const QJsonObject& metrics, const QJsonObject& invoices, const QJsonObject& quotations) {
    // Copies the three objects into the handler, which is called long after this function has
    // returned. The query is ignored, so each period and each employee gets the same figures;
    // repairs stay at zero.
    backend.on("GET", "/api/v1/dashboard", [=](const RecordedRequest&) {
      return ScriptedResponse::data(QJsonObject{{"metrics", metrics},
                                                {"invoices", invoices},
                                                {"repairs", QJsonObject{{"totalCount", 0}}},
                                                {"quotations", quotations}});
    });
  }
  template <class T>
  T* shownOverlay() {
    // Assigned inside the polled condition, so the pointer returned is the one that ended the
    // wait. It is nullptr when the wait runs out, hence the ASSERT_NE at the callers.
    T* found = nullptr;
    testui::waitUntil([&] { return (found = overlay<T>()) != nullptr; });
    return found;
  }
  // A copy of the requests recorded so far, not a live view: call it again after each wait. Taking
  // back() of it needs at least one request to have been made.
  std::vector<RecordedRequest> invoiceGets() const { return gets("/api/v1/invoices"); }
};

// The owner's hub opens on its analytics tab: this week's dashboard, the
// invoices and the payment methods; the pages out of sight load nothing, nor
// does the profit-and-loss tab behind it.
TEST_F(AnalyticsPagesTest, TheHubListsItsAnalyticsTabAndLoadsWhatIsInSight) {
  start();
  ASSERT_TRUE(testui::waitUntil([&] { return inner<FinancialsTab>() && !hub()->isVeiled(); }));
  ASSERT_NE(hub()->outerTabBar(), nullptr);
  EXPECT_EQ(hub()->outerTabBar()->tabText(0), "Analytics Hub");
  EXPECT_EQ(hub()->activeTab(), AnalyticsScreen::FinanceTab::analyticsHub);
  // Both conditions are needed: the recorded payment request makes back() valid below, and the
  // list's "content" shows that the invoices have arrived too.
  ASSERT_TRUE(testui::waitUntil([&] {
    return !gets("/api/v1/dashboard/drawer/payment-method-breakdown").empty() &&
           inner<FinancialsTab>()->listState() == "content";
  }));
  // Lets late requests come in before the checks further down that some paths were not asked for
  // at all; without it those checks could pass merely by being early.
  settle();
  const RecordedRequest payments = gets("/api/v1/dashboard/drawer/payment-method-breakdown").back();
  EXPECT_EQ(payments.param("dateFrom"), hub()->inputs().dateFrom);
  EXPECT_EQ(payments.param("dateTo"), hub()->inputs().dateTo);
  // The payment methods are asked for by explicit dates, with no period name beside them.
  EXPECT_TRUE(payments.param("period").isEmpty());
  // The filtered figures come last, after the dashboard's own reload for the branch.
  EXPECT_EQ(gets("/api/v1/dashboard").back().param("dateFrom"), hub()->inputs().dateFrom);
  for (const RecordedRequest& r : invoiceGets()) EXPECT_EQ(r.param("dateTo"), hub()->inputs().dateTo);
  EXPECT_TRUE(gets("/api/v1/quotations").empty());
  EXPECT_TRUE(gets("/api/v1/dashboard/pl-overview").empty());
}

// Without "business_financials" the hub asks for no payment methods.
TEST_F(AnalyticsPagesTest, NoPaymentMethodsWithoutTheFinancialsRight) {
  // Set before start(), because the user's rights decide which tabs and requests the hub makes
  // when it opens.
  session = testscope::signedIn(testscope::demoUser(
      QStringLiteral("manager"), QJsonObject{{"analytics", true}, {"business_financials", false}, {"invoices", true}}));
  start();
  // Waits for a dashboard request, so that the missing payment request below is judged after the
  // hub has really begun to load.
  ASSERT_TRUE(testui::waitUntil([&] { return hub() && !hub()->isVeiled() && !gets("/api/v1/dashboard").empty(); }));
  settle();
  // This user gets no outer tab bar at all, unlike the owner in the test above.
  EXPECT_EQ(hub()->outerTabBar(), nullptr);
  EXPECT_TRUE(gets("/api/v1/dashboard/drawer/payment-method-breakdown").empty());
  // A manager sees no employee page.
  EXPECT_LT(hub()->innerCount(), 4);
}

// Each page filled from the demo documents, wide and light, then narrow and dark.
TEST_F(AnalyticsPagesTest, EachPageFilledWideAndNarrow) {
  start();
  ASSERT_TRUE(testui::waitUntil([&] {
    return inner<FinancialsTab>() && inner<FinancialsTab>()->listState() == "content" && !hub()->isVeiled();
  }));
  shot(QStringLiteral("analytics_financials_wide_light"));
  // The pages load when they come into sight, so each is shown first and then awaited by its own
  // sign of being filled: rows, cards or the list's state. A picture taken straight after the
  // switch could catch a page still loading.
  showInner(1);
  ASSERT_TRUE(testui::waitUntil([&] { return !inner<LeaderboardsTab>()->customerRows().isEmpty(); }));
  shot(QStringLiteral("analytics_leaderboards_wide_light"));
  showInner(2);
  ASSERT_TRUE(testui::waitUntil([&] { return inner<QuotationsTab>()->listState() == "content"; }));
  shot(QStringLiteral("analytics_quotations_wide_light"));
  showInner(3);
  ASSERT_TRUE(testui::waitUntil([&] { return !inner<EmployeeDataTab>()->cards().isEmpty(); }));
  shot(QStringLiteral("analytics_employees_wide_light"));
  // Outer tab 1 is the profit-and-loss tab. It has its own body state, and the hub's veil has to
  // be gone as well before the picture.
  hub()->selectOuterTab(1);
  ASSERT_TRUE(testui::waitUntil([&] { return hub()->plTab()->bodyState() == "content" && !hub()->isVeiled(); }));
  shot(QStringLiteral("analytics_pl_cards_wide_light"));

  // Opens the hub a second time at 500 pixels and dark; inner<T>() is evaluated afresh in each
  // condition, so no pointer of the first run is used.
  start(QStringLiteral("/analytics"), 500, 900, true);
  ASSERT_TRUE(testui::waitUntil([&] {
    return inner<FinancialsTab>() && inner<FinancialsTab>()->listState() == "content" && !hub()->isVeiled();
  }));
  shot(QStringLiteral("analytics_financials_narrow_dark"));
  showInner(1);
  ASSERT_TRUE(testui::waitUntil([&] { return !inner<LeaderboardsTab>()->customerRows().isEmpty(); }));
  shot(QStringLiteral("analytics_leaderboards_narrow_dark"));
  showInner(2);
  ASSERT_TRUE(testui::waitUntil([&] { return inner<QuotationsTab>()->listState() == "content"; }));
  shot(QStringLiteral("analytics_quotations_narrow_dark"));
  showInner(3);
  ASSERT_TRUE(testui::waitUntil([&] { return !inner<EmployeeDataTab>()->cards().isEmpty(); }));
  shot(QStringLiteral("analytics_employees_narrow_dark"));
}

// 65 invoices in pages of the request's size, page 2 held behind the gate.
ScriptedResponse pagesInvoicePage(const RecordedRequest& r, const std::shared_ptr<ReplyGate>& gate, int total) {
  const int page = r.param("page").toInt();
  const int limit = r.param("limit").toInt();
  QJsonArray docs;
  // Page and limit select a slice of the total. With 65 invoices and a limit of 20, page 1 gives 0
  // to 19, page 4 gives 60 to 64, and page 5 would start at 80 and give an empty list.
  for (int i = (page - 1) * limit; i < std::min(total, page * limit); ++i) {
    // The index can be read back from each field: number 45 is inv-45, INV-0045, a total of 1045,
    // and paid because it is odd.
    docs.append(QJsonObject{{"_id", QString("inv-%1").arg(i)},
                            {"invoiceNumber", QString("INV-%1").arg(i, 4, 10, QLatin1Char('0'))},
                            {"customerId", QJsonObject{{"_id", "c1"}, {"customerName", "Nimal Perera"}}},
                            {"grandTotal", 1000 + i},
                            {"paymentStatus", i % 2 ? "paid" : "unpaid"}});
  }
  ScriptedResponse reply = ScriptedResponse::data(docs);
  // Holds back just the list's own second page. Requests with another limit, and searches, are
  // answered at once, so the gate's held count speaks for the paged list alone.
  if (page == 2 && limit == 20 && r.param("search").isEmpty()) reply.gate = gate;
  return reply;
}

// The financials page: its figures from the dashboard record, a page asked for
// near the list's end (one while it loads), an invoice opened from the third
// page and closed (the first page again), a search 500 ms after the last key,
// and a status row's payment target sheet.
TEST_F(AnalyticsPagesTest, FinancialsFiguresPagingReturnSearchAndTargets) {
  serveDashboard(QJsonObject{{"totalRevenue", 200}, {"totalReceived", 50}, {"totalOutstanding", 150}},
                 QJsonObject{{"totalCount", 4}, {"paidCount", 1}, {"partialCount", 2}, {"unpaidCount", 1}},
                 QJsonObject{});
  auto gate = ReplyGate::make();
  backend.on("GET", "/api/v1/invoices", [gate](const RecordedRequest& r) { return pagesInvoicePage(r, gate, 65); });
  start();
  FinancialsTab* f = nullptr;
  // The rows and the key figures come from different requests and may arrive in either order, so
  // the wait asks for both. The rate is 50 received of 200 revenue, 0.25, shown as "25.0%".
  ASSERT_TRUE(testui::waitUntil([&] {
    f = inner<FinancialsTab>();
    return f && f->model()->recordCount() == 20 && !hub()->isVeiled() && f->keyFigures().size() == 2 &&
           f->keyFigures()[0]->figure() == "25.0%";
  }));
  EXPECT_DOUBLE_EQ(f->recoveryBar()->shownFraction(), 0.25);
  EXPECT_EQ(f->keyFigures()[1]->figure(), "Rs. 50.00");
  // The heading counts the rows loaded so far, 20, and neither the 65 invoices of the back end nor
  // the dashboard's total of 4.
  EXPECT_EQ(f->heading()->text(), "Invoices in this Period (20)");
  EXPECT_TRUE(f->isWide());

  // Near the end: page 2, once while it loads; then page 3.
  const auto listPages = [&] {
    // Counts requests with the list's page size of 20; invoice requests with another limit are
    // left out, so that other readers of the same path cannot disturb the comparison.
    int n = 0;
    for (const RecordedRequest& r : invoiceGets()) n += r.param("limit") == "20" ? 1 : 0;
    return n;
  };
  const int before = listPages();
  QScrollBar* bar = f->pagingBar();
  bar->setValue(bar->maximum());
  // One held reply means page 2 has been asked for and is still on its way, the very state in
  // which a second request must not follow.
  ASSERT_TRUE(testui::waitUntil([&] { return gate->held() == 1; }));
  settle();
  // Moving away first matters: a scroll bar set to the value it already has emits no change. Going
  // back by 10 and then to the end is a fresh arrival near the end while page 2 is still loading.
  bar->setValue(bar->maximum() - 10);
  bar->setValue(bar->maximum());
  settle();
  EXPECT_EQ(listPages(), before + 1);
  gate->open();
  ASSERT_TRUE(testui::waitUntil([&] { return f->model()->recordCount() == 40; }));
  // Twenty more rows lengthen the scroll range, so the layout has to settle before the maximum is
  // read again. Page 3 passes the gate freely and brings the count from 40 to 60.
  settle();
  bar->setValue(bar->maximum());
  ASSERT_TRUE(testui::waitUntil([&] { return f->model()->recordCount() == 60; }));
  shot(QStringLiteral("analytics_financials_paged_wide_light"));

  // An invoice of the third page opened over the hub, then closed: page 1 again.
  QListView* view = f->listView();
  // Row 45 lies in the third page, rows 40 to 59, and stands for inv-45, which the address is
  // checked against below.
  const QModelIndex third = f->model()->index(45);
  view->scrollTo(third);
  settle();
  // Item views take their mouse events on the viewport, and visualRect() is in viewport
  // coordinates. The row must have been scrolled into view first, or the click would land outside.
  QTest::mouseClick(view->viewport(), Qt::LeftButton, {}, view->visualRect(third).center());
  ASSERT_TRUE(testui::waitUntil([&] { return router->location() == QLatin1String("/invoices/inv-45"); }));
  // Noted before the pop, so that the reload on return shows as a request beyond this number. The
  // list then shrinks from 60 rows to the 20 of page 1.
  const std::size_t asked = invoiceGets().size();
  router->pop();
  ASSERT_TRUE(testui::waitUntil([&] { return router->location() == QLatin1String("/analytics"); }));
  ASSERT_TRUE(testui::waitUntil([&] { return invoiceGets().size() > asked && f->model()->recordCount() == 20; }));
  EXPECT_EQ(invoiceGets().back().param("page"), "1");

  // Three keys within 500 ms: one search, with all three; the text and the
  // pending search outlive a visit to another page.
  QTest::keyClicks(f->searchBar()->lineEdit(), QStringLiteral("INV"));
  // The delay is traced on the manual clock: 250 ms here and 249 ms after the page visit make 499,
  // when nothing may have been sent; the last 1 ms makes 500 and the search goes out.
  manualClock().advance(250ms);
  showInner(1);
  showInner(0);
  // The same pointer shows that the page was kept while another was in sight, not built again with
  // its text copied over.
  EXPECT_EQ(inner<FinancialsTab>(), f);
  EXPECT_EQ(f->searchBar()->lineEdit()->text(), "INV");
  manualClock().advance(249ms);
  settle();
  EXPECT_FALSE(invoiceGets().back().param("search") == "INV");
  manualClock().advance(1ms);
  ASSERT_TRUE(testui::waitUntil([&] { return invoiceGets().back().param("search") == "INV"; }));
  int searches = 0;
  // Counts each request that carries any search text, so a separate search for "I" or "IN" would
  // raise the number above 1.
  for (const RecordedRequest& r : invoiceGets()) searches += r.param("search").isEmpty() ? 0 : 1;
  EXPECT_EQ(searches, 1);
  // The same filters again from the hub: nothing more.
  const std::size_t settled = invoiceGets().size();
  // Inputs equal to those already held must not start a reload; the hub may hand them down again
  // without any filter having changed.
  f->setInputs(hub()->inputs());
  settle();
  EXPECT_EQ(invoiceGets().size(), settled);

  // "Partially Paid": the sheet offers both lists.
  QTest::mouseClick(f->statusRows()[2], Qt::LeftButton);
  PaymentTargetSheet* sheet = shownOverlay<PaymentTargetSheet>();
  ASSERT_NE(sheet, nullptr);
  EXPECT_EQ(host->topPanel()->accessibleName(), "Select Payment Target");
  // Reads the accessibility tree from the root, so the sheet must be found there as a dialog with
  // its name, and its entries as named buttons, the way assistive technology meets them.
  const QList<testui::AccessibleNode> tree = testui::accessibleTree(root.get());
  EXPECT_NE(testui::findNode(tree, QAccessible::Dialog, QStringLiteral("Select Payment Target")), nullptr);
  EXPECT_NE(testui::findNode(tree, QAccessible::Button, QStringLiteral("View Invoices")), nullptr);
  shot(QStringLiteral("analytics_payment_target_sheet"));
  // The dates are kept as plain values before the hub is left; both addresses below, that of the
  // repairs and that of the documents, are checked against them.
  const QString from = hub()->inputs().dateFrom;
  const QString to = hub()->inputs().dateTo;
  QTest::mouseClick(sheet->entry(QStringLiteral("View Repairs")), Qt::LeftButton);
  ASSERT_TRUE(testui::waitUntil([&] { return router->location().startsWith(QLatin1String("/repairs")); }));
  // The two targets name the same status differently: the repairs list takes
  // paymentStatusFilter=partial, the documents list statusFilter=partially_paid. The whole address
  // is compared, so the order of the parameters counts too.
  EXPECT_EQ(router->location(), "/repairs?paymentStatusFilter=partial&dateFrom=" + from + "&dateTo=" + to);

  // By the keys: the row by Space, "View Invoices" by Enter.
  router->go(QStringLiteral("/analytics"));
  // The page and its rows are looked up again after the navigation; the four status rows have to
  // be there before index 2 is used.
  ASSERT_TRUE(testui::waitUntil([&] { return (f = inner<FinancialsTab>()) && f->statusRows().size() == 4; }));
  f->statusRows()[2]->setFocus();
  QTest::keyClick(f->statusRows()[2], Qt::Key_Space);
  sheet = shownOverlay<PaymentTargetSheet>();
  ASSERT_NE(sheet, nullptr);
  sheet->entry(QStringLiteral("View Invoices"))->setFocus();
  // The press acts (and closes the sheet): no release follows to the entry.
  QTest::keyPress(sheet->entry(QStringLiteral("View Invoices")), Qt::Key_Return);
  ASSERT_TRUE(testui::waitUntil([&] { return router->location().startsWith(QLatin1String("/documents")); }));
  EXPECT_EQ(router->location(),
            "/documents?tab=invoices&dateFrom=" + from + "&dateTo=" + to + "&statusFilter=partially_paid");
}

// The list's empty and failed states, with the failure's retry; the rows held
// stay through a failed reload.
TEST_F(AnalyticsPagesTest, FinancialsEmptyAndFailedLists) {
  // Lets one handler change its answer during the test. Being atomic, it can be set here while the
  // handler reads it on whichever thread serves the reply.
  std::atomic<int> mode{0};  // 0 empty, 1 refused, 2 one invoice
  backend.on("GET", "/api/v1/invoices", [&mode](const RecordedRequest& r) {
    // Invoice requests other than the list's own get an empty answer whatever the mode, so the
    // failure and the single invoice reach just the paged list.
    if (r.param("limit") != "20") return ScriptedResponse::data(QJsonArray{});
    if (mode == 1) return ScriptedResponse::message(500, QStringLiteral("Invoice service is down"));
    if (mode == 2) return ScriptedResponse::data(QJsonArray{QJsonObject{{"_id", "i1"}, {"grandTotal", 10}}});
    return ScriptedResponse::data(QJsonArray{});
  });
  start(QStringLiteral("/analytics"), 500, 900);
  FinancialsTab* f = nullptr;
  ASSERT_TRUE(testui::waitUntil(
      [&] { return (f = inner<FinancialsTab>()) && f->listState() == "empty" && !hub()->isVeiled(); }));
  EXPECT_FALSE(f->isWide());
  f->pagingBar()->setValue(f->pagingBar()->maximum());
  shot(QStringLiteral("analytics_financials_empty_narrow_light"));
  mode = 1;
  // With no rows held, the failed reload shows the error state with the server's own message. The
  // last part of the test repeats the same reload with a row held, and there the list stays.
  hub()->refreshFilteredData();
  ASSERT_TRUE(testui::waitUntil([&] { return f->listState() == "error" && !hub()->isVeiled(); }));
  EXPECT_EQ(f->listStates()->errorLabel()->text(), "Invoice service is down");
  settle();
  f->pagingBar()->setValue(f->pagingBar()->maximum());
  shot(QStringLiteral("analytics_financials_error_narrow_light"));
  // Switched before the click, because the retry sends its request at once.
  mode = 2;
  QTest::mouseClick(f->listStates()->retryButton(), Qt::LeftButton);
  ASSERT_TRUE(testui::waitUntil([&] { return f->listState() == "content" && f->model()->recordCount() == 1; }));
  mode = 1;
  hub()->refreshFilteredData();
  // Waits on the provider and not on the page: the page goes on reporting "content", so nothing in
  // it would tell that the reload has failed already.
  ASSERT_TRUE(
      testui::waitUntil([&] { return container->read(invoiceProvider).state().status == PagedListStatus::error; }));
  settle();
  EXPECT_EQ(f->listState(), "content");
  EXPECT_EQ(f->model()->recordCount(), 1);
}

// The quotations page: the back end's rate on the ring (not the counts), the
// funnel rows and their lists for the period's dates.
TEST_F(AnalyticsPagesTest, QuotationsFunnelAndDraftValue) {
  // Chosen to differ from what the counts would give: 3 accepted of 10 is 30%, while the back end
  // says 37.24. The text rounds to "37.2%" and the ring keeps the unrounded 0.3724.
  std::atomic<double> rate{37.24};
  backend.on("GET", "/api/v1/dashboard", [&rate](const RecordedRequest&) {
    return ScriptedResponse::data(QJsonObject{
        {"metrics", QJsonObject{{"totalDraftValue", 2500000}}},
        {"quotations",
         QJsonObject{{"totalCount", 10}, {"acceptedCount", 3}, {"draftCount", 2}, {"conversionRate", rate.load()}}}});
  });
  start();
  ASSERT_TRUE(testui::waitUntil([&] { return inner<QuotationsTab>() != nullptr; }));
  showInner(2);
  QuotationsTab* q = inner<QuotationsTab>();
  ASSERT_TRUE(testui::waitUntil([&] { return q->rateText() == "37.2%" && !hub()->isVeiled(); }));
  EXPECT_DOUBLE_EQ(q->ring()->shownFraction(), 0.3724);
  // Large amounts are cut to whole millions with a plus: 2,500,000 becomes "2M+", not rounded up
  // to 3M.
  EXPECT_EQ(q->draftValueText(), "Rs. 2M+");
  ASSERT_TRUE(testui::waitUntil([&] { return !gets("/api/v1/quotations").empty(); }));
  rate = 50;
  hub()->refreshFilteredData();
  ASSERT_TRUE(testui::waitUntil([&] { return q->rateText() == "50.0%"; }));
  AnalyticsProgressMetricRow* accepted = nullptr;
  // Goes through all child widgets with dynamic_cast, which finds the row by its C++ type whether
  // or not the class has Qt's meta-object. The label "3 (10)" is the accepted count with the total
  // in brackets.
  for (QWidget* w : q->funnelRows()[0]->findChildren<QWidget*>()) {
    if (auto* row = dynamic_cast<AnalyticsProgressMetricRow*>(w)) accepted = row;
  }
  ASSERT_NE(accepted, nullptr);
  EXPECT_EQ(accepted->countLabel(), "3 (10)");
  shot(QStringLiteral("analytics_quotations_funnel_wide_light"));
  hub()->selectPeriod(QStringLiteral("all"));
  // The row's link is built from the page's inputs, so the new period must have reached the page
  // before the key is pressed. The "all" period has no dates, and the address keeps both
  // parameters, empty.
  ASSERT_TRUE(testui::waitUntil([&] { return q->inputs().periodKey == "all" && q->funnelRows().size() == 4; }));
  q->funnelRows()[1]->setFocus();
  QTest::keyClick(q->funnelRows()[1], Qt::Key_Space);
  ASSERT_TRUE(testui::waitUntil([&] { return router->location().startsWith(QLatin1String("/documents")); }));
  EXPECT_EQ(router->location(), "/documents?tab=quotations&dateFrom=&dateTo=&statusFilter=draft");
}

// 45 invoices in pages of 20: the customer of the last five leads, which only a
// read of every page shows; an employee's card narrows the hub to them.
TEST_F(AnalyticsPagesTest, LeaderboardsCountEveryPageAndEmployeesNarrowTheHub) {
  backend.on("GET", "/api/v1/invoices", [](const RecordedRequest& r) {
    const int page = r.param("page").toInt();
    const int limit = r.param("limit").toInt();
    QJsonArray docs;
    // Invoices 0 to 39 fall on eight customers, five each, at 100: 500 per customer. The last
    // five, 40 to 44, belong to one customer at 1000 each, 5,000 in all. The first page of 20
    // holds none of those.
    for (int i = (page - 1) * limit; i < std::min(45, page * limit); ++i) {
      const bool last = i >= 40;
      docs.append(QJsonObject{
          {"_id", QString("inv-%1").arg(i)},
          {"customerId",
           QJsonObject{{"_id", last ? QString("c-last") : QString("c%1").arg(i % 8)},
                       {"customerName", last ? QString("Last Customer") : QString("Customer %1").arg(i % 8)}}},
          {"grandTotal", last ? 1000 : 100},
          {"createdBy", r.param("createdBy").isEmpty() ? "64a000000000000000000001" : r.param("createdBy")},
          {"items",
           QJsonArray{QJsonObject{{"title", "Tea"}, {"productId", "prd01"}, {"quantity", 1}, {"unitPrice", 100}}}}});
    }
    return ScriptedResponse::data(docs);
  });
  start();
  ASSERT_TRUE(testui::waitUntil([&] { return inner<LeaderboardsTab>() != nullptr && !hub()->isVeiled(); }));
  showInner(1);
  LeaderboardsTab* l = inner<LeaderboardsTab>();
  // Waits for the final leader and not just for any rows, since a ranking made from the earlier
  // pages alone would have another customer on top.
  ASSERT_TRUE(
      testui::waitUntil([&] { return !l->customerRows().isEmpty() && l->customerRows()[0].startsWith("1. Last"); }));
  EXPECT_EQ(l->customerRows()[0], "1. Last Customer Rs. 5,000.00");
  // The full read does not pass through the list's provider: that still holds its own first 20
  // invoices, so the financials list is not lengthened by the ranking.
  EXPECT_EQ(container->read(invoiceProvider).state().invoices.size(), 20);
  // Each invoice sells the same product id, so the lines merge into a single product row. The
  // leading customer's bar is drawn full, at 1.0.
  EXPECT_EQ(l->productRows().size(), 1);
  EXPECT_DOUBLE_EQ(l->customerBars()[0], 1.0);
  shot(QStringLiteral("analytics_leaderboards_every_page"));

  showInner(3);
  EmployeeDataTab* e = inner<EmployeeDataTab>();
  TapFrame* dilani = nullptr;
  // The card is searched by its name label within the wait, so the pointer is taken from the cards
  // as they stand when the name has appeared.
  ASSERT_TRUE(testui::waitUntil([&] {
    for (TapFrame* card : e->cards()) {
      auto* name = card->findChild<QLabel*>(QStringLiteral("employeeName"));
      if (name && name->text() == "Dilani Fernando") dilani = card;
    }
    return dilani != nullptr;
  }));
  dilani->setFocus();
  QTest::keyClick(dilani, Qt::Key_Return);
  // The switch back to the financials page is immediate, so it is checked without a wait; the
  // indicator and the filtered requests follow later and are waited for.
  EXPECT_EQ(hub()->innerIndex(), 0);
  ASSERT_TRUE(testui::waitUntil([&] { return hub()->employeeIndicator() != nullptr; }));
  EXPECT_EQ(hub()->employeeIndicator()->text(), "Filtered by employee: Dilani Fernando");
  // The same employee id travels under two names: createdBy for the invoices and employeeId for
  // the dashboard.
  ASSERT_TRUE(testui::waitUntil([&] { return invoiceGets().back().param("createdBy") == "e2"; }));
  EXPECT_EQ(gets("/api/v1/dashboard").back().param("employeeId"), "e2");
}

// A report for the profit-and-loss cards: sources, refunds, costs, counts and
// three expense categories.
QJsonObject pagesReport() {
  // The figures are picked for their edges: a negative outsourced cost, a loss of one cent beside
  // a positive margin, and an expense category of zero. Inventory 600 and service 400 make up the
  // revenue of 1000, and inventory received 450 and outstanding 150 make up the 600.
  return QJsonObject{
      {"startDate", "2025-03-01"},
      {"endDate", "2025-03-31"},
      {"summary", QJsonObject{{"totalRevenue", 1000},
                              {"generalRevenue", 700},
                              {"posRevenue", 300},
                              {"totalRefunded", 250},
                              {"totalReceived", 600},
                              {"totalOutstanding", 400},
                              {"totalExpenses", 500},
                              {"totalProductCost", 200},
                              {"totalOutsourcedCost", -50},
                              {"netProfit", -0.01},
                              {"profitMargin", 12.46},
                              {"inventoryRevenue", 600},
                              {"inventoryReceived", 450},
                              {"inventoryOutstanding", 150},
                              {"serviceRevenue", 400}}},
      {"invoices", QJsonObject{{"total", 5}, {"paid", 2}, {"void", 1}}},
      {"quotations", QJsonObject{{"total", 3}, {"conversionRate", 33.333}}},
      {"expenses", QJsonObject{{"totalAmount", 750},
                               {"byCategory", QJsonArray{QJsonObject{{"category", "Rent"}, {"amount", 500}},
                                                         QJsonObject{{"category", "Travel"}, {"amount", 0}},
                                                         QJsonObject{{"category", "Fuel"}, {"amount", 250}}}}}}};
}

// The statement, the breakdowns, the cheque card and both donuts on the
// profit-and-loss tab; "Manage" opens the register over the tab.
TEST_F(AnalyticsPagesTest, ProfitAndLossStatementBreakdownsChequesAndDonuts) {
  backend.on("GET", "/api/v1/dashboard/pl-overview",
             [](const RecordedRequest&) { return ScriptedResponse::data(pagesReport()); });
  auto cheques = ReplyGate::make();
  backend.on("GET", "/api/v1/cheques/summary", [cheques](const RecordedRequest&) {
    ScriptedResponse r = ScriptedResponse::data(QJsonObject{{"totalPendingReceived", 12500},
                                                            {"totalPendingIssued", -12500},
                                                            {"maturingTodayAmount", 15000},
                                                            {"maturingTodayCount", 2}});
    // Holds the summary back so that the card can be read before its figures arrive.
    r.gate = cheques;
    return r;
  });
  start(QStringLiteral("/analytics?tab=pl"));
  PLTab* tab = nullptr;
  ASSERT_TRUE(testui::waitUntil([&] {
    // The hub may not exist yet in the first rounds of the wait, so it is checked before its tab
    // is asked for.
    tab = hub() ? hub()->plTab() : nullptr;
    return tab && tab->bodyState() == "content" && tab->statement() && !hub()->isVeiled();
  }));
  PLTableCard* statement = tab->statement();
  EXPECT_TRUE(statement->sideBySide());
  // The report gives refunds as a positive 250; the statement shows them as a deduction, with a
  // minus and in the danger colour.
  EXPECT_TRUE(statement->lineTexts().contains("Customer Refunds: Rs. -250.00"));
  // 500 expenses plus 200 product cost minus 50 outsourced cost is 650. The negative outsourced
  // cost counts in the total although it gets no line of its own, as the next check shows.
  EXPECT_TRUE(statement->lineTexts().contains("Total Expenses: Rs. 650.00"));
  EXPECT_FALSE(statement->lineTexts().join('|').contains("Outsourced"));
  EXPECT_EQ(statement->netText(), "Rs. -0.01");
  EXPECT_EQ(statement->marginText(), "12.5%");
  // The verdict goes with the net result of -0.01, not with the margin, which is positive here at
  // 12.46.
  EXPECT_EQ(statement->verdictText(), "Your expenses currently exceed revenue. Review costs to improve margins.");
  EXPECT_EQ(statement->line("Customer Refunds")->look().amountColor, Tokens::light().danger);

  // The cheque card: zeros before the summary, its figures after.
  PLChequesCard* card = tab->cheques();
  EXPECT_EQ(card->values(), (QStringList{"0.00", "0.00", "0 chq(s)"}));
  ASSERT_TRUE(testui::waitUntil([&] { return cheques->held() == 1; }));
  cheques->open();
  ASSERT_TRUE(testui::waitUntil([&] { return card->values().at(2) == "2 chq(s) (Rs.15,000.00)"; }));
  EXPECT_EQ(card->values().at(0), "Rs.12,500.00");
  // The cheque card puts the minus before the currency and no space after it, unlike the
  // statement's "Rs. -0.01"; the two formats are not interchangeable in these checks.
  EXPECT_EQ(card->values().at(1), "-Rs.12,500.00");

  // The breakdowns: the owner's four blocks in a row.
  PLBreakdownsGrid* grid = tab->breakdowns();
  EXPECT_TRUE(grid->inOneRow());
  EXPECT_EQ(grid->blockTitles(),
            (QStringList{"POS BILLS STATUS", "INVOICES STATUS", "REPAIRS STATUS", "QUOTATIONS PIPELINE"}));
  EXPECT_EQ(grid->row("QUOTATIONS PIPELINE", "Conversion Rate")->look().amount, "33.3%");

  // The earning donut: 600 and 400; a tap at half past one selects the first, again clears.
  EarningSourcesPieChart* earning = tab->pieCharts()->earning();
  RingChart* ring = earning->card()->ring();
  // The donuts lie further down the scrolled tab; the ring has to be in view and laid out before
  // its side is measured and a click is aimed at it.
  tab->list()->ensureWidgetVisible(earning);
  settle();
  ASSERT_TRUE(earning->card()->chartShown());
  // The earning donut keeps a source without revenue in its list, at 0.0%, whereas the expense
  // donut below leaves a zero category out.
  EXPECT_EQ(earning->card()->shares().at(2), "0.0%");
  // The ring is drawn inside a margin of kBleed, so its centre is at kBleed + r on both axes, and
  // 0.8 r falls on the coloured band.
  const double r = ring->side() / 2.0;
  const double half = std::numbers::pi / 4;
  // The angle runs clockwise from twelve o'clock, so x grows with the sine and y falls with the
  // cosine, y pointing down on screen. At 45 degrees the point is about 0.57 r right of and above
  // the centre, well within the first slice, whose 60% reaches to 216 degrees.
  const QPoint halfPastOne(int(RingChart::kBleed + r + 0.8 * r * std::sin(half)),
                           int(RingChart::kBleed + r - 0.8 * r * std::cos(half)));
  QTest::mouseClick(ring, Qt::LeftButton, {}, halfPastOne);
  EXPECT_EQ(earning->selectedIndex(), 0);
  EXPECT_EQ(earning->card()->centreLabel(), "INVENTORY MANAGED");
  EXPECT_EQ(earning->card()->breakdownTexts(), (QStringList{"Rs. 450.00", "Rs. 150.00"}));
  shot(QStringLiteral("analytics_earning_donut_selected"));
  QTest::mouseClick(ring, Qt::LeftButton, {}, halfPastOne);
  EXPECT_EQ(earning->selectedIndex(), -1);

  // The expense donut: Rent and Fuel of 750; a legend row by keyboard selects Fuel.
  ExpensesCategoryPieChart* expenses = tab->pieCharts()->expenses();
  // 500 and 250 of 750 give 66.7% and 33.3%. Travel, with an amount of zero, has neither share nor
  // legend row, which is why Fuel is at index 1 and not 2.
  EXPECT_EQ(expenses->card()->shares(), (QStringList{"66.7%", "33.3%"}));
  QWidget* fuel = expenses->card()->legendRows().at(1);
  fuel->setFocus();
  QTest::keyClick(fuel, Qt::Key_Space);
  EXPECT_EQ(expenses->selectedIndex(), 1);
  EXPECT_EQ(expenses->card()->centreLabel(), "FUEL");
  EXPECT_EQ(expenses->card()->centreAmount(), "Rs. 250.00");
  tab->list()->ensureWidgetVisible(expenses);
  shot(QStringLiteral("analytics_expense_donut_selected"));
  tab->list()->ensureWidgetVisible(statement);
  shot(QStringLiteral("analytics_pl_statement_wide_light"));
  // The hint keeps its words: under the title when the header cannot hold it.
  for (DonutCard* donut : {earning->card(), expenses->card()}) {
    // elidedText() returns its input unchanged just when the text fits the width, so equality
    // means that no part of the hint is cut off.
    EXPECT_EQ(donut->hint()->fontMetrics().elidedText(donut->hint()->text(), Qt::ElideRight, donut->hint()->width()),
              donut->hint()->text());
  }
  EXPECT_TRUE(earning->card()->hintBelow());

  // "Manage" opens the register over the tab; back returns to it.
  QTest::mouseClick(card->manageButton(), Qt::LeftButton);
  ASSERT_TRUE(testui::waitUntil([&] { return router->location() == QLatin1String("/cheques"); }));
  router->pop();
  ASSERT_TRUE(testui::waitUntil([&] { return router->location() == QLatin1String("/analytics?tab=pl") && hub(); }));
  // The tab is the same object after the return, so it was kept below the register and not built
  // again.
  EXPECT_EQ(hub()->plTab(), tab);
}

// The statement and the breakdowns at their widths: 699 stacks, 700 side by
// side; 800 stacks, 801 in a row; a user with only "quotations" gets one block;
// "module_pos" without "pos" the point-of-sale block; a statement line's link.
TEST_F(AnalyticsPagesTest, CardsAtTheirWidthsAndGates) {
  // The cards are tried on their own here, without start() and a hub: data is set by hand, and the
  // callback collects the addresses in links where the app would navigate.
  PLCardData data;
  data.summary = PLOverviewModel::fromJson(pagesReport()).summary;
  data.dateTo = QStringLiteral("2025-03-31");
  QWidget window;
  auto* col = new QVBoxLayout(&window);
  QStringList links;
  auto* statement = new PLTableCard(false, [&](const QString& to) { links << to; });
  auto* grid = new PLBreakdownsGrid(false, [&](const QString& to) { links << to; });
  col->addWidget(statement);
  col->addWidget(grid);
  // Starts from data with its gates at their defaults and switches one on. A copy is used so that
  // the other sets of gates below start from the same base.
  PLCardData quotesOnly = data;
  quotesOnly.gates.quotations = true;
  statement->setData(data);
  grid->setData(quotesOnly);
  window.show();
  // A fixed width is needed to hit the limits to the pixel, as the layout could otherwise hand out
  // another one; settle() lets the cards rearrange before they are asked.
  const auto widthTo = [&](int w) {
    statement->setFixedWidth(w);
    grid->setFixedWidth(w);
    settle();
  };
  widthTo(699);
  EXPECT_FALSE(statement->sideBySide());
  widthTo(700);
  EXPECT_TRUE(statement->sideBySide());
  EXPECT_EQ(grid->blockTitles(), (QStringList{"QUOTATIONS PIPELINE"}));
  // Copied from data, not from quotesOnly, so the quotations gate is off again and its block must
  // disappear.
  PLCardData posModule = data;
  posModule.gates.modulePosGranted = true;
  posModule.gates.invoices = true;
  grid->setData(posModule);
  widthTo(800);
  EXPECT_FALSE(grid->inOneRow());
  widthTo(801);
  EXPECT_TRUE(grid->inOneRow());
  EXPECT_EQ(grid->blockTitles(), (QStringList{"POS BILLS STATUS", "INVOICES STATUS"}));
  QTest::mouseClick(statement->line("Expenses"), Qt::LeftButton);
  grid->row("INVOICES STATUS", "Voided")->setFocus();
  QTest::keyClick(grid->row("INVOICES STATUS", "Voided"), Qt::Key_Return);
  // The links come in the order of the two actions, first the mouse on the statement, then the key
  // on the grid. dateFrom was not set and stays in the address as an empty parameter; "Voided"
  // leads to the status named deactivated.
  EXPECT_EQ(links, (QStringList{"/expenses?dateFrom=&dateTo=2025-03-31",
                                "/documents?tab=invoices&statusFilter=deactivated&dateFrom=&dateTo=2025-03-31"}));
}

// The donuts' inputs: a revenue that sums below zero draws an empty ring whose
// taps change nothing, its sum in the centre; the expense choice outlives a list
// of the same length and not one of another.
TEST_F(AnalyticsPagesTest, DonutsAcrossNewInputs) {
  QWidget window;
  auto* col = new QVBoxLayout(&window);
  auto* earning = new EarningSourcesPieChart(false);
  auto* expenses = new ExpensesCategoryPieChart(false);
  col->addWidget(earning);
  col->addWidget(expenses);
  window.resize(500, 1200);
  PLCardData data;
  // 100 and -300 sum to -200, a total that cannot be divided into slices. The chart is still
  // shown, with the signed sum in its centre.
  data.summary.inventoryRevenue = 100;
  data.summary.serviceRevenue = -300;
  earning->setData(data);
  window.show();
  settle();
  EXPECT_TRUE(earning->card()->chartShown());
  EXPECT_EQ(earning->card()->centreLabel(), "TOTAL REVENUE");
  EXPECT_EQ(earning->card()->centreAmount(), "-Rs. 200.00");
  RingChart* ring = earning->card()->ring();
  const double r = ring->side() / 2.0;
  // A point at three o'clock on the band, 0.8 of the radius right of the centre, where a drawn
  // slice would take the click.
  QTest::mouseClick(ring, Qt::LeftButton, {}, QPoint(int(RingChart::kBleed + r + 0.8 * r), int(RingChart::kBleed + r)));
  EXPECT_EQ(earning->selectedIndex(), -1);

  // Builds a list with 100 for each name and a matching total, so that the lists below differ in
  // names and length and in nothing that would make one share larger than another.
  const auto categories = [](QStringList names) {
    ExpensesCategoryPieChartInputs in;
    for (const QString& n : names) in.categories.append(PLExpenseCategoryModel{n, 100});
    in.total = 100.0 * double(names.size());
    in.currencySymbol = QStringLiteral("Rs.");
    return in;
  };
  expenses->setInputs(categories({"Rent", "Fuel"}));
  expenses->card()->legendRows().at(1)->setFocus();
  QTest::keyClick(expenses->card()->legendRows().at(1), Qt::Key_Return);
  EXPECT_EQ(expenses->selectedIndex(), 1);
  expenses->setInputs(categories({"Travel", "Water"}));
  // The choice is held by position, not by name: index 1 was Fuel and is now Water, and the centre
  // follows. With three categories the position no longer counts, the choice is cleared and the
  // centre shows the total.
  EXPECT_EQ(expenses->selectedIndex(), 1);
  EXPECT_EQ(expenses->card()->centreLabel(), "WATER");
  expenses->setInputs(categories({"Travel", "Water", "Power"}));
  EXPECT_EQ(expenses->selectedIndex(), -1);
  EXPECT_EQ(expenses->card()->centreLabel(), "TOTAL");
}

// The branch screen: the report of the preset chosen (the selected chip again
// sends nothing), its figures and texts, a failure with "Try Again", and
// "Stock Report" over it.
TEST_F(AnalyticsPagesTest, BranchAnalyticsPresetsFiguresFailureAndStockReport) {
  std::atomic<bool> down{false};
  backend.on("GET", "/api/v1/analytics/locations/:id/revenue", [&down](const RecordedRequest&) {
    if (down) return ScriptedResponse::message(500, QStringLiteral("Revenue service is down"));
    // The figures are made to fall outside the usual ranges: 1,234.5 less 1,284.5 is a loss of 50,
    // and the margin is given as 120%. The cost legend is the remainder to 100, so it reads -20.0%
    // and is not worked out from the cost itself.
    return ScriptedResponse::data(QJsonObject{
        {"locationName", "Main Branch"},
        {"locationType", "RETAIL_BRANCH"},
        {"summary", QJsonObject{{"totalRevenue", 1234.5},
                                {"totalCOGS", 1284.5},
                                {"grossProfit", -50},
                                {"grossMarginPct", 120},
                                {"transactionCount", 1}}},
        {"timeline",
         QJsonArray{QJsonObject{
             {"date", "2025-03-16"}, {"revenue", 200}, {"cogs", 250}, {"profit", -50}, {"transactions", 1}}}}});
  });
  const QString path = QStringLiteral("/analytics/branch/") + kDemoMainBranch;
  const std::string api = "/api/v1/analytics/locations/" + kDemoMainBranch.toStdString() + "/revenue";
  start(path);
  BranchAnalyticsScreen* screen = nullptr;
  ASSERT_TRUE(testui::waitUntil([&] {
    screen = page<BranchAnalyticsScreen>();
    return screen && screen->states()->stateName() == "content" && screen->timeline();
  }));
  // The location type comes as RETAIL_BRANCH and is shown with a space for the underscore.
  EXPECT_EQ(screen->content()->findChild<QLabel*>("branchType")->text(),
            "RETAIL BRANCH \u00B7 Financial & Inventory Performance");
  EXPECT_EQ(screen->content()->findChild<QWidget*>("branchDaysRecorded")->property("text").toString(),
            "1 days recorded");
  EXPECT_EQ(screen->content()->findChild<QLabel*>("branchCostLegend")->text(), "Product Cost: -20.0%");
  EXPECT_TRUE(screen->figuresInOneRow());
  EXPECT_EQ(screen->figureTitles().at(0), "TOTAL SALES (REVENUE)");
  QStringList figures;
  // Collects the figures of all cards; the checks ask whether an amount is among them, so the
  // order of the cards does not matter here.
  for (QWidget* w : screen->content()->findChildren<QWidget*>()) {
    if (auto* c = dynamic_cast<AnalyticsGlassCard*>(w)) figures << c->figure();
  }
  EXPECT_TRUE(figures.contains("Rs. 1,234.50"));
  EXPECT_TRUE(figures.contains("-Rs. 50.00"));
  // Margin and cost stay two parts of the bar even when the cost share is negative.
  EXPECT_EQ(screen->marginBar()->parts().size(), 2);
  shot(QStringLiteral("branch_analytics_wide_light"));

  ASSERT_TRUE(testui::waitUntil([&] { return backend.count("GET", api) >= 1; }));
  // The number of requests so far is the base for both checks: the chip already selected, "all",
  // must leave it as it is, and another chip must raise it by exactly one.
  const int asked = backend.count("GET", api);
  QTest::mouseClick(screen->findChild<QWidget*>("preset_all"), Qt::LeftButton);
  settle();
  EXPECT_EQ(backend.count("GET", api), asked);
  QTest::mouseClick(screen->findChild<QWidget*>("preset_this_week"), Qt::LeftButton);
  ASSERT_TRUE(testui::waitUntil([&] { return backend.count("GET", api) == asked + 1; }));
  const RecordedRequest week = backend.requestsTo("GET", api).back();
  // The expected dates are worked out from today's synchronised Sri Lanka date by the same rule
  // the app has for presets, so the check holds in any week instead of depending on a fixed date.
  const auto window =
      AnalyticsPeriods::branchWindow(QStringLiteral("this_week"), TimeSyncService::instance().nowSriLanka().date());
  EXPECT_EQ(week.param("dateFrom"), window->first);
  EXPECT_EQ(week.param("dateTo"), window->second);
  EXPECT_EQ(screen->selectedPreset(), "this_week");

  // The failure is switched on before the reload. Unlike the invoice list, which keeps its rows,
  // this screen gives up its content for the error page when a reload fails.
  down = true;
  screen->reloadSelected();
  ASSERT_TRUE(testui::waitUntil([&] { return screen->states()->stateName() == "error"; }));
  EXPECT_EQ(screen->states()->errorLabel()->text(), "Revenue service is down");
  EXPECT_EQ(screen->states()->retryButton()->text(), "Try Again");
  QStringList texts;
  for (QLabel* l : screen->states()->errorPage()->findChildren<QLabel*>()) texts << l->text();
  EXPECT_TRUE(texts.contains("Failed to Load Branch Analytics"));
  shot(QStringLiteral("branch_analytics_error_wide_light"));
  // The service must answer again before the retry is clicked, since that click sends the request.
  down = false;
  QTest::mouseClick(screen->states()->retryButton(), Qt::LeftButton);
  ASSERT_TRUE(testui::waitUntil([&] { return screen->states()->stateName() == "content" && screen->timeline(); }));
  QTest::mouseClick(screen->content()->findChild<QWidget*>("branchStockReport"), Qt::LeftButton);
  ASSERT_TRUE(testui::waitUntil([&] { return router->location() == QLatin1String("/products/stock-report"); }));
  router->pop();
  ASSERT_TRUE(testui::waitUntil([&] { return router->location() == path; }));
  // The content stands on the page, not inside the loading view's card.
  EXPECT_FALSE(screen->states()->isVisibleTo(screen));
  // Reached without a page below, back leads to the location's own page.
  auto* back = screen->findChild<QAbstractButton*>(QStringLiteral("appBarBack"));
  ASSERT_NE(back, nullptr);
  QTest::mouseClick(back, Qt::LeftButton);
  ASSERT_TRUE(testui::waitUntil([&] { return router->location() == "/locations/" + kDemoMainBranch; }));

  start(path, 500, 900, true);
  ASSERT_TRUE(testui::waitUntil([&] {
    screen = page<BranchAnalyticsScreen>();
    return screen && screen->states()->stateName() == "content" && screen->timeline();
  }));
  // After the second start the screen is another object and its layout has to settle first; at 500
  // pixels the figures no longer fit one row and the titles take their short form.
  settle();
  EXPECT_FALSE(screen->figuresInOneRow());
  EXPECT_EQ(screen->figureTitles().at(0), "TOTAL SALES");
  shot(QStringLiteral("branch_analytics_narrow_dark"));
}

// The leaderboards empty, then failed with the reader's text and "Retry" (what
// was read stays after a later failure); the quotations page empty.
TEST_F(AnalyticsPagesTest, RankingsEmptyAndFailed) {
  std::atomic<int> mode{0};  // 0 none, 1 refused, 2 one invoice
  // This handler looks at no limit or page: each reader of the invoices, the list as well as the
  // rankings, gets the answer of the current mode.
  backend.on("GET", "/api/v1/invoices", [&mode](const RecordedRequest&) {
    if (mode == 1) return ScriptedResponse::message(500, QStringLiteral("Report store is busy"));
    if (mode == 2) {
      return ScriptedResponse::data(
          QJsonArray{QJsonObject{{"_id", "i1"},
                                 {"customerId", QJsonObject{{"_id", "c1"}, {"customerName", "Nimal Perera"}}},
                                 {"grandTotal", 10}}});
    }
    return ScriptedResponse::data(QJsonArray{});
  });
  backend.onJson("GET", "/api/v1/quotations", 200, QJsonObject{{"data", QJsonArray{}}});
  start(QStringLiteral("/analytics"), 1440, 900, true);
  ASSERT_TRUE(testui::waitUntil([&] { return inner<LeaderboardsTab>() != nullptr && !hub()->isVeiled(); }));
  showInner(1);
  LeaderboardsTab* l = inner<LeaderboardsTab>();
  // Without invoices the leaderboards report "content" and show a sentence of their own, whereas
  // the quotations list below reports "empty"; waiting for "empty" here would run out.
  ASSERT_TRUE(testui::waitUntil([&] { return l->states()->stateName() == "content"; }));
  EXPECT_TRUE(l->customerRows().isEmpty());
  ASSERT_NE(testui::shownText(l, QStringLiteral("No active customer transactions.")), nullptr);
  shot(QStringLiteral("analytics_leaderboards_empty_wide_dark"));
  showInner(2);
  ASSERT_TRUE(testui::waitUntil([&] { return inner<QuotationsTab>()->listState() == "empty"; }));
  shot(QStringLiteral("analytics_quotations_empty_wide_dark"));

  mode = 1;
  // The leaderboards are brought into sight before the period changes, because the page on view is
  // the one that loads. Nothing has been ranked so far, so the failure takes the whole page.
  showInner(1);
  hub()->selectPeriod(QStringLiteral("this_month"));
  ASSERT_TRUE(testui::waitUntil([&] { return l->states()->stateName() == "error"; }));
  EXPECT_EQ(l->states()->errorLabel()->text(), "Report store is busy");
  shot(QStringLiteral("analytics_leaderboards_error_wide_dark"));
  mode = 2;
  QTest::mouseClick(l->states()->retryButton(), Qt::LeftButton);
  ASSERT_TRUE(testui::waitUntil([&] { return l->customerRows().size() == 1; }));
  EXPECT_EQ(l->customerLinks().size(), 1);
  mode = 1;
  showInner(3);
  hub()->selectPeriod(QStringLiteral("last_month"));
  EmployeeDataTab* e = inner<EmployeeDataTab>();
  // The page keeps its content through this failure and shows no change to wait for, so the
  // provider's own error is awaited; settle() then gives the page time to react before it is
  // checked.
  ASSERT_TRUE(testui::waitUntil(
      [&] { return container->read(analyticsDocumentsProvider).state().invoices.error.has_value(); }));
  settle();
  shot(QStringLiteral("analytics_employees_error_wide_dark"));
  EXPECT_EQ(e->states()->stateName(), "content");  // what was read stays
}

}  // namespace
