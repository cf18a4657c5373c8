// The product page over the demo back end: which cards each kind of item gets,
// the shared lists it narrows and widens, the period, the refresh, the switch,
// the rights, and the page opened by an id the catalogue does not hold.

#include "features/products/presentation/screens/product_detail_screen.h"

#include "features/invoices/presentation/providers/invoice_provider.h"
#include "features/products/presentation/widgets/product_detail_screen/core_info_card.h"
#include "features/products/presentation/widgets/product_detail_screen/detail_cards.h"
#include "features/products/presentation/widgets/product_detail_screen/detail_filter_bar.h"
#include "features/products/presentation/widgets/product_detail_screen/kitchen_cards.h"
#include "features/products/presentation/widgets/product_detail_screen/location_stock_card.h"
#include "features/products/presentation/widgets/product_detail_screen/product_batches_card.h"
#include "features/products/presentation/widgets/product_detail_screen/related_transactions_section.h"
#include "features/products/presentation/widgets/product_detail_screen/serials_registry_card.h"

#include "catalogue_screen_fixture.h"
#include "core/widgets/app_button.h"
#include "core/widgets/app_calendar_dialog.h"
#include "core/widgets/app_date_range_chip.h"
#include "core/widgets/app_search_bar.h"
#include "core/widgets/app_switch.h"
#include "core/widgets/async_view.h"
#include "core/widgets/custom_app_bar.h"
#include "shared/widgets/ledger_list.h"
#include "support/accessibility_tree.h"
#include "support/pos_sales_server.h"

#include <QJsonArray>
#include <QLineEdit>
#include <QListView>
#include <QPushButton>
#include <QScrollArea>
#include <QTabBar>

#include <atomic>

namespace {

using namespace cataloguetest;

// Fixture for the product page. It adds the document routes to the inherited demo back end and
// gives the tests lookups that search the current page anew at each call. Prefer those lookups to
// a stored pointer after a reload or a navigation, since a widget found earlier may have been
// replaced.
class ProductDetailScreenTest : public CatalogueScreenTest {
 protected:
  // The routes go in with construction, so they answer before a test body calls start(). A test
  // that needs another reply registers its own handler for the path afterwards and relies on the
  // later registration winning.
  ProductDetailScreenTest() {
    installInvoiceRoutes(backend, demo);
    installQuotationRoutes(backend, demo);
    installRepairRoutes(backend, demo);
    installWarrantyRoutes(backend, demo);
    // The returned object is held by the fixture so that it lasts for the whole test body; a local
    // here would be gone before the first request.
    posSales = installPosRoutes(backend, demo);
  }

  // Null while no product page is current, which is why the waiting helpers test the result before
  // using it.
  ProductDetailScreen* detail() const { return page<ProductDetailScreen>(); }
  // Waits up to 8 seconds for the page to exist and to report the given state, such as "full",
  // "short" or "error". The result is returned so that the caller can wrap it in ASSERT_TRUE and
  // stop there, since nothing after it makes sense on the wrong page.
  bool shows(const char* state) {
    const bool shown =
        testui::waitUntil([&] { return detail() && detail()->shownState() == QLatin1String(state); }, 8000);
    // Adds the state actually reached to the failure. ADD_FAILURE is used because the fatal ASSERT
    // macros return without a value and so cannot stand in a function returning bool.
    if (!shown && detail()) ADD_FAILURE() << "shown: " << detail()->shownState().toStdString();
    return shown;
  }
  // Finds a card of type T on the content page and treats a hidden one as absent, so a null result
  // means "the user does not see it". Visibility is asked relative to the page, which leaves the
  // state of the window above it out of the answer. The pointer is not owned.
  template <class T>
  T* card() const {
    T* found = detail() ? testui::findOnPage<T>(detail()->body()->contentPage()) : nullptr;
    return found && found->isVisibleTo(detail()) ? found : nullptr;
  }
  // The invoice list requests naming the product since the mark.
  std::vector<RecordedRequest> invoiceGets(const QString& productId) const {
    // Filters by product because the shared invoice list is also read without one. The order of
    // the requests is kept: front() is the page's first read and back() its latest. Both need a
    // non-empty result, so tests wait for that first.
    std::vector<RecordedRequest> found;
    for (const RecordedRequest& r : gets("/api/v1/invoices")) {
      if (r.param("productId") == productId) found.push_back(r);
    }
    return found;
  }

