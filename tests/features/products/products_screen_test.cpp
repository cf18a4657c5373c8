// The catalogue list as the router shows it, against the demo back end; a
// catalogue of 57 numbered items stands in where paging and numbering matter.

#include "features/products/presentation/screens/products_screen.h"

#include "features/invoices/presentation/providers/invoice_provider.h"
#include "features/products/presentation/providers/product_provider.h"
#include "features/products/presentation/widgets/product_list_model.h"

#include "catalogue_screen_fixture.h"
#include "core/widgets/app_search_bar.h"
#include "core/widgets/overlay_host.h"
#include "support/reply_gate.h"

#include <QJsonArray>
#include <QLineEdit>
#include <QListView>
#include <QPushButton>
#include <QScrollBar>
#include <QSignalSpy>

#include <algorithm>
#include <functional>
#include <mutex>
#include <optional>

namespace {

using namespace cataloguetest;

// A catalogue of numbered items on the back end: paged and deletable.
struct NumberedCatalogue {
  // The route handlers take this lock before they read or change the other members, and so does
  // test code once the routes are in place. useNumbered fills the items without it because no
  // handler is registered yet.
  std::mutex mutex;
  // Kept in ascending order (n0, n1, ...), so a page is a plain slice by index. A DELETE request
  // shortens the array, and later pages and totals follow from that.
  QJsonArray items;
  // While set, the list's replies wait behind it (a loading state to look at).
  std::shared_ptr<ReplyGate> gate;
  // Affects the list route, which then answers 500 before it looks at the gate: a failing reply
  // does not wait, even while replies are held.
  bool failing = false;
};

// Every toast the root view shows, in order (a toast may be gone by the time a
// test looks for it).
class ToastLog : public QObject {
 public:
  // Messages stay here after their card has gone, so a test can ask whether a toast was shown at
  // all.
  QStringList seen;
  // Meant for the widget that the toast cards become children of. It listens for ChildPolished
  // rather than ChildAdded because an added child may still be under construction, and the cast to
  // ToastCard would then fail. Returning false lets the event travel on, so the watched widget
  // behaves as usual.
  bool eventFilter(QObject*, QEvent* event) override {
    if (event->type() == QEvent::ChildPolished) {
      if (auto* card = dynamic_cast<ToastCard*>(static_cast<QChildEvent*>(event)->child())) seen << card->message();
    }
    return false;
  }
};

// Adds a switchable products back end to the catalogue fixture, along with waits and lookups for
// this screen. A test that does not call useNumbered runs against the routes the fixture has
// already set up.
class ProductsScreenTest : public CatalogueScreenTest {
 protected:
  // Can be null while the page is not on show, which is why the waits below test it before using
  // it.
  ProductsScreen* screen() const { return page<ProductsScreen>(); }

