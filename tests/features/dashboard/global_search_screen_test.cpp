// The full-screen search as the router shows it, against the test back end answering a fixed set of results.

#include "features/dashboard/presentation/screens/global_search_screen.h"

#include "features/dashboard/presentation/providers/search_provider.h"
#include "features/dashboard/presentation/screens/dashboard_screen.h"
#include "features/dashboard/presentation/widgets/dashboard_search_overlay.h"
#include "features/dashboard/presentation/widgets/search_results.h"

#include "../customers/customers_screen_fixture.h"
#include "core/theme/theme_tokens.h"
#include "core/widgets/anchored_floating_list.h"
#include "core/widgets/app_search_bar.h"

#include <QJsonArray>
#include <QLineEdit>
#include <QListView>
#include <QPushButton>

namespace {

using namespace customerstest;

// One part of the fixed answer: the records of a single kind and how a query finds them. Both
// names point at string literals, so copies of the struct stay valid for the whole run.
struct SearchGroup {
  // The property of the response object under which the matching records are returned.
  const char* key;
  const char* field;  // the searched text of each record
  QJsonArray records;
};

// Builds the records every test searches. The query "tea" matches one invoice, both products, the
// repair and the expense, and nothing among the quotations, customers, serials and vendors. The
// tests compare exact heading lists, so a new record with "tea" in its searched text can add a
// heading and break them.
QList<SearchGroup> seeded() {
  // Embedded as a whole object in most records that name a customer, while INV-1043 carries only
  // an id string, so the data holds both shapes of "customerId".
  const QJsonObject walkIn{{"_id", "cust-demo-1"}, {"customerName", "Kamal Perera"}, {"phone", "+94 77 123 4567"}};
  return {
      {"invoices",
       "invoiceNumber",
       {QJsonObject{{"_id", "inv-demo-1042"},
                    {"invoiceNumber", "INV-1042 Tea order"},
                    {"customerId", walkIn},
                    {"grandTotal", 12500},
                    {"paymentStatus", "PAID"},
                    {"issueDate", "2026-12-09T20:30:00.000Z"}},
        QJsonObject{{"_id", "inv-demo-1043"},
                    {"invoiceNumber", "INV-1043"},
                    {"customerId", "cust-demo-2"},
                    {"grandTotal", 4800},
                    {"paymentStatus", "PARTIALLY_PAID"},
                    {"issueDate", "2026-12-10T04:00:00.000Z"}}}},
      {"quotations",
       "quotationNumber",
       {QJsonObject{{"_id", "qt-demo-3"},
                    {"quotationNumber", "QT-3"},
                    {"customerId", walkIn},
                    {"grandTotal", 45250.5},
                    {"status", "accepted"},
                    {"issueDate", "2026-12-08T09:00:00.000Z"}}}},
      {"customers",
       "customerName",
       {QJsonObject{{"_id", "cust-demo-1"}, {"customerName", "Kamal Perera"}, {"phone", "+94 77 123 4567"}}}},
      {"products",
       "name",
       {QJsonObject{{"_id", "prod-demo-tea"},
                    {"name", "Ceylon Tea 400g"},
                    {"sku", "TEA-400"},
                    {"barcode", "4792173000012"},
                    {"trackingMethod", "QUANTITY"},
                    {"stockLevel", 4},
                    {"price", 1250}},
        QJsonObject{{"_id", "prod-demo-teapot"},
                    {"name", "Teapot service"},
                    {"sku", ""},
                    {"barcode", "4792173000029"},
                    {"trackingMethod", "NONE"},
                    {"price", 500}}}},
      {"serials",
       "status",
       {QJsonObject{{"_id", "ser-demo-1"},
                    {"serialNumbers", QJsonArray{"SN-77001"}},
                    {"status", "SOLD"},
                    {"productId", QJsonObject{{"_id", "prod-demo-phone"}, {"name", "Phone X"}, {"sku", "PHX"}}}}}},
      {"repairs",
       "repairNumber",
       {QJsonObject{{"_id", "rep-demo-4"},
                    {"repairNumber", "R-4 tea kettle"},
                    {"customerId", walkIn},
                    {"grandTotal", 2000},
                    {"status", "in_progress"}}}},
      {"expenses",
       "title",
       {QJsonObject{{"_id", "exp-demo-1"},
                    {"title", "Tea for staff"},
                    {"amount", 850},
                    {"expenseDate", "2026-12-07T03:00:00.000Z"}}}},
      {"vendors", "name", {QJsonObject{{"_id", "vend-demo-1"}, {"contactPerson", "Sunil"}, {"phone", "011 234 5678"}}}},
  };
}

// A fixed set of records of every kind, looked up by "q" in one text each: the
// screen's groups, chips and targets over known values.
void installFixedSearch(TestBackend& backend) {
  const QList<SearchGroup> groups = seeded();
  // The handler runs long after this function has returned, so it captures its own copy of the
  // groups. A reference to the local list would dangle.
  backend.on("GET", "/api/v1/dashboard/search", [groups](const RecordedRequest& request) {
    const QString q = request.param("q").trimmed();
    QJsonObject data;
    for (const SearchGroup& g : groups) {
      QJsonArray found;
      for (const QJsonValue& record : g.records) {
        const QString text = record.toObject().value(QLatin1String(g.field)).toString();
        // Every text contains the empty string, so without the isEmpty() check a blank query would
        // return all records.
        if (!q.isEmpty() && text.contains(q, Qt::CaseInsensitive)) found.append(record);
      }
      // Inserted even when nothing matched: "tea" also returns "quotations" and "vendors" as empty
      // arrays, and the heading checks show that such groups get no heading.
      data.insert(QLatin1String(g.key), found);
    }
    return ScriptedResponse::data(data);
  });
}

// Installs the fixed answers in its constructor, so they are in place before a test calls start().
// A test may replace the handler later and call installFixedSearch() again to restore it.
class GlobalSearchTest : public CustomersScreenTest {
 protected:
  GlobalSearchTest() { installFixedSearch(backend); }
  // Looked up afresh on each call, because a test may call start() more than once and a kept
  // pointer would refer to the earlier page.
  GlobalSearchScreen* screen() const { return page<GlobalSearchScreen>(); }
  // Polls until the body is the wanted one and copes with a screen that does not exist yet. The
  // other helpers use screen() unchecked, so wait here first after start().
  bool shows(const char* body) {
    return testui::waitUntil([&] { return screen() && screen()->shownBody() == QLatin1String(body); });
  }
  // Sends one key after another and adds to the text already in the field: "z" typed after "zzz"
  // searches for "zzzz". Clear the field first for a fresh query.
  void type(const QString& text) { QTest::keyClicks(screen()->searchBar()->lineEdit(), text); }
  // Holds the requests of the whole test so far, so a later step has to compare with a count taken
  // before it.
  std::vector<RecordedRequest> searches() const { return backend.requestsTo("GET", "/api/v1/dashboard/search"); }
  // Headings take up rows too and are skipped before itemAt() is read. Gives the row in the full
  // model, or -1 when no result has that title.
  int rowOf(const QString& title) const {
    for (int i = 0; i < screen()->results()->rowCount(); ++i) {
      if (!screen()->results()->isHeader(i) && screen()->results()->itemAt(i).title == title) return i;
    }
    return -1;
  }
};

TEST(SearchTargetsTest, ResultsOpenTheirRecordsAndChipsReadTheirColours) {
  SearchResultItem item;
  item.id = QStringLiteral("e/1");
  item.type = QStringLiteral("expense");
  // The slash inside the id is escaped, so "e/1" stays a single path segment.
  EXPECT_EQ(SearchTargets::pathOf(item), "/expenses/edit/e%2F1");
  item.type = QStringLiteral("serial");
  // A serial has no page of its own: it leads to its product, and without a product id there is no
  // target.
  EXPECT_EQ(SearchTargets::pathOf(item), std::nullopt);
  item.productId = QStringLiteral("p1");
  EXPECT_EQ(SearchTargets::pathOf(item), "/products/p1");
  item.type = QStringLiteral("vendor");
  // The product id set above is still there, but a vendor goes by its own id.
  EXPECT_EQ(SearchTargets::pathOf(item), "/vendors/e%2F1");
  item.type = QStringLiteral("warranty");
  EXPECT_EQ(SearchTargets::pathOf(item), std::nullopt);
  // A status takes its kind's look; another kind's status is neutral.
  const auto lookOf = [](const char* type, const char* status) {
    SearchResultItem result;
    result.type = QString::fromLatin1(type);
    result.status = QString::fromLatin1(status);
    return SearchTargets::statusOf(result).role;
  };
  // One status comes in capitals and one in small letters, and both must find their look.
  EXPECT_EQ(lookOf("invoice", "PAID"), StatusRole::success);
  EXPECT_EQ(lookOf("invoice", "partially_paid"), StatusRole::warning);
  EXPECT_EQ(lookOf("quotation", "sent"), StatusRole::brand);
  EXPECT_EQ(lookOf("customer", "sent"), StatusRole::neutral);
  item.status = QStringLiteral("partially_paid");
  item.badge = QStringLiteral("4 in stock");
  // The chip prefers the status, then the badge, then the date. Each is reset in turn below to
  // uncover the next.
  EXPECT_EQ(SearchTargets::chipText(item), "PARTIALLY_PAID");
  item.status.reset();
  EXPECT_EQ(SearchTargets::chipText(item), "4 in stock");
  item.badge.reset();
  // 20:30 UTC is the next day in Sri Lanka.
  item.date = QDateTime(QDate(2026, 12, 9), QTime(20, 30), Qt::UTC);
  // With the offset of 5:30, 20:30 on the 9th becomes 02:00 on the 10th.
  EXPECT_EQ(SearchTargets::chipText(item), "10 Dec 2026");
}

TEST_F(GlobalSearchTest, TypingSearchesGroupsTheResultsAndOpensOne) {
  start(QStringLiteral("/search"));
  ASSERT_TRUE(shows("prompt"));
  ASSERT_TRUE(testui::waitUntil([&] { return screen()->searchBar()->lineEdit()->hasFocus(); }));
  EXPECT_NE(shownText(QStringLiteral("Search Your Business")), nullptr);
  shot(QStringLiteral("search_prompt_wide_light"));
  type(QStringLiteral("   "));
  // That no request is sent can only be seen after giving a delayed one time to go out. Checked at
  // once, the list would be empty in any case.
  QTest::qWait(450);
  EXPECT_TRUE(searches().empty());
  EXPECT_EQ(screen()->shownBody(), "prompt");

  screen()->searchBar()->lineEdit()->clear();
  type(QStringLiteral("tea"));
  // Read without waiting: the screen has to show loading as soon as the text changes, not when the
  // answer arrives.
  EXPECT_EQ(screen()->shownBody(), "loading");
  ASSERT_TRUE(shows("results"));
  // Three keystrokes must end in one request, for the full word.
  ASSERT_EQ(searches().size(), 1U);
  EXPECT_EQ(searches()[0].param("q"), "tea");
  // The order is the application's own: seeded() lists products before repairs.
  EXPECT_EQ(screen()->results()->headings(), QStringList({"Invoices", "Repairs", "Products", "Expenses"}));
  const int tea = rowOf(QStringLiteral("Ceylon Tea 400g"));
  ASSERT_GE(tea, 0);
  const QModelIndex teaIndex = screen()->results()->index(tea);
  // Made from the stock level of 4. The product below has tracking method "NONE" and shows "No
  // Track" instead.
  EXPECT_EQ(teaIndex.data(SearchResultsModel::ChipRole).toString(), "4 in stock");
  EXPECT_EQ(teaIndex.data(SearchResultsModel::AmountRole).toString(), "Rs. 1,250.00");
  EXPECT_EQ(screen()->results()->index(rowOf("Teapot service")).data(SearchResultsModel::ChipRole).toString(),
            "No Track");
  shot(QStringLiteral("search_results_wide_light"));

  // An expense opens its edit screen, above the search.
  const int expense = rowOf(QStringLiteral("Tea for staff"));
  ASSERT_GE(expense, 0);
  QListView* view = screen()->listView();
  // visualRect() is in viewport coordinates, so a row further down must be scrolled into view or
  // the click would land outside the viewport.
  view->scrollTo(screen()->results()->index(expense));
  QTest::mouseClick(view->viewport(), Qt::LeftButton, {},
                    view->visualRect(screen()->results()->index(expense)).center());
  ASSERT_TRUE(testui::waitUntil([&] { return router->location() == QLatin1String("/expenses/edit/exp-demo-1"); }));
}

TEST_F(GlobalSearchTest, NothingFoundFailuresAndHiddenGroups) {
  start(QStringLiteral("/search"), 375, 812);
  ASSERT_TRUE(shows("prompt"));
  type(QStringLiteral("zzz"));
  ASSERT_TRUE(shows("none"));
  EXPECT_EQ(screen()->messageText(), "No records matched \"zzz\" for your business.");
  shot(QStringLiteral("search_none_narrow_light"));

  // Takes over from the fixed answers for this path. The next key changes the text and so triggers
  // the failing search.
  backend.onJson("GET", "/api/v1/dashboard/search", 500, QJsonObject{{"message", "Search is down"}});
  type(QStringLiteral("z"));
  ASSERT_TRUE(shows("error"));
  EXPECT_TRUE(screen()->messageText().contains(QStringLiteral("Search is down")));
  shot(QStringLiteral("search_error_narrow_light"));
  // "Retry" sends the same text again.
  const std::size_t sent = searches().size();
  auto* retry = screen()->findChild<QPushButton*>(QStringLiteral("searchRetry"));
  ASSERT_NE(retry, nullptr);
  ASSERT_TRUE(retry->isVisible());
  QTest::mouseClick(retry, Qt::LeftButton);
  // The error body is already showing before the click. Seeing loading and one more request first
  // makes sure the error awaited below belongs to the retry.
  EXPECT_EQ(screen()->shownBody(), "loading");
  ASSERT_TRUE(testui::waitUntil([&] { return searches().size() == sent + 1; }));
  EXPECT_EQ(searches().back().param("q"), "zzzz");
  ASSERT_TRUE(shows("error"));

  // Only expenses, for a user without "expenses": an empty list, not "No results found".
  session = owner(QJsonObject{{"expenses_view", false}});
  // Answers any query with one expense, so the only group found is the one this session may not
  // view.
  backend.on("GET", "/api/v1/dashboard/search", [](const RecordedRequest&) {
    return ScriptedResponse::data(QJsonObject{{"expenses", QJsonArray{QJsonObject{{"title", "Rent"}}}}});
  });
  // A new start, so that the screen is built with the changed session.
  start(QStringLiteral("/search"), 1440, 900, true);
  ASSERT_TRUE(shows("prompt"));
  type(QStringLiteral("rent"));
  ASSERT_TRUE(shows("results"));
  EXPECT_EQ(screen()->results()->rowCount(), 0);
  EXPECT_EQ(shownText(QStringLiteral("No results found")), nullptr);

  installFixedSearch(backend);
  screen()->searchBar()->lineEdit()->clear();
  type(QStringLiteral("tea"));
  ASSERT_TRUE(shows("results"));
  // The back end still returns "Tea for staff" for this query; the group is left out on the
  // application's side.
  EXPECT_EQ(screen()->results()->headings(), QStringList({"Invoices", "Repairs", "Products"}));
  shot(QStringLiteral("search_results_wide_dark"));
}

}  // namespace

