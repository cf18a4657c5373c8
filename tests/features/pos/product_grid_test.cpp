// The sale screen's product grid: the filter kept in the code index, the card's
// texts, and the grid itself (typed scale codes, Enter as a code lookup, cart
// repaints, stock notices, sign-out) driven offscreen.

#include "features/pos/presentation/widgets/pos_screen/product_grid.h"

#include "features/pos/data/local/pos_product_index.h"
#include "features/pos/presentation/providers/product_grid_providers.h"
#include "features/pos/presentation/widgets/pos_screen/product_tile.h"

#include "core/providers/sign_out_notice.h"
#include "core/widgets/app_search_bar.h"
#include "pos_screen_test_support.h"
#include "support/widget_fixture.h"

#include <QJsonArray>
#include <QLineEdit>
#include <QListView>
#include <QTest>
#include <gtest/gtest.h>

namespace {

PosProduct weighed(const QString& id, const QString& plu) {
  PosProduct p = postest::product(id, QStringLiteral("Loose ") + id, 100);
  p.isWeighted = true;
  p.pluCode = plu;
  return p;
}

PosProduct at(PosProduct p, const QString& createdAt) {
  p.createdAt = QDateTime::fromString(createdAt, Qt::ISODate);
  return p;
}

TEST(PosProductIndexGrid, FiltersByCategoryTextAndScaleCodeNewestFirstWithPinnedInFront) {
  postest::PosScreenFixture fx;
  PosProduct cola = at(postest::product("cola", "Coca Cola 1L", 350), "2026-03-01T00:00:00Z");
  cola.barcode = "4790001112223";
  PosProduct tea = at(postest::product("tea", "Ceylon Tea", 450), "2026-05-01T00:00:00Z");
  tea.sku = "TEA-400";
  tea.categoryId = "c2";
  PosProduct flour = at(postest::product("flour", "Flour", 200), "2026-06-01T00:00:00Z");
  flour.productType = "ingredient";
  PosProduct repair = at(postest::product("svc", "Screen repair", 2500), "2026-04-01T00:00:00Z");
  repair.productType = "service";
  fx.put({cola, tea, flour, repair, weighed("w0101", "0101"), weighed("w101", "101"), weighed("w1", "1"),
          weighed("w22", "22")});
  const auto index = fx.container->readShared(posProductIndexProvider);

  // Newest first; the ingredient never.
  EXPECT_EQ(index->gridMatches("ALL", "").mid(0, 3), (QStringList{"tea", "svc", "cola"}));
  EXPECT_FALSE(index->gridMatches("ALL", "").contains("flour"));
  EXPECT_FALSE(index->gridMatches("ALL", "flour").contains("flour"));
  struct Case {
    QString category, query;
    QStringList expected;
  };
  for (const Case& c :
       {Case{"c2", "", {"tea"}}, Case{"ALL", "  TEA-4 ", {"tea"}}, Case{"ALL", "11122", {"cola"}},
        Case{"ALL", "cola", {"cola"}}, Case{"c1", "tea", {}},
        // the PLU group of a scale code holds the PLU: 0101, 101, 1 (containment)
        Case{"ALL", "200101", {"w0101", "w1", "w101"}}, Case{"ALL", "210101", {}}, Case{"ALL", "20010", {}}}) {
    QStringList got = index->gridMatches(c.category, c.query);
    got.sort();
    EXPECT_EQ(got, c.expected) << c.category.toStdString() << " / " << c.query.toStdString();
  }
  // A pinned product comes first even when it is the oldest.
  EXPECT_EQ(index->gridMatches("ALL", "", {"cola"}).mid(0, 2), (QStringList{"cola", "tea"}));

  // The index follows the collection: a rename, a removal, a new product, one
  // turned into an ingredient; the unfiltered grid (kept between reads) too.
  tea.name = "Green Tea";
  fx.put({tea});
  EXPECT_EQ(index->gridMatches("ALL", "green"), QStringList{"tea"});
  fx.hive->productsBox().removeNow("tea");
  EXPECT_TRUE(index->gridMatches("ALL", "green").isEmpty());
  EXPECT_EQ(index->gridMatches("ALL", "").mid(0, 2), (QStringList{"svc", "cola"}));
  fx.put({at(postest::product("milk", "Milk", 180), "2026-07-01T00:00:00Z")});
  EXPECT_EQ(index->gridMatches("ALL", "").mid(0, 2), (QStringList{"milk", "svc"}));
  repair.productType = "ingredient";
  fx.put({repair});
  EXPECT_EQ(index->gridMatches("ALL", "").mid(0, 2), (QStringList{"milk", "cola"}));
}

// The code lookups follow every kind of write: a changed code no longer finds
// the product, a code shared by two finds both in key order, a whole refill and
// thousands of removals (the shared text pool compacted meanwhile) leave exactly
// what the collection holds. An index built over the stored catalogue answers as
// the one that followed the writes.
TEST(PosProductIndexCodes, ExactAndPluLookupsFollowPutsRemovalsAndRefills) {
  postest::PosScreenFixture fx;
  const auto index = fx.container->readShared(posProductIndexProvider);
  PosProduct cola = postest::product("cola", "Coca Cola 1L", 350);
  cola.barcode = " 4790001112223 ";
  cola.sku = "COLA-1L";
  PosProduct twin = postest::product("twin", "Cola twin pack", 650);
  twin.barcode = "4790001112223";
  fx.put({cola, twin, weighed("w0101", "0101"), weighed("w101", "101")});
  EXPECT_EQ(index->exactMatches("4790001112223"), (QStringList{"cola", "twin"}));
  EXPECT_EQ(index->exactMatches(" cola-1l"), QStringList{"cola"});
  EXPECT_EQ(index->pluMatches("101"), (QStringList{"w0101", "w101"}));
  EXPECT_EQ(index->pluMatches("0101"), (QStringList{"w0101", "w101"}));
  EXPECT_TRUE(index->exactMatches("").isEmpty());

  cola.barcode = "4790009990001";
  fx.put({cola});
  EXPECT_EQ(index->exactMatches("4790001112223"), QStringList{"twin"});
  EXPECT_EQ(index->exactMatches("4790009990001"), QStringList{"cola"});
  fx.hive->productsBox().removeNow("w101");
  EXPECT_EQ(index->pluMatches("101"), QStringList{"w0101"});

  // A refill of 5000 (a whole new map), then most of it removed one transaction at a time.
  LocalStoreEntries refill;
  for (int i = 0; i < 5000; ++i) {
    PosProduct p =
        postest::product(QStringLiteral("p%1").arg(i, 4, 10, QLatin1Char('0')), QStringLiteral("Item %1").arg(i), 10);
    p.barcode = QStringLiteral("B%1").arg(i % 2500);  // two products a code
    refill.emplace_back(p.serverId, p.toJson().toQJson());
  }
  LocalStore::Transaction tx = fx.hive->transaction();
  tx.replaceAll(fx.hive->productsBox(), refill);
  tx.commitNow();
  EXPECT_TRUE(index->exactMatches("4790009990001").isEmpty());
  EXPECT_EQ(index->exactMatches("b7"), (QStringList{"p0007", "p2507"}));
  for (int i = 0; i < 4990; i += 10) {
    LocalStore::Transaction removal = fx.hive->transaction();
    for (int j = i; j < i + 10; ++j)
      removal.remove(fx.hive->productsBox(), QStringLiteral("p%1").arg(j, 4, 10, QLatin1Char('0')));
    removal.commitNow();
  }
  EXPECT_TRUE(index->exactMatches("b7").isEmpty());
  EXPECT_EQ(index->exactMatches("b2495"), QStringList{"p4995"});
  EXPECT_EQ(index->gridMatches("ALL", "item 499").size(), 10);

  // Records the warm-up would not write: a number for a barcode, quotes and a
  // backslash in a name, a PLU code given twice.
  fx.hive->productsBox().putNow(
      "odd1",
      QJsonObject{{"name", "Tea \"Special\" \\ \u0dc1"}, {"barcode", 4790001}, {"createdAt", "2026-01-02T00:00:00Z"}});
  fx.hive->productsBox().putNow(
      "odd2",
      QJsonObject{
          {"name", "Loose"}, {"isWeighted", true}, {"pluCode", " 0042 "}, {"createdAt", "2026-01-01T00:00:00Z"}});
  EXPECT_EQ(index->exactMatches("4790001"), QStringList{"odd1"});
  EXPECT_EQ(index->gridMatches("ALL", "\"special\" \\"), QStringList{"odd1"});
  EXPECT_EQ(index->pluMatches("42"), QStringList{"odd2"});

  const PosProductIndex rebuilt(fx.hive->productsBox());
  EXPECT_EQ(rebuilt.exactMatches("4790001"), QStringList{"odd1"});
  EXPECT_EQ(rebuilt.gridMatches("ALL", "\"special\" \\"), QStringList{"odd1"});
  EXPECT_EQ(rebuilt.pluMatches("42"), QStringList{"odd2"});
  for (const QString& code : {QStringLiteral("b2495"), QStringLiteral("b2499"), QStringLiteral("b7")}) {
    EXPECT_EQ(rebuilt.exactMatches(code), index->exactMatches(code)) << code.toStdString();
  }
  EXPECT_EQ(rebuilt.gridMatches("ALL", ""), index->gridMatches("ALL", ""));
}

TEST(ProductTileTexts, StockDiscountAndQuantityTexts) {
  struct StockCase {
    double stock;
    QString expected;
  };
  for (const StockCase& c : {StockCase{0, "Out of stock"}, StockCase{-2, "-2 pcs"}, StockCase{5, "5 pcs left"},
                             StockCase{5.5, "5.5 pcs in stock"}, StockCase{40, "40 pcs in stock"}}) {
    PosProduct p = postest::product("p", "P", 10, c.stock);
    EXPECT_EQ(pos_tile::stockChipText(p.currentStock, pos_tile::stockUnit(p), pos_tile::isOutOfStock(p),
                                      pos_tile::isLowStock(p)),
              c.expected);
  }
  PosProduct service = postest::product("s", "S", 10, 0);
  service.productType = "service";
  EXPECT_FALSE(pos_tile::isOutOfStock(service));

  struct DiscountCase {
    QString method, kind;
    double amount;
    bool enabled;
    QString label;
    double effective;
  };
  for (const DiscountCase& c : {DiscountCase{"card", "percentage", 10, true, "-10%", 180},
                                DiscountCase{"card", "fixed", 250, true, "-Rs. 250.00", 0},
                                DiscountCase{"card", "percentage", 10, false, "", 200},
                                DiscountCase{"credit", "percentage", 10, true, "", 200}}) {
    PosProduct p = postest::product("p", "P", 200);
    p.cardDiscount = c.amount;
    p.cardDiscountType = c.kind;
    const auto d = pos_tile::tileDiscount(p, c.method, c.enabled);
    EXPECT_EQ(d.shown ? pos_tile::discountLabel(d.amount, d.kind, "LKR") : QString(), c.label);
    EXPECT_DOUBLE_EQ(d.effectivePrice, c.effective);
  }
  // Cash: its own discount when above 0, else the general one (any kind but
  // "fixed" is a percentage).
  PosProduct p = postest::product("p", "P", 200);
  p.discount = 20;
  p.discountType = "fixed";
  EXPECT_DOUBLE_EQ(pos_tile::tileDiscount(p, "cash", true).effectivePrice, 180);
  p.cashDiscount = 25;
  p.cashDiscountType = "percent";
  EXPECT_DOUBLE_EQ(pos_tile::tileDiscount(p, "cash", true).effectivePrice, 150);

  EXPECT_EQ(pos_tile::cartQuantityText(0.75, true), "0.75");
  EXPECT_EQ(pos_tile::cartQuantityText(2, false), "2");
  EXPECT_EQ(pos_tile::cartQuantityText(1.25, false), "1.3");
  PosProduct bare = postest::product("b", "B", 1);
  bare.categoryName.reset();
  EXPECT_EQ(pos_tile::categoryLabel(bare), "ITEM");
}

// The grid over the test's store, with a cart lookup over its code index.
class ProductGridTest : public ::testing::Test {
 protected:
  ProductGridTest() {
    PosProduct cola = at(postest::product("cola", "Coca Cola 1L", 350), "2026-03-01T00:00:00Z");
    cola.barcode = "4790001112223";
    PosProduct empty = at(postest::product("empty", "Glucose Biscuits", 120, -2), "2026-02-01T00:00:00Z");
    fx.put({cola, empty, weighed("w0101", "0101")});
    index = fx.container->readShared(posProductIndexProvider);
    PosSaleActions actions;
    actions.addByBarcode = [this](QString code, PosSaleActions::Picker) { return lookUp(this, std::move(code)); };
    actions.addProduct = [this](PosProduct p, PosAddChoice c) {
      added << QStringLiteral("%1x%2").arg(p.serverId).arg(c.quantity);
    };
    actions.openPicker = [this](PosProduct p) { return pick(this, std::move(p)); };
    grid = new ProductGrid(*fx.container, actions, fx.page);
    auto* layout = new QVBoxLayout(fx.page);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(grid);
    fx.root->show();
    EXPECT_TRUE(testui::waitUntil([&] { return grid->searchBar()->lineEdit()->hasFocus(); }));
  }