  // Call it before start, so that the first list request already meets these routes. A count of 0
  // still installs them, over an empty catalogue. The handlers capture the shared pointer by value
  // and so keep the catalogue alive for as long as they exist.
  void useNumbered(int count) {
    auto d = numbered;
    for (int i = 0; i < count; ++i) {
      // The number in the id and the name equals the index: index 2 is n2, "Item 2", price 102.
      // Tests rely on this to tell which row they acted on.
      d->items.append(QJsonObject{{"_id", QStringLiteral("n%1").arg(i)},
                                  {"name", QStringLiteral("Item %1").arg(i)},
                                  {"price", 100 + i},
                                  {"type", "product"},
                                  {"trackingMethod", "QUANTITY"},
                                  {"stockLevel", 10},
                                  {"isActive", true}});
    }
    backend.on("GET", "/api/v1/products", [d](const RecordedRequest& r) {
      std::lock_guard lock(d->mutex);
      if (d->failing) return ScriptedResponse::message(500, QStringLiteral("Catalog service unavailable"));
      // A request without limit or page gets the first 20 items. The other parameters are not
      // looked at: search, type and status do not narrow what this route returns.
      const int limit = r.param("limit").isEmpty() ? 20 : r.param("limit").toInt();
      const int page = r.param("page").isEmpty() ? 1 : r.param("page").toInt();
      QJsonArray docs;
      // With 57 items and a limit of 20, page 2 covers indexes 20 to 39 and page 3 covers 40 to
      // 56. Page 4 would start at 60, past the end, and gives an empty page.
      for (int i = (page - 1) * limit; i < std::min<int>(page * limit, d->items.size()); ++i)
        docs.append(d->items.at(i));
      // Rounds up: 57 items at 20 a page give 76 / 20 = 3 pages. An empty catalogue gives 19 / 20
      // = 0, which max lifts to 1.
      const int pages = std::max(1, int((d->items.size() + limit - 1) / limit));
      ScriptedResponse reply = ScriptedResponse::data(
          QJsonObject{{"docs", docs}, {"total", d->items.size()}, {"page", page}, {"pages", pages}, {"limit", limit}});
      // The page was cut above, so a held reply delivers the items as they were when the request
      // came in, not as they are when the gate opens.
      reply.gate = d->gate;
      return reply;
    });
    // Answers success whether or not the id was found; a test has to look at the list or at the
    // recorded requests to see the effect.
    backend.on("DELETE", "/api/v1/products/:id", [d](const RecordedRequest& r) {
      std::lock_guard lock(d->mutex);
      const QString id = QString::fromStdString(r.pathParams.at("id"));
      for (int i = 0; i < d->items.size(); ++i) {
        // Removing an item moves the next one into its place, so the index steps back to avoid
        // skipping it.
        if (d->items.at(i).toObject().value("_id").toString() == id) d->items.removeAt(i--);
      }
      return ScriptedResponse::json(200, QJsonObject{{"success", true}});
    });
  }
  // Counts from the next list request on; a reply that has already been built is not changed.
  void setBackend(bool failing) {
    std::lock_guard lock(numbered->mutex);
    numbered->failing = failing;
  }
  // The list's replies wait until releaseReplies.
  void holdReplies() {
    std::lock_guard lock(numbered->mutex);
    // A fresh gate for each hold, since the previous one has been opened. Replies built before
    // this call carry no gate and are not held back.
    numbered->gate = ReplyGate::make();
  }
  void releaseReplies() {
    std::lock_guard lock(numbered->mutex);
    // Opening lets the waiting replies go, and they hold their own pointer to the gate. Dropping
    // ours afterwards means later requests are answered at once.
    if (numbered->gate) numbered->gate->open();
    numbered->gate.reset();
  }

  // Checks the provider as well as the screen, because the list body stays up during a reload that
  // keeps its rows: the body alone would report success while the new page is still on its way.
  bool listed() {
    return testui::waitUntil([&] {
      return screen() && screen()->shownBody() == QLatin1String("list") &&
             container->read(productProvider).state().status == ProductStatus::loaded;
    });
  }
  bool showing(const char* body) {
    return testui::waitUntil([&] { return screen() && screen()->shownBody() == QLatin1String(body); });
  }
  // Reads the numbers the model hands out for its product rows, from top to bottom. The screen
  // must be up, as it is not checked for null here.
  QList<int> rowNumbers() const {
    QList<int> out;
    ProductListModel* m = screen()->listModel();
    for (int i = 0; i < m->productCount(); ++i) out << m->index(i).data(ProductListModel::RowNumberRole).toInt();
    return out;
  }
  // Returns a copy of everything recorded so far. Tests note its size before an action and compare
  // afterwards to find the requests that the action caused.
  std::vector<RecordedRequest> listRequests() const { return backend.requestsTo("GET", "/api/v1/products"); }
  void tap(QAbstractButton* button) {
    // A failed ASSERT leaves this helper, not the calling test: the failure is recorded, the click
    // is skipped and the test runs on.
    ASSERT_NE(button, nullptr);
    button->click();
    settle();
  }
  // The open delete sheet's button of this text.
  QPushButton* sheetButton(const QString& text) const {
    // Returns null while no sheet is open, so it can serve as the condition of a wait as well as a
    // lookup.
    OverlayHost* host = appOverlayHostKey.current();
    if (!host || !host->topContent()) return nullptr;
    for (QPushButton* b : host->topContent()->findChildren<QPushButton*>()) {
      if (b->text() == text) return b;
    }
    return nullptr;
  }

