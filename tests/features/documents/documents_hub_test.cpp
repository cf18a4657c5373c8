// The documents hub at "/documents" in the real shell over the demo back end:
// the invoice list alone (the quotation list is not built yet), its filters from
// the route, the access notice, "New Invoice" and the reload after it, and, with
// a stand-in second list, the two tabs: the first tab from the query, a link
// into the open hub, the swipe and the two cross-fading buttons.

#include "features/customers/customers_screen_fixture.h"
#include "features/documents/presentation/screens/documents_screen.h"
#include "features/invoices/presentation/providers/invoice_provider.h"
#include "features/invoices/presentation/screens/invoices_screen.h"

#include "core/widgets/app_filter_chip.h"
#include "core/widgets/app_floating_button.h"
#include "wiring/routes/documents_routes.h"

#include <QTabBar>

#include <memory>

namespace {

using namespace customerstest;

// The second list of the two-tab hub, as the quotation list will be: it notes
// the filters it is given and when it is first shown.
class StandInList : public QWidget {
 public:
  explicit StandInList(const DocumentsHubInput& input) : status(input.statusFilter) {
    setObjectName(QStringLiteral("standInList"));
  }
  QString status;
  bool shownOnce = false;

 protected:
  void showEvent(QShowEvent* event) override {
    QWidget::showEvent(event);
    shownOnce = true;
  }
};

class DocumentsHubTest : public CustomersScreenTest {
 protected:
  DocumentsHubTest() { installInvoiceRoutes(backend, demo); }
  DocumentsScreen* hub() const { return page<DocumentsScreen>(); }
  InvoicesScreen* invoices() const { return hub() ? hub()->findChild<InvoicesScreen*>() : nullptr; }
  bool open(const QString& location = QStringLiteral("/documents"), int width = 1440, bool dark = false) {
    start(location, width, 900, dark);
    return testui::waitUntil([&] { return hub() != nullptr; });
  }
  bool listShown() const { return invoices() && invoices()->shownBody() == QLatin1String("list"); }
  AppFilterChip* chip(const QString& label) const {
    for (AppFilterChip* c : invoices()->statusChips()) {
      if (c->text() == label) return c;
    }
    return nullptr;
  }
  std::vector<RecordedRequest> gets() const { return backend.requestsTo("GET", "/api/v1/invoices"); }

