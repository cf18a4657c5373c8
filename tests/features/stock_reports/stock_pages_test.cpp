// The stock pages on the real shell over the test back end: the owner's
// valuation (access, figures, categories, failures and refreshes, the pull by
// touch) and one location's stock report (tiles, chips, search, the table, the
// location it stays on, the CSV export and its failures).

#include "features/analytics/data/models/location_valuation_model.h"
#include "features/pos/data/local/pos_hive_service.h"
#include "features/products/presentation/screens/stock_report_screen.h"
#include "features/products/presentation/screens/stock_valuation_screen.h"
#include "features/products/presentation/utils/stock_texts.h"
#include "features/products/presentation/widgets/product_detail_screen/detail_cards.h"
#include "features/products/presentation/widgets/stock_report/stock_report_table.h"

#include "core/providers/plugin_registry_provider.h"
#include "core/utils/app_temp_files.h"
#include "core/widgets/app_button.h"
#include "core/widgets/app_filter_chip.h"
#include "core/widgets/async_view.h"
#include "core/widgets/busy_icon_button.h"
#include "core/widgets/custom_dropdown_field.h"
#include "core/widgets/custom_text_field.h"
#include "core/widgets/find_widget.h"
#include "core/widgets/fit_list_view.h"
#include "engine/plugin_registrar.h"
#include "support/fake_plugins.h"
#include "support/notice_recorder.h"
#include "support/reply_gate.h"
#include "support/shell_screen_test.h"

#include <QAbstractButton>
#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QJsonArray>
#include <QLabel>
#include <QLineEdit>
#include <QRegularExpression>
#include <QScrollArea>
#include <QScroller>
#include <QTest>
#include <gtest/gtest.h>