namespace {

TEST_F(GlobalSearchTest, TheTopBarFieldShowsTheDropDownAndTheNarrowBarOpensTheScreen) {
  start(QStringLiteral("/"));
  auto* dashboard = page<DashboardScreen>();
  ASSERT_NE(dashboard, nullptr);
  ASSERT_TRUE(testui::waitUntil([&] { return dashboard->searchField()->isVisible(); }));
  QLineEdit* field = dashboard->searchField();
  field->setFocus();
  QTest::keyClicks(field, QStringLiteral("tea"));
  // The drop-down exists only while it is open, and this is null otherwise, as checked after the
  // click below.
  ASSERT_NE(dashboard->searchOverlay(), nullptr);
  EXPECT_EQ(dashboard->searchOverlay()->shown(), "loading");
  ASSERT_TRUE(testui::waitUntil([&] { return dashboard->searchOverlay()->shown() == QLatin1String("results"); }));
  EXPECT_EQ(dashboard->searchOverlay()->results()->headings(),
            QStringList({"Invoices", "Repairs", "Products", "Expenses"}));
  shot(QStringLiteral("search_dropdown_wide_light"));

  // A result closes the drop-down, empties the field and opens its record.
  SearchResultsModel* results = dashboard->searchOverlay()->results();
  // rowOf() reads the full screen's model, so the row is searched here in the drop-down's own.
  int tea = -1;
  for (int i = 0; i < results->rowCount(); ++i) {
    if (!results->isHeader(i) && results->itemAt(i).title == QLatin1String("Ceylon Tea 400g")) tea = i;
  }
  ASSERT_GE(tea, 0);
  QListView* list = dashboard->searchOverlay()->panel()->listView();
  list->scrollTo(results->index(tea));
  QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, list->visualRect(results->index(tea)).center());
  ASSERT_TRUE(testui::waitUntil([&] { return router->location() == QLatin1String("/products/prod-demo-tea"); }));
  // The field is read after the route has changed, which relies on the dashboard staying alive
  // beneath the product page.
  EXPECT_TRUE(field->text().isEmpty());
  EXPECT_EQ(dashboard->searchOverlay(), nullptr);