  // The hub's route with a second tab standing in for the quotation list.
  void withTwoTabs() {
    auto creates = std::make_shared<int>(0);
    quotationCreates = creates;
    shellRoute = [creates] {
      ShellRoute shell = getShellRoute();
      for (ShellBranch& branch : shell.branches) {
        for (AppRoute& route : branch.routes) {
          if (route.path != QLatin1String("/documents")) continue;
          route.builder = [creates](const PageContext& c) -> QWidget* {
            DocumentsTab quotations;
            quotations.title = QStringLiteral("Quotations");
            quotations.createLabel = QStringLiteral("New Quotation");
            quotations.createPath = QStringLiteral("/quotations/create");
            quotations.permission = QStringLiteral("quotations");
            quotations.build = [](const DocumentsHubInput& input) {
              auto* list = new StandInList(input);
              DocumentsListPage page;
              page.widget = list;
              QPointer<StandInList> held(list);
              page.setFilters = [held](const QString&, const QString&, const QString& status) {
                if (held) held->status = status;
              };
              return page;
            };
            quotations.reload = [creates] { ++*creates; };
            return new DocumentsScreen(c.container, c.router, DocumentsScreen::inputOf(c.state),
                                       documentsInvoiceTab(c.container, c.router), quotations);
          };
        }
      }
      return shell;
    };
  }
  // By name: the stand-in has no meta-object of its own for findChild's cast.
  StandInList* standIn() const {
    return hub() ? static_cast<StandInList*>(hub()->findChild<QWidget*>(QStringLiteral("standInList"))) : nullptr;
  }
  std::shared_ptr<int> quotationCreates;
};

TEST_F(DocumentsHubTest, WithoutAQueryTheInvoiceListShowsAloneUnderItsTitle) {
  ASSERT_TRUE(open());
  EXPECT_EQ(hub()->shownForm(), QStringLiteral("invoices"));
  ASSERT_TRUE(testui::waitUntil([&] { return listShown(); }));
  EXPECT_EQ(hub()->title(), QStringLiteral("Invoices"));
  EXPECT_EQ(hub()->tabBar(), nullptr);
  EXPECT_EQ(hub()->quotationButton(), nullptr);
  ASSERT_NE(hub()->invoiceButton(), nullptr);
  EXPECT_EQ(gets().front().query, "page=1&limit=20&sortBy=newest");
  shot(QStringLiteral("documents_hub_wide_light"));

  // "New Invoice" opens the form; back from it reads the first page again.
  const size_t before = gets().size();
  QTest::mouseClick(hub()->invoiceButton(), Qt::LeftButton);
  ASSERT_TRUE(testui::waitUntil([&] { return router->state().matchedLocation == QLatin1String("/invoices/create"); }));
  router->pop();
  ASSERT_TRUE(testui::waitUntil([&] { return gets().size() > before; }));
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

TEST_F(DocumentsHubTest, WithoutAnyDocumentPermissionTheAccessNoticeShows) {
  session = owner(QJsonObject{{"invoices_view", false}});
  ASSERT_TRUE(open());
  EXPECT_EQ(hub()->shownForm(), QStringLiteral("denied"));
  EXPECT_TRUE(waitForText(QStringLiteral("Access Denied")));
  EXPECT_NE(shownText(QStringLiteral("You do not have permission to view documents.")), nullptr);
  EXPECT_EQ(invoices(), nullptr);
  QTest::qWait(200);
  EXPECT_TRUE(gets().empty());
  shot(QStringLiteral("documents_hub_denied"));
}

TEST_F(DocumentsHubTest, QuotationsOnlyShowTheQuotationListAloneWhateverTheTab) {
  withTwoTabs();
  session = owner(QJsonObject{{"invoices_view", false}});
  ASSERT_TRUE(open(QStringLiteral("/documents?tab=invoices")));
  EXPECT_EQ(hub()->shownForm(), QStringLiteral("quotations"));
  ASSERT_TRUE(testui::waitUntil([&] { return hub()->title() == QLatin1String("Quotations"); }));
  EXPECT_EQ(hub()->tabBar(), nullptr);
  EXPECT_EQ(hub()->invoiceButton(), nullptr);
  ASSERT_NE(hub()->quotationButton(), nullptr);
  EXPECT_EQ(hub()->quotationButton()->text(), QStringLiteral("New Quotation"));
}

TEST_F(DocumentsHubTest, TwoTabsOpenOnTheQueriedTabAndALinkAnimatesToAKnownTab) {
  withTwoTabs();
  ASSERT_TRUE(open(QStringLiteral("/documents?tab=quotations&statusFilter=paid")));
  EXPECT_EQ(hub()->shownForm(), QStringLiteral("both"));
  EXPECT_EQ(hub()->currentTab(), 1);
  ASSERT_TRUE(testui::waitUntil([&] { return hub()->title() == QLatin1String("Documents"); }));
  ASSERT_TRUE(testui::waitUntil([&] { return hub()->tabBar() != nullptr; }));
  EXPECT_EQ(hub()->tabBar()->currentIndex(), 1);
  EXPECT_EQ(standIn()->status, QStringLiteral("paid"));
  // The quotation button takes taps, the invoice one does not.
  EXPECT_FALSE(hub()->quotationButton()->testAttribute(Qt::WA_TransparentForMouseEvents));
  EXPECT_TRUE(hub()->invoiceButton()->testAttribute(Qt::WA_TransparentForMouseEvents));
  // The invoice list starts only once its tab is first shown.
  QTest::qWait(200);
  EXPECT_TRUE(gets().empty());
  shot(QStringLiteral("documents_hub_two_tabs_quotations"));

  QPointer<DocumentsScreen> same(hub());
  router->go(QStringLiteral("/documents?tab=invoices&statusFilter=paid"));
  ASSERT_TRUE(testui::waitUntil([&] { return hub() && hub()->isAnimating(); }, 2000));
  EXPECT_EQ(hub(), same.data());
  ASSERT_TRUE(testui::waitUntil([&] { return !hub()->isAnimating() && hub()->tabPosition() == 0.0; }));
  EXPECT_EQ(hub()->tabBar()->currentIndex(), 0);
  ASSERT_TRUE(testui::waitUntil([&] { return listShown(); }));
  EXPECT_EQ(gets().back().param("status"), "paid");

  // An unknown tab leaves the hub where it is.
  router->go(QStringLiteral("/documents?tab=receipts&statusFilter=paid"));
  QTest::qWait(400);
  EXPECT_EQ(hub()->currentTab(), 0);
  EXPECT_EQ(hub()->tabPosition(), 0.0);

  // A tap on the tab bar moves to the other tab.
  QTabBar* tabs = hub()->tabBar();
  QTest::mouseClick(tabs, Qt::LeftButton, {}, tabs->tabRect(1).center());
  ASSERT_TRUE(testui::waitUntil([&] { return !hub()->isAnimating() && hub()->tabPosition() == 1.0; }));
}

TEST_F(DocumentsHubTest, MidSwipeOnlyTheHeavierButtonTakesTapsAndTheMidpointCreatesAQuotation) {
  withTwoTabs();
  ASSERT_TRUE(open(QStringLiteral("/documents")));
  ASSERT_TRUE(testui::waitUntil([&] { return listShown(); }));
  AppFloatingButton* invoice = hub()->invoiceButton();
  AppFloatingButton* quotation = hub()->quotationButton();
  // The second list starts only once it comes into sight.
  EXPECT_FALSE(standIn()->shownOnce);
  const struct {
    double position;
    bool invoiceTakes;
    bool quotationTakes;
  } cases[] = {{0.0, true, false}, {0.3, true, false}, {0.7, false, true}, {0.5, true, true}, {1.0, false, true}};
  for (const auto& c : cases) {
    hub()->swipeTo(c.position);
    EXPECT_EQ(!invoice->testAttribute(Qt::WA_TransparentForMouseEvents), c.invoiceTakes) << c.position;
    EXPECT_EQ(!quotation->testAttribute(Qt::WA_TransparentForMouseEvents), c.quotationTakes) << c.position;
  }
  EXPECT_TRUE(standIn()->shownOnce);
  hub()->swipeTo(0.5);
  shot(QStringLiteral("documents_hub_mid_swipe"));
  // At the midpoint both are half visible; the quotation button lies on top and
  // takes the tap.
  // One over the other: the point under both is the quotation button's.
  ASSERT_TRUE(invoice->geometry().contains(quotation->geometry().center()));
  QWidget* under = hub()->childAt(hub()->mapFromGlobal(quotation->mapToGlobal(quotation->rect().center())));
  EXPECT_EQ(under, quotation);
  QTest::mouseClick(under, Qt::LeftButton);
  ASSERT_TRUE(
      testui::waitUntil([&] { return router->state().matchedLocation == QLatin1String("/quotations/create"); }));
  router->pop();
  ASSERT_TRUE(testui::waitUntil([&] { return *quotationCreates == 1; }));
  // Letting go past the middle settles on the quotation tab.
  hub()->swipeTo(0.6);
  hub()->releaseSwipe();
  ASSERT_TRUE(testui::waitUntil([&] { return !hub()->isAnimating() && hub()->tabPosition() == 1.0; }));
  EXPECT_EQ(hub()->currentTab(), 1);
}

TEST_F(DocumentsHubTest, ScreenshotsAcrossThemesAndWidths) {
  for (const bool dark : {false, true}) {
    for (const int width : {1440, 500}) {
      ASSERT_TRUE(open(QStringLiteral("/documents"), width, dark));
      ASSERT_TRUE(testui::waitUntil([&] { return listShown(); }));
      EXPECT_EQ(root->width(), width);
      shot(QStringLiteral("documents_hub_%1_%2").arg(width).arg(dark ? "dark" : "light"));
    }
  }
}

}  // namespace