namespace {

// Id of the branch the report tests open. It has to be the id of the first demo location: the
// tests expect the drop-down to call it "Main Branch", and renaming demo.locations[0] changes the
// name the report uses.
const QString kMain = QStringLiteral("64c000000000000000000001");
const std::string kValuationApi = "/api/v1/products/analytics/valuation";

// Both paths carry the location in the path, not in the query. An empty id would leave two slashes
// in a row, which is the path the all-branches test checks was never asked.
std::string reportApi(const QString& id) { return "/api/v1/analytics/locations/" + id.toStdString() + "/valuation"; }
std::string exportApi(const QString& id) { return "/api/v1/analytics/locations/" + id.toStdString() + "/stock/export"; }

// Collects the texts of the labels that are not hidden below root. isVisibleTo(root) judges
// visibility relative to root, so a label inside a hidden section is left out even though the
// widget still exists.
QStringList labelTexts(const QWidget* root) {
  QStringList out;
  for (const QLabel* l : root->findChildren<QLabel*>()) {
    if (l->isVisibleTo(root)) out << l->text();
  }
  return out;
}

// The number texts both pages share.
TEST(StockTextsTest, AmountsPercentagesQuantitiesAndFileNames) {
  // The sign goes between the currency prefix and the digits, amounts get two decimals, and
  // thousands are grouped by a comma.
  EXPECT_EQ(StockTexts::valuationAmount(QStringLiteral("Rs."), -75.5), "Rs.-75.50");
  EXPECT_EQ(StockTexts::valuationAmount(QStringLiteral("Rs."), 1250), "Rs.1,250.00");
  // The cases fix the rounding: halves move away from zero, so 12.25 gives 12.3 and -12.5 gives
  // -13, where rounding to even would give 12.2 and -12. A small negative keeps its sign, so -0.04
  // becomes "-0.0".
  const struct {
    double value;
    int decimals;
    const char* text;
  } percents[] = {{-0.04, 1, "-0.0"}, {12.25, 1, "12.3"}, {12.5, 0, "13"}, {-12.5, 0, "-13"}, {40, 1, "40.0"}};
  for (const auto& p : percents) EXPECT_EQ(StockTexts::percent(p.value, p.decimals), p.text) << p.value;
  // A whole number loses its fraction, while 12.5 keeps the one digit it needs.
  EXPECT_EQ(StockTexts::plainNumber(12), "12");
  EXPECT_EQ(StockTexts::plainNumber(12.5), "12.5");
  EXPECT_EQ(StockTexts::plainNumber(-2), "-2");
  // Each replaced character becomes its own underscore and runs are not merged: space, slash,
  // space turn into three underscores, and space with # into two.
  EXPECT_EQ(StockTexts::fileNamePart(QStringLiteral("Main / Colombo #2")), "Main___Colombo__2");
  // Hyphen, underscore and digits stay. The Sinhala letter is replaced like the space before it,
  // so letters outside ASCII do not reach the file name.
  EXPECT_EQ(StockTexts::fileNamePart(QStringLiteral("Kandy-Town_1 \u0DC3")), "Kandy-Town_1__");
}

// Fills just the fields that the status, the chips and the search depend on; the rest keep the
// model's defaults.
LocationValuationItemModel item(const char* name, const char* sku, const char* category, double stock, double reorder) {
  LocationValuationItemModel i;
  i.productName = QString::fromUtf8(name);
  i.sku = QString::fromUtf8(sku);
  i.category = QString::fromUtf8(category);
  i.stockLevel = stock;
  i.reorderPoint = reorder;
  return i;
}

// The status of a row and the rows a chip and a search let through, in the
// report's order.
TEST(StockReportModelTest, StatusChipsAndSearch) {
  StockReportModel model;
  // The rows sit on the borders of the rules: Tea has no stock but does have a reorder point, Milk
  // equals its reorder point, Sugar is one above it, Rice has none, Salt is negative, and Dhal
  // matches "sku-1" through its category instead of its SKU.
  model.setItems({item("Tea", "SKU-10", "Drinks", 0, 5), item("Milk", "SKU-2", "Dairy", 5, 5),
                  item("Rice", "R-1", "Grocery", 3, 0), item("Sugar", "S-1", "Grocery", 6, 5),
                  item("Salt", "S-2", "Grocery", -2, 0), item("Dhal", "D-1", "Sku-1 pulses", 2, 5)});
  // Reads the rows back through the model, so the comparisons below check their order as well as
  // their presence.
  const auto names = [&model] {
    QStringList out;
    for (int r = 0; r < model.rowCount(); ++r) out << model.itemAt(r).productName;
    return out;
  };
  // The search is trimmed and matches part of a text: "  sku-1 " finds SKU-10 but not SKU-2. Chip
  // and search must both agree, so "sku-1" under the in-stock chip gives nothing, since Tea is out
  // of stock and Dhal is low.
  const struct {
    const char* key;
    const char* search;
    QStringList rows;
  } cases[] = {
      {StockReport::kAll, "", {"Tea", "Milk", "Rice", "Sugar", "Salt", "Dhal"}},
      {StockReport::kLowStock, "", {"Milk", "Dhal"}},
      {StockReport::kOutOfStock, "", {"Tea", "Salt"}},
      {StockReport::kInStock, "", {"Rice", "Sugar"}},
      {StockReport::kAll, "  sku-1 ", {"Tea", "Dhal"}},  // the SKU or the category, any case
      {StockReport::kInStock, "sku-1", {}},
      {StockReport::kAll, "grocery", {"Rice", "Sugar", "Salt"}},
  };
  // One model goes through the cases in turn, so a filter has to start again from the full list.
  // If it narrowed the rows already shown, the in-stock case would come out empty after the
  // out-of-stock one.
  for (const auto& c : cases) {
    model.setFilter(QString::fromLatin1(c.key), QString::fromUtf8(c.search));
    EXPECT_EQ(names(), c.rows) << c.key << " '" << c.search << "'";
  }
  // Zero or less is out of stock whatever the reorder point says. Above zero, stock up to and
  // including the reorder point is low, so 5/5 is low and 6/5 is not. A reorder point of 0 can
  // never make positive stock low, as 3/0 shows.
  const struct {
    double stock, reorder;
    const char* status;
  } statuses[] = {{0, 5, "Out of Stock"}, {-2, 0, "Out of Stock"}, {5, 5, "Low Stock"},
                  {3, 5, "Low Stock"},    {6, 5, "In Stock"},      {3, 0, "In Stock"}};
  for (const auto& s : statuses) {
    EXPECT_EQ(StockReport::statusText(StockReport::statusOf(item("x", "x", "x", s.stock, s.reorder))), s.status)
        << s.stock << "/" << s.reorder;
  }
}

// Fixture for both pages. The constructor lays down demo replies and fake plugins; a test then
// sets role, branch and its own replies, calls start, and looks the page up again after each new
// start.
class StockPagesTest : public testscope::ShellScreenTest {
 protected:
  // The shared members declared further down are already built here, because default member
  // initializers run before the constructor body.
  StockPagesTest() {
    serveDemo();
    installCatalogueRoutes(backend, demo);
    installLocationRoutes(backend, demo);
    registry->add(UrlLaunchingApi::kRegistrarName, launcher);
    registry->add(SharingApi::kRegistrarName, sharing);
    extraOverrides = {pluginRegistryProvider.overrideWithValue(registry),
                      posHiveProvider.overrideWithValue(testscope::posStore(QStringLiteral("stock-pages-pos")))};
  }
  // Exports write real files into the app's temporary folder, and these outlive the page. Anything
  // there with the report prefix is removed, whichever test wrote it.
  ~StockPagesTest() override {
    for (const QString& name : QDir(AppTempFiles::folder()).entryList({QStringLiteral("stock_report_*")})) {
      QFile::remove(AppTempFiles::filePath(name));
    }
  }