  std::unique_ptr<PosSalesServer> posSales;
};

TEST_F(ProductDetailScreenTest, AServiceNarrowsTheSharedListsToItselfAndWidensThemWhenLeft) {
  start(QStringLiteral("/products"), 1440, 900);
  // Another screen left a search and a status on the shared invoice list, and
  // still holds it.
  Subscription elsewhere = container->listen(invoiceProvider, [] {});
  // These filters are the leftovers the page has to clear. Neither "Ann" nor "unpaid" may turn up
  // in the requests it makes for its own product.
  InvoiceFilters left;
  left.searchQuery = QStringLiteral("Ann");
  left.paymentStatusFilter = QStringLiteral("unpaid");
  // Blocks until the filters are applied, so they are surely in place before the page opens;
  // otherwise the check below could pass without anything having been cleared.
  QCoro::waitFor(container->read(invoiceProvider).applyFilters(left));

  push(QStringLiteral("/products/prd17"));
  ASSERT_TRUE(shows("full"));
  // The page can reach its full state before its invoice request has arrived, so the request is
  // waited for separately.
  ASSERT_TRUE(testui::waitUntil([&] { return !invoiceGets("prd17").empty(); }));
  // The first request is the one that matters: it must already be clean. Checking the last would
  // also accept a page that first asked with the old search and then corrected itself.
  const RecordedRequest first = invoiceGets("prd17").front();
  EXPECT_EQ(first.param("page"), "1");
  EXPECT_EQ(first.param("limit"), "20");
  EXPECT_EQ(first.param("sortBy"), "newest");
  EXPECT_EQ(first.param("search"), "");
  EXPECT_EQ(first.param("paymentStatus"), "");
  EXPECT_EQ(first.param("dateFrom"), "");
  // Confirms that the page asked for the product's own record as well as its invoices. One such
  // request is enough, and the cast to void only keeps the unused loop variable quiet.
  bool fetched = false;
  for (const RecordedRequest& r : gets("/api/v1/products/prd17")) fetched = true, (void)r;
  EXPECT_TRUE(fetched);

  // A service: no stock cards; the owner sees the margins and the insights.
  EXPECT_NE(card<CoreInfoCard>(), nullptr);
  // These null checks accept a card that was never built as well as one that is built but hidden.
  EXPECT_EQ(card<InventoryCard>(), nullptr);
  EXPECT_EQ(card<ProductBatchesCard>(), nullptr);
  EXPECT_EQ(card<ScaleProductCard>(), nullptr);
  EXPECT_NE(card<ProductDetail::ProfitLossCard>(), nullptr);
  EXPECT_NE(card<InsightsCard>(), nullptr);
  EXPECT_EQ(detail()->appBar()->options().title, "Phone Repair Labour");
  // The service charge shows only while the business runs its module.
  EXPECT_EQ(card<CoreInfoCard>()->serviceChargeLine()->isVisibleTo(detail()),
            container->read(businessModuleProvider(QStringLiteral("module_service_charge"))));
  // The text is compared whether or not the line is visible, so this check holds with the module
  // on or off.
  EXPECT_EQ(card<CoreInfoCard>()->serviceChargeLine()->text(), "Service Charge: 10.00%");
  shot(QStringLiteral("product_detail_service_wide_light"));

  // Leaving: the list another screen holds is read again, no longer narrowed.
  const size_t before = gets("/api/v1/invoices").size();
  // QPointer turns null by itself when the screen is destroyed, which lets the loop below watch
  // for the deletion without touching a dead object.
  QPointer<ProductDetailScreen> gone = detail();
  router->pop();
  ASSERT_TRUE(testui::waitUntil([&] {
    // Objects released with deleteLater() can linger while a nested event loop runs, so the
    // deferred deletions are delivered by hand. Without this the wait could time out on a page
    // that has already been left.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    return !gone;
  }));
  ASSERT_TRUE(testui::waitUntil([&] { return gets("/api/v1/invoices").size() > before; }));
  // The subscription taken at the start still holds the list, so the last read must carry no
  // product; a leftover prd17 would narrow the other screen's list.
  EXPECT_EQ(gets("/api/v1/invoices").back().param("productId"), "");
}

TEST_F(ProductDetailScreenTest, TheKindsOfItemGetTheirCards) {
  // Set before start(), as in the other tests that look at stock per branch or location.
  multiBranch = true;
  start(QStringLiteral("/products"), 1440, 900);
  push(QStringLiteral("/products/prd06"));  // weighed, counted
  ASSERT_TRUE(shows("full"));
  EXPECT_TRUE(detail()->isWide());
  EXPECT_NE(card<ScaleProductCard>(), nullptr);
  EXPECT_NE(card<InventoryCard>(), nullptr);
  EXPECT_NE(card<ProductBatchesCard>(), nullptr);
  ProductLocationStockCard* branches = card<ProductLocationStockCard>();
  ASSERT_NE(branches, nullptr);
  // The card is there before its figures are. It is looked up again on each try instead of going
  // through the pointer above, in case the page rebuilds it while loading.
  ASSERT_TRUE(testui::waitUntil([&] { return card<ProductLocationStockCard>()->shownState() == "list"; }));
  shot(QStringLiteral("product_detail_weighed_wide_light"));
  card<ScaleProductCard>()->copyButton()->click();
  EXPECT_EQ(toastText(), "PLU Code \"0101\" copied to clipboard.");

  // The page is popped before the next one is pushed, so each item sits directly on the catalogue
  // and the later returns lead where the test expects.
  router->pop();
  push(QStringLiteral("/products/prd12"));  // serialised
  ASSERT_TRUE(shows("full"));
  EXPECT_NE(card<InventoryCard>(), nullptr);
  EXPECT_EQ(card<ProductBatchesCard>(), nullptr);
  // Its stock across the locations; "Transfer" starts a transfer of it.
  ASSERT_TRUE(testui::waitUntil(
      [&] { return card<ProductLocationStockCard>() && card<ProductLocationStockCard>()->shownState() == "list"; }));
  ProductLocationStockCard* stock = card<ProductLocationStockCard>();
  EXPECT_EQ(stock->totalLabel()->text(), "3 pcs");
  ASSERT_NE(stock->transferButton(), nullptr);
  // The transfer screen opens on top of the page with the product in its query. The pop that
  // follows must come back to the same product, not to the catalogue.
  stock->transferButton()->click();
  ASSERT_TRUE(testui::waitUntil([&] { return router->location() == "/stock-transfers/create?productId=prd12"; }));
  router->pop();
  ASSERT_TRUE(testui::waitUntil([&] { return router->location() == "/products/prd12"; }));

  router->pop();
  push(QStringLiteral("/products/prd21"));  // an ingredient: the short page
  ASSERT_TRUE(shows("short"));
  EXPECT_NE(card<CoreInfoCard>(), nullptr);
  // The short page shares the core card with the full one but leaves out its price button.
  EXPECT_EQ(card<CoreInfoCard>()->editPricesButton(), nullptr);
  // The filter bar still exists on the short page and is only hidden, hence a visibility check
  // where the cards get a null check.
  EXPECT_EQ(detail()->filterBar()->isVisibleTo(detail()), false);
  EXPECT_EQ(card<InsightsCard>(), nullptr);
  EXPECT_EQ(card<ProductDetail::ProfitLossCard>(), nullptr);
  // Its units, stock, recipes and movements; a recipe opens with its record.
  ASSERT_TRUE(waitForText("Used in Recipes (1)"))
      << gets("/api/v1/products/prd21/used-in-recipes").size() << " "
      << (testui::findOnPage<IngredientDetailCard>(router->currentPage()) != nullptr);
  ASSERT_TRUE(waitForText("Stock Movement History (3)"));
  EXPECT_NE(shownText("Qty required: 250.0 g (+5.0% wastage)"), nullptr);
  EXPECT_NE(shownText("1 kg = 1000 g"), nullptr);
  EXPECT_NE(shownText("GRN RECEIVED (GRN-0001)"), nullptr);
  EXPECT_NE(shownText("TRANSFER OUT (TR-0001)"), nullptr);
  shot(QStringLiteral("product_detail_ingredient_wide_light"));
  auto* recipeTile = testui::findOnPage<IngredientDetailCard>(router->currentPage())
                         ->findChild<QAbstractButton*>(QStringLiteral("recipeTile"));
  ASSERT_NE(recipeTile, nullptr);
  // Following the recipe opens a second product page over the ingredient's. The location is
  // awaited before the state, because the ingredient page is "short" as well and would satisfy
  // shows() at once.
  recipeTile->click();
  ASSERT_TRUE(testui::waitUntil([&] { return router->location() == "/products/prd20"; }));
  ASSERT_TRUE(shows("short")) << (detail() ? detail()->shownState().toStdString() : "none") << " "
                              << (detail() ? detail()->appBar()->options().title.value_or("").toStdString() : "");
  ASSERT_TRUE(waitForText("Bill of Materials (BOM)"));
  EXPECT_NE(shownText("15 mins prep"), nullptr);
  EXPECT_NE(shownText("+5% waste"), nullptr);
  EXPECT_NE(shownText("100.0% (Rs.62.50)"), nullptr);
  shot(QStringLiteral("product_detail_recipe_wide_light"));
  auto* bomRow = testui::findOnPage<RecipeDetailCard>(router->currentPage())
                     ->findChild<QAbstractButton*>(QStringLiteral("bomRow"));
  ASSERT_NE(bomRow, nullptr);
  // The row is worked by keyboard here, where the recipe tile was clicked, so both ways of
  // following a link are covered. It leads from the recipe back to its ingredient.
  bomRow->setFocus();
  QTest::keyClick(bomRow, Qt::Key_Return);
  ASSERT_TRUE(testui::waitUntil([&] { return router->location() == "/products/prd21"; }));
}

TEST_F(ProductDetailScreenTest, TheBranchCardReadsEitherShapeAndFailsWithRetry) {
  multiBranch = true;
  start(QStringLiteral("/products"), 1440, 900);
  // No totals: the lines' sum; a line below its reorder point, or flagged with
  // no threshold, is low.
  const QJsonObject reply{
      {"inTransitStock", 2},
      {"branches", QJsonArray{QJsonObject{{"locationName", "Kandy"}, {"stockLevel", 3}, {"reorderPoint", 5}},
                              QJsonObject{{"name", "Main"}, {"isDefault", true}, {"type", "WAREHOUSE"}, {"stock", 40}},
                              QJsonObject{{"name", "Galle"}, {"stock", 4}, {"isLowStock", true}}}}};
  // Switches every reply under a product between success and failure while the card stays open. It
  // is captured by reference so that a change made in the test reaches the handler, while the
  // reply itself is copied in.
  std::atomic<bool> fail = false;  // the back end answers on its own thread
  // The pattern catches each sub-resource of a product. Those other than the branch stock get an
  // empty list, so the rest of the page still loads.
  backend.on("GET", "/api/v1/products/:id/:what", [reply, &fail](const RecordedRequest& r) {
    if (fail) return ScriptedResponse::message(500, QStringLiteral("Stock service down"));
    if (r.pathParams.at("what") == "stock-across-branches") return ScriptedResponse::data(reply);
    return ScriptedResponse::data(QJsonArray{});
  });
  push(QStringLiteral("/products/prd02"));
  ASSERT_TRUE(shows("full"));
  ASSERT_TRUE(testui::waitUntil(
      [&] { return card<ProductLocationStockCard>() && card<ProductLocationStockCard>()->shownState() == "list"; }));
  ProductLocationStockCard* stock = card<ProductLocationStockCard>();
  // 3 + 40 + 4 = 47. The 2 units in transit are not added to the total.
  EXPECT_EQ(stock->totalLabel()->text(), "47 pcs");
  // One entry per branch, in the order of the reply. Kandy holds 3 against a reorder point of 5,
  // so it is low. Main has neither threshold nor flag and gets an empty string. Galle is low by
  // its flag alone, so its threshold reads 0. The branches also name their fields differently:
  // locationName and stockLevel, or name and stock.
  EXPECT_EQ(stock->lowStockLines(),
            QStringList({"Low stock at branch (Threshold: 5)", "", "Low stock at branch (Threshold: 0)"}));
  testui::saveScreenshot(stock, QStringLiteral("product_detail_branch_card_light"));

  // A failed reload: the failure box, and Retry reads the figures again.
  fail = true;
  // The same card goes through list, error and list again, so the pointer is kept across the
  // reload. In the error state it offers no transfer button, as the next check shows.
  stock->refreshButton()->click();
  ASSERT_TRUE(testui::waitUntil([&] { return stock->shownState() == "error"; }));
  EXPECT_EQ(stock->transferButton(), nullptr);
  fail = false;
  stock->retryButton()->click();
  ASSERT_TRUE(testui::waitUntil([&] { return stock->shownState() == "list"; }));
}

TEST_F(ProductDetailScreenTest, TheSerialRegistryGroupsSearchesAndOpensItsLinks) {
  // Five units chosen to cover the groups: two in stock, one in transit, one sold and one with a
  // status outside the usual ones. Links come as nested records for the receipt, the location and
  // the transfer, but as a bare id for the invoice.
  const QJsonArray serials{
      QJsonObject{{"_id", "s1"},
                  {"serialNumbers", QJsonArray{"ABC-001"}},
                  {"status", "IN_STOCK"},
                  {"grnId", QJsonObject{{"_id", "g1"}, {"grnNumber", "GRN-0001"}}},
                  {"locationId", QJsonObject{{"_id", "l1"}, {"name", "Main Branch"}}}},
      QJsonObject{{"_id", "s2"}, {"serialNumbers", QJsonArray{"XYZ-002"}}, {"status", "IN_STOCK"}},
      QJsonObject{{"_id", "s3"},
                  {"serialNumbers", QJsonArray{"ABC-003"}},
                  {"status", "IN_TRANSIT"},
                  {"stockTransferId", QJsonObject{{"_id", "t1"}, {"transferNumber", "TR-0001"}}}},
      QJsonObject{{"_id", "s4"},
                  {"serialNumbers", QJsonArray{"QQQ-004"}},
                  {"status", "SOLD"},
                  {"invoiceId", "inv-gone"},
                  {"notes", "Sold with a case"}},
      QJsonObject{{"_id", "s5"}, {"serialNumbers", QJsonArray{"ABC-005"}}, {"status", "RETURNED_X"}}};
  backend.on("GET", "/api/v1/products/:id/:what", [serials](const RecordedRequest& r) {
    if (r.pathParams.at("what") == "serials") return ScriptedResponse::data(serials);
    return ScriptedResponse::data(QJsonArray{});
  });
  start(QStringLiteral("/products"), 1440, 900);
  push(QStringLiteral("/products/prd12"));
  ASSERT_TRUE(shows("full"));
  ASSERT_TRUE(testui::waitUntil([&] { return detail()->serials() && detail()->serials()->shownState() == "list"; }));
  SerialsRegistryCard* card = detail()->serials();
  SerialRegistryModel* model = card->model();
  // Group 0 counts s1 and s2, group 1 counts s3, and group 2 counts s4 and s5. The row count
  // covers the open tab alone, which is the first one, so it is 2 and not 5.
  EXPECT_EQ(model->groupCount(0), 2);
  EXPECT_EQ(model->groupCount(1), 1);
  EXPECT_EQ(model->groupCount(2), 2);  // sold, and a status of its own
  EXPECT_EQ(model->rowCount(), 2);
  testui::saveScreenshot(card, QStringLiteral("product_detail_serials_light"));

  // Two letters do not filter; three do, after the pause; the badges keep counting all.
  QLineEdit* field = card->searchBar()->lineEdit();
  field->setFocus();
  // Typed as real keystrokes so that the field's own change handling runs. Since the next check
  // expects nothing to happen, settle() first gives a wrongly started filter the time to show
  // itself.
  QTest::keyClicks(field, QStringLiteral("ab"));
  settle();
  EXPECT_EQ(model->query(), "");
  QTest::keyClicks(field, QStringLiteral("c"));
  // The query changes only after the typing pause, so it is awaited. In the first tab "abc"
  // matches ABC-001 and drops XYZ-002, which leaves one row and shows that case is ignored. The
  // badge still says 2.
  ASSERT_TRUE(testui::waitUntil([&] { return model->query() == "abc"; }));
  EXPECT_EQ(model->rowCount(), 1);
  EXPECT_EQ(model->groupCount(0), 2);
  // The search carries over to the other tab: of its two units QQQ-004 does not match and ABC-005
  // does.
  card->selectTab(2);
  EXPECT_EQ(model->rowCount(), 1);  // ABC-005 only
  // An unfamiliar status keeps its raw text in the record, while the displayed text replaces the
  // underscore with a space.
  EXPECT_EQ(model->recordAt(0).status.wire(), "RETURNED_X");
  EXPECT_EQ(model->data(model->index(0, 0), Qt::DisplayRole).toString(), "ABC-005, RETURNED X");
  field->clear();
  // Clearing is awaited like typing, and both units of this tab must be back before row 0 is taken
  // as the sold one.
  ASSERT_TRUE(testui::waitUntil([&] { return model->query().isEmpty(); }));
  ASSERT_EQ(model->rowCount(), 2);

  // The sold unit's invoice is not among the page's: named so, and still opened by keyboard.
  const QList<SerialLink> links = model->linksOf(0);
  ASSERT_EQ(links.size(), 1);
  EXPECT_EQ(links.at(0).text, "Unknown Invoice");
  SerialRegistryView* view = card->view();
  view->setFocus();
  // Return acts on the current row, so the row is set explicitly. The route takes the id straight
  // from the unit's record, which is why it works without a known invoice number.
  view->setCurrentIndex(model->index(0, 0));
  QTest::keyClick(view, Qt::Key_Return);
  ASSERT_TRUE(testui::waitUntil([&] { return router->location() == "/invoices/inv-gone"; }));
  router->pop();
  ASSERT_TRUE(testui::waitUntil([&] { return router->location() == "/products/prd12"; }));
  // Back: the registry kept its tab.
  EXPECT_EQ(detail()->serials()->model()->tab(), 2);

  // The refresh reads the units again (one sold meanwhile must not read as in
  // stock), the list staying on screen until they come.
  const size_t reads = gets("/api/v1/products/prd12/serials").size();
  // The state is checked right after the call, with no wait between, so a card that briefly
  // dropped its list for a loading state would be caught.
  detail()->refreshAllData();
  EXPECT_EQ(detail()->serials()->shownState(), "list");
  ASSERT_TRUE(testui::waitUntil([&] { return gets("/api/v1/products/prd12/serials").size() > reads; }));
  ASSERT_TRUE(testui::waitUntil([&] { return toastText() == "Product details refreshed successfully!"; }));
  EXPECT_EQ(detail()->serials()->shownState(), "list");
}

TEST_F(ProductDetailScreenTest, TheSerialRegistryIsLockedWithoutTheRightToChangeProducts) {
  // This manager may view products and invoices but not change products. The card must still be
  // present and say that it is locked, and the serials must not even be requested.
  signedIn = testscope::signedIn(
      testscope::demoUser(QStringLiteral("manager"), QJsonObject{{"products_view", true}, {"invoices_view", true}}));
  start(QStringLiteral("/products"), 1440, 900, true);
  push(QStringLiteral("/products/prd12"));
  ASSERT_TRUE(shows("full"));
  ASSERT_NE(detail()->serials(), nullptr);
  EXPECT_EQ(detail()->serials()->shownState(), "locked");
  shot(QStringLiteral("product_detail_serialised_wide_dark"));
  // The check that follows is for a request that must not come, so time is given for a late one to
  // arrive before the log is read.
  settle();
  EXPECT_TRUE(gets("/api/v1/products/prd12/serials").empty());
}

TEST_F(ProductDetailScreenTest, NarrowAndDarkTheColumnsStack) {
  // Opened directly by its path, not pushed from the catalogue. A width of 500 falls below the 600
  // at which the page turns wide, and the last argument selects the dark theme.
  start(QStringLiteral("/products/prd04"), 500, 900, true);
  ASSERT_TRUE(shows("full"));
  EXPECT_FALSE(detail()->isWide());
  EXPECT_FALSE(card<CoreInfoCard>()->tilesSideBySide());
  shot(QStringLiteral("product_detail_discounted_narrow_dark"));
}

TEST_F(ProductDetailScreenTest, ThePeriodSheetNarrowsTheListsToItsDates) {
  start(QStringLiteral("/products"), 1440, 900);
  push(QStringLiteral("/products/prd26"));
  ASSERT_TRUE(shows("full"));
  ProductDetailFilterBar* bar = detail()->filterBar();
  EXPECT_EQ(bar->chip()->isActive(), false);
  EXPECT_EQ(bar->rangeLine()->text(), "All history included");
  ASSERT_TRUE(testui::waitUntil([&] { return !invoiceGets("prd26").empty(); }));
  // Both invoices of the lentils, 10 and 2 at 450, and the bills of the till.
  const auto tabText = [&](int i) { return detail()->related() ? detail()->related()->tabs()->tabText(i) : QString(); };
  // The count in the tab's label arrives with the reply, so it is awaited; the text last seen is
  // printed if it never matches.
  ASSERT_TRUE(testui::waitUntil([&] { return tabText(0) == "Invoices (2)"; })) << tabText(0).toStdString();
  EXPECT_TRUE(tabText(1).startsWith("POS Bills ("));
  // The quotations come in their own reply, after the invoices at times.
  EXPECT_TRUE(testui::waitUntil([&] { return tabText(2) == "Quotations (2)"; }))  // a draft and a sent one
      << tabText(2).toStdString();
  EXPECT_TRUE(tabText(3).startsWith("Repairs ("));
  EXPECT_TRUE(detail()->related()->revenue()->text().startsWith("Rs."));
  EXPECT_EQ(detail()->related()->boxHeight(), 550);
  shot(QStringLiteral("product_detail_product_wide_light"));

  // By keyboard: the chip opens the sheet, the arrows and Return pick.
  bar->chip()->setFocus();
  QTest::mouseClick(bar->chip(), Qt::LeftButton);
  ASSERT_TRUE(testui::waitUntil([&] { return overlay<DetailPeriodSheet>() != nullptr; }));
  DetailPeriodSheet* sheet = overlay<DetailPeriodSheet>();
  // Row 0 is the whole history, so it is the selected one before any period has been picked.
  EXPECT_TRUE(sheet->rows().at(0)->isSelected());
  shot(QStringLiteral("product_detail_period_sheet"));
  DetailPeriodRow* last30 = sheet->rows().at(4);
  EXPECT_EQ(last30->accessibleName(), "Last 30 Days");
  last30->setFocus();
  QTest::keyClick(last30, Qt::Key_Space);
  // Picking a row sets the period key and closes the sheet. The lists are read again afterwards,
  // so the narrowed request has its own wait.
  ASSERT_TRUE(testui::waitUntil([&] { return detail()->period() == "last_30"; }));
  EXPECT_EQ(overlay<DetailPeriodSheet>(), nullptr);
  ASSERT_TRUE(testui::waitUntil([&] { return !invoiceGets("prd26").back().param("dateFrom").isEmpty(); }));
  const RecordedRequest narrowed = invoiceGets("prd26").back();
  // The range covers whole days: it begins at midnight of the first day and ends in the last
  // second of the last, so documents from late on the final day still count. Neither time carries
  // a zone suffix.
  EXPECT_TRUE(narrowed.param("dateFrom").endsWith("T00:00:00.000"));
  EXPECT_TRUE(narrowed.param("dateTo").endsWith("T23:59:59.000"));
  EXPECT_TRUE(detail()->filterBar()->chip()->isActive());
  EXPECT_EQ(detail()->filterBar()->chip()->text(), "Last 30 Days");
  // One of the two invoices lies outside the last 30 days, so the label drops from 2 to 1. This
  // shows that the reply was narrowed and not just the request.
  ASSERT_TRUE(testui::waitUntil([&] { return tabText(0) == "Invoices (1)"; })) << tabText(0).toStdString();

  // Reopened: a dialog on the accessibility bus with one named row per period,
  // walked by Tab from the chosen one; Escape closes it with nothing changed.
  root->activateWindow();
  ASSERT_TRUE(QTest::qWaitForWindowActive(root.get()));
  // The baseline for the check after the calendar is dismissed. Between the two, the sheet is
  // closed once with Escape and once by way of an abandoned custom range, and neither may send an
  // invoice request.
  const size_t requests = invoiceGets("prd26").size();
  bar->chip()->setFocus();
  QTest::keyClick(bar->chip(), Qt::Key_Space);
  ASSERT_TRUE(testui::waitUntil([&] { return overlay<DetailPeriodSheet>() != nullptr; }));
  sheet = overlay<DetailPeriodSheet>();
  {
    const QList<testui::AccessibleNode> tree = testui::accessibleTree(root.get());
    const testui::AccessibleNode* dialog = testui::findNode(tree, QAccessible::Dialog, "Select Date Range");
    ASSERT_NE(dialog, nullptr);
    // Each row must be exposed as a button under its own name. A depth greater than the dialog's
    // places it inside the dialog in the tree and not beside it.
    for (DetailPeriodRow* row : sheet->rows()) {
      const testui::AccessibleNode* node = testui::findNode(tree, QAccessible::Button, row->accessibleName());
      ASSERT_NE(node, nullptr) << row->accessibleName().toStdString();
      EXPECT_GT(node->depth, dialog->depth);
    }
  }
  EXPECT_TRUE(sheet->rows().at(4)->isSelected());
  sheet->rows().at(4)->setFocus();
  // Keys go to whichever widget holds the focus, as they would for a user. Tab must move from row
  // 4 to row 5, and Escape must work from there too.
  QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
  EXPECT_EQ(QApplication::focusWidget(), sheet->rows().at(5));
  QTest::keyClick(QApplication::focusWidget(), Qt::Key_Escape);
  ASSERT_TRUE(testui::waitUntil([&] { return overlay<DetailPeriodSheet>() == nullptr; }));
  EXPECT_EQ(detail()->period(), "last_30");

  // "Custom Range" with the calendar dismissed: the period stays as it was.
  bar->chip()->setFocus();
  QTest::keyClick(bar->chip(), Qt::Key_Space);
  ASSERT_TRUE(testui::waitUntil([&] { return overlay<DetailPeriodSheet>() != nullptr; }));
  // The custom range is the last row. Its key is asserted first, so a period added after it would
  // stop the test here and not open the wrong thing.
  DetailPeriodRow* custom = overlay<DetailPeriodSheet>()->rows().back();
  ASSERT_EQ(custom->key(), "custom");
  custom->setFocus();
  QTest::keyClick(custom, Qt::Key_Return);
  ASSERT_TRUE(testui::waitUntil([&] { return overlay<AppCalendarDialog>() != nullptr; }));
  // The calendar is the topmost overlay by now, so Escape goes to it. The wait for an empty host
  // also proves that the period sheet does not come back underneath.
  QTest::keyClick(host->topContent(), Qt::Key_Escape);
  ASSERT_TRUE(testui::waitUntil([&] { return host->topContent() == nullptr; }));
  settle();
  EXPECT_EQ(detail()->period(), "last_30");
  EXPECT_EQ(detail()->filterBar()->chip()->text(), "Last 30 Days");
  EXPECT_TRUE(detail()->filterBar()->rangeLine()->isVisibleTo(detail()));
  EXPECT_EQ(invoiceGets("prd26").size(), requests);

  // A row opens its invoice on top of the page; back returns here.
  QListView* invoiceRows = detail()->related()->listAt(0);
  ASSERT_NE(invoiceRows, nullptr);
  // The id is read before the row is opened, while the page's model is at hand, and then compared
  // with the location reached.
  const QString invoiceId = detail()->related()->modelAt(0)->entryAt(0).id;
  invoiceRows->setFocus();
  invoiceRows->setCurrentIndex(invoiceRows->model()->index(0, 0));
  QTest::keyClick(invoiceRows, Qt::Key_Return);
  ASSERT_TRUE(testui::waitUntil([&] { return router->location() == "/invoices/" + invoiceId; }));
  router->pop();
  ASSERT_TRUE(testui::waitUntil([&] { return router->location() == "/products/prd26"; }));
  ASSERT_TRUE(shows("full"));

  // The chip's cross: back to all of history.
  ASSERT_NE(detail()->filterBar()->chip()->clearButton(), nullptr);
  detail()->filterBar()->chip()->clearButton()->click();
  // The period is back to "all" as soon as the click returns; the request without dates follows
  // later and is awaited.
  EXPECT_EQ(detail()->period(), "all");
  ASSERT_TRUE(testui::waitUntil([&] { return invoiceGets("prd26").back().param("dateFrom").isEmpty(); }));
}

// Every kind of item the page tells apart, wide and narrow, light and dark,
// shot to be looked at.
TEST_F(ProductDetailScreenTest, EachKindOfItemWideAndNarrowLightAndDark) {
  // One product per kind: its id, a label used in the traces and screenshot names, and the state
  // its page must reach.
  struct Kind {
    const char* id;
    const char* name;
    const char* state;
  };
  const Kind kinds[] = {{"prd26", "plain", "full"},      {"prd01", "batches", "full"}, {"prd06", "weighed", "full"},
                        {"prd12", "serialised", "full"}, {"prd17", "service", "full"}, {"prd20", "recipe", "short"},
                        {"prd21", "ingredient", "short"}};
  multiBranch = true;
  // The app is started once per theme, and each kind is then opened anew in it.
  for (const bool dark : {false, true}) {
    start(QStringLiteral("/products"), 1440, 900, dark);
    for (const Kind& kind : kinds) {
      push(QStringLiteral("/products/") + QLatin1String(kind.id));
      // The order matters: the page opens wide and is then narrowed while it stays open, so the
      // second round tests adapting to a resize and not a fresh narrow layout.
      for (const int width : {1440, 500}) {
        SCOPED_TRACE(std::string(kind.name) + " " + std::to_string(width) + (dark ? " dark" : " light"));
        root->resize(width, 900);
        ASSERT_TRUE(shows(kind.state));
        // 600 is the dividing width, so 1440 must give the wide layout and 500 the narrow one. The
        // page may follow the resize a moment later, hence the wait.
        ASSERT_TRUE(testui::waitUntil([&] { return detail()->isWide() == (width >= 600); }));
        auto* scroll = qobject_cast<QScrollArea*>(detail()->body()->contentPage());
        ASSERT_NE(scroll, nullptr);
        settle();
        // Nothing of the page runs past the window's width.
        EXPECT_LE(scroll->widget()->width(), scroll->viewport()->width());
        // The title keeps clear of the back button, also once the window narrowed
        // under the page (the bar is made anew for the width).
        auto* title = detail()->appBar()->findChild<QLabel*>(QStringLiteral("appBarTitle"));
        // More than one back button can exist while the bar is being replaced, so only a visible
        // one is taken.
        QAbstractButton* back = nullptr;
        for (QAbstractButton* b : detail()->appBar()->findChildren<QAbstractButton*>()) {
          if (b->accessibleName() == QLatin1String("Back") && b->isVisible()) back = b;
        }
        ASSERT_TRUE(title && back);
        // Both positions are mapped to the window before they are compared, since the two widgets
        // need not share a parent. The title's left edge must lie at or beyond the back button's
        // right edge.
        EXPECT_GE(title->mapTo(root.get(), QPoint(0, 0)).x(), back->mapTo(root.get(), QPoint(back->width(), 0)).x());
        shot(QStringLiteral("product_detail_kind_%1_%2_%3")
                 .arg(QLatin1String(kind.name))
                 .arg(width)
                 .arg(dark ? QStringLiteral("dark") : QStringLiteral("light")));
      }
      router->pop();
      // Restores the wide window, so that the next kind also starts wide before it is narrowed.
      root->resize(1440, 900);
    }
  }
}

TEST_F(ProductDetailScreenTest, RefreshAndTheActiveSwitch) {
  start(QStringLiteral("/products"), 1440, 900);
  push(QStringLiteral("/products/prd26"));
  ASSERT_TRUE(shows("full"));
  // The app bar's actions are shown once the bar is laid out for the page.
  QPushButton* refresh = nullptr;
  ASSERT_TRUE(testui::waitUntil([&] {
    // The search covers the whole window, where pages lower in the stack may hold an action of the
    // same name. Visibility picks the one the user can press.
    for (QPushButton* b : root->findChildren<QPushButton*>(QStringLiteral("refreshAction"))) {
      if (b->isVisible()) refresh = b;
    }
    return refresh != nullptr;
  }));
  const size_t fetches = gets("/api/v1/products/prd26").size();
  refresh->click();
  // The first message is read without waiting, so it must appear during the click itself. The
  // success message comes once the reads are done, and only then is the count of product requests
  // compared.
  EXPECT_EQ(toastText(), "Refreshing product details...");
  ASSERT_TRUE(testui::waitUntil([&] { return toastText() == "Product details refreshed successfully!"; }));
  EXPECT_GT(gets("/api/v1/products/prd26").size(), fetches);

  card<CoreInfoCard>()->activeSwitch()->click();
  ASSERT_TRUE(testui::waitUntil([&] { return toastText() == "Red Lentils 1kg deactivated"; }));
  const auto puts = backend.requestsTo("PUT", "/api/v1/products/prd26");
  ASSERT_FALSE(puts.empty());
  // The body is checked as well as the message: a switch that was on must send isActive as false.
  EXPECT_EQ(puts.back().json().toObject().value("isActive"), QJsonValue(false));
  // The card is looked up on each try because the update may rebuild it; a pointer taken before
  // the click could be stale.
  ASSERT_TRUE(
      testui::waitUntil([&] { return card<CoreInfoCard>() && !card<CoreInfoCard>()->activeSwitch()->isChecked(); }));

  // From here the update fails. The click asks to activate the product again, the message is the
  // page's own and not the server's, and the switch must end up off, matching what is stored.
  backend.onJson("PUT", "/api/v1/products/:id", 500, QJsonObject{{"message", "Store offline"}});
  card<CoreInfoCard>()->activeSwitch()->click();
  ASSERT_TRUE(testui::waitUntil([&] { return toastText() == "Failed to update product status"; }));
  ASSERT_TRUE(
      testui::waitUntil([&] { return card<CoreInfoCard>() && !card<CoreInfoCard>()->activeSwitch()->isChecked(); }));
}

TEST_F(ProductDetailScreenTest, AManagerWithoutTheDocumentRightsSeesNeitherFiguresNorLists) {
  // This manager can view and update products but has no right to invoices or quotations. The
  // figures and lists drawn from them must be missing, and the requests behind them must not be
  // sent either.
  signedIn = testscope::signedIn(
      testscope::demoUser(QStringLiteral("manager"), QJsonObject{{"products_view", true}, {"products_update", true}}));
  start(QStringLiteral("/products"), 1440, 900);
  push(QStringLiteral("/products/prd26"));
  ASSERT_TRUE(shows("full"));
  EXPECT_EQ(card<InsightsCard>(), nullptr);
  EXPECT_EQ(card<ProductDetail::ProfitLossCard>(), nullptr);
  EXPECT_EQ(detail()->related(), nullptr);
  // Repricing needs its own right, as the app bar's way there does.
  EXPECT_EQ(card<CoreInfoCard>()->editPricesButton(), nullptr);
  settle();
  EXPECT_TRUE(gets("/api/v1/invoices").empty());
  EXPECT_TRUE(gets("/api/v1/quotations").empty());
}

TEST_F(ProductDetailScreenTest, AnItemTheCatalogueDoesNotHoldFailsWithRetryInsteadOfLoadingForever) {
  // The product read fails from the start and the page is opened directly by its id, so there is
  // no earlier record to fall back on.
  backend.onJson("GET", "/api/v1/products/:id", 503, QJsonObject{{"message", "Catalogue offline"}});
  start(QStringLiteral("/products/prd99"), 1440, 900);
  ASSERT_TRUE(shows("error"));
  EXPECT_TRUE(detail()->body()->errorLabel()->text().contains("Catalogue offline"));
  shot(QStringLiteral("product_detail_error_light"));
  // Replaces the failing reply for the same path. The record holds just an id, a name and a price,
  // so this also shows that the full page copes with the other fields missing.
  backend.on("GET", "/api/v1/products/:id", [](const RecordedRequest&) {
    return ScriptedResponse::data(QJsonObject{{"_id", "prd99"}, {"name", "Late Arrival"}, {"price", 10}});
  });
  // Retry must recover within the same page: it goes from error to full without being opened
  // again, and the title comes from the new record.
  detail()->body()->retryButton()->click();
  ASSERT_TRUE(shows("full"));
  EXPECT_EQ(detail()->appBar()->options().title, "Late Arrival");
}

}  // namespace
