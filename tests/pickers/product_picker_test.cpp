// The catalogue picker opened over a page of the running app, against the demo
// back end's catalogue.

#include "features/products/catalogue_screen_fixture.h"
#include "features/products/data/models/product_model.h"

#include "core/widgets/app_search_bar.h"
#include "core/widgets/custom_text_field.h"
#include "pickers/select_product_bottom_sheet.h"

#include <QAccessible>
#include <QJsonArray>
#include <QLineEdit>
#include <QListView>
#include <QPushButton>

namespace {

using namespace cataloguetest;

// One catalogue entry as the back end sends it, active and priced 1250. The extra fields go in
// last and insert replaces existing keys, so {"type", "service"} overrides the "product" set here.
QJsonObject product(const char* id, const char* name, double stock, const char* unit, QJsonObject extra = {}) {
  QJsonObject p{{"_id", id},        {"name", name},        {"price", 1250},           {"type", "product"},
                {"isActive", true}, {"stockLevel", stock}, {"measurementUnit", unit}, {"trackingMethod", "QUANTITY"}};
  for (auto it = extra.begin(); it != extra.end(); ++it) p.insert(it.key(), it.value());
  return p;
}

// Opens the picker over the categories page and keeps what it returned. A test calls open(), works
// on sheet() while the pick is still waiting, then waits for closed and reads picked. Replies that
// the first list request should get must be installed before open().
class ProductPickerTest : public CatalogueScreenTest {
 protected:
  void open(int width = 1440, int height = 900, bool dark = false) {
    start(QStringLiteral("/categories"), width, height, dark);
    // Runs detached because the pick finishes only when the sheet closes, while the test has to
    // carry on with the open sheet.
    runDetached(pick(this), "test.pick");
    ASSERT_TRUE(testui::waitUntil([&] { return sheet() != nullptr; }));
    settle();
  }
  static QCoro::Task<> pick(ProductPickerTest* self) {
    QWidget* page = self->router->currentPage();
    auto task = SelectProductBottomSheet::show(page, *self->container);
    // Stored before closed is set, so a test that has seen closed can rely on picked.
    self->picked = co_await std::move(task);
    self->closed = true;
  }
  // Looks at the topmost overlay only. It is therefore null when there is no overlay, and also
  // while the quick-create dialog lies above the picker.
  SelectProductBottomSheet* sheet() const {
    OverlayHost* host = appOverlayHostKey.current();
    return host ? qobject_cast<SelectProductBottomSheet*>(host->topContent()) : nullptr;
  }
  // The picker's list requests (the category counts of the page beneath aside).
  std::vector<RecordedRequest> lists() const {
    std::vector<RecordedRequest> out;
    for (const RecordedRequest& r : backend.requestsTo("GET", "/api/v1/products")) {
      if (!r.params.count("category")) out.push_back(r);
    }
    return out;
  }
  // Waits for an exact row count; 20 is one full page of the demo catalogue, as the request's
  // limit=20 asks. The sheet is looked up again on each poll because it may not be on top yet.
  bool listed(int rows) {
    return testui::waitUntil([&] { return sheet() && sheet()->model()->rowCount() == rows; });
  }
  // The text a screen reader gets for the row. The sheet must be open and on top, as there is no
  // null check.
  QString rowText(int row) const { return sheet()->model()->index(row, 0).data(Qt::AccessibleTextRole).toString(); }
  // The quick-create dialog is recognised by the number of overlays: the picker alone makes one,
  // the dialog above it makes two.
  QWidget* dialog() const {
    OverlayHost* host = appOverlayHostKey.current();
    return host && host->count() == 2 ? host->topContent() : nullptr;
  }