  // Opens the path afresh at the given size and theme. Session, remembered branch and scripted
  // replies must be set before the call, since the page loads as it opens.
  void start(const char* path, int width = 1440, int height = 900, bool dark = false) {
    open(QString::fromLatin1(path), QSize(width, height), dark);
  }
  // Both getters look at the current page on each call. The export test relies on this: report()
  // turns null once the router has left the page.
  StockValuationScreen* valuation() const { return page<StockValuationScreen>(); }
  StockReportScreen* report() const { return page<StockReportScreen>(); }
  // The view pointer is taken once, before the wait begins, so the page must not be replaced while
  // waiting.
  bool waitForState(AsyncView* states, const char* name) {
    return testui::waitUntil([&] { return states->stateName() == QLatin1String(name); });
  }
  QString textOf(const char* name) const {
    const QLabel* l = router->currentPage()->findChild<QLabel*>(QString::fromLatin1(name));
    return l ? l->text() : QStringLiteral("<none>");
  }
  const StatBox* tile(const char* name) const {
    return WidgetLookup::find<StatBox>(router->currentPage(), QString::fromLatin1(name));
  }
  QAbstractButton* button(const char* name) const {
    return root->findChild<QAbstractButton*>(QString::fromLatin1(name));
  }

  // The tests keep the same objects that the registry hands to the page. That lets them read what
  // was launched or shared, and change how the launcher answers between two exports.
  std::shared_ptr<PluginRegistry> registry = std::make_shared<PluginRegistry>();
  std::shared_ptr<FakeUrlLaunching> launcher = std::make_shared<FakeUrlLaunching>();
  std::shared_ptr<FakeSharing> sharing = std::make_shared<FakeSharing>();
};

// Builds count categories whose cost and value grow with the index: 100, 200, 300 and so on for
// the cost. The second one makes a loss. The last is always unnamed, so categories(5) uses all
// four names and categories(4) leaves out "Kitchen".
QJsonArray categories(int count) {
  QJsonArray out;
  const char* names[] = {"Beverages", "Groceries", "Electronics", "Kitchen"};
  for (int i = 0; i < count; ++i) {
    QJsonObject c{
        {"categoryId", QStringLiteral("k%1").arg(i)},  {"costValue", 100.0 * (i + 1)},
        {"valueWithDiscount", 150.0 * (i + 1)},        {"profitWithDiscount", i == 1 ? -20.0 : 50.0 * (i + 1)},
        {"marginWithDiscount", i == 1 ? -12.5 : 33.4}, {"units", 1234.5}};
    // The last one comes without a name.
    if (i + 1 < count) c.insert("categoryName", names[i % 4]);
    out.append(c);
  }
  return out;
}

TEST_F(StockPagesTest, OtherRolesGetTheNoticeAndNoValuationIsAsked) {
  for (const char* role : {"manager", "employee"}) {
    // The role is set before the page opens, so the page is built for that user from the start.
    session = testscope::signedIn(testscope::demoUser(QString::fromLatin1(role)));
    for (const bool dark : {false, true}) {
      for (const int width : {1440, 500}) {
        start("/products/analytics", width, 900, dark);
        ASSERT_TRUE(waitForText(QStringLiteral("Business Owner Access Only")));
        EXPECT_FALSE(valuation()->isOwnerView());
        EXPECT_TRUE(shownText(QStringLiteral("Access Restricted")));
        // The picture's name holds width and theme but not the role, so shots for the employee
        // would carry the same names as the manager's.
        if (QLatin1String(role) == QLatin1String("manager")) {
          shot(QStringLiteral("stock_valuation_access_%1_%2").arg(width).arg(dark ? "dark" : "light"));
        }
      }
    }
  }
  // "Return to Previous Page" leaves the page.
  start("/products");
  // Pushed on top of the product list, so that there is a page to return to.
  push(QStringLiteral("/products/analytics"));
  ASSERT_TRUE(waitForText(QStringLiteral("Business Owner Access Only")));
  QTest::mouseClick(button("stockValuationReturn"), Qt::LeftButton);
  ASSERT_TRUE(testui::waitUntil([&] { return router->location() == QLatin1String("/products"); }));
  // Gives a late request time to arrive before the count, which covers every page opened in this
  // test, for both roles.
  settle();
  EXPECT_EQ(backend.count("GET", kValuationApi), 0);
}

TEST_F(StockPagesTest, OwnerFiguresBadgesBannerAndCategorySearch) {
  // The figures are picked to show formatting: fractions in counts, a negative profit, and a
  // margin that rounds to zero but is still below it.
  backend.onJson("GET", kValuationApi, 200,
                 QJsonObject{{"data", QJsonObject{{"totalCostValue", 2000},
                                                  {"totalSellingValueWithoutDiscount", 3000},
                                                  {"totalSellingValueWithDiscount", 2800.5},
                                                  {"profitWithoutDiscount", 1000},
                                                  {"profitWithDiscount", -75.5},
                                                  {"marginWithoutDiscount", 12.25},
                                                  {"marginWithDiscount", -0.04},
                                                  {"totalDiscountImpact", 199.5},
                                                  {"discountImpactPercentage", 6.65},
                                                  {"totalStockUnits", 1234.5},
                                                  {"totalProductsCount", 12.9},
                                                  {"discountedProductsCount", 3},
                                                  {"categoryBreakdown", categories(5)}}}});
  for (const bool dark : {false, true}) {
    for (const int width : {1440, 500}) {
      start("/products/analytics", width, 900, dark);
      ASSERT_TRUE(waitForState(valuation()->states(), "content"));
      shot(QStringLiteral("stock_valuation_filled_%1_%2").arg(width).arg(dark ? "dark" : "light"));
    }
  }
  // The checks from here on read the page opened last in the loop, the narrow dark one.
  EXPECT_EQ(textOf("stockValuationTotalCost"), "Rs.2,000.00");
  EXPECT_EQ(textOf("stockValuationWithDiscount"), "Rs.2,800.50");
  EXPECT_EQ(textOf("stockValuationUnits"), "1,234.50 units in stock");
  // The product count is cut, not rounded: 12.9 in the reply shows as 12.
  EXPECT_EQ(textOf("stockValuationTotalItems"), "12 total items");
  EXPECT_EQ(textOf("stockValuationDiscounted"), "3 items discounted");
  EXPECT_EQ(textOf("stockValuationDiscountHeadline"), "Active Discount Give-Away: Rs.199.50");
  EXPECT_TRUE(
      labelTexts(valuation())
          .contains(
              "Current discounts represent a 6.7% reduction from standard catalog retail value across 3 discounted "
              "products."));
  // The figure tiles: negative values in red, the margins to one decimal.
  const StatBox* profit = tile("stockValuationProfitWith");
  ASSERT_TRUE(profit);
  EXPECT_EQ(profit->valueText(), "Rs.-75.50");
  const StatBox* margin = tile("stockValuationMarginWith");
  EXPECT_EQ(margin->valueText(), "-0.0%");
  // The colour follows the raw value, not the text. -0.04 reads as "-0.0%" yet has the same colour
  // as the loss of 75.50.
  EXPECT_EQ(margin->valueColor(), profit->valueColor());
  EXPECT_NE(tile("stockValuationMarginWithout")->valueColor(), profit->valueColor());
  EXPECT_EQ(tile("stockValuationMarginWithout")->valueText(), "12.3%");
  EXPECT_EQ(tile("stockValuationProfitWithout")->infoButton()->accessibleDescription(),
            "Potential projected profit if all stock is sold at full retail price without discounts (12.3% margin).");

  // Five categories: the search, kept as typed; the unnamed one is "Uncategorized".
  EXPECT_EQ(textOf("stockValuationCategoryCount"), "5 Categories");
  // The categories keep the order of the reply, and the one without a name takes its fallback text
  // in place.
  EXPECT_EQ(valuation()->shownCategories(),
            (QStringList{"Beverages", "Groceries", "Electronics", "Kitchen", "Uncategorized"}));
  // The category rows show the margin without decimals, so -12.5 becomes -13%, while the tiles
  // keep one decimal.
  EXPECT_TRUE(labelTexts(valuation()).contains("Profit: Rs.-20.00 (-13%)"));
  auto* search = valuation()->findChild<CustomTextField*>(QStringLiteral("stockValuationCategorySearch"));
  ASSERT_TRUE(search);
  search->lineEdit()->setFocus();
  // Upper case finds the category by its fallback text, so the search works on the name as shown
  // and not on the missing one in the reply.
  QTest::keyClicks(search->lineEdit(), QStringLiteral("UNCAT"));
  EXPECT_EQ(valuation()->shownCategories(), QStringList{"Uncategorized"});
  // This search does not trim. The added space makes "UNCAT ", which matches no name, whereas the
  // stock report's search ignores spaces around the text.
  QTest::keyClicks(search->lineEdit(), QStringLiteral(" "));
  EXPECT_EQ(valuation()->state().categorySearch, "UNCAT ");
  EXPECT_TRUE(valuation()->shownCategories().isEmpty());

  // Four categories and no discount give-away: no search, no banner.
  backend.onJson("GET", kValuationApi, 200,
                 QJsonObject{{"data", QJsonObject{{"totalDiscountImpact", 0}, {"categoryBreakdown", categories(4)}}}});
  start("/products/analytics");
  ASSERT_TRUE(waitForState(valuation()->states(), "content"));
  // Four is the largest count tested without a search field; the five above brought one.
  EXPECT_EQ(valuation()->shownCategories().size(), 4);
  EXPECT_FALSE(valuation()->findChild<CustomTextField*>(QStringLiteral("stockValuationCategorySearch")));
  EXPECT_FALSE(valuation()->findChild<QWidget*>(QStringLiteral("stockValuationDiscountBanner")));
  // None at all: no category section.
  backend.onJson("GET", kValuationApi, 200, QJsonObject{{"data", QJsonObject{}}});
  // A reply with no figures at all still counts as content. Absent fields are accepted, while a
  // field of the wrong type is an error, as the next test shows.
  start("/products/analytics");
  ASSERT_TRUE(waitForState(valuation()->states(), "content"));
  EXPECT_FALSE(labelTexts(valuation()).contains("Category Stock & Profit Breakdown"));
}

TEST_F(StockPagesTest, FailureRefreshesAndThePullByTouch) {
  // The handler below captures gate and broken by reference. Assigning a new gate or flipping the
  // flag therefore changes the next reply without registering the route again.
  auto gate = ReplyGate::make();
  bool broken = true;
  backend.on("GET", kValuationApi, [&](const RecordedRequest&) {
    gate->pass();
    // The request itself succeeds, but the cost is a string where a number belongs, so the failure
    // comes from reading the reply. That is why the error text names the field.
    if (broken) return ScriptedResponse::data(QJsonObject{{"totalCostValue", "100"}});
    return ScriptedResponse::data(QJsonObject{{"totalCostValue", 100}, {"categoryBreakdown", categories(2)}});
  });
  for (const bool dark : {false, true}) {
    start("/products/analytics", 1440, 900, dark);
    // The gate is still closed, so the loading view holds still for the checks and the picture.
    EXPECT_EQ(valuation()->states()->stateName(), "loading");
    EXPECT_EQ(valuation()->states()->loadingLabel()->text(), "Aggregating business inventory & profit metrics...");
    shot(QStringLiteral("stock_valuation_loading_1440_%1").arg(dark ? "dark" : "light"));
    gate->open();
    ASSERT_TRUE(waitForState(valuation()->states(), "error"));
    EXPECT_TRUE(labelTexts(valuation()->states()->errorPage()).contains("Failed to compute stock analytics"));
    EXPECT_FALSE(valuation()->states()->errorLabel()->text().contains("Exception:"));
    EXPECT_TRUE(valuation()->states()->errorLabel()->text().contains("totalCostValue"));
    shot(QStringLiteral("stock_valuation_error_1440_%1").arg(dark ? "dark" : "light"));
    // An opened gate would let the next theme's request straight through, so each round needs a
    // closed one.
    gate = ReplyGate::make();
  }
  // The loop leaves a fresh closed gate behind. Without opening it, the requests below would wait
  // on it.
  gate->open();

  // "Try Again": the error stays on screen while the load runs, then the figures.
  broken = false;
  // The loop has already made requests, so the retry is measured against this count and must add
  // exactly one.
  const int asked = backend.count("GET", kValuationApi);
  QTest::mouseClick(valuation()->states()->retryButton(), Qt::LeftButton);
  // The toast is read right after the click, before any waiting, so it has to appear when the
  // refresh starts and not when the reply comes.
  EXPECT_EQ(testui::toastText(), "Recalculating stock valuation...");
  ASSERT_TRUE(waitForState(valuation()->states(), "content"));
  EXPECT_EQ(backend.count("GET", kValuationApi), asked + 1);
  ASSERT_TRUE(testui::waitUntil([] { return testui::toastText() == "Stock valuation updated successfully!"; }));

  // A refresh that fails: its toast, and the error view.
  broken = true;
  button("stockValuationRefresh")->click();
  ASSERT_TRUE(waitForState(valuation()->states(), "error"));
  ASSERT_TRUE(testui::waitUntil([] { return testui::toastText().startsWith("Failed to refresh: "); }));
  broken = false;
  // Brings the figures back, so the pull below starts from the content view.
  valuation()->refresh();
  ASSERT_TRUE(waitForState(valuation()->states(), "content"));

  // A finger pulling the short body down past its top refreshes it.
  const int before = backend.count("GET", kValuationApi);
  QWidget* viewport = valuation()->body()->viewport();
  // Qt keeps one scroller for each target, so this is the scroller the page itself works with, and
  // feeding it input acts like a finger on the body.
  QScroller* scroller = QScroller::scroller(viewport);
  qint64 ms = 1000;
  scroller->handleInput(QScroller::InputPress, QPointF(200, 40), ms);
  // The times are made up and must keep rising. Fifteen moves of 16 ms carry the finger from y 40
  // down to 330, a pull of 290 pixels.
  for (int y = 50; y <= 330; y += 20) scroller->handleInput(QScroller::InputMove, QPointF(200, y), ms += 16);
  scroller->handleInput(QScroller::InputRelease, QPointF(200, 330), ms += 16);
  ASSERT_TRUE(testui::waitUntil([&] { return backend.count("GET", kValuationApi) == before + 1; }));
  // The refresh has to finish first; otherwise the short drag would begin while a load is running.
  ASSERT_TRUE(testui::waitUntil([&] { return valuation()->states()->stateName() == "content"; }));
  // A short drag is not a pull.
  settle();
  // The later time stamp sets this press apart from the first gesture. The finger moves 20 pixels
  // in all, too little to refresh.
  scroller->handleInput(QScroller::InputPress, QPointF(200, 40), ms += 500);
  scroller->handleInput(QScroller::InputMove, QPointF(200, 60), ms += 16);
  scroller->handleInput(QScroller::InputRelease, QPointF(200, 60), ms += 16);
  settle();
  // Still one request more than before the pull, so the short drag sent nothing.
  EXPECT_EQ(backend.count("GET", kValuationApi), before + 1);
}

TEST_F(StockPagesTest, DemoValuationHasADiscountAndSixCategories) {
  // No valuation is scripted here, so the demo routes from the fixture's constructor answer.
  start("/products/analytics");
  ASSERT_TRUE(waitForState(valuation()->states(), "content"));
  EXPECT_EQ(textOf("stockValuationCategoryCount"), "6 Categories");
  EXPECT_TRUE(valuation()->shownCategories().contains("Uncategorized"));
  EXPECT_TRUE(valuation()->findChild<QWidget*>(QStringLiteral("stockValuationDiscountBanner")));
}

// The totals are fixed and do not depend on the items: it claims 7 in stock even for an empty
// list. A test can thus tell whether the page shows the reply's counts or counts rows itself. The
// location id "x" matches no branch used here.
QJsonObject reportReply(QJsonArray items) {
  return QJsonObject{{"data", QJsonObject{{"locationId", "x"},
                                          {"totalValuation", 1250},
                                          {"totalUnits", 12.5},
                                          {"inStockCount", 7},
                                          {"lowStockCount", 1},
                                          {"outOfStockCount", 1},
                                          {"items", items}}}};
}

// One row per status: Tea has 4 against a reorder point of 5, Sugar has none left, and Rice has
// stock but no reorder point. Sugar also lacks SKU and category, which brings out the fallback
// texts.
QJsonArray reportItems() {
  return QJsonArray{
      QJsonObject{{"productName", "Ceylon Tea"},
                  {"sku", "SKU-10"},
                  {"category", "Tea"},
                  {"stockLevel", 4},
                  {"reorderPoint", 5},
                  {"averageCost", 250},
                  {"totalValue", 1000}},
      QJsonObject{{"productName", "Sugar"}, {"stockLevel", 0}, {"averageCost", 250}, {"totalValue", 0}},
      QJsonObject{{"productName", "Rice"},
                  {"sku", "R-1"},
                  {"category", "Grocery"},
                  {"stockLevel", 1.5},
                  {"averageCost", 166.666},
                  {"totalValue", 250}},
  };
}

TEST_F(StockPagesTest, ReportOfTheActiveBranchTilesChipsSearchAndTheBranchItStaysOn) {
  rememberedBranch = kMain;
  backend.onJson("GET", reportApi(kMain), 200, reportReply(reportItems()));
  for (const bool dark : {false, true}) {
    for (const int width : {1440, 500}) {
      start("/products/stock-report", width, 900, dark);
      ASSERT_TRUE(waitForState(report()->states(), "content"));
      shot(QStringLiteral("stock_report_filled_%1_%2").arg(width).arg(dark ? "dark" : "light"));
    }
  }
  // The page keeps the id it asked for and not the "x" in the reply.
  EXPECT_EQ(report()->reportLocationId(), kMain);
  EXPECT_FALSE(gets(reportApi(kMain)).empty());
  EXPECT_TRUE(gets(reportApi(kMain)).back().query.empty());
  EXPECT_EQ(report()->tileValue(0)->text(), "Rs. 1,250.00");
  EXPECT_EQ(report()->tileValue(1)->text(), "12.5");
  // The chips count what the back end counted, not the rows.
  EXPECT_EQ(report()->chip("ALL")->text(), "All (3)");
  EXPECT_EQ(report()->chip("IN_STOCK")->text(), "In Stock (7)");
  ASSERT_EQ(report()->model()->rowCount(), 3);
  EXPECT_EQ(report()->model()->itemAt(1).sku, "N/A");
  EXPECT_EQ(report()->model()->itemAt(1).category, "General");
  EXPECT_TRUE(report()->model()->index(0).data(Qt::AccessibleTextRole).toString().contains("Rs. 250.00"));

  QTest::mouseClick(report()->chip("LOW_STOCK"), Qt::LeftButton);
  EXPECT_TRUE(report()->chip("LOW_STOCK")->isSelected());
  EXPECT_FALSE(report()->chip("ALL")->isSelected());
  ASSERT_EQ(report()->model()->rowCount(), 1);
  EXPECT_EQ(report()->model()->itemAt(0).productName, "Ceylon Tea");
  QTest::mouseClick(report()->chip("ALL"), Qt::LeftButton);
  QLineEdit* search = report()->searchField()->lineEdit();
  search->setFocus();
  // The spaces are trimmed here, so " sku-1 " finds SKU-10.
  QTest::keyClicks(search, QStringLiteral(" sku-1 "));
  ASSERT_EQ(report()->model()->rowCount(), 1);
  EXPECT_EQ(report()->model()->itemAt(0).sku, "SKU-10");
  // The search text stays when the chip changes. Sugar is the one row out of stock, and it has no
  // matching SKU or category, so nothing is left.
  QTest::mouseClick(report()->chip("OUT_OF_STOCK"), Qt::LeftButton);
  EXPECT_EQ(report()->model()->rowCount(), 0);
  EXPECT_TRUE(report()->noMatch()->isVisibleTo(report()));
  EXPECT_FALSE(report()->table()->isVisibleTo(report()));
  shot(QStringLiteral("stock_report_no_match_500_dark"));

  // The branch switched elsewhere: the report stays; the drop-down moves it.
  const QString north = QStringLiteral("64c000000000000000000002");
  backend.onJson("GET", reportApi(north), 200, reportReply({}));
  // The switch is waited for, and the other branch's reply is already scripted, so a report that
  // followed the switch would show up as a request below.
  QCoro::waitFor(container->read(branchContextProvider).switchBranch(north));
  settle();
  EXPECT_EQ(report()->reportLocationId(), kMain);
  EXPECT_TRUE(gets(reportApi(north)).empty());
  // The drop-down is not there as soon as the report is, so it has to be waited for.
  ASSERT_TRUE(testui::waitUntil([&] { return report()->locationDropdown() != nullptr; }));
  QComboBox* combo = report()->locationDropdown()->comboBox();
  EXPECT_EQ(combo->currentText(), "Main Branch");
  // The single Down key below reaches the warehouse because it is the next entry; this check
  // guards that order.
  ASSERT_EQ(combo->findText(QStringLiteral("North Warehouse")), combo->currentIndex() + 1);
  combo->setFocus();
  QTest::keyClick(combo, Qt::Key_Down);
  ASSERT_TRUE(testui::waitUntil([&] { return !gets(reportApi(north)).empty(); }));
  EXPECT_EQ(report()->reportLocationId(), north);
}

TEST_F(StockPagesTest, ExportWritesTheCsvAndOpensItAndItsFailures) {
  rememberedBranch = kMain;
  backend.onJson("GET", reportApi(kMain), 200, reportReply(reportItems()));
  // The location's name as the list holds it.
  demo.locations[0] = [&] {
    // toObject returns a copy, so the changed object has to be assigned back into the array. The
    // new name holds a slash, spaces and a #, none of which may end up in the file name.
    QJsonObject o = demo.locations[0].toObject();
    o.insert("name", "Main / Colombo #2");
    return o;
  }();
  auto gate = ReplyGate::make();
  // Captured by reference in the handler: changing these bytes later changes what the next export
  // receives.
  QByteArray csv = "Product,SKU\r\n\"Ceylon Tea\",SKU-10\r\n";
  backend.on("GET", exportApi(kMain), [&](const RecordedRequest&) {
    gate->pass();
    ScriptedResponse r;
    r.body = csv.toStdString();
    r.contentType = "text/csv";
    return r;
  });
  recordSnackBars = true;
  start("/products/stock-report");
  ASSERT_TRUE(waitForState(report()->states(), "content"));
  // The file is named after the location, so the export waits until the list with that name has
  // arrived.
  ASSERT_TRUE(testui::waitUntil([&] { return report()->locationDropdown() != nullptr; }));
  EXPECT_EQ(report()->reportLocationName(), "Main / Colombo #2");
  ASSERT_TRUE(report()->appBarExport());
  EXPECT_EQ(report()->appBarExport()->toolTip(), "Export CSV");

  QTest::mouseClick(report()->exportButton(), Qt::LeftButton);
  // With the request held at the gate, the export is surely running while the controls are
  // checked.
  ASSERT_TRUE(testui::waitUntil([&] { return gate->held() == 1; }));
  // One export at a time: both controls wait, the bar's action turns.
  EXPECT_FALSE(report()->exportButton()->isEnabled());
  ASSERT_TRUE(report()->appBarExport());
  EXPECT_TRUE(report()->appBarExport()->isBusy());
  shot(QStringLiteral("stock_report_exporting_1440_light"));
  gate->open();
  ASSERT_TRUE(testui::waitUntil([&] { return launcher->launched.size() == 1; }));
  const QString url = QString::fromStdString(launcher->launched[0]);
  // The digits are matched by shape alone, so the test does not depend on when it runs. The
  // capture leaves out the folder and gives the bare file name for the checks below.
  static const QRegularExpression name(
      QStringLiteral("/(stock_report_Main___Colombo__2_\\d{4}_\\d\\d_\\d\\d_\\d{4}\\.csv)$"));
  const QRegularExpressionMatch m = name.match(url);
  ASSERT_TRUE(m.hasMatch()) << url.toStdString();
  QFile file(AppTempFiles::filePath(m.captured(1)));
  ASSERT_TRUE(file.open(QIODevice::ReadOnly));
  // Compared byte for byte, so line ends and quotes must come through the export unchanged.
  EXPECT_EQ(file.readAll(), csv);
  EXPECT_EQ(gets(exportApi(kMain)).back().query, "format=csv");
  ASSERT_TRUE(
      testui::waitUntil([&] { return testui::toastText() == "Stock report exported successfully: " + m.captured(1); }));
  // A click on a disabled button does nothing, so each new export waits for the previous one to
  // release it.
  ASSERT_TRUE(testui::waitUntil([&] { return report()->exportButton()->isEnabled(); }));

  // Nothing opens it: the share sheet with its subject.
  launcher->opens = false;
  // The launcher now refuses to open the file, so the same export ends at the share sheet instead.
  QTest::mouseClick(report()->exportButton(), Qt::LeftButton);
  ASSERT_TRUE(testui::waitUntil([&] { return sharing->shares.size() == 1; }));
  EXPECT_EQ(QString::fromStdString(sharing->shares[0].subject), "Stock Report (" + m.captured(1) + ")");

  // An empty reply.
  csv.clear();
  // A reply that succeeds but has no bytes counts as a failure and must not pass as an export.
  QTest::mouseClick(report()->exportButton(), Qt::LeftButton);
  ASSERT_TRUE(testui::waitUntil([] { return testui::toastText().startsWith("Export failed"); }));
  // The page says "Export failed: Exception: …"; the toast card shows no type words.
  EXPECT_EQ(testui::toastText(), "Export failed: Server returned empty stock report.");
  // A failure must also free the button, or no later export could start.
  ASSERT_TRUE(testui::waitUntil([&] { return report()->exportButton()->isEnabled(); }));
  shot(QStringLiteral("stock_report_export_failed_1440_light"));

  // The page left while the file is on its way: it is still saved and handed on,
  // and no toast speaks for the page.
  csv = "a,b\r\n";
  // The earlier gate is already open and would let the reply through before the page is left.
  gate = ReplyGate::make();
  // Clears the failure toast, so the last check cannot read an old text.
  AppToast::dismiss();
  QTest::mouseClick(report()->exportButton(), Qt::LeftButton);
  ASSERT_TRUE(testui::waitUntil([&] { return gate->held() == 1; }));
  router->go(QStringLiteral("/products"));
  // The page has to be gone before the gate opens; otherwise this would be an ordinary export.
  ASSERT_TRUE(testui::waitUntil([&] { return report() == nullptr; }));
  gate->open();
  // Two shares, because the launcher still refuses. The hand-over therefore does not depend on the
  // page being alive.
  ASSERT_TRUE(testui::waitUntil([&] { return sharing->shares.size() == 2; }));
  settle();
  EXPECT_FALSE(testui::toastText().startsWith("Stock report exported"));
}

TEST_F(StockPagesTest, SingleBranchAllBranchesAndTheReportsError) {
  // Multi-branch off: "Inventory Valuation", the placeholder's name in the file.
  multiBranch = false;
  rememberedBranch = kMain;
  backend.onJson("GET", reportApi(kMain), 200, reportReply(reportItems()));
  backend.on("GET", exportApi(kMain), [](const RecordedRequest&) {
    ScriptedResponse r;
    r.body = "a,b\r\n";
    r.contentType = "text/csv";
    return r;
  });
  start("/products/stock-report", 500, 900);
  ASSERT_TRUE(waitForState(report()->states(), "content"));
  EXPECT_EQ(report()->locationLabel()->text(), "Inventory Valuation");
  EXPECT_FALSE(report()->locationDropdown());
  // Without a drop-down the branch has no listed name. The placeholder goes through the same file
  // name rule, which turns its space into an underscore.
  EXPECT_EQ(report()->reportLocationName(), "Selected Branch");
  QTest::mouseClick(report()->exportButton(), Qt::LeftButton);
  ASSERT_TRUE(testui::waitUntil([&] { return launcher->launched.size() == 1; }));
  EXPECT_TRUE(QString::fromStdString(launcher->launched[0]).contains("/stock_report_Selected_Branch_"));

  // The all-branches view: loading until a location is chosen, and no export.
  multiBranch = true;
  rememberedBranch.clear();  // an owner with no branch remembered starts on all branches
  for (const bool dark : {false, true}) {
    start("/products/stock-report", 1440, 900, dark);
    settle();
    // Makes sure the shell really is on all branches; without that, the empty id and the loading
    // view below would prove little.
    ASSERT_TRUE(container->read(branchContextProvider).state().isMultiBranchView);
    EXPECT_EQ(report()->reportLocationId(), "");
    EXPECT_EQ(report()->states()->stateName(), "loading");
    // The bar drops its export action altogether, while the button in the page stays but is
    // disabled.
    EXPECT_FALSE(report()->appBarExport());
    EXPECT_FALSE(report()->exportButton()->isEnabled());
    shot(QStringLiteral("stock_report_all_branches_1440_%1").arg(dark ? "dark" : "light"));
  }
  QTest::mouseClick(report()->exportButton(), Qt::LeftButton);
  settle();
  // This is the path an export with an empty id would use, so a count of zero shows that the click
  // sent none.
  EXPECT_EQ(backend.count("GET", "/api/v1/analytics/locations//stock/export"), 0);

  // A failed report: the error view, and "Retry" asks again.
  rememberedBranch = kMain;
  // Captured by reference, so clearing it lets the retry succeed over the same route.
  bool down = true;
  backend.on("GET", reportApi(kMain), [&](const RecordedRequest&) {
    if (down) return ScriptedResponse::message(500, QStringLiteral("Valuation service is down"));
    // The reply helper takes the bare figures, so the object is unwrapped from its "data" key
    // first.
    return ScriptedResponse::data(reportReply(reportItems()).value("data").toObject());
  });
  start("/products/stock-report", 500, 900, true);
  ASSERT_TRUE(waitForState(report()->states(), "error"));
  // The server's own message is shown as it came, under the page's fixed heading.
  EXPECT_EQ(report()->states()->errorLabel()->text(), "Valuation service is down");
  EXPECT_TRUE(labelTexts(report()->states()->errorPage()).contains("Unable to Load Stock Valuation"));
  shot(QStringLiteral("stock_report_error_500_dark"));
  down = false;
  QTest::mouseClick(report()->states()->retryButton(), Qt::LeftButton);
  ASSERT_TRUE(waitForState(report()->states(), "content"));
}

}  // namespace
