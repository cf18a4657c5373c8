// The category list, form and detail as the router shows them, against the demo
// back end's catalogue (five categories; "Groceries" holds 11 items, one of them
// inactive, more than its share of the first page of the shared product list).

#include "features/products/domain/repositories/product_repository.h"
#include "features/products/presentation/providers/category_provider.h"
#include "features/products/presentation/providers/product_provider.h"
#include "features/products/presentation/screens/category_create_screen.h"
#include "features/products/presentation/screens/category_detail_screen.h"
#include "features/products/presentation/screens/category_list_screen.h"

#include "catalogue_screen_fixture.h"
#include "core/widgets/app_button.h"
#include "core/widgets/app_search_bar.h"
#include "core/widgets/custom_text_field.h"

#include <QLineEdit>
#include <QListView>
#include <QPlainTextEdit>

namespace {

using namespace cataloguetest;

// Shorthands for the three category screens and the steps a user takes on them. The screen getters
// return null while another page is shown, so tests wait for a non-null pointer after navigating
// before they use it.
class CategoryScreensTest : public CatalogueScreenTest {
 protected:
  CategoryListScreen* list() const { return page<CategoryListScreen>(); }
  CategoryCreateScreen* form() const { return page<CategoryCreateScreen>(); }
  CategoryDetailScreen* detail() const { return page<CategoryDetailScreen>(); }