  static QCoro::Task<bool> lookUp(ProductGridTest* self, QString code) {
    self->codes << code;
    const QStringList keys = self->index->exactMatches(code);
    if (!keys.isEmpty()) self->added << keys.first() + QStringLiteral("x1");
    co_return !keys.isEmpty();
  }
  static QCoro::Task<> pick(ProductGridTest* self, PosProduct product) {
    self->picked << product.serverId;
    co_return;
  }

  int rowOf(const QString& key) const { return static_cast<int>(grid->model()->keys().indexOf(key)); }

  postest::PosScreenFixture fx;
  std::shared_ptr<PosProductIndex> index;
  ProductGrid* grid = nullptr;
  QStringList codes;
  QStringList added;
  QStringList picked;
};

TEST_F(ProductGridTest, ATypedScaleCodeIsAddedAfterThePauseAndEnterIsACodeLookup) {
  QLineEdit* field = grid->searchBar()->lineEdit();
  QTest::keyClicks(field, "2001010012505");
  EXPECT_TRUE(codes.isEmpty());
  ASSERT_TRUE(testui::waitUntil([&] { return !codes.isEmpty(); }, 3000));
  EXPECT_EQ(codes, QStringList{"2001010012505"});
  EXPECT_TRUE(field->text().isEmpty());
  EXPECT_EQ(fx.container->read(searchQueryProvider).state(), QString());

  // Ten digits stay a search.
  QTest::keyClicks(field, "2001010012");
  ASSERT_TRUE(testui::waitUntil([&] { return fx.container->read(searchQueryProvider).state() == "2001010012"; }));
  EXPECT_EQ(codes.size(), 1);
  field->clear();

  // A name that leaves one card adds that card's product, as a click would,
  // before the search's pause; no code lookup.
  QTest::keyClicks(field, "cola");
  QTest::keyClick(field, Qt::Key_Return);
  EXPECT_EQ(added, QStringList{"colax1"});
  EXPECT_EQ(codes.size(), 1);
  EXPECT_TRUE(field->text().isEmpty());
  EXPECT_TRUE(field->hasFocus());

  // A text of two cards ("co": Coca Cola and Glucose) stays a code lookup.
  QTest::keyClicks(field, "co");
  QTest::keyClick(field, Qt::Key_Return);
  ASSERT_TRUE(testui::waitUntil([&] { return codes.size() == 2; }));
  EXPECT_EQ(codes.last(), "co");
  ASSERT_TRUE(testui::waitUntil([&] { return postest::toastText() == "Product or barcode not found: co"; }));
  EXPECT_TRUE(field->hasFocus());
  // The pending search was cancelled: the grid still lists everything.
  QTest::qWait(ProductGrid::kSearchDebounceMs + 100);
  EXPECT_EQ(grid->model()->rowCount(), 3);

  QTest::keyClicks(field, "zzz");
  ASSERT_TRUE(testui::waitUntil([&] { return grid->placeholderText() == "No products found in local database."; }));
  testui::saveScreenshot(fx.root.get(), "pos_grid_nothing_found");
}

TEST_F(ProductGridTest, ACartChangeRepaintsOnlyTheCardsWhoseQuantityChanged) {
  std::vector<int> rows;
  QObject::connect(grid->model(), &ProductGridModel::cartRowsChanged, [&](int n) { rows.push_back(n); });
  int repainted = 0;
  QObject::connect(grid->model(), &QAbstractItemModel::dataChanged,
                   [&](const QModelIndex& a, const QModelIndex& b) { repainted += b.row() - a.row() + 1; });
  grid->setCartView({.quantities = {{"cola", 1}}});
  EXPECT_EQ(repainted, 1);
  grid->setCartView({.quantities = {{"cola", 1}, {"w0101", 0.75}}});
  EXPECT_EQ(repainted, 2);
  grid->setCartView({.quantities = {{"w0101", 0.75}}});
  EXPECT_EQ(repainted, 3);
  EXPECT_EQ(grid->model()->index(rowOf("w0101")).data(ProductTile::kTileRole).value<ProductTileData>().cartQuantity,
            0.75);
  // A new payment method changes every card's discount.
  grid->setCartView({.paymentMethod = "card", .quantities = {{"w0101", 0.75}}});
  EXPECT_EQ(repainted, 6);
  EXPECT_EQ(rows, (std::vector<int>{1, 1, 1, 3}));
  testui::saveScreenshot(fx.root.get(), "pos_grid_filled_1366");
}

TEST_F(ProductGridTest, ClicksAddOpenThePickerOrTheWeightDialogAndWarnAboutMissingStock) {
  QListView* view = grid->view();
  const auto click = [&](const QString& key, Qt::MouseButton button = Qt::LeftButton) {
    const QRect r = view->visualRect(grid->model()->index(rowOf(key)));
    QTest::mouseClick(view->viewport(), button, {}, r.center());
  };
  click("cola");
  EXPECT_EQ(added, QStringList{"colax1"});
  click("cola", Qt::RightButton);
  ASSERT_TRUE(testui::waitUntil([&] { return picked == QStringList{"cola"}; }));

  click("empty");
  EXPECT_EQ(added.last(), "emptyx1");
  ASSERT_TRUE(testui::waitUntil([&] { return fx.snackBars.shown.size() == 2; }, 5000));
  const SnackBar& warning = fx.snackBars.shown.at(0);
  const SnackBar& notice = fx.snackBars.shown.at(1);
  EXPECT_EQ(warning.text, "Warning: \"Glucose Biscuits\" has no stock remaining (-2)");
  EXPECT_EQ(warning.durationMs, 2000);
  EXPECT_EQ(notice.text, "\"Glucose Biscuits\" added (negative stock)");
  EXPECT_EQ(notice.durationMs, 1000);
  // The notice follows the 2 s warning (the two clocks may round a millisecond apart).
  EXPECT_GE(fx.snackBars.shownAtMs.at(1) - fx.snackBars.shownAtMs.at(0), 1890);

  // A weighed product asks for its weight; 0 does nothing, 0.5 adds half a unit.
  click("w0101");
  ASSERT_TRUE(testui::waitUntil([&] { return fx.overlays->count() == 1; }));
  testui::saveScreenshot(fx.root.get(), "pos_grid_weight_dialog");
  auto* field = fx.overlays->topContent()->findChild<QLineEdit*>("weightField");
  ASSERT_NE(field, nullptr);
  auto* add = [&]() -> QPushButton* {
    for (auto* b : fx.overlays->topContent()->findChildren<QPushButton*>()) {
      if (b->text() == "Add to Cart") return b;
    }
    return nullptr;
  }();
  ASSERT_NE(add, nullptr);
  field->setText("0");
  QTest::mouseClick(add, Qt::LeftButton);
  EXPECT_EQ(fx.overlays->count(), 1);
  field->setText("0.5");
  QTest::mouseClick(add, Qt::LeftButton);
  EXPECT_EQ(added.last(), "w0101x0.5");
  ASSERT_TRUE(testui::waitUntil([&] { return fx.overlays->count() == 0; }));
}

TEST_F(ProductGridTest, SignOutClearsTheSearchAndTheCategory) {
  fx.container->read(selectedCategoryProvider).set("stale-category");
  ASSERT_TRUE(testui::waitUntil([&] { return grid->model()->rowCount() == 0; }));
  fx.container->read(searchQueryProvider).set("cola");
  fx.container->read(signOutNoticeProvider).signedOut();
  EXPECT_EQ(fx.container->read(searchQueryProvider).state(), QString());
  EXPECT_EQ(fx.container->read(selectedCategoryProvider).state(), "ALL");
  ASSERT_TRUE(testui::waitUntil([&] { return grid->model()->rowCount() == 3; }));
}

}  // namespace
