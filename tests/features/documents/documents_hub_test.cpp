// The documents hub at "/documents" in the real shell over the demo back end:
// the two tabs (the first tab from the query, a link into the open hub, the
// swipe and the two cross-fading buttons), the one list a user may see alone,
// the lists' filters from the route, the access notice, and "New Invoice" /
// "New Quotation" with the reload after them.

#include "features/customers/customers_screen_fixture.h"
#include "features/documents/presentation/screens/documents_screen.h"
#include "features/invoices/presentation/providers/invoice_provider.h"
#include "features/invoices/presentation/screens/invoices_screen.h"
#include "features/navigation/presentation/widgets/navigation_drawer_item.h"
#include "features/quotations/presentation/screens/quotation_detail_screen.h"
#include "features/quotations/presentation/screens/quotation_step3_screen.h"
#include "features/quotations/presentation/screens/quotations_screen.h"

#include "core/providers/shown_views.h"
#include "core/widgets/app_button.h"
#include "core/widgets/app_date_range_chip.h"
#include "core/widgets/app_filter_chip.h"
#include "core/widgets/app_floating_button.h"
#include "support/animation_speed.h"
#include "support/overlay_probe.h"
#include "wiring/routes/documents_routes.h"

#include <QListView>
#include <QTabBar>

#include <memory>