  // Empty after the sheet has closed means that nothing was chosen; before that it says nothing.
  std::optional<ProductModel> picked;
  bool closed = false;
};

TEST_F(ProductPickerTest, OpensOnActiveItemsAndSearchesTypedAndScannedText) {
  open();
  ASSERT_TRUE(listed(20));
  ASSERT_FALSE(lists().empty());
  // Compared as raw text, so the order of the parameters and the empty search are checked too.
  EXPECT_EQ(lists().front().query, "page=1&limit=20&search=&isActive=true");
  shot(QStringLiteral("product_picker_filled_wide"));

  QLineEdit* field = sheet()->searchBar()->lineEdit();
  // Later checks count from here, so they do not depend on how many requests opening the picker
  // took.
  const size_t before = lists().size();
  field->setFocus();
  QTest::keyClicks(field, QStringLiteral("ab"));
  // Leaves time for a delayed search to go out, so an unchanged count means that none was sent.
  settle(600);
  EXPECT_EQ(lists().size(), before) << "two letters send nothing";

  field->clear();
  QTest::keyClicks(field, QStringLiteral("4790001000011"));
  QTest::keyClick(field, Qt::Key_Return);
  ASSERT_TRUE(testui::waitUntil([&] { return lists().size() == before + 1; }, 300)) << "Return searches at once";
  EXPECT_EQ(lists().back().params.at("search"), "4790001000011");
  ASSERT_TRUE(listed(1));
  EXPECT_TRUE(rowText(0).startsWith(QStringLiteral("Ceylon Black Tea 200g")));

  QTest::mouseClick(sheet()->segment(2), Qt::LeftButton);
  // The requests so far carried no type, so its appearance shows that the click on the segment
  // sent a new one.
  ASSERT_TRUE(testui::waitUntil([&] { return lists().back().params.count("type") == 1; }));
  EXPECT_EQ(lists().back().params.at("type"), "service");
}

TEST_F(ProductPickerTest, CardsShowStockAndDiscountsAndAnyItemCanBeChosen) {
  // Installed before open(), so the picker's first request already gets these five items. Each
  // stands for one reading of the stock or price: a fraction, sold out, a card discount, low stock
  // and an untracked service.
  backend.onJson(
      "GET", "/api/v1/products", 200,
      QJsonObject{
          {"data", QJsonObject{{"docs", QJsonArray{product("p1", "Loose Rice", 2.7, "kg"),
                                                   product("p2", "Sold Out Tea", 0, "pcs"),
                                                   product("p3", "Card Deal", 8, "pcs", {{"cardDiscount", 5}}),
                                                   product("p4", "Almost Gone", 2, "pcs", {{"reorderPoint", 5}}),
                                                   product("p5", "Labour", 0, "pcs",
                                                           {{"trackingMethod", "NONE"}, {"type", "service"}})}},
                               {"total", 5}}}});
  open(500, 900);
  ASSERT_TRUE(listed(5));
  // 2.7 kg reads as 2: the card cuts the fraction off and does not round it up to 3.
  EXPECT_EQ(rowText(0), QStringLiteral("Loose Rice, PRODUCT, 2 kg in stock, Rs.1,250.00"));
  EXPECT_EQ(rowText(1), QStringLiteral("Sold Out Tea, PRODUCT, OUT OF STOCK, Rs.1,250.00"));
  // A card discount leaves the cash price unchanged, so the text names 1,250.00 both as the old
  // and as the new price.
  EXPECT_EQ(rowText(2), QStringLiteral("Card Deal, PRODUCT, 8 pcs in stock, Rs.1,250.00, now Rs.1,250.00"));
  // A stock of 2 lies below the reorder point of 5, which replaces "in stock" by the low-stock
  // wording.
  EXPECT_EQ(rowText(3), QStringLiteral("Almost Gone, PRODUCT, LOW STOCK · 2 pcs left, Rs.1,250.00"));
  // Tracking method NONE drops the stock part, although the stock level is 0 just as for the
  // sold-out tea.
  EXPECT_EQ(rowText(4), QStringLiteral("Labour, SERVICE, Rs.1,250.00"));
  shot(QStringLiteral("product_picker_filled_narrow"));

  QListView* list = sheet()->listView();
  // The rows are items of a view, not widgets, so the click goes to the viewport at the middle of
  // the second row's rectangle.
  QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, list->visualRect(list->model()->index(1, 0)).center());
  ASSERT_TRUE(testui::waitUntil([&] { return closed; }));
  ASSERT_TRUE(picked);
  EXPECT_EQ(picked->id, QStringLiteral("p2")) << "an item out of stock is still chosen";
}

