// The warranty hub over the real shared claim list, the real shell and the demo
// back end's forty-five claims: the key figures, the numbered table and the
// cards, the chips and the search, the filter another screen set, the ledger's
// members and numbers, paging, and the page without the right to see claims.

#include "features/warranties/presentation/screens/warranties_screen.h"

#include "features/customers/customers_screen_fixture.h"
#include "features/warranties/presentation/providers/warranty_provider.h"
#include "features/warranties/presentation/widgets/hub/warranty_claim_rows.h"
#include "features/warranties/presentation/widgets/hub/warranty_hub_lists.h"

#include "core/widgets/app_filter_chip.h"
#include "core/widgets/app_search_bar.h"
#include "core/widgets/busy_icon_button.h"

#include <QLineEdit>
#include <QListView>
#include <QPushButton>
#include <QScrollBar>
#include <QTabBar>

#include <algorithm>

namespace {

using namespace customerstest;

// The constructor scripts the routes before open() starts the app; a test may later replace one
// with backend.on(). The accessors ask for the page again on each call, so they still fit after a
// second start in the same test, when a stored pointer would belong to the earlier page.
class WarrantiesScreenTest : public CustomersScreenTest {
 protected:
  WarrantiesScreenTest() {
    installCatalogueRoutes(backend, demo);
    installVendorRoutes(backend, demo);
    installInvoiceRoutes(backend, demo);
    installWarrantyRoutes(backend, demo);
  }
  WarrantiesScreen* screen() const { return page<WarrantiesScreen>(); }
  // Null while the screen does not exist yet, which lets the waits poll it. Elsewhere the tests
  // dereference it unchecked, so they first assert that the page came up.
  CustomerClaimsTabView* claims() const { return screen() ? screen()->claims() : nullptr; }
  // Waits for the "list" body. A test that expects an error or a denied page must call start()
  // itself, since this wait would run out and return false.
  bool open(int width = 1440, bool dark = false) {
    start(QStringLiteral("/warranties"), width, 900, dark);
    return testui::waitUntil([&] { return claims() && claims()->shownBody() == QLatin1String("list"); });
  }
  // The label must match exactly. An unknown one gives null, which the callers pass on unchecked.
  AppFilterChip* chip(const QString& label) const {
    for (AppFilterChip* c : claims()->statusChips()) {
      if (c->text() == label) return c;
    }
    return nullptr;
  }
  std::vector<RecordedRequest> claimGets() const { return gets("/api/v1/warranties"); }
  WarrantyNotifier& notifier() const { return container->read(warrantyStateProvider); }
  // Row numbers from top to bottom. A progress row stands for no claim, so it is skipped;
  // otherwise it would add to the size and could be taken for the last number.
  static QList<int> numbersOf(const QAbstractItemModel* model) {
    QList<int> out;
    for (int r = 0; r < model->rowCount(); ++r) {
      if (model->index(r, 0).data(DocumentListModel::ProgressRowRole).toBool()) continue;
      out << model->index(r, 0).data(DocumentListModel::RowNumberRole).toInt();
    }
    return out;
  }
};

TEST_F(WarrantiesScreenTest, FiguresTableLedgerAndPaging) {
  ASSERT_TRUE(open());
  // The whole query is compared, so a new parameter or another order of the same ones fails here.
  EXPECT_EQ(claimGets().front().query, "page=1&limit=20&sortBy=newest");
  EXPECT_TRUE(claims()->isWide());
  // Newest first, the 45 claims begin at WC-0045 and the first page is full at 20. The size is
  // asserted because first() needs a list that is not empty.
  ASSERT_EQ(claims()->shownNumbers().size(), 20);
  EXPECT_EQ(claims()->shownNumbers().first(), "WC-0045");
  QStringList labels;
  for (AppFilterChip* c : claims()->statusChips()) labels << c->text();
  EXPECT_EQ(labels, (QStringList{"All Claims", "Pending", "Approved", "Rejected", "Resolved"}));
  EXPECT_EQ(claims()->sortChip(), nullptr);
  EXPECT_EQ(claims()->dateChip(), nullptr);

  // The figures count the loaded claims; a scrapped one is no defective stock.
  const WarrantyState& s = notifier().state();
  // The expected figures are counted from the notifier's state, so they follow the demo data. Each
  // comparison adds 0 or 1.
  int pending = 0, scrapped = 0, held = 0;
  for (const WarrantyClaimModel& c : s.claims) {
    pending += c.status.toUpper() == "PENDING";
    scrapped += c.defectiveItemDisposition == "SCRAPPED";
    held += WarrantyClaimTexts::isDefectiveStock(c);
  }
  // Without a scrapped claim among those loaded, held and held + scrapped would be equal, and the
  // tab's figure could not be told from the ledger's length.
  ASSERT_GT(scrapped, 0);
  EXPECT_EQ(screen()->figures().total, 20);
  EXPECT_EQ(screen()->figures().pending, pending);
  EXPECT_EQ(screen()->figures().defectiveStock, held);
  EXPECT_EQ(screen()->tabs()->tabText(1), QStringLiteral("Defective Stock Ledger (%1)").arg(held));
  // These are row numbers, apart from the claim's own WC number: 20 rows are numbered 20 at the
  // top down to 1.
  EXPECT_EQ(numbersOf(claims()->listView()->model()).first(), 20);
  EXPECT_EQ(numbersOf(claims()->listView()->model()).last(), 1);

  // The fallbacks of a claim sent with ids only.
  bool sawIdsOnly = false;
  for (const WarrantyClaimModel& c : s.claims) {
    if (c.customer || c.product) continue;
    sawIdsOnly = true;
    EXPECT_EQ(WarrantyClaimTexts::client(c), "Walk-in Customer");
    EXPECT_EQ(WarrantyClaimTexts::product(c), "Unknown Product");
  }
  // Guards the loop above: had no loaded claim lacked both its customer and its product, neither
  // fallback would have been checked.
  EXPECT_TRUE(sawIdsOnly);
  shot(QStringLiteral("warranties_wide_light"));

  // The ledger lists the scrapped claims too, numbered among themselves.
  screen()->showTab(1);
  DefectiveLedgerTabView* ledger = screen()->ledger();
  ASSERT_TRUE(testui::waitUntil([&] { return ledger->isVisible(); }));
  // The tab's title leaves the scrapped claims out. With 5 held and 2 scrapped it would say 5,
  // while the ledger has 7 rows, numbered 7 to 1.
  EXPECT_EQ(ledger->rows()->rowCount(), held + scrapped);
  EXPECT_EQ(numbersOf(ledger->rows()).first(), held + scrapped);
  EXPECT_EQ(numbersOf(ledger->rows()).last(), 1);
  shot(QStringLiteral("warranties_ledger_wide_light"));
  screen()->showTab(0);

  // The next page near the end: 40 at the top.
  claims()->listView()->verticalScrollBar()->setValue(claims()->listView()->verticalScrollBar()->maximum());
  // Moving the bar to its end is what asks for page 2. The list then holds 40 claims, or 45 if the
  // last page is in as well.
  ASSERT_TRUE(testui::waitUntil([&] { return claims()->shownNumbers().size() >= 40; }));
  const auto asked = claimGets();
  // Searches the whole record instead of its last entry, because a request for page 3 may already
  // have followed.
  EXPECT_TRUE(std::any_of(asked.begin(), asked.end(), [](const auto& r) { return r.param("page") == "2"; }));
  // A loaded machine may lay the rows out late enough for the end to be near
  // again: a third page may follow. The numbering counts down from what is shown.
  const int shown = int(numbersOf(claims()->listView()->model()).size());
  EXPECT_EQ(numbersOf(claims()->listView()->model()).first(), shown);
  // Index 20 is the first row of the second page. With 40 shown it carries 20, with 45 shown 25,
  // so the numbering runs on across the page border.
  EXPECT_EQ(numbersOf(claims()->listView()->model()).at(20), shown - 20);
}

TEST_F(WarrantiesScreenTest, SearchChipsAndAFilterSetElsewhere) {
  ASSERT_TRUE(open());
  const size_t before = claimGets().size();
  QLineEdit* field = claims()->searchBar()->lineEdit();
  field->setFocus();
  QTest::keyClicks(field, QStringLiteral("ab"));
  QTest::keyClicks(field, QStringLiteral("c"));
  // The wait leaves room for a delay between the last key and the request. Three keys are to give
  // one request, which the count below checks.
  ASSERT_TRUE(testui::waitUntil([&] { return claimGets().size() > before; }));
  EXPECT_EQ(claimGets().back().param("search"), "abc");
  EXPECT_EQ(claimGets().size(), before + 1);  // nothing for "ab"
  field->clear();
  // A request without the parameter reads as empty too. The last one so far carried "abc", so the
  // wait can end only on a new request.
  ASSERT_TRUE(testui::waitUntil([&] { return claimGets().back().param("search").isEmpty(); }));

  QTest::mouseClick(chip(QStringLiteral("Approved")), Qt::LeftButton);
  ASSERT_TRUE(testui::waitUntil([&] { return claimGets().back().param("status") == "APPROVED"; }));
  ASSERT_TRUE(testui::waitUntil([&] { return claims()->shownBody() == QLatin1String("list"); }));
  // The chip is looked up inside the wait, so a row of chips built anew meanwhile does no harm.
  EXPECT_TRUE(testui::waitUntil([&] { return chip(QStringLiteral("Approved"))->isSelected(); }));

  // A product filter the product page set, with nothing to match.
  WarrantyFilters product;
  product.productId = QStringLiteral("no-such-product");
  // The filter goes in through the notifier and not through the screen's controls, so the page has
  // to follow a state it did not set itself.
  awaitTask(notifier().updateFilters(product));
  ASSERT_TRUE(testui::waitUntil([&] { return claims()->shownBody() == QLatin1String("empty"); }));
  EXPECT_EQ(claims()->emptyHeading(), "No Warranty Claims Found");
  EXPECT_EQ(claims()->emptyText(), "No claims match your search or status filter. Try clearing filters.");
  ASSERT_NE(claims()->clearFiltersButton(), nullptr);
  // The ledger draws on the same loaded claims, so a filter without matches empties it as well.
  EXPECT_EQ(screen()->ledger()->shownBody(), "empty");
  shot(QStringLiteral("warranties_empty_filtered"));
  QTest::mouseClick(claims()->clearFiltersButton(), Qt::LeftButton);
  ASSERT_TRUE(testui::waitUntil([&] { return claims()->shownBody() == QLatin1String("list"); }));
  // No chip stands for the product filter. This shows that the button drops it too, and not just
  // the search and the status.
  EXPECT_FALSE(notifier().state().hasActiveFilters());
}

TEST_F(WarrantiesScreenTest, NarrowCardsDarkAndTheDeniedPage) {
  ASSERT_TRUE(open(599, true));
  EXPECT_FALSE(claims()->isWide());
  shot(QStringLiteral("warranties_narrow_dark"));
  screen()->showTab(1);
  ASSERT_TRUE(testui::waitUntil([&] { return screen()->ledger()->isVisible(); }));
  EXPECT_FALSE(screen()->ledger()->isWide());
  shot(QStringLiteral("warranties_ledger_narrow_dark"));

  ASSERT_TRUE(open(600));
  // 599 gave the cards and 600 gives the table: the two widths lie on either side of the switch.
  EXPECT_TRUE(claims()->isWide());

  // A first page that fails: its text and "Try Again", which reads it again.
  backend.on("GET", "/api/v1/warranties",
             [](const RecordedRequest&) { return ScriptedResponse::message(400, "Claims are unavailable"); });
  // The failing route is in place before the start because the first page is read on opening.
  // open() would not do here, as it waits for the list.
  start(QStringLiteral("/warranties"), 1440, 900, false);
  ASSERT_TRUE(testui::waitUntil([&] { return claims() && claims()->shownBody() == QLatin1String("error"); }));
  ASSERT_NE(claims()->retryButton(), nullptr);
  EXPECT_EQ(claims()->retryButton()->text(), "Try Again");
  EXPECT_TRUE(waitForText(QStringLiteral("Claims are unavailable")));
  // The failure is shown on the claims tab alone; the ledger merely has no rows.
  EXPECT_EQ(screen()->ledger()->shownBody(), "empty");
  shot(QStringLiteral("warranties_error_wide_light"));
  const size_t before = claimGets().size();
  QTest::mouseClick(claims()->retryButton(), Qt::LeftButton);
  // The route still fails, so the count of requests is what shows that the button read the page
  // again.
  ASSERT_TRUE(testui::waitUntil([&] { return claimGets().size() == before + 1; }));

  session = testscope::signedIn(testscope::demoUser(QStringLiteral("employee"), QJsonObject{{"warranties", false}}));
  // A route of its own builds the screen directly, so it is the screen's own check of the right
  // that answers. Both the session and the route must be set before start().
  extraRoutes.push_back(AppRoute(QStringLiteral("/test-warranties"), [](const PageContext& c) -> QWidget* {
    return new WarrantiesScreen(c.container, c.router);
  }));
  start(QStringLiteral("/test-warranties"));
  ASSERT_TRUE(testui::waitUntil([&] { return screen() != nullptr; }));
  EXPECT_TRUE(screen()->isDenied());
  EXPECT_TRUE(waitForText(QStringLiteral("Access Denied")));
  EXPECT_TRUE(waitForText(QStringLiteral("You do not have permission to view Warranty Claims.")));
  // Without the right these buttons do not exist at all; they are not just disabled.
  EXPECT_EQ(screen()->newClaimButton(), nullptr);
  EXPECT_EQ(screen()->refreshButton(), nullptr);
  shot(QStringLiteral("warranties_denied"));
}

}  // namespace
