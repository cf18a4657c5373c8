// The product page walked through the real root view against the demo back
// end: the owner opens "Red Lentils 1kg" from the menu's catalogue list, sees
// both of its invoices and its bills, narrows the page to the last 30 days,
// opens an invoice and comes back; the phone's registry shows its units in
// each group; and an item the list does not hold, opened by address while the
// back end is down, fails with "Retry" and loads once it is back.

#include "features/products/presentation/screens/product_detail_screen.h"
#include "features/products/presentation/screens/products_screen.h"
#include "features/products/presentation/widgets/product_detail_screen/detail_filter_bar.h"
#include "features/products/presentation/widgets/product_detail_screen/related_transactions_section.h"
#include "features/products/presentation/widgets/product_detail_screen/serials_registry_card.h"
#include "features/products/presentation/widgets/product_list_model.h"

#include "core/widgets/app_button.h"
#include "core/widgets/app_date_range_chip.h"
#include "core/widgets/app_search_bar.h"
#include "core/widgets/async_view.h"
#include "pos_flow_support.h"
#include "shared/widgets/ledger_list.h"

#include <QLabel>
#include <QLineEdit>
#include <QListView>
#include <QTabBar>

namespace {

using posflow::DemoPosFlow;

TEST(ProductDetailWalk, TheLentilsPageNarrowsToAPeriodAndOpensItsInvoice) {
  DemoPosFlow flow(QStringLiteral("product-detail-walk"), {}, {}, [](TestBackend&) {});
  installInvoiceRoutes(flow.backend, flow.demo);
  installQuotationRoutes(flow.backend, flow.demo);
  installRepairRoutes(flow.backend, flow.demo);
  installWarrantyRoutes(flow.backend, flow.demo);
  installGrnRoutes(flow.backend, flow.demo);
  flow.root->resize(1440, 900);
  flow.signIn(QStringLiteral("demo@kavori.app"), QStringLiteral("Demo@1234"));
  if (::testing::Test::HasFatalFailure()) return;

  NavigationDrawerItem* entry = nullptr;
  ASSERT_TRUE(testui::waitUntil(
      [&] { return (entry = posflow::entryNamed(flow, QStringLiteral("Products & Services"))) != nullptr; }));
  QTest::mouseClick(entry, Qt::LeftButton);
  ASSERT_TRUE(flow.at("/products"));
  ProductsScreen* list = nullptr;
  ASSERT_TRUE(testui::waitUntil([&] {
    list = flow.currentPage<ProductsScreen>();
    return list && list->shownBody() == QLatin1String("list");
  }));
  list->searchBar()->lineEdit()->setFocus();
  QTest::keyClicks(list->searchBar()->lineEdit(), QStringLiteral("Lentils"));
  int lentils = -1;
  ASSERT_TRUE(testui::waitUntil([&] {
    list = flow.currentPage<ProductsScreen>();
    if (!list) return false;
    for (int i = 0; i < list->listModel()->productCount(); ++i) {
      if (list->listModel()->productAt(i).name == QLatin1String("Red Lentils 1kg")) lentils = i;
    }
    return lentils >= 0;
  }));
  QListView* view = list->listView();
  const QModelIndex at = view->model()->index(lentils, 0);
  view->scrollTo(at);
  QTest::mouseClick(view->viewport(), Qt::LeftButton, {}, view->visualRect(at).center());
  ASSERT_TRUE(flow.at("/products/prd26"));
  ProductDetailScreen* page = nullptr;
  const auto tab = [&](int i) {
    page = flow.currentPage<ProductDetailScreen>();
    return page && page->related() ? page->related()->tabs()->tabText(i) : QString();
  };
  ASSERT_TRUE(testui::waitUntil([&] { return tab(0) == "Invoices (2)"; })) << tab(0).toStdString();
  EXPECT_TRUE(tab(1).startsWith("POS Bills ("));
  const QString allRevenue = page->related()->revenue()->text();
  EXPECT_TRUE(allRevenue.startsWith("Rs.")) << allRevenue.toStdString();

  // "Last 30 Days": both document lists asked for the window, the figures follow.
  const size_t invoicesBefore = flow.backend.requestsTo("GET", "/api/v1/invoices").size();
  page->setPeriod(QStringLiteral("last_30"), std::nullopt);
  ASSERT_TRUE(testui::waitUntil([&] { return tab(0) == "Invoices (1)"; })) << tab(0).toStdString();
  const auto windowed = [&](const char* path) {
    for (const RecordedRequest& r : flow.backend.requestsTo("GET", path)) {
      if (r.param("productId") == "prd26" && !r.param("dateFrom").isEmpty() && !r.param("dateTo").isEmpty())
        return true;
    }
    return false;
  };
  EXPECT_TRUE(windowed("/api/v1/invoices"));
  EXPECT_TRUE(windowed("/api/v1/quotations"));
  EXPECT_GT(flow.backend.requestsTo("GET", "/api/v1/invoices").size(), invoicesBefore);
  EXPECT_NE(page->related()->revenue()->text(), allRevenue);

  // An invoice row opens the invoice; back returns to the page.
  QListView* rows = page->related()->listAt(0);
  ASSERT_NE(rows, nullptr);
  const QString invoiceId = page->related()->modelAt(0)->entryAt(0).id;
  QTest::mouseClick(rows->viewport(), Qt::LeftButton, {}, rows->visualRect(rows->model()->index(0, 0)).center());
  ASSERT_TRUE(testui::waitUntil([&] { return flow.root->router().location() == "/invoices/" + invoiceId; }));
  flow.root->router().pop();
  ASSERT_TRUE(flow.at("/products/prd26"));

  // The phone: its units in every group.
  flow.root->router().go(QStringLiteral("/products"));
  ASSERT_TRUE(flow.at("/products"));
  flow.root->router().go(QStringLiteral("/products/prd12"));
  ASSERT_TRUE(flow.at("/products/prd12"));
  SerialsRegistryCard* serials = nullptr;
  ASSERT_TRUE(testui::waitUntil([&] {
    page = flow.currentPage<ProductDetailScreen>();
    serials = page ? page->serials() : nullptr;
    return serials && serials->shownState() == "list";
  }));
  EXPECT_EQ(serials->model()->groupCount(0), 3);
  EXPECT_EQ(serials->model()->groupCount(1), 1);
  EXPECT_EQ(serials->model()->groupCount(2), 4);  // sold twice, used in a repair, scrapped

  // An item the list does not hold (the list shows no ingredients), by
  // address, with the back end down: the failure, then Retry once it is back.
  flow.backend.stop();
  flow.root->router().go(QStringLiteral("/products/prd21"));
  ASSERT_TRUE(testui::waitUntil(
      [&] {
        page = flow.currentPage<ProductDetailScreen>();
        return page && page->shownState() == "error";
      },
      30000));
  flow.backend.start();
  QTest::mouseClick(page->body()->retryButton(), Qt::LeftButton);
  ASSERT_TRUE(testui::waitUntil([&] {
    page = flow.currentPage<ProductDetailScreen>();
    return page && page->shownState() == "short";
  }));
}

}  // namespace