TEST_F(ProductPickerTest, EmptyAndFailedLists) {
  // The failure is in place before the picker opens, so its very first fetch fails and the reply's
  // message must appear in the sheet.
  backend.onJson("GET", "/api/v1/products", 500, QJsonObject{{"message", "Catalogue offline"}});
  open(1440, 900, true);
  ASSERT_TRUE(testui::waitUntil([&] {
    // findChildren returns hidden labels too, hence the test for visibility beside the text.
    for (QLabel* l : sheet()->findChildren<QLabel*>())
      if (l->isVisible() && l->text() == QLatin1String("Catalogue offline")) return true;
    return false;
  }));
  shot(QStringLiteral("product_picker_failed_dark"));
  // Replaces the failing reply before the click, so the repeated request succeeds with an empty
  // list.
  backend.onJson("GET", "/api/v1/products", 200,
                 QJsonObject{{"data", QJsonObject{{"docs", QJsonArray{}}, {"total", 0}}}});
  // "Retry" fetches the same list again.
  auto* retry = sheet()->findChild<QPushButton*>(QStringLiteral("pickerRetry"));
  ASSERT_NE(retry, nullptr);
  ASSERT_TRUE(retry->isVisible());
  QTest::mouseClick(retry, Qt::LeftButton);
  ASSERT_TRUE(testui::waitUntil([&] {
    for (QLabel* l : sheet()->findChildren<QLabel*>())
      if (l->isVisible() && l->text() == QLatin1String("No catalog items found")) return true;
    return false;
  }));
  EXPECT_FALSE(sheet()->createButton()->isVisibleTo(sheet())) << "no creation without a search";
  shot(QStringLiteral("product_picker_empty_dark"));
}

// The quick creation sends nothing until its price reads as a price.
TEST_F(ProductPickerTest, QuickCreateChecksThePriceBeforeCreatingAndChoosing) {
  open();
  ASSERT_TRUE(listed(20));
  // The demo catalogue has no match for this text, which is what brings up the create button.
  sheet()->search(QStringLiteral("Chai"));
  ASSERT_TRUE(testui::waitUntil([&] { return sheet()->createButton()->isVisibleTo(sheet()); }));
  EXPECT_EQ(sheet()->createButton()->accessibleName(), QStringLiteral("Create & Select \"Chai\""));
  QTest::mouseClick(sheet()->createButton(), Qt::LeftButton);
  ASSERT_TRUE(testui::waitUntil([&] { return dialog() != nullptr; }));
  // The dialog's two fields come in the order name, then price. The name is already filled with
  // the searched text.
  QList<CustomTextField*> fields = dialog()->findChildren<CustomTextField*>();
  ASSERT_EQ(fields.size(), 2);
  EXPECT_EQ(fields[0]->text(), QStringLiteral("Chai"));
  CustomTextField* price = fields[1];
  auto* confirm = dialog()->findChild<QPushButton*>(QStringLiteral("quickCreateConfirm"));
  ASSERT_NE(confirm, nullptr);

  // Prices that must not be sent. "1,500" is refused as a whole rather than read as 1 or 1500;
  // "-5" is a valid number and gets a message of its own.
  const struct {
    const char* typed;
    const char* message;
  } refused[] = {{"abc", "Please enter a valid decimal number."},
                 {"1,500", "Please enter a valid decimal number."},
                 {"-5", "Price cannot be negative."}};
  for (const auto& c : refused) {
    SCOPED_TRACE(c.typed);
    price->setText(QString::fromLatin1(c.typed));
    QTest::mouseClick(confirm, Qt::LeftButton);
    settle();
    EXPECT_EQ(price->errorText(), QString::fromLatin1(c.message));
    // After a refusal the dialog stays open for a correction, and the back end has seen no
    // creation.
    EXPECT_NE(dialog(), nullptr);
    EXPECT_EQ(backend.count("POST", "/api/v1/products"), 0);
  }
  shot(QStringLiteral("product_picker_quick_create_invalid"));

  price->setText(QStringLiteral("350"));
  QTest::mouseClick(confirm, Qt::LeftButton);
  ASSERT_TRUE(testui::waitUntil([&] { return closed; }));
  // Exactly one creation in the whole test, so the three refused clicks sent nothing late either.
  ASSERT_EQ(backend.count("POST", "/api/v1/products"), 1);
  const QJsonObject body = backend.requestsTo("POST", "/api/v1/products").front().json().toObject();
  EXPECT_EQ(body.value("name").toString(), QStringLiteral("Chai"));
  EXPECT_EQ(body.value("price").toDouble(), 350.0);
  EXPECT_EQ(body.value("type").toString(), QStringLiteral("product"));
  // Creating also chooses: the new item comes back from the picker without a further click in the
  // list.
  ASSERT_TRUE(picked);
  EXPECT_EQ(picked->name, QStringLiteral("Chai"));
  EXPECT_EQ(picked->price, 350.0);
}