  // Shared with the route handlers, which hold their own reference; changes made here show up in
  // their next reply.
  std::shared_ptr<NumberedCatalogue> numbered = std::make_shared<NumberedCatalogue>();
};

// Follows one list through loading, a cancelled delete, a confirmed delete and the next page. The
// model spies run across all of it to show that rows are removed and added in place.
TEST_F(ProductsScreenTest, FirstOpeningAsksAllStatusesNumbersDownAndDeletesAfterConfirming) {
  useNumbered(57);
  start(QStringLiteral("/products"), 1440, 900);
  ASSERT_TRUE(listed());
  ASSERT_EQ(listRequests().size(), 1u);
  EXPECT_EQ(listRequests().front().param("isActive"), "all");
  EXPECT_EQ(screen()->chip(QStringLiteral("Status"))->text(), "Status");
  EXPECT_TRUE(screen()->isWide());
  EXPECT_TRUE(screen()->tableHeader()->isVisible());

  ASSERT_EQ(screen()->listModel()->productCount(), 20);
  // Numbers run down from the total, not from the rows loaded so far: the first of 57 is 57, and
  // the twentieth is 57 - 19 = 38.
  EXPECT_EQ(rowNumbers().front(), 57);
  EXPECT_EQ(rowNumbers().back(), 38);
  shot(QStringLiteral("products_filled_wide_light"));

  // Delete on the current row asks first; "Cancel" keeps it.
  QSignalSpy resets(screen()->listModel(), &QAbstractItemModel::modelReset);
  // The spies are attached after the first load, so its changes are not counted.
  QSignalSpy removed(screen()->listModel(), &QAbstractItemModel::rowsRemoved);
  QSignalSpy inserted(screen()->listModel(), &QAbstractItemModel::rowsInserted);
  QListView* view = screen()->listView();
  view->setFocus();
  // Row 2 holds "Item 2" with the id n2, which the message, the request path and the toast below
  // all refer to.
  view->setCurrentIndex(screen()->listModel()->index(2));
  QTest::keyClick(view, Qt::Key_Delete);
  settle();
  ASSERT_TRUE(testui::waitUntil([&] { return sheetButton(QStringLiteral("Yes, Delete")) != nullptr; }));
  auto* message = appOverlayHostKey.current()->topContent()->findChild<QLabel*>(QStringLiteral("deleteMessage"));
  ASSERT_NE(message, nullptr);
  EXPECT_EQ(message->text(),
            "Are you sure you want to delete \"Item 2\"? Historical invoices and quotations using this item will NOT "
            "be affected.");
  shot(QStringLiteral("products_delete_sheet_wide_light"));
  tap(sheetButton(QStringLiteral("Cancel")));
  // A pause before checking that something did not happen: a DELETE sent by mistake gets time to
  // reach the back end.
  settle(300);
  EXPECT_TRUE(backend.requestsTo("DELETE", "/api/v1/products/n2").empty());

  QTest::keyClick(view, Qt::Key_Delete);
  ASSERT_TRUE(testui::waitUntil([&] { return sheetButton(QStringLiteral("Yes, Delete")) != nullptr; }));
  tap(sheetButton(QStringLiteral("Yes, Delete")));
  ASSERT_TRUE(testui::waitUntil([&] { return toastText() == QLatin1String("Item 2 deleted successfully."); }));
  EXPECT_EQ(backend.requestsTo("DELETE", "/api/v1/products/n2").size(), 1u);
  // The list drops the row once the deletion has been answered (the toast may come first).
  ASSERT_TRUE(testui::waitUntil([&] { return screen()->listModel()->productCount() == 19; }))
      << "rows listed: " << screen()->listModel()->productCount();
  // The total is now 56 and 19 rows are left, so the last number is 56 - 18 = 38, the same as
  // before the deletion.
  EXPECT_EQ(rowNumbers().front(), 56);
  EXPECT_EQ(rowNumbers().back(), 38);
  EXPECT_EQ(removed.count(), 1);

  // Scrolling to the end appends the next page as new rows.
  view->verticalScrollBar()->setValue(view->verticalScrollBar()->maximum());
  // 19 rows kept plus a full page of 20 make 39. Waiting for isLoadingMore to drop as well keeps
  // the checks from running in the middle of a load.
  ASSERT_TRUE(testui::waitUntil([&] {
    return screen()->listModel()->productCount() == 39 && !container->read(productProvider).state().isLoadingMore;
  }));
  EXPECT_EQ(rowNumbers().front(), 56);
  // The 39th row of 56: 56 - 38 = 18.
  EXPECT_EQ(rowNumbers().back(), 18);
  // A loaded machine may lay the rows out late enough for the end to be near
  // again: the request after page 2 may be page 3 (an empty one).
  const auto asked = listRequests();
  EXPECT_TRUE(std::any_of(asked.begin(), asked.end(), [](const auto& r) { return r.param("page") == "2"; }));
  EXPECT_GE(inserted.count(), 1);
  // A reset would make the view drop its current row and selection, so deleting and paging must
  // both do without one.
  EXPECT_EQ(resets.count(), 0);
}

// Stock status and scale items can be held together, while choosing a type clears both, and
// choosing a stock status clears the type. The search typed first has to survive all of these
// taps.
TEST_F(ProductsScreenTest, ChipsFollowTheirRulesAndEveryTapReloadsWithTheHeldSearch) {
  start(QStringLiteral("/products"));
  ASSERT_TRUE(listed());
  screen()->searchBar()->lineEdit()->setFocus();
  QTest::keyClicks(screen()->searchBar()->lineEdit(), QStringLiteral("rice"));
  QTest::keyClick(screen()->searchBar()->lineEdit(), Qt::Key_Return);
  // Waits for the request itself, because listed() could still be true from the first load.
  ASSERT_TRUE(testui::waitUntil([&] { return listRequests().back().param("search") == "rice"; }));
  ASSERT_TRUE(listed());

  tap(screen()->chip(QStringLiteral("Low Stock")));
  tap(screen()->chip(QStringLiteral("Scale Items")));
  EXPECT_EQ(screen()->filters().stockStatus, "low_stock");
  EXPECT_TRUE(screen()->filters().isWeighted.value_or(false));
  tap(screen()->chip(QStringLiteral("Services")));
  EXPECT_EQ(screen()->filters().type, "service");
  EXPECT_TRUE(screen()->filters().stockStatus.isEmpty());
  EXPECT_FALSE(screen()->filters().isWeighted.has_value());
  // Each tap sends its own request and several may be under way at once, so they
  // need not reach the back end in the order of the taps.
  const auto requestSince = [&](size_t from, const std::function<bool(const RecordedRequest&)>& wanted) {
    // Looks at the requests from index "from" on and keeps the last match. The result of the wait
    // is not used: on a timeout the optional stays empty and the caller's ASSERT reports it.
    std::optional<RecordedRequest> found;
    testui::waitUntil([&] {
      const std::vector<RecordedRequest> all = listRequests();
      for (size_t i = from; i < all.size(); ++i) {
        if (wanted(all[i])) found = all[i];
      }
      return found.has_value();
    });
    return found;
  };
  const std::optional<RecordedRequest> service =
      requestSince(0, [](const RecordedRequest& r) { return r.param("type") == "service"; });
  ASSERT_TRUE(service.has_value());
  const RecordedRequest services = *service;
  EXPECT_EQ(services.param("search"), "rice");
  // Counts the key instead of comparing its value, since a cleared filter must be left out of the
  // request and not sent as an empty one.
  EXPECT_EQ(services.params.count("stockStatus"), 0u);
  EXPECT_EQ(services.param("isActive"), "all");

  tap(screen()->chip(QStringLiteral("In Stock")));
  EXPECT_TRUE(screen()->filters().type.isEmpty());
  EXPECT_EQ(screen()->filters().stockStatus, "in_stock");

  // "Reset" clears the filters and keeps the search.
  ASSERT_NE(screen()->chip(QStringLiteral("Reset")), nullptr);
  // Requests before this index are ignored. One from the "In Stock" tap may still arrive after it,
  // but it carries stockStatus and so does not pass for the reset.
  const size_t beforeReset = listRequests().size();
  tap(screen()->chip(QStringLiteral("Reset")));
  EXPECT_EQ(screen()->filters(), ProductsScreenFilters{});
  // With nothing left to reset, the chip itself goes away.
  EXPECT_EQ(screen()->chip(QStringLiteral("Reset")), nullptr);
  const std::optional<RecordedRequest> reset =
      requestSince(beforeReset, [](const RecordedRequest& r) { return r.params.count("stockStatus") == 0; });
  ASSERT_TRUE(reset.has_value());
  EXPECT_EQ(reset->param("search"), "rice");
}

TEST_F(ProductsScreenTest, EmptyNoticesAndClearAllFiltersKeepTheStatus) {
  start(QStringLiteral("/products"));
  ASSERT_TRUE(listed());
  // The status alone does not make the empty list a "no match".
  screen()->searchBar()->lineEdit()->setFocus();
  QTest::keyClicks(screen()->searchBar()->lineEdit(), QStringLiteral("zzz-none"));
  QTest::keyClick(screen()->searchBar()->lineEdit(), Qt::Key_Return);
  ASSERT_TRUE(showing("empty"));
  EXPECT_TRUE(waitForText(QStringLiteral("No Matching Items Found")));
  QWidget* clear = shownText(QStringLiteral("Clear All Filters"));
  ASSERT_NE(clear, nullptr);
  shot(QStringLiteral("products_empty_match_wide_light"));
  // The cast needs the text to sit on the button itself, not on a label inside it.
  static_cast<QPushButton*>(clear)->click();
  ASSERT_TRUE(listed());
  EXPECT_EQ(listRequests().back().param("search"), "");
  EXPECT_EQ(listRequests().back().param("isActive"), "all");
  // The field may be emptied a little after the request has gone out, so this is waited for.
  EXPECT_TRUE(testui::waitUntil([&] { return screen()->searchBar()->text().isEmpty(); }));
}

// Takes each look through loading, empty, error, filled and the delete sheet in that order, with a
// screenshot of each. The catalogue is filled on the way and emptied at the end, so the next look
// starts from nothing again.
TEST_F(ProductsScreenTest, StatesInBothFormsAndThemes) {
  useNumbered(0);
  struct Look {
    int width, height;
    bool dark;
    const char* name;
  };
  // Two widths above the 600 pixel limit and two below it, each form once light and once dark.
  for (const Look& look : {Look{1440, 900, false, "wide_light"}, Look{1440, 900, true, "wide_dark"},
                           Look{375, 812, false, "narrow_light"}, Look{500, 900, true, "narrow_dark"}}) {
    SCOPED_TRACE(look.name);
    setBackend(false);
    // Has to come before start; otherwise the first reply could land before the loading state is
    // looked at.
    holdReplies();
    start(QStringLiteral("/products"), look.width, look.height, look.dark);
    ASSERT_TRUE(showing("loading"));
    ASSERT_NE(screen()->action(QStringLiteral("Refresh Products Catalog")), nullptr);
    EXPECT_FALSE(screen()->action(QStringLiteral("Refresh Products Catalog"))->isEnabled());
    shot(QStringLiteral("products_loading_") + look.name);
    releaseReplies();
    ASSERT_TRUE(showing("empty"));
    EXPECT_TRUE(waitForText(QStringLiteral("No Products or Services Saved")));
    // No filter is held yet, so the empty notice has nothing to offer for clearing.
    EXPECT_EQ(shownText(QStringLiteral("Clear All Filters")), nullptr);
    shot(QStringLiteral("products_empty_") + look.name);

    setBackend(true);
    // The tap is there to cause a reload, which now fails. It also leaves the type "product" held,
    // and the retry below must send it again.
    tap(screen()->chip(QStringLiteral("Products")));
    ASSERT_TRUE(showing("error"));
    EXPECT_TRUE(waitForText(QStringLiteral("Catalog service unavailable")));
    shot(QStringLiteral("products_error_") + look.name);
    setBackend(false);
    {
      // The inner block gives the lock back before "Retry" is clicked; the list handler needs the
      // same mutex to answer.
      std::lock_guard lock(numbered->mutex);
      for (int i = 0; i < 6; ++i) {
        // A mix for the screenshots: items 2 and 5 are services without tracking, item 0 has no
        // stock and item 1 has a discount of 10 percent. The services are listed too, although
        // "product" is asked for, because the route does not filter.
        numbered->items.append(QJsonObject{{"_id", QStringLiteral("s%1").arg(i)},
                                           {"name", QStringLiteral("Sample item %1").arg(i)},
                                           {"sku", QStringLiteral("SKU-%1").arg(i)},
                                           {"price", 250 * (i + 1)},
                                           {"type", i % 3 == 2 ? "service" : "product"},
                                           {"trackingMethod", i % 3 == 2 ? "NONE" : "QUANTITY"},
                                           {"stockLevel", i},
                                           {"cashDiscount", i == 1 ? 10 : 0},
                                           {"cashDiscountType", "percentage"}});
      }
    }
    ASSERT_NE(shownText(QStringLiteral("Retry")), nullptr);
    static_cast<QPushButton*>(shownText(QStringLiteral("Retry")))->click();
    ASSERT_TRUE(listed());
    EXPECT_EQ(listRequests().back().param("type"), "product");
    EXPECT_EQ(screen()->isWide(), look.width >= 600);
    // The column header belongs to the wide form, so it must be hidden at 500 and 375 pixels.
    EXPECT_EQ(screen()->tableHeader()->isVisible(), look.width >= 600);
    shot(QStringLiteral("products_filled_") + look.name);
    QListView* view = screen()->listView();
    view->setFocus();
    view->setCurrentIndex(screen()->listModel()->index(0));
    QTest::keyClick(view, Qt::Key_Delete);
    ASSERT_TRUE(testui::waitUntil([&] { return sheetButton(QStringLiteral("Cancel")) != nullptr; }));
    shot(QStringLiteral("products_delete_sheet_") + look.name);
    // Cancelling closes the sheet and leaves the six items in place.
    tap(sheetButton(QStringLiteral("Cancel")));
    std::lock_guard lock(numbered->mutex);
    numbered->items = QJsonArray();
  }
}

TEST_F(ProductsScreenTest, RefreshReportsAFailedLoadAndAWarmUpThatFellBack) {
  useNumbered(3);
  start(QStringLiteral("/products"));
  ASSERT_TRUE(listed());
  ToastLog toasts;
  ASSERT_NE(appNavigatorKey.overlayHost(), nullptr);
  // The filter has to sit on the overlay host, since the log finds toasts as children of the
  // object it watches.
  appNavigatorKey.overlayHost()->installEventFilter(&toasts);
  // The list load fails: no success is claimed.
  setBackend(true);
  tap(screen()->action(QStringLiteral("Refresh Products Catalog")));
  // Asks the log and not the toast now on show, which may already have been replaced or have gone.
  ASSERT_TRUE(testui::waitUntil([&] { return toasts.seen.contains(QStringLiteral("Catalog service unavailable")); }))
      << toasts.seen.join(QLatin1Char('|')).toStdString();
  EXPECT_TRUE(showing("error"));

  // The list loads, the catalogue download fails on its customers: the stored
  // copy stays, and the toast says so.
  setBackend(false);
  // Replaces the customers route once the screen is up, so the first load ran with the fixture's
  // own answer.
  backend.on("GET", "/api/v1/customers", [](const RecordedRequest&) {
    return ScriptedResponse::message(503, QStringLiteral("Customers are unavailable"));
  });
  tap(screen()->action(QStringLiteral("Refresh Products Catalog")));
  ASSERT_TRUE(
      testui::waitUntil([&] { return toastText().startsWith(QLatin1String("Products could not be refreshed: ")); }));
  // The toast has to carry the cause given by the server, not just the general sentence.
  EXPECT_TRUE(toastText().contains(QLatin1String("Customers are unavailable")));
  EXPECT_TRUE(listed());
}

// The filter is put into the provider from another page, before the products screen exists. On
// opening, the screen must drop the type it has no chip for and keep the status, with one request
// and not two.
TEST_F(ProductsScreenTest, AHeldRecipeFilterGoesWithTheModuleInOneReload) {
  start(QStringLiteral("/settings"));
  ProductFilters held;
  held.type = QStringLiteral("recipe");
  held.activeStatus = QStringLiteral("true");
  // This load leaves its filters behind in the provider's state, where the screen finds them on
  // opening.
  tasktest::awaitTask(container->read(productProvider).fetchProducts(held), "loading recipes");
  const size_t before = listRequests().size();
  push(QStringLiteral("/products"));
  ASSERT_TRUE(testui::waitUntil([&] { return listRequests().size() == before + 1; }));
  ASSERT_TRUE(listed());
  settle(300);
  // Checked again after a pause, because a second reload would come shortly after the first.
  EXPECT_EQ(listRequests().size(), before + 1);
  EXPECT_EQ(listRequests().back().params.count("type"), 0u);
  // The held status choice is taken over.
  EXPECT_EQ(listRequests().back().param("isActive"), "true");
  EXPECT_EQ(screen()->chip(QStringLiteral("Status"))->text(), "Status: Active Only");
  EXPECT_EQ(screen()->chip(QStringLiteral("Recipes")), nullptr);
}

// A return taken on an invoice (the invoices' holder, no call to the catalogue)
// puts stock back: the list on screen reads the catalogue again by itself and
// keeps its rows until the new page lands.
TEST_F(ProductsScreenTest, AnInvoiceReturnReadsTheCatalogueAgainKeepingTheRows) {
  installInvoiceRoutes(backend, demo);
  useNumbered(3);
  start(QStringLiteral("/products"));
  ASSERT_TRUE(listed());
  const size_t before = listRequests().size();
  QJsonObject sold;
  QJsonObject line;
  for (const QJsonValue& v : demo.invoices()) {
    const QJsonArray items = v.toObject().value("items").toArray();
    // Skips invoices without lines, and those whose first line has less than one unit to give
    // back. A missing quantity reads as 0 and is skipped as well.
    if (items.isEmpty() || items.first().toObject().value("quantity").toDouble() < 1) continue;
    sold = v.toObject();
    line = items.first().toObject();
    break;
  }
  ASSERT_FALSE(sold.isEmpty());
  QJsonObject returned{{"quantity", 1}};
  // The line is named by its product id when it has one, and otherwise by its title.
  if (line.contains("productId")) {
    returned.insert("productId", line.value("productId"));
  } else {
    returned.insert("title", line.value("title"));
  }
  // Held before the return is made, so that the reload it sets off stays in the loading state. The
  // gate applies to the products list alone, which lets the return itself finish.
  holdReplies();
  tasktest::awaitTask(
      container->read(invoiceProvider)
          .processReturn(sold.value("_id").toString(), OrderedJson(QJsonArray{returned}), QStringLiteral("CASH"), 0),
      "an invoice return");
  ASSERT_TRUE(testui::waitUntil([&] { return listRequests().size() == before + 1; }));
  settle();
  // Loading and the list body at the same time: this is the state in which the old rows must stay
  // visible.
  EXPECT_EQ(container->read(productProvider).state().status, ProductStatus::loading);
  EXPECT_EQ(screen()->shownBody(), "list");
  EXPECT_EQ(screen()->listModel()->productCount(), 3);
  releaseReplies();
  ASSERT_TRUE(listed());
}

TEST_F(ProductsScreenTest, AManagerSeesNoValuationAction) {
  // Role and permissions have to be set before start, so that the screen is built for this user.
  signedIn.user->role = QStringLiteral("manager");
  signedIn.user->permissions = QJsonObject{{"products_view", true}, {"delete", true}};
  start(QStringLiteral("/products"));
  ASSERT_TRUE(testui::waitUntil([&] { return screen() != nullptr; }));
  // Makes sure the page itself is open to the manager; otherwise the missing action below would
  // prove nothing.
  ASSERT_NE(screen()->shownBody(), "denied");
  EXPECT_EQ(screen()->action(QStringLiteral("Business Stock Valuation & Profits")), nullptr);
  EXPECT_NE(screen()->action(QStringLiteral("Refresh Products Catalog")), nullptr);
  EXPECT_NE(screen()->action(QStringLiteral("25\u00D715mm Barcode Print Center & Ingestion")), nullptr);
}

}  // namespace

