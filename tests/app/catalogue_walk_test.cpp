// The catalogue end to end, through the real root view against the demo back
// end: the owner opens the point of sale once (its catalogue is downloaded),
// creates "Cinnamon Tea 100g" from the menu's catalogue list, sells it by its
// SKU at the till without a second download, then opens its edit by address
// alone, changes the price and takes it out of its category.

#include "features/pos/presentation/providers/cart_notifier.h"
#include "features/pos/presentation/screens/pos_screen.h"
#include "features/pos/presentation/widgets/pos_screen/product_grid.h"
#include "features/products/presentation/screens/product_create_screen.h"
#include "features/products/presentation/screens/products_screen.h"
#include "features/products/presentation/widgets/product_create_screen/product_form_sections.h"
#include "features/products/presentation/widgets/product_list_model.h"

#include "core/utils/app_toast.h"
#include "core/widgets/app_search_bar.h"
#include "core/widgets/toast_card.h"
#include "pos_flow_support.h"
#include "support/notice_recorder.h"
#include "support/walk_steps.h"

#include <QJsonObject>
#include <QPushButton>

namespace {

using posflow::DemoPosFlow;

QString catalogueWalkToast() { return testui::toastText(); }

// The button of the open sheet or dialog with this accessible name.
QPushButton* overlayButton(const DemoPosFlow& flow, const QString& name) {
  OverlayHost* host = OverlayHost::of(flow.root);
  if (!host || !host->topContent()) return nullptr;
  for (QPushButton* b : host->topContent()->findChildren<QPushButton*>()) {
    if (b->accessibleName() == name && b->isVisible()) return b;
  }
  return nullptr;
}

// Picks a category (or "None / Clear Category") through the form's picker sheet.
void pickCategory(const DemoPosFlow& flow, ProductCreateScreen* form, const QString& name) {
  // The sheet lists the categories the form has when it opens: the list comes
  // from the back end after the form is on screen.
  ASSERT_TRUE(testui::waitUntil([&] { return !form->categoryField()->knownCategories().isEmpty(); }, 15000))
      << "the form's category list never came";
  QTest::mouseClick(form->categoryField()->box(), Qt::LeftButton);
  QPushButton* row = nullptr;
  ASSERT_TRUE(testui::waitUntil([&] { return (row = overlayButton(flow, name)) != nullptr; }));
  QTest::mouseClick(row, Qt::LeftButton);
  // The field shows the choice once the sheet's answer is in.
  const QString shown = name == QLatin1String("None / Clear Category") ? QStringLiteral("Select Category") : name;
  ASSERT_TRUE(testui::waitUntil(
      [&] { return OverlayHost::of(flow.root)->count() == 0 && form->categoryField()->box()->text() == shown; }));
}

int catalogueDownloads(const TestBackend& backend) {
  int n = 0;
  for (const RecordedRequest& r : backend.requestsTo("GET", "/api/v1/products")) n += r.param("limit") == "1000";
  return n;
}

TEST(CatalogueWalk, ANewItemIsSoldByItsSkuAndEditedByItsAddress) {
  DemoPosFlow flow(QStringLiteral("catalogue-walk"));
  flow.openPosWithShift(QStringLiteral("1000"));
  if (::testing::Test::HasFatalFailure()) return;
  const int downloads = catalogueDownloads(flow.backend);
  ASSERT_GE(downloads, 1);

  // "Products & Services" from the menu, then "New Item".
  flow.root->router().go(QStringLiteral("/"));
  ASSERT_TRUE(flow.at("/"));
  NavigationDrawerItem* entry = nullptr;
  ASSERT_TRUE(testui::waitUntil(
      [&] { return (entry = posflow::entryNamed(flow, QStringLiteral("Products & Services"))) != nullptr; }));
  QTest::mouseClick(entry, Qt::LeftButton);
  ASSERT_TRUE(flow.at("/products"));
  ProductsScreen* list = nullptr;
  ASSERT_TRUE(testui::waitUntil([&] {
    list = flow.currentPage<ProductsScreen>();
    return list && list->shownBody() == QLatin1String("list") && list->newItemButton();
  }));
  QTest::mouseClick(list->newItemButton(), Qt::LeftButton);
  ASSERT_TRUE(flow.at("/products/create"));
  ProductCreateScreen* form = nullptr;
  ASSERT_TRUE(testui::waitUntil([&] {
    form = flow.currentPage<ProductCreateScreen>();
    return form && form->shownBody() == QLatin1String("form");
  }));
  testui::retype(form->nameField(), QStringLiteral("Cinnamon Tea 100g"));
  testui::retype(form->skuField(), QStringLiteral("ctea-100"));
  EXPECT_EQ(form->skuField()->text(), "CTEA-100");
  testui::retype(form->priceField(), QStringLiteral("450"));
  pickCategory(flow, form, QStringLiteral("Groceries"));
  if (::testing::Test::HasFatalFailure()) return;
  QTest::mouseClick(form->saveButton(), Qt::LeftButton);
  ASSERT_TRUE(flow.at("/products"));
  EXPECT_EQ(catalogueWalkToast(), "Catalog item created successfully.");
  ASSERT_TRUE(testui::waitUntil([&] {
    list = flow.currentPage<ProductsScreen>();
    return list && list->listModel()->productCount() > 0 &&
           list->listModel()->productAt(0).name == QLatin1String("Cinnamon Tea 100g");
  })) << (list && list->listModel()->productCount() ? list->listModel()->productAt(0).name.toStdString() : "");
  const QString id = list->listModel()->productAt(0).id;
  ASSERT_FALSE(id.isEmpty());

  // Back at the till: the stored catalogue is fresh, so nothing is downloaded,
  // and the new item's SKU scans into the cart.
  flow.root->router().go(QStringLiteral("/pos"));
  ASSERT_TRUE(flow.at("/pos/main"));
  EXPECT_EQ(catalogueDownloads(flow.backend), downloads);
  PosScreen* sale = nullptr;
  ASSERT_TRUE(testui::waitUntil([&] { return (sale = flow.currentPage<PosScreen>()) != nullptr; }));
  flow.root->activateWindow();
  ASSERT_TRUE(QTest::qWaitForWindowActive(flow.root));
  ASSERT_TRUE(testui::waitUntil([&] { return sale->grid()->searchBar()->lineEdit()->hasFocus(); }, 5000));
  for (const QChar ch : QStringLiteral("CTEA-100")) {
    QTest::keyClick(QApplication::focusWidget(), ch.toLatin1());
    QTest::qWait(5);
  }
  QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
  CartNotifier& cart = flow.container->read(cartNotifierProvider);
  ASSERT_TRUE(testui::waitUntil([&] { return cart.state().items.size() == 1; }));
  EXPECT_EQ(cart.state().items.first().product.name, "Cinnamon Tea 100g");
  EXPECT_DOUBLE_EQ(cart.state().items.first().unitPrice, 450);

  // Its edit opened by address, with the id alone: the form loads the item first.
  flow.root->router().go(QStringLiteral("/products/edit/") + id);
  ASSERT_TRUE(testui::waitUntil([&] {
    form = flow.currentPage<ProductCreateScreen>();
    return form && form->shownBody() == QLatin1String("form");
  }));
  EXPECT_EQ(form->nameField()->text(), "Cinnamon Tea 100g");
  EXPECT_EQ(form->priceField()->text(), "450.00");
  ASSERT_TRUE(form->selectedCategoryId().has_value());
  testui::retype(form->priceField(), QStringLiteral("475"));
  pickCategory(flow, form, QStringLiteral("None / Clear Category"));
  if (::testing::Test::HasFatalFailure()) return;
  QTest::mouseClick(form->saveButton(), Qt::LeftButton);
  ASSERT_TRUE(
      testui::waitUntil([&] { return catalogueWalkToast() == QLatin1String("Catalog item updated successfully."); }));
  const auto puts = flow.backend.requestsTo("PUT", "/api/v1/products/" + id.toStdString());
  ASSERT_EQ(puts.size(), 1u);
  const QJsonObject body = puts.front().json().toObject();
  EXPECT_EQ(body.value("price").toDouble(), 475);
  ASSERT_TRUE(body.contains("category"));
  EXPECT_TRUE(body.value("category").isNull());
  EXPECT_EQ(body.value("sku").toString(), "CTEA-100");
}

}  // namespace