TEST_F(ProductPickerTest, WithoutTheRightToCreateTheEmptyViewOffersNothing) {
  // Set before open(), so the picker is built for an employee who may see products but holds no
  // right to create them. The list itself still fills.
  signedIn.user->role = QStringLiteral("employee");
  signedIn.user->permissions = QJsonObject{{"products", true}};
  open();
  ASSERT_TRUE(listed(20));
  sheet()->search(QStringLiteral("Chai"));
  // Waits for the empty view first; a button still hidden during the search would prove nothing.
  ASSERT_TRUE(testui::waitUntil([&] {
    for (QLabel* l : sheet()->findChildren<QLabel*>())
      if (l->isVisible() && l->text() == QLatin1String("No results for \"Chai\"")) return true;
    return false;
  }));
  EXPECT_FALSE(sheet()->createButton()->isVisibleTo(sheet()));
  shot(QStringLiteral("product_picker_no_results_without_right"));
}

TEST_F(ProductPickerTest, ARefusedQuickCreateKeepsTheSheetOpen) {
  open();
  ASSERT_TRUE(listed(20));
  // Only the creation is refused; the list and the search keep their demo replies.
  backend.onJson("POST", "/api/v1/products", 400, QJsonObject{{"success", false}, {"message", "SKU already used"}});
  sheet()->search(QStringLiteral("Chai"));
  ASSERT_TRUE(testui::waitUntil([&] { return sheet()->createButton()->isVisibleTo(sheet()); }));
  QTest::mouseClick(sheet()->createButton(), Qt::LeftButton);
  ASSERT_TRUE(testui::waitUntil([&] { return dialog() != nullptr; }));
  // The price is left as the dialog set it. The request counted below shows that this value passes
  // the price check.
  QTest::mouseClick(dialog()->findChild<QPushButton*>(QStringLiteral("quickCreateConfirm")), Qt::LeftButton);
  ASSERT_TRUE(
      testui::waitUntil([&] { return backend.count("POST", "/api/v1/products") == 1 && !toastText().isEmpty(); }));
  // The refusal's own text, as the catalogue holder keeps it.
  EXPECT_EQ(toastText(), QStringLiteral("SKU already used"));
  EXPECT_FALSE(closed);
  // Since sheet() sees the topmost overlay only, this also shows that the dialog has gone and the
  // picker is on top again.
  EXPECT_NE(sheet(), nullptr);
  shot(QStringLiteral("product_picker_create_refused"));
}