namespace {

using namespace customerstest;

class DocumentsHubTest : public CustomersScreenTest {
 protected:
  DocumentsHubTest() {
    installInvoiceRoutes(backend, demo);
    installQuotationRoutes(backend, demo);
  }
  DocumentsScreen* hub() const { return page<DocumentsScreen>(); }
  InvoicesScreen* invoices() const { return hub() ? hub()->findChild<InvoicesScreen*>() : nullptr; }
  QuotationsScreen* quotations() const { return hub() ? hub()->findChild<QuotationsScreen*>() : nullptr; }
  bool open(const QString& location = QStringLiteral("/documents"), int width = 1440, bool dark = false) {
    start(location, width, 900, dark);
    return testui::waitUntil([&] { return hub() != nullptr; });
  }
  bool listShown() const { return invoices() && invoices()->shownBody() == QLatin1String("list"); }
  bool quotationsShown() const { return quotations() && quotations()->shownBody() == QLatin1String("list"); }
  AppFilterChip* chip(const QString& label) const {
    for (AppFilterChip* c : invoices()->statusChips()) {
      if (c->text() == label) return c;
    }
    return nullptr;
  }
  std::vector<RecordedRequest> gets() const { return backend.requestsTo("GET", "/api/v1/invoices"); }
  std::vector<RecordedRequest> quotationGets() const { return backend.requestsTo("GET", "/api/v1/quotations"); }
  static bool takesTaps(const AppFloatingButton* b) { return !b->testAttribute(Qt::WA_TransparentForMouseEvents); }
};

TEST_F(DocumentsHubTest, WithoutAQueryTheInvoiceTabOpensAndTheQuotationListWaitsUntilShown) {
  ASSERT_TRUE(open());
  EXPECT_EQ(hub()->shownForm(), QStringLiteral("both"));
  EXPECT_EQ(hub()->currentTab(), 0);
  ASSERT_TRUE(testui::waitUntil([&] { return listShown(); }));
  ASSERT_TRUE(testui::waitUntil([&] { return hub()->title() == QLatin1String("Documents"); }));
  ASSERT_TRUE(testui::waitUntil([&] { return hub()->tabBar() != nullptr; }));
  QStringList tabs;
  for (int i = 0; i < hub()->tabBar()->count(); ++i) tabs << hub()->tabBar()->tabText(i);
  EXPECT_EQ(tabs, (QStringList{"Invoices", "Quotations"}));
  EXPECT_TRUE(takesTaps(hub()->invoiceButton()));
  EXPECT_FALSE(takesTaps(hub()->quotationButton()));
  EXPECT_EQ(gets().front().query, "page=1&limit=20&sortBy=newest");
  // The quotation list starts only once its tab is first shown.
  QTest::qWait(200);
  EXPECT_TRUE(quotationGets().empty());
  shot(QStringLiteral("documents_hub_wide_light"));

  // "New Invoice" opens the form; back from it reads the first page again.
  const size_t before = gets().size();
  QTest::mouseClick(hub()->invoiceButton(), Qt::LeftButton);
  ASSERT_TRUE(testui::waitUntil([&] { return router->state().matchedLocation == QLatin1String("/invoices/create"); }));
  router->pop();
  ASSERT_TRUE(testui::waitUntil([&] { return gets().size() > before; }));

  // The tab bar moves to the quotations, whose list loads then.
  QTabBar* bar = hub()->tabBar();
  QTest::mouseClick(bar, Qt::LeftButton, {}, bar->tabRect(1).center());
  ASSERT_TRUE(testui::waitUntil([&] { return !hub()->isAnimating() && hub()->tabPosition() == 1.0; }));
  ASSERT_TRUE(testui::waitUntil([&] { return quotationsShown(); }));
  EXPECT_EQ(quotations()->shownIds().size(), 8);
  EXPECT_TRUE(takesTaps(hub()->quotationButton()));
  EXPECT_FALSE(takesTaps(hub()->invoiceButton()));
  shot(QStringLiteral("documents_hub_quotations_wide_light"));
}

TEST_F(DocumentsHubTest, TheRoutesStatusFilterSelectsTheChipsBannerAndSummary) {
  ASSERT_TRUE(open(QStringLiteral("/documents?tab=invoices&statusFilter=paid,partially_paid")));
  ASSERT_TRUE(testui::waitUntil([&] { return listShown(); }));
  EXPECT_EQ(gets().back().param("status"), "paid,partially_paid");
  EXPECT_TRUE(chip(QStringLiteral("Paid"))->isSelected());
  EXPECT_TRUE(chip(QStringLiteral("Partial"))->isSelected());
  EXPECT_FALSE(chip(QStringLiteral("All"))->isSelected());
  EXPECT_EQ(invoices()->bannerText(), QStringLiteral("Filtered: Collected (Paid & Partial)"));
  EXPECT_TRUE(invoices()->summaryText().startsWith(QStringLiteral("\u00B7 Total Collected: Rs. ")));
  // Tapping "Paid" replaces the pair by the one status.
  QTest::mouseClick(chip(QStringLiteral("Paid")), Qt::LeftButton);
  ASSERT_TRUE(testui::waitUntil([&] { return gets().back().param("status") == "paid"; }));
  ASSERT_TRUE(testui::waitUntil([&] { return !chip(QStringLiteral("Partial"))->isSelected(); }));
  EXPECT_TRUE(chip(QStringLiteral("Paid"))->isSelected());

  // A link into the open hub with other filters keeps the page and applies them.
  QPointer<DocumentsScreen> same(hub());
  router->go(QStringLiteral("/documents?tab=invoices&statusFilter=unpaid"));
  ASSERT_TRUE(testui::waitUntil([&] { return gets().back().param("status") == "unpaid"; }));
  EXPECT_EQ(hub(), same.data());
}

TEST_F(DocumentsHubTest, WhoMaySeeWhatDecidesThePage) {
  struct Case {
    const char* name;
    QJsonObject permissions;
    const char* location;
    const char* form;
    const char* title;  // "" for none
  };
  const Case cases[] = {
      {"quotations only", QJsonObject{{"invoices_view", false}}, "/documents?tab=invoices", "quotations", "Quotations"},
      {"invoices only", QJsonObject{{"quotations_view", false}}, "/documents?tab=quotations", "invoices", "Invoices"},
      {"neither", QJsonObject{{"invoices_view", false}, {"quotations_view", false}}, "/documents", "denied", ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    session = owner(c.permissions);
    const size_t invoiceLoads = gets().size();
    const size_t quotationLoads = quotationGets().size();
    ASSERT_TRUE(open(QString::fromLatin1(c.location)));
    EXPECT_EQ(hub()->shownForm(), QString::fromLatin1(c.form));
    EXPECT_EQ(hub()->tabBar(), nullptr);
    const QString form = QString::fromLatin1(c.form);
    if (form == QLatin1String("denied")) {
      EXPECT_TRUE(waitForText(QStringLiteral("Access Denied")));
      EXPECT_NE(shownText(QStringLiteral("You do not have permission to view documents.")), nullptr);
      EXPECT_EQ(invoices(), nullptr);
      EXPECT_EQ(quotations(), nullptr);
      QTest::qWait(200);
      EXPECT_EQ(gets().size(), invoiceLoads);
      EXPECT_EQ(quotationGets().size(), quotationLoads);
      shot(QStringLiteral("documents_hub_denied"));
      continue;
    }
    ASSERT_TRUE(testui::waitUntil([&] { return hub()->title() == QLatin1String(c.title); }));
    const bool quotationsAlone = form == QLatin1String("quotations");
    EXPECT_EQ(hub()->invoiceButton() == nullptr, quotationsAlone);
    EXPECT_EQ(hub()->quotationButton() == nullptr, !quotationsAlone);
    if (quotationsAlone) {
      EXPECT_EQ(hub()->quotationButton()->text(), QStringLiteral("New Quotation"));
      EXPECT_TRUE(takesTaps(hub()->quotationButton()));
      ASSERT_TRUE(testui::waitUntil([&] { return quotationsShown(); }));
      EXPECT_EQ(invoices(), nullptr);
      shot(QStringLiteral("documents_hub_quotations_alone"));
    } else {
      ASSERT_TRUE(testui::waitUntil([&] { return listShown(); }));
      EXPECT_EQ(quotations(), nullptr);
    }
  }
}

TEST_F(DocumentsHubTest, TwoTabsOpenOnTheQueriedTabAndALinkAnimatesToAKnownTab) {
  const testui::RealSpeedAnimations realTime;  // the tab change is watched while it moves
  ASSERT_TRUE(open(QStringLiteral("/documents?tab=quotations&statusFilter=accepted")));
  EXPECT_EQ(hub()->shownForm(), QStringLiteral("both"));
  EXPECT_EQ(hub()->currentTab(), 1);
  ASSERT_TRUE(testui::waitUntil([&] { return hub()->title() == QLatin1String("Documents"); }));
  ASSERT_TRUE(testui::waitUntil([&] { return hub()->tabBar() != nullptr; }));
  EXPECT_EQ(hub()->tabBar()->currentIndex(), 1);
  ASSERT_TRUE(testui::waitUntil([&] { return quotationsShown(); }));
  EXPECT_EQ(quotationGets().back().param("status"), "accepted");
  // The quotation button takes taps, the invoice one does not.
  EXPECT_TRUE(takesTaps(hub()->quotationButton()));
  EXPECT_FALSE(takesTaps(hub()->invoiceButton()));
  // The invoice list starts only once its tab is first shown.
  QTest::qWait(200);
  EXPECT_TRUE(gets().empty());
  shot(QStringLiteral("documents_hub_two_tabs_quotations"));

  // "New Quotation" opens the form; back from it reads the quotations again.
  const size_t before = quotationGets().size();
  QTest::mouseClick(hub()->quotationButton(), Qt::LeftButton);
  ASSERT_TRUE(
      testui::waitUntil([&] { return router->state().matchedLocation == QLatin1String("/quotations/create"); }));
  router->pop();
  ASSERT_TRUE(testui::waitUntil([&] { return quotationGets().size() > before; }));

  QPointer<DocumentsScreen> same(hub());
  router->go(QStringLiteral("/documents?tab=invoices&statusFilter=paid"));
  ASSERT_TRUE(testui::waitUntil([&] { return hub() && hub()->isAnimating(); }, 2000));
  EXPECT_EQ(hub(), same.data());
  ASSERT_TRUE(testui::waitUntil([&] { return !hub()->isAnimating() && hub()->tabPosition() == 0.0; }));
  EXPECT_EQ(hub()->tabBar()->currentIndex(), 0);
  ASSERT_TRUE(testui::waitUntil([&] { return listShown(); }));
  EXPECT_EQ(gets().back().param("status"), "paid");
  // An invoice status is no quotation status: the quotation list keeps its own.
  testui::runFor(200);
  for (const RecordedRequest& r : quotationGets()) EXPECT_NE(r.param("status"), "paid");
  EXPECT_EQ(quotationGets().back().param("status"), "accepted");

  // An unknown tab leaves the hub where it is.
  router->go(QStringLiteral("/documents?tab=receipts&statusFilter=paid"));
  QTest::qWait(400);
  EXPECT_EQ(hub()->currentTab(), 0);
  EXPECT_EQ(hub()->tabPosition(), 0.0);

  // A link back to the quotations animates there.
  router->go(QStringLiteral("/documents?tab=quotations&statusFilter=paid"));
  ASSERT_TRUE(testui::waitUntil([&] { return hub()->isAnimating(); }, 2000));
  ASSERT_TRUE(testui::waitUntil([&] { return !hub()->isAnimating() && hub()->tabPosition() == 1.0; }));
  EXPECT_EQ(hub(), same.data());
}

TEST_F(DocumentsHubTest, TheMenusQuotationsEntryLeadsToTheQuotationTab) {
  // The link the menu and the dashboard use is a built screen now.
  ASSERT_TRUE(open(QStringLiteral("/documents?tab=invoices")));
  EXPECT_FALSE(router->showsNoScreen(QStringLiteral("/documents?tab=quotations")));
  // The sidebar's entry, as the user sees it.
  auto entry = [&]() -> QAbstractButton* {
    for (QAbstractButton* b : root->findChildren<QAbstractButton*>()) {
      auto* item = dynamic_cast<NavigationDrawerItem*>(b);
      if (item && item->isVisible() && item->label() == QLatin1String("Quotations")) return item;
    }
    return nullptr;
  };
  ASSERT_TRUE(testui::waitUntil([&] { return entry() != nullptr; }));
  QPointer<DocumentsScreen> same(hub());
  QTest::mouseClick(entry(), Qt::LeftButton);
  ASSERT_TRUE(testui::waitUntil([&] { return router->location() == QLatin1String("/documents?tab=quotations"); }));
  ASSERT_TRUE(testui::waitUntil([&] { return hub() && !hub()->isAnimating() && hub()->tabPosition() == 1.0; }));
  EXPECT_EQ(hub(), same.data());
  EXPECT_EQ(hub()->currentTab(), 1);
  ASSERT_TRUE(testui::waitUntil([&] { return quotationsShown(); }));
}

TEST_F(DocumentsHubTest, MidSwipeOnlyTheHeavierButtonTakesTapsAndTheMidpointCreatesAQuotation) {
  ASSERT_TRUE(open(QStringLiteral("/documents")));
  ASSERT_TRUE(testui::waitUntil([&] { return listShown(); }));
  AppFloatingButton* invoice = hub()->invoiceButton();
  AppFloatingButton* quotation = hub()->quotationButton();
  const struct {
    double position;
    bool invoiceTakes;
    bool quotationTakes;
  } cases[] = {{0.0, true, false}, {0.3, true, false}, {0.7, false, true}, {0.5, true, true}, {1.0, false, true}};
  for (const auto& c : cases) {
    hub()->swipeTo(c.position);
    EXPECT_EQ(takesTaps(invoice), c.invoiceTakes) << c.position;
    EXPECT_EQ(takesTaps(quotation), c.quotationTakes) << c.position;
  }
  // The second list started once it came into sight.
  ASSERT_TRUE(testui::waitUntil([&] { return !quotationGets().empty(); }));
  hub()->swipeTo(0.5);
  shot(QStringLiteral("documents_hub_mid_swipe"));
  // At the midpoint both are half visible; the quotation button lies on top and
  // takes the tap: the point under both is the quotation button's.
  ASSERT_TRUE(invoice->geometry().contains(quotation->geometry().center()));
  QWidget* under = hub()->childAt(hub()->mapFromGlobal(quotation->mapToGlobal(quotation->rect().center())));
  EXPECT_EQ(under, quotation);
  const size_t before = quotationGets().size();
  QTest::mouseClick(under, Qt::LeftButton);
  ASSERT_TRUE(
      testui::waitUntil([&] { return router->state().matchedLocation == QLatin1String("/quotations/create"); }));
  router->pop();
  ASSERT_TRUE(testui::waitUntil([&] { return quotationGets().size() > before; }));
  // Letting go past the middle settles on the quotation tab.
  hub()->swipeTo(0.6);
  hub()->releaseSwipe();
  ASSERT_TRUE(testui::waitUntil([&] { return !hub()->isAnimating() && hub()->tabPosition() == 1.0; }));
  EXPECT_EQ(hub()->currentTab(), 1);
}

TEST_F(DocumentsHubTest, ScreenshotsAcrossThemesAndWidths) {
  for (const bool dark : {false, true}) {
    for (const int width : {1920, 1440, 1366, 500}) {
      for (const char* tab : {"invoices", "quotations"}) {
        ASSERT_TRUE(open(QStringLiteral("/documents?tab=") + QLatin1String(tab), width, dark));
        ASSERT_TRUE(testui::waitUntil([&] { return tab[0] == 'i' ? listShown() : quotationsShown(); }));
        EXPECT_EQ(root->width(), width);
        if (width >= 1366) {
          // Every chip of the filter row in sight, none cut by the row's edge.
          DocumentListScreen* list = tab[0] == 'i' ? static_cast<DocumentListScreen*>(invoices())
                                                   : static_cast<DocumentListScreen*>(quotations());
          ASSERT_TRUE(list->dateChip());
          QList<QWidget*> chips{list->dateChip()};
          for (AppFilterChip* chip : list->statusChips()) chips << chip;
          for (QWidget* chip : chips) {
            EXPECT_EQ(chip->visibleRegion().boundingRect(), chip->rect())
                << tab << " " << width << " " << chip->accessibleName().toStdString();
          }
        }
        shot(QStringLiteral("documents_hub_%1_%2_%3").arg(QLatin1String(tab)).arg(width).arg(dark ? "dark" : "light"));
      }
    }
  }
}

// A quotation converted on its page pushed over the hub: back on the hub, the
// quotation's row reads the status the back end gave it and the invoice list
// holds the new invoice, neither list reloaded by hand.
TEST_F(DocumentsHubTest, AConvertedQuotationShowsItsInvoiceAndItsNewStatusWithoutAReload) {
  ASSERT_TRUE(open(QStringLiteral("/documents?tab=invoices")));
  ASSERT_TRUE(testui::waitUntil([&] { return listShown(); }));
  const QStringList invoicesBefore = invoices()->shownIds();
  QTabBar* bar = hub()->tabBar();
  QTest::mouseClick(bar, Qt::LeftButton, {}, bar->tabRect(1).center());
  ASSERT_TRUE(testui::waitUntil([&] { return quotationsShown() && quotations()->shownIds().size() == 8; }));
  const QString id = QStringLiteral("qt-demo-8");
  const auto rowText = [&]() -> QString {
    const int row = int(quotations()->shownIds().indexOf(id));
    QAbstractItemModel* model = quotations()->listView()->model();
    return row < 0 ? QString() : model->index(row, 0).data(Qt::AccessibleTextRole).toString();
  };
  ASSERT_TRUE(rowText().contains(QStringLiteral("DRAFT"))) << rowText().toStdString();

  QCoro::Task<std::any> pushed = router->push(QStringLiteral("/quotations/") + id);
  Q_UNUSED(pushed);
  QuotationDetailScreen* detail = nullptr;
  ASSERT_TRUE(testui::waitUntil([&] {
    detail = page<QuotationDetailScreen>();
    return detail && detail->preview() && !detail->isLoading();
  }));
  QTest::mouseClick(detail->preview()->convertButton(), Qt::LeftButton);
  QPushButton* convert = nullptr;
  ASSERT_TRUE(testui::waitUntil([&] {
    return (convert = testui::visibleButton(testui::overlayTop(router->currentPage()), QStringLiteral("Convert")));
  }));
  const std::size_t invoiceReadsBefore = gets().size();
  QTest::mouseClick(convert, Qt::LeftButton);
  ASSERT_TRUE(testui::waitUntil([&] { return hub() != nullptr && page<QuotationDetailScreen>() == nullptr; }));

  ASSERT_TRUE(testui::waitUntil([&] { return rowText().contains(QStringLiteral("ACCEPTED")); }))
      << rowText().toStdString();
  // The invoice list, behind the quotations tab, has not asked yet: it reads
  // the new invoice when its tab shows.
  EXPECT_EQ(gets().size(), invoiceReadsBefore);
  EXPECT_TRUE(container->read(shownViewsProvider).hasWaitingReload(&invoiceProvider));
  QTest::mouseClick(bar, Qt::LeftButton, {}, bar->tabRect(0).center());
  ASSERT_TRUE(testui::waitUntil([&] { return !hub()->isAnimating() && hub()->tabPosition() == 0.0; }));
  ASSERT_TRUE(testui::waitUntil([&] {
    const QStringList now = invoices()->shownIds();
    return !now.isEmpty() && !invoicesBefore.contains(now.first());
  })) << invoices()->shownIds().join(',').toStdString();
  // The new invoice heads the list; the others follow as before.
  const qsizetype kept = invoicesBefore.size() - 1;
  EXPECT_EQ(invoices()->shownIds().mid(1, kept), invoicesBefore.mid(0, kept));
  shot(QStringLiteral("documents_hub_after_conversion"));
}

}  // namespace