  start(QStringLiteral("/"), 375, 812);
  auto* action = router->currentPage()->findChild<QPushButton*>(QStringLiteral("dashboardSearchAction"));
  ASSERT_TRUE(testui::waitUntil([&] {
    // Looked up again on each poll, since the button may not exist or be visible yet. When the
    // wait succeeds, the pointer is not null.
    action = router->currentPage()->findChild<QPushButton*>(QStringLiteral("dashboardSearchAction"));
    return action && action->isVisible();
  }));
  QTest::mouseClick(action, Qt::LeftButton);
  ASSERT_TRUE(testui::waitUntil([&] { return router->location() == QLatin1String("/search"); }));
}

}  // namespace

namespace {

// Dark, the drop-down at 1440 and the screen at 375: the same groups, each row
// of its own height, none cut off by the narrower list.
TEST_F(GlobalSearchTest, TheDarkDropDownAndTheNarrowResultsKeepEveryGroupReadable) {
  start(QStringLiteral("/"), 1440, 900, true);
  auto* dashboard = page<DashboardScreen>();
  ASSERT_NE(dashboard, nullptr);
  ASSERT_TRUE(testui::waitUntil([&] { return dashboard->searchField()->isVisible(); }));
  dashboard->searchField()->setFocus();
  QTest::keyClicks(dashboard->searchField(), QStringLiteral("tea"));
  ASSERT_TRUE(testui::waitUntil(
      [&] { return dashboard->searchOverlay() && dashboard->searchOverlay()->shown() == QLatin1String("results"); }));
  QListView* dropDown = dashboard->searchOverlay()->panel()->listView();
  // The constant is an upper limit here, not the exact width.
  EXPECT_LE(dropDown->width(), DashboardSearchOverlay::kWidth);
  shot(QStringLiteral("search_dropdown_wide_dark"));

  start(QStringLiteral("/search"), 375, 812, true);
  ASSERT_TRUE(shows("prompt"));
  type(QStringLiteral("tea"));
  ASSERT_TRUE(shows("results"));
  SearchResultsModel* results = screen()->results();
  EXPECT_EQ(results->headings(), QStringList({"Invoices", "Repairs", "Products", "Expenses"}));
  QListView* view = screen()->listView();
  // Headings are checked along with the results. A row without a layout would have an empty
  // rectangle and fail on its height.
  for (int i = 0; i < results->rowCount(); ++i) {
    const QRect row = view->visualRect(results->index(i));
    EXPECT_GT(row.height(), 0) << i;
    // right() is the last column inside the rectangle: a row 300 wide starting at 0 ends at 299.
    EXPECT_LE(row.right(), view->viewport()->width()) << i;
  }
  shot(QStringLiteral("search_results_narrow_dark"));
}

}  // namespace