  // The shown rows as "name, state, count".
  QStringList rows() const {
    // Gives an empty list while the page is not up, which lets it be polled during navigation. The
    // text comes from the accessible role, so the tests read what a screen reader would be given.
    QStringList out;
    if (!list()) return out;
    QAbstractItemModel* m = list()->model();
    for (int i = 0; i < m->rowCount(); ++i) out << m->index(i, 0).data(Qt::AccessibleTextRole).toString();
    return out;
  }
  // Waits until the list shows its categories with all their counts.
  bool counted() {
    // An empty count text means that the count has not arrived. The categories come from the
    // holder and the texts from the screen, so both must agree before this is true. With no rows
    // it stays false until the wait runs out, so it does not suit an empty list.
    return testui::waitUntil([&] {
      if (!list() || rows().isEmpty()) return false;
      for (const CategoryModel& c : container->read(categoryProvider).state().categories) {
        if (list()->countTextOf(c.id).isEmpty()) return false;
      }
      return true;
    });
  }
  // Replaces the content by key presses, so the field sees edits as from a user. An empty text
  // just clears it.
  void type(CustomTextField* field, const QString& text) {
    field->lineEdit()->setFocus();
    field->lineEdit()->selectAll();
    QTest::keyClick(field->lineEdit(), Qt::Key_Delete);
    QTest::keyClicks(field->lineEdit(), text);
  }
  void clickRow(QListView* view, int row) {
    // visualRect is in viewport coordinates, so the click goes to the viewport and not to the
    // view. Nothing is scrolled here; the row has to be in sight already.
    const QRect r = view->visualRect(view->model()->index(row, 0));
    QTest::mouseClick(view->viewport(), Qt::LeftButton, {}, r.center());
    settle();
  }
  // Creates through the notifier without the form, so the new category is also in the holder that
  // the screens read.
  std::optional<CategoryModel> created(const QString& name) {
    auto task = container->read(categoryProvider).createCategory(name);
    return tasktest::awaitTask(std::move(task), "creating a category");
  }
  // Adds one item of the category on the back end.
  void addItem(const QString& categoryId, const QString& name) {
    // Goes to the repository and past the product holder, so the shared product list stays empty,
    // which the list test checks at its end. Only the category's id ties the item to it; the name
    // is a filler.
    ProductModel p;
    p.name = name;
    p.price = 100;
    p.category = CategoryModel{.id = categoryId, .name = QStringLiteral("x")};
    auto task = container->read(productRepositoryProvider).createProduct(p);
    (void)tasktest::awaitTask(std::move(task), "creating an item");
  }
  // Keeps the product requests that name a category. A fetch of the shared product list without
  // that filter is not counted here.
  std::vector<RecordedRequest> countRequests() const {
    std::vector<RecordedRequest> out;
    for (const RecordedRequest& r : backend.requestsTo("GET", "/api/v1/products")) {
      if (r.params.count("category")) out.push_back(r);
    }
    return out;
  }
};

TEST_F(CategoryScreensTest, ListCountsEachCategoryWholeAndSearchesFromTheThirdLetter) {
  // The categories and the item are there before the list asks for its counts.
  start(QStringLiteral("/categories/create"));
  // With the five demo categories these two make the seven rows awaited below; Tools gets one item
  // and Hardware none, which covers "1 item" and "0 items".
  const std::optional<CategoryModel> hardware = created(QStringLiteral("Hardware"));
  ASSERT_TRUE(hardware);
  const std::optional<CategoryModel> tools = created(QStringLiteral("Tools"));
  ASSERT_TRUE(tools);
  addItem(tools->id, QStringLiteral("Hammer"));
  router->go(QStringLiteral("/categories"));
  ASSERT_TRUE(testui::waitUntil([&] { return list() != nullptr; }));
  // The holder may still show only the two made here until the list's own load lands.
  ASSERT_TRUE(testui::waitUntil([&] { return rows().size() == 7; }, 10000)) << rows().join("; ").toStdString();
  ASSERT_TRUE(counted());

  // Whole counts of the back end, not of the 20 items of one page (6 of them are
  // groceries there): one request per category, every status, nothing else fetched.
  EXPECT_EQ(rows(), (QStringList{"Beverages, Active, 6 items", "Groceries, Active, 11 items",
                                 "Electronics, Active, 5 items", "Services, Active, 3 items",
                                 "Kitchen, Active, 2 items", "Hardware, Active, 0 items", "Tools, Active, 1 item"}));
  // Seven categories, seven requests. Each asks for one item at most, so the 11 of Groceries
  // cannot be the length of the returned page and must come from elsewhere in the reply.
  const std::vector<RecordedRequest> asked = countRequests();
  ASSERT_EQ(asked.size(), 7u);
  for (const RecordedRequest& r : asked) {
    EXPECT_EQ(r.params.at("isActive"), "all");
    EXPECT_EQ(r.params.at("limit"), "1");
  }
  EXPECT_TRUE(container->read(productProvider).state().products.isEmpty()) << "the shared list was fetched";
  shot(QStringLiteral("category_list_wide"));

  // The search starts at three letters and then waits for a pause in typing. "ha" leaves 7 rows
  // even after 600 ms; "har" still shows 7 right after the key and drops to 1 once the pause is
  // over.
  QLineEdit* search = list()->searchBar()->lineEdit();
  search->setFocus();
  QTest::keyClicks(search, QStringLiteral("ha"));
  settle(600);
  EXPECT_EQ(rows().size(), 7) << "two letters filter nothing";
  QTest::keyClicks(search, QStringLiteral("r"));
  EXPECT_EQ(rows().size(), 7) << "the third letter waits for the pause";
  ASSERT_TRUE(testui::waitUntil([&] { return rows().size() == 1; }, 5000));
  // Typing on to "hard" keeps the one match, and "hardzz" after it matches nothing and brings up
  // the no-match text.
  QTest::keyClick(search, Qt::Key_D);
  settle(600);
  EXPECT_EQ(rows(), QStringList{"Hardware, Active, 0 items"});
  QTest::keyClicks(search, QStringLiteral("zz"));
  settle(600);
  EXPECT_NE(shownText(QStringLiteral("No matches found")), nullptr);
  EXPECT_NE(shownText(QStringLiteral("Try checking your spelling or search terms.")), nullptr);
  shot(QStringLiteral("category_list_no_match"));
  search->selectAll();
  QTest::keyClick(search, Qt::Key_Delete);
  settle();
  EXPECT_EQ(rows().size(), 7) << "an emptied field shows every category at once";

  // Return on a row opens it.
  list()->listView()->setFocus();
  // Row 1 is Groceries in the order checked above, hence the cat-groc address below. The current
  // index has to be set first because Return acts on the current row.
  list()->listView()->setCurrentIndex(list()->model()->index(1, 0));
  QTest::keyClick(list()->listView(), Qt::Key_Return);
  ASSERT_TRUE(testui::waitUntil([&] { return detail() != nullptr; }));
  EXPECT_EQ(router->location(), QStringLiteral("/categories/cat-groc"));
}

TEST_F(CategoryScreensTest, ListShowsLoadingEmptyAndFailedStates) {
  // Scripted before the start, since the page asks for its categories as soon as it opens.
  backend.onJson("GET", "/api/v1/categories", 500, QJsonObject{{"message", "Server busy"}});
  start(QStringLiteral("/categories"), 500, 860);
  ASSERT_TRUE(waitForText(QStringLiteral("Server busy")));
  shot(QStringLiteral("category_list_error_narrow"));

  // Replaced before Retry is pressed, so the second load succeeds with no categories and must show
  // the empty state instead of the error.
  backend.onJson("GET", "/api/v1/categories", 200, QJsonObject{{"data", QJsonArray{}}});
  // The text lookup can find other widgets than buttons; the cast gives null unless the match can
  // really be pressed.
  auto* retry = qobject_cast<QAbstractButton*>(shownText(QStringLiteral("Retry")));
  ASSERT_NE(retry, nullptr);
  QTest::mouseClick(retry, Qt::LeftButton);
  ASSERT_TRUE(waitForText(QStringLiteral("No Categories Yet")));
  EXPECT_NE(shownText(QStringLiteral("Tap the button below to add your first category.")), nullptr);
  shot(QStringLiteral("category_list_empty_narrow"));
}

TEST_F(CategoryScreensTest, ListInDarkAndNarrow) {
  start(QStringLiteral("/categories"), 500, 860, true);
  ASSERT_TRUE(counted());
  shot(QStringLiteral("category_list_dark_narrow"));
  // A second start opens the app again with a new store, so the counts have to be awaited anew
  // before the picture is taken.
  start(QStringLiteral("/categories"), 1440, 900, true);
  ASSERT_TRUE(counted());
  shot(QStringLiteral("category_list_dark_wide"));
}

// An edit opened by its address alone loads the categories before anything can be
// saved; a category that is gone cannot be saved over.
TEST_F(CategoryScreensTest, EditOpenedByAddressLoadsItsCategoryFirst) {
  backend.onJson("GET", "/api/v1/categories", 500, QJsonObject{{"message", "Server busy"}});
  start(QStringLiteral("/categories/edit/cat-groc"));
  ASSERT_TRUE(form());
  ASSERT_TRUE(waitForText(QStringLiteral("Failed to load categories.")));
  EXPECT_NE(shownText(QStringLiteral("Server busy")), nullptr);
  EXPECT_FALSE(form()->isReady());
  // Calls save directly, as the form itself must refuse while it is not ready. Saving now would
  // send fields that were never filled from the category.
  form()->save();
  settle();
  EXPECT_EQ(backend.count("PUT", "/api/v1/categories/cat-groc"), 0);
  shot(QStringLiteral("category_edit_load_failed"));

  // Installs the demo routes over the scripted 500, so Retry reaches a working list.
  installCatalogueRoutes(backend, demo);
  QTest::mouseClick(qobject_cast<QAbstractButton*>(shownText(QStringLiteral("Retry"))), Qt::LeftButton);
  ASSERT_TRUE(testui::waitUntil([&] { return form()->isReady(); }));
  EXPECT_EQ(form()->nameField()->text(), QStringLiteral("Groceries"));
  EXPECT_EQ(form()->codeField()->text(), QStringLiteral("GRO"));
  EXPECT_NE(shownText(QStringLiteral("Update Category Details")), nullptr);
  EXPECT_EQ(form()->submitButton()->options().label, QStringLiteral("Save Changes"));
  shot(QStringLiteral("category_edit_wide"));

  // Clearing the code sends it empty, which clears it on the server.
  type(form()->codeField(), QString());
  // The blanks around the name are typed on purpose; the body below must carry it trimmed.
  type(form()->nameField(), QStringLiteral(" Grocery Items "));
  QTest::mouseClick(form()->submitButton(), Qt::LeftButton);
  ASSERT_TRUE(testui::waitUntil([&] { return backend.count("PUT", "/api/v1/categories/cat-groc") == 1; }));
  const QJsonObject body = backend.requestsTo("PUT", "/api/v1/categories/cat-groc").front().json().toObject();
  // Compares the whole object, so an extra or missing key fails too. An edit sends the empty code
  // and description along instead of leaving them out.
  EXPECT_EQ(body, (QJsonObject{{"name", "Grocery Items"}, {"code", ""}, {"description", ""}}));
  ASSERT_TRUE(testui::waitUntil([&] { return toastText() == "Category \"Grocery Items\" updated successfully."; }));

  start(QStringLiteral("/categories/edit/gone-id"));
  ASSERT_TRUE(waitForText(QStringLiteral("This category no longer exists.")));
  // The list itself loaded, only this id is not in it, so loading again would not help and no
  // Retry is offered.
  EXPECT_EQ(shownText(QStringLiteral("Retry")), nullptr);
  EXPECT_FALSE(form()->isReady());
  form()->save();
  settle();
  EXPECT_EQ(backend.count("PUT", "/api/v1/categories/gone-id"), 0);
  shot(QStringLiteral("category_edit_gone"));
}

TEST_F(CategoryScreensTest, DetailListsEveryItemOfItsCategoryAndKeepsAFailedDelete) {
  start(QStringLiteral("/categories/cat-groc"), 1440, 900);
  ASSERT_TRUE(detail());
  // The same 11 that the list counts: the inactive item is included, and the rows are not cut to
  // one page of the shared list.
  ASSERT_TRUE(testui::waitUntil([&] { return detail()->itemsModel()->rowCount() == 11; }));
  EXPECT_EQ(detail()->countLabel()->text(), QStringLiteral("11"));
  EXPECT_NE(shownText(QStringLiteral("Active Category")), nullptr);
  EXPECT_NE(shownText(QStringLiteral("Code: GRO")), nullptr);
  QStringList names;
  for (int i = 0; i < 11; ++i) names << detail()->itemsModel()->index(i, 0).data().toString();
  EXPECT_TRUE(names.contains(QStringLiteral("Old Stock Candles"))) << "inactive items belong to it too";
  // Fixes the spoken form of a row: name, kind, SKU and price with two decimals.
  EXPECT_EQ(detail()->itemsModel()->index(2, 0).data(Qt::AccessibleTextRole).toString(),
            QStringLiteral("White Sugar 1kg, Product • SKU: PRD08, Rs. 310.00"));
  shot(QStringLiteral("category_detail_wide"));

  // Scripted before the dialog opens. confirmDelete only asks; the request goes out when the
  // dialog's Delete button is pressed.
  backend.onJson("DELETE", "/api/v1/categories/:id", 500, QJsonObject{{"message", "In use"}});
  detail()->confirmDelete();
  OverlayHost* host = OverlayHost::of(detail());
  ASSERT_TRUE(testui::waitUntil([&] { return host->count() == 1; }));
  shot(QStringLiteral("category_delete_dialog"));
  QAbstractButton* remove = nullptr;
  // Searches inside the dialog's content only, so a Delete button on the page behind it cannot be
  // picked.
  for (QAbstractButton* b : host->topContent()->findChildren<QAbstractButton*>()) {
    if (b->text() == QLatin1String("Delete")) remove = b;
  }
  ASSERT_NE(remove, nullptr);
  QTest::mouseClick(remove, Qt::LeftButton);
  ASSERT_TRUE(testui::waitUntil([&] { return backend.count("DELETE", "/api/v1/categories/cat-groc") == 1; }));
  // The request is counted as soon as it is sent. This pause lets the refusal come back, since the
  // dialog would be open before the reply in any case.
  settle(200);
  EXPECT_EQ(host->count(), 1) << "a refused delete leaves the dialog open";
  EXPECT_TRUE(detail());

  // A tap on an item opens its product page.
  QTest::keyClick(host->topContent(), Qt::Key_Escape);
  settle();
  clickRow(detail()->itemsView(), 0);
  // Checks only the start of the address, so the test does not depend on which item is listed
  // first.
  EXPECT_TRUE(router->location().startsWith(QStringLiteral("/products/prd")));
}

TEST_F(CategoryScreensTest, DetailOfAGoneCategorySaysSo) {
  // The categories load normally here; the id is just not among them, so the page must say so
  // instead of showing a load error.
  start(QStringLiteral("/categories/nope"), 500, 860);
  ASSERT_TRUE(waitForText(QStringLiteral("This category no longer exists.")));
  shot(QStringLiteral("category_detail_gone_narrow"));
}

// The whole walk: a new category, its detail, an edit and the delete.
TEST_F(CategoryScreensTest, NewCategoryEditedAndDeletedFromTheList) {
  start(QStringLiteral("/categories"));
  ASSERT_TRUE(counted());
  QTest::mouseClick(list()->newButton(), Qt::LeftButton);
  ASSERT_TRUE(testui::waitUntil([&] { return form() != nullptr; }));
  EXPECT_NE(shownText(QStringLiteral("Add a New Category")), nullptr);
  EXPECT_EQ(form()->submitButton()->options().label, QStringLiteral("Create Category"));

  // Three blanks count as no name. The message appears at the field and nothing is posted.
  type(form()->nameField(), QStringLiteral("   "));
  QTest::mouseClick(form()->submitButton(), Qt::LeftButton);
  settle();
  EXPECT_EQ(form()->nameField()->errorText(), QStringLiteral("Category name is required"));
  EXPECT_EQ(backend.count("POST", "/api/v1/categories"), 0);
  shot(QStringLiteral("category_create_invalid"));

  type(form()->nameField(), QStringLiteral("Spices"));
  type(form()->codeField(), QStringLiteral("SPC"));
  // Return in the code field submits the form just as the button does.
  QTest::keyClick(form()->codeField()->lineEdit(), Qt::Key_Return);
  ASSERT_TRUE(testui::waitUntil([&] { return list() != nullptr && form() == nullptr; }));
  // The untouched description is left out of a create, unlike an edit, where it is sent empty.
  EXPECT_EQ(backend.requestsTo("POST", "/api/v1/categories").front().json().toObject(),
            (QJsonObject{{"name", "Spices"}, {"code", "SPC"}}));
  EXPECT_EQ(toastText(), QStringLiteral("Category \"Spices\" created successfully."));
  // The row may appear before its count does, so the wait is for the full text with "0 items".
  ASSERT_TRUE(testui::waitUntil([&] { return rows().contains(QStringLiteral("Spices, Active, 0 items")); }));
  shot(QStringLiteral("category_list_created"));

  // The new category is the last row. Its id comes from the back end, so the test finds it by
  // position and not by address.
  clickRow(list()->listView(), int(rows().size()) - 1);
  ASSERT_TRUE(testui::waitUntil([&] { return detail() != nullptr && shownText(QStringLiteral("Code: SPC")); }));
  ASSERT_TRUE(waitForText(QStringLiteral("No associated items")));
  shot(QStringLiteral("category_detail_empty"));
  detail()->openEdit();
  ASSERT_TRUE(testui::waitUntil([&] { return form() != nullptr && form()->isReady(); }));
  EXPECT_EQ(form()->codeField()->text(), QStringLiteral("SPC"));
  // Emptying the code here checks that an edit can take a code away, not only replace it.
  type(form()->codeField(), QString());
  QTest::mouseClick(form()->submitButton(), Qt::LeftButton);
  ASSERT_TRUE(testui::waitUntil([&] { return detail() != nullptr && form() == nullptr; }));
  const auto all = backend.requests();
  // The id in the PUT path is not known to the test, so it looks through all requests by method.
  // This is the only edit in the test, so the PUT found is the right one.
  QJsonObject sent;
  for (const RecordedRequest& r : all) {
    if (r.method == "PUT") sent = r.json().toObject();
  }
  // The key must be there with an empty string. A missing key would give an undefined value, which
  // is not equal to it.
  EXPECT_EQ(sent.value("code"), QJsonValue(QString()));
  // The detail page has to drop the old code by itself after the edit, without being opened again.
  ASSERT_TRUE(testui::waitUntil([&] { return shownText(QStringLiteral("Code: SPC")) == nullptr; }));

  detail()->confirmDelete();
  OverlayHost* host = OverlayHost::of(detail());
  ASSERT_TRUE(testui::waitUntil([&] { return host->count() == 1; }));
  for (QAbstractButton* b : host->topContent()->findChildren<QAbstractButton*>()) {
    if (b->text() == QLatin1String("Delete")) QTest::mouseClick(b, Qt::LeftButton);
  }
  // After the delete the app leaves the detail page, whose category is gone, and returns to the
  // list.
  ASSERT_TRUE(testui::waitUntil([&] { return list() != nullptr && detail() == nullptr; }));
  EXPECT_EQ(toastText(), QStringLiteral("Category \"Spices\" deleted."));
  for (const QString& row : rows()) EXPECT_FALSE(row.startsWith(QStringLiteral("Spices"))) << row.toStdString();
}

}  // namespace