// Each list state in both themes, wide and narrow.
TEST_F(ProductPickerTest, Screenshots) {
  // A null text marks the state that shows rows. With two themes and two widths the three states
  // give 12 images.
  const struct {
    const char* state;
    int status;
    const char* shown;
  } states[] = {
      {"filled", 200, nullptr}, {"empty", 200, "No catalog items found"}, {"failed", 500, "Catalogue offline"}};
  for (const auto& s : states) {
    for (const bool dark : {false, true}) {
      for (const QSize size : {QSize(1440, 900), QSize(500, 900)}) {
        const QString name = QStringLiteral("product_picker_%1_%2_%3")
                                 .arg(QLatin1String(s.state), dark ? QStringLiteral("dark") : QStringLiteral("light"))
                                 .arg(size.width());
        SCOPED_TRACE(name.toStdString());
        if (s.status == 500) {
          backend.onJson("GET", "/api/v1/products", 500, QJsonObject{{"message", "Catalogue offline"}});
        } else if (s.shown) {
          backend.onJson("GET", "/api/v1/products", 200,
                         QJsonObject{{"data", QJsonObject{{"docs", QJsonArray{}}, {"total", 0}}}});
        } else {
          // Puts the demo replies back in place of those set for another state, so the order of
          // the table does not matter.
          installCatalogueRoutes(backend, demo);
        }
        open(size.width(), size.height(), dark);
        // Waits for the sign of the state itself, so the image does not show a list that is still
        // loading.
        if (s.shown) {
          ASSERT_TRUE(testui::waitUntil([&] {
            for (QLabel* l : sheet()->findChildren<QLabel*>())
              if (l->isVisible() && l->text() == QLatin1String(s.shown)) return true;
            return false;
          }));
        } else {
          ASSERT_TRUE(listed(20));
        }
        shot(name);
      }
    }
  }
}

TEST_F(ProductPickerTest, TheKeysPickAnItemFromTheSearchFieldAndEscapeCloses) {
  open();
  ASSERT_TRUE(listed(20));
  QLineEdit* field = sheet()->searchBar()->lineEdit();
  field->setFocus();
  ASSERT_TRUE(testui::waitUntil([&] { return field->hasFocus(); }));
  // From no current row, three times Down leads to rows 0, 1 and 2, and Up goes back to row 1.
  for (Qt::Key key : {Qt::Key_Down, Qt::Key_Down, Qt::Key_Down, Qt::Key_Up}) QTest::keyClick(field, key);
  // The keys move the list's current row while typing stays possible, so the focus must not leave
  // the field.
  EXPECT_TRUE(field->hasFocus());
  QListView* list = sheet()->listView();
  ASSERT_EQ(list->currentIndex().row(), 1);
  // The current row must also reach assistive tools: the second child reports itself as selected,
  // the first does not.
  QAccessibleInterface* items = QAccessible::queryAccessibleInterface(list);
  ASSERT_NE(items, nullptr);
  EXPECT_EQ(items->role(), QAccessible::List);
  ASSERT_NE(items->child(1), nullptr);
  EXPECT_TRUE(items->child(1)->state().selected);
  EXPECT_FALSE(items->child(0)->state().selected);
  shot(QStringLiteral("product_picker_keys"));
  // Read before Return, because the sheet and its model are out of reach once the choice has
  // closed it.
  const QString second = sheet()->model()->index(1, 0).data().toString();
  QTest::keyClick(field, Qt::Key_Return);
  ASSERT_TRUE(testui::waitUntil([&] { return closed; }));
  ASSERT_TRUE(picked);
  EXPECT_EQ(picked->name, second);

  // Both results of the first round are cleared; with closed still true the wait after Escape
  // would pass at once.
  closed = false;
  picked.reset();
  runDetached(pick(this), "test.pick");
  ASSERT_TRUE(testui::waitUntil([&] { return sheet() != nullptr; }));
  QTest::keyClick(sheet()->searchBar()->lineEdit(), Qt::Key_Escape);
  ASSERT_TRUE(testui::waitUntil([&] { return closed; }));
  // Escape ends the pick with an empty result, not with the current row.
  EXPECT_FALSE(picked);
}

}  // namespace