namespace {

// Runs at a width of 500, the narrow form, and drags with hand-made mouse events. The drag must
// open the same delete sheet as the Delete key and must not count as a tap on the row.
TEST_F(ProductsScreenTest, DraggingARowToTheLeftAsksToDeleteIt) {
  useNumbered(5);
  start(QStringLiteral("/products"), 500, 900);
  ASSERT_TRUE(listed());
  QListView* view = screen()->listView();
  const QRect row = view->visualRect(screen()->listModel()->index(1));
  // Starts 20 pixels inside the right edge, which leaves nearly the whole row width for the
  // movement to the left.
  const QPoint from(row.right() - 20, row.center().y());
  QTest::mousePress(view->viewport(), Qt::LeftButton, {}, from);
  // Moves in steps of 20 pixels to about 40 past half the row: for a row 480 wide, dx runs from 20
  // to 280.
  for (int dx = 20; dx <= row.width() / 2 + 40; dx += 20) {
    // In a move event the changed button is NoButton, while the held buttons must include the left
    // one; without that the view would see a plain hover and not a drag.
    QMouseEvent move(QEvent::MouseMove, QPointF(from.x() - dx, from.y()),
                     view->viewport()->mapToGlobal(QPointF(from.x() - dx, from.y())), Qt::NoButton, Qt::LeftButton,
                     Qt::NoModifier);
    QApplication::sendEvent(view->viewport(), &move);
  }
  shot(QStringLiteral("products_delete_drag_narrow_light"));
  // Lets go where the drag ended, at half the row width plus 40 from the start, so the release
  // does not take the row back.
  QTest::mouseRelease(view->viewport(), Qt::LeftButton, {}, QPoint(from.x() - row.width() / 2 - 40, from.y()));
  ASSERT_TRUE(testui::waitUntil([&] { return sheetButton(QStringLiteral("Yes, Delete")) != nullptr; }));
  auto* message = appOverlayHostKey.current()->topContent()->findChild<QLabel*>(QStringLiteral("deleteMessage"));
  ASSERT_NE(message, nullptr);
  EXPECT_TRUE(message->text().contains(QLatin1String("\"Item 1\"")));
  // The drag opened no detail page.
  EXPECT_EQ(router->location(), QStringLiteral("/products"));
  tap(sheetButton(QStringLiteral("Cancel")));
}

}  // namespace
