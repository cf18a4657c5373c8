// The repair jobs page over the real shared repair list, the real shell and the
// demo back end's thirty jobs: the numbered table and the cards, the status,
// payment, date and sort filters with the banner, the loading, error and empty
// states, paging, what a row opens, the app bar's buttons and the page without
// the right to see repairs.

#include "features/repairs/presentation/screens/repairs_screen.h"

#include "features/customers/customers_screen_fixture.h"
#include "features/navigation/presentation/widgets/quick_actions_bottom_sheet.h"
#include "features/repairs/presentation/providers/repair_provider.h"
#include "features/repairs/presentation/utils/repair_list_text.h"
#include "features/repairs/presentation/utils/repair_status_utils.h"
#include "features/repairs/presentation/widgets/repairs_screen/repair_list_model.h"

#include "core/theme/theme_colors.h"
#include "core/widgets/app_date_range_chip.h"
#include "core/widgets/app_dropdown_filter_chip.h"
#include "core/widgets/app_filter_chip.h"
#include "core/widgets/app_search_bar.h"
#include "support/reply_gate.h"

#include <QAction>
#include <QKeyEvent>
#include <QLineEdit>
#include <QListView>
#include <QMenu>
#include <QPushButton>
#include <QScrollBar>

namespace {

using namespace customerstest;

// Runs the repairs page over a scripted back end, so a test can compare what the list shows with
// the requests that were recorded for it. The helpers look the page up anew on each call and keep
// no pointer, which lets one test open the page several times.
class RepairsScreenTest : public CustomersScreenTest {
 protected:
  // The demo routes go in before a test body runs, so a test that registers its own handler for
  // the same path does it later, and that handler answers.
  RepairsScreenTest() {
    installRepairRoutes(backend, demo);
    // The intake loads the catalogue, which keeps its copy in the point-of-sale store.
    extraOverrides.push_back(posHiveProvider.overrideWithValue(testscope::posStore(QStringLiteral("repairs-pos"))));
  }
  RepairsScreen* screen() const { return page<RepairsScreen>(); }
  // Null until the page exists. The helpers below use the result without a check, so they need
  // open() to have succeeded first.
  RepairJobList* list() const { return screen() ? screen()->list() : nullptr; }
  // True only when the body shown is the list itself. Tests that wait for a loading, error or
  // denied page call start() directly, since this wait would not be met there.
  bool open(const QString& query = {}, int width = 1440, bool dark = false) {
    start(QStringLiteral("/repairs") + query, width, 900, dark);
    return testui::waitUntil([&] { return list() && list()->shownBody() == QLatin1String("list"); });
  }
  // Compares the whole label, so the text must be exactly as shown; a label that no chip carries
  // gives null.
  AppFilterChip* chip(const QString& label) const {
    for (AppFilterChip* c : list()->statusChips()) {
      if (c->text() == label) return c;
    }
    return nullptr;
  }
  std::vector<RecordedRequest> repairGets() const { return gets("/api/v1/repairs"); }
  // The shared notifier from the container, through which a test can set filters that the page's
  // chips do not offer.
  RepairNotifier& notifier() const { return container->read(repairProvider); }
  // Reads the numbers from the view's model rather than from the records, so it checks what the
  // rows are given to paint.
  QList<int> rowNumbers() const {
    QList<int> out;
    const QAbstractItemModel* model = list()->listView()->model();
    for (int r = 0; r < model->rowCount(); ++r) {
      // The progress row is not a job, and its value would otherwise end up among the job numbers
      // as the last entry.
      if (model->index(r, 0).data(DocumentListModel::ProgressRowRole).toBool()) continue;
      out << model->index(r, 0).data(DocumentListModel::RowNumberRole).toInt();
    }
    return out;
  }
};

TEST_F(RepairsScreenTest, TheTableNumbersTheJobsAndTheChipsFilterOnTheBackEnd) {
  ASSERT_TRUE(open());
  EXPECT_TRUE(list()->isWide());
  // The first read carries no status or payment parameter: "All" is the absence of a filter, not a
  // value sent.
  EXPECT_EQ(repairGets().front().query, "page=1&limit=20&sortBy=newest");
  ASSERT_EQ(list()->shownNumbers().size(), 20);
  EXPECT_EQ(list()->shownNumbers().first(), "REP-0030");
  // Rows count down from the number of jobs loaded, not from the back end's total: with 20 of 30
  // loaded the top row is 20, and it becomes 30 once the second page is in.
  EXPECT_EQ(rowNumbers().first(), 20);
  // The default order, newest, counts as no filter and leaves the banner empty.
  EXPECT_EQ(list()->bannerText(), QString());
  QStringList labels;
  for (AppFilterChip* c : list()->statusChips()) labels << c->text();
  EXPECT_EQ(labels, (QStringList{"All", "Received", "Diagnosing", "In Progress", "At Workshop", "Repaired",
                                 "Ready for Pickup", "Returned", "Cancelled"}));
  // At this width payment and sort are menu chips, and the plain sort chip is not created at all.
  ASSERT_NE(list()->paymentChip(), nullptr);
  ASSERT_NE(list()->sortMenuChip(), nullptr);
  EXPECT_EQ(list()->sortChip(), nullptr);
  shot(QStringLiteral("repairs_wide_light"));

  QTest::mouseClick(chip(QStringLiteral("At Workshop")), Qt::LeftButton);
  // The list held 20 jobs before the click, so a count of 4 shows that the filtered reply has
  // arrived.
  ASSERT_TRUE(testui::waitUntil([&] { return list()->shownNumbers().size() == 4; }));
  // One chip stands for two statuses. They travel as a single comma-joined value, with the comma
  // encoded as %2C, and reading starts again at page 1.
  EXPECT_EQ(repairGets().back().query, "page=1&limit=20&sortBy=newest&status=sent_to_workshop%2Cworkshop_received");
  EXPECT_TRUE(chip(QStringLiteral("At Workshop"))->isSelected());
  EXPECT_FALSE(chip(QStringLiteral("All"))->isSelected());
  EXPECT_EQ(list()->bannerText(), QStringLiteral("Filtered: At Workshop"));
  for (int i = 0; i < 4; ++i)
    EXPECT_EQ(list()->rows()->recordAt(i).currentLocationName, QStringLiteral("Kandy Workshop"));

  // The payment menu: its entry filters, the chip reads the filter.
  list()->paymentChip()->click();
  // Looked up after the click, which opens the menu.
  ASSERT_NE(list()->paymentChip()->menu(), nullptr);
  QStringList entries;
  for (QAction* a : list()->paymentChip()->menu()->actions()) entries << a->text();
  EXPECT_EQ(entries, (QStringList{"All Payments", "Paid", "Partially Paid", "Unpaid / Due"}));
  // Entry 0 is "All Payments", so index 1 is "Paid".
  list()->paymentChip()->menu()->actions().at(1)->trigger();
  // Triggering an action from code does not close the popup as a user's click would, so the menu
  // is closed by hand.
  list()->paymentChip()->menu()->close();
  // The request and the chip's text are waited for separately, because neither has to be ready
  // when the other is.
  ASSERT_TRUE(testui::waitUntil([&] { return repairGets().back().param("paymentStatus") == "paid"; }));
  ASSERT_TRUE(testui::waitUntil([&] { return list()->paymentChip()->text().contains("Payment: Paid"); }));
}

// Every part of the banner, whoever set it, the route's filters replacing the
// status, payment and dates (and keeping the customer and the sort).
TEST_F(RepairsScreenTest, TheBannerNamesEveryFilterAndTheRouteSetsItsFour) {
  ASSERT_TRUE(open());
  RepairFilters f;
  // Set through the notifier, not the chips, to show that the banner follows the shared state
  // whoever changed it.
  f.searchQuery = QStringLiteral("abc");
  f.statusFilter = QStringLiteral("sent_to_workshop,workshop_received");
  // No entry of the payment menu has this value. The banner prints it as it stands, while the chip
  // falls back to "Payment: All".
  f.paymentStatusFilter = QStringLiteral("deactivated");
  // The dates have no time of day, so both ends are shown at midnight, the last day's included.
  f.dateFrom = QStringLiteral("2025-03-01");
  f.dateTo = QStringLiteral("2025-03-31");
  f.sortBy = QStringLiteral("oldest");
  f.customerId = QStringLiteral("cust-demo-1");
  // Not awaited here; the wait below sees the result when the page has taken it.
  runDetached(notifier().updateFilters(f), "test.filters");
  // The parts come in a fixed order, whatever order they were set in: search, status, payment,
  // dates, customer, sort. A middle dot separates them, and the two dates are joined by an en
  // dash.
  ASSERT_TRUE(testui::waitUntil([&] {
    return list()->bannerText() ==
           QStringLiteral(
               "Filtered: \"abc\" \u00B7 At Workshop \u00B7 deactivated \u00B7 01 Mar 2025, 12:00 AM \u2013 "
               "31 Mar 2025, 12:00 AM \u00B7 Customer Filter \u00B7 Oldest");
  }));
  EXPECT_EQ(list()->paymentChip()->text().trimmed(), QStringLiteral("Payment: All"));
  EXPECT_TRUE(list()->sortMenuChip()->text().contains(QStringLiteral("Sort: Oldest")));
  EXPECT_TRUE(list()->dateChip()->isActive());
  // The banner follows the filters and the heading needs the reply, so the heading gets its own
  // wait.
  ASSERT_TRUE(testui::waitUntil([&] { return list()->emptyHeading() == QLatin1String("No Repair Jobs Found"); }));
  // With filters set the text suggests clearing them; without filters an empty list shows a
  // different text, checked in the loading and error test.
  EXPECT_EQ(list()->emptyText(), QStringLiteral("Try clearing your filters or changing your search term."));
  shot(QStringLiteral("repairs_empty_filtered"));

  // A link to the open page with other filters: those four replaced.
  router->go(QStringLiteral("/repairs?statusFilter=received&dateFrom=2025-01-01"));
  ASSERT_TRUE(testui::waitUntil([&] { return repairGets().back().param("status") == "received"; }));
  const RepairState& s = notifier().state();
  // The link names no payment status and no end date, and a filter missing from the route is
  // cleared rather than left as it was.
  EXPECT_EQ(s.paymentStatusFilter, QString());
  EXPECT_EQ(s.dateFrom, QStringLiteral("2025-01-01"));
  EXPECT_EQ(s.dateTo, QString());
  // The customer and the sort are not among the route's four, so the values set earlier survive
  // the link.
  EXPECT_EQ(s.customerId, QStringLiteral("cust-demo-1"));
  EXPECT_EQ(s.sortBy, QStringLiteral("oldest"));
  // One end of the range alone: no date part, the chip inactive.
  ASSERT_TRUE(testui::waitUntil([&] { return !list()->bannerText().contains("2025"); }));
  EXPECT_FALSE(list()->dateChip()->isActive());
}

TEST_F(RepairsScreenTest, CardsBelowSixHundredThenTheNextPageAndARowOpensTheJob) {
  // One pixel below the limit: 599 gives cards, and 600 gives the table.
  ASSERT_TRUE(open({}, 599));
  EXPECT_FALSE(list()->isWide());
  shot(QStringLiteral("repairs_narrow_light"));
  // Resizes the page that is already open, so the layout has to switch without a new start.
  root->resize(600, 900);
  ASSERT_TRUE(testui::waitUntil([&] { return list()->isWide(); }));

  QScrollBar* bar = list()->listView()->verticalScrollBar();
  // The maximum stays 0 until the rows are laid out. Scrolling before that would move nothing, and
  // the next page would not be asked for.
  ASSERT_TRUE(testui::waitUntil([&] { return bar->maximum() > 0; }));
  bar->setValue(bar->maximum());
  // Page 2 is added to page 1: 20 jobs and the remaining 10 make 30.
  ASSERT_TRUE(testui::waitUntil([&] { return list()->shownNumbers().size() == 30; }));
  EXPECT_EQ(repairGets().back().query, "page=2&limit=20&sortBy=newest");
  // The numbering now runs from 30 down to 1, so the rows already shown were renumbered too.
  EXPECT_EQ(rowNumbers().first(), 30);
  EXPECT_EQ(rowNumbers().last(), 1);

  // F5 reads page 1 again.
  const size_t before = repairGets().size();
  // Sent straight to the list, so the test does not depend on which widget has the focus.
  QKeyEvent f5(QEvent::KeyPress, Qt::Key_F5, Qt::NoModifier);
  QApplication::sendEvent(list(), &f5);
  ASSERT_TRUE(testui::waitUntil([&] { return repairGets().size() == before + 1; }));
  EXPECT_EQ(repairGets().back().param("page"), "1");

  // The fresh first page replaces the thirty rows, bringing the list back to 20. The click below
  // has to wait for this, or it could land on a row about to go.
  ASSERT_TRUE(testui::waitUntil([&] { return list()->shownNumbers().size() == 20; }));
  QListView* view = list()->listView();
  // A row's rectangle depends on the scroll position, so the view goes to the top before row 0 is
  // measured.
  view->scrollToTop();
  const QRect first = view->visualRect(view->model()->index(0, 0));
  // The rectangle is in viewport coordinates, which is why the click goes to the viewport and not
  // to the view.
  QTest::mouseClick(view->viewport(), Qt::LeftButton, {}, first.center());
  ASSERT_TRUE(testui::waitUntil([&] { return router->location() == QLatin1String("/repairs/rep-demo-30"); }));
}

TEST_F(RepairsScreenTest, LoadingErrorWithRetryAndTheDarkTheme) {
  // Holds the reply back until open() is called, so the loading state lasts long enough to be
  // checked.
  auto gate = ReplyGate::make();
  // The handler captures the pointer by value and shares one flag with the test. Being atomic, the
  // flag can be changed here even while another thread reads it.
  auto failing = std::make_shared<std::atomic<bool>>(true);
  // Registered before start(), so that the page's first read already meets this handler.
  backend.on("GET", "/api/v1/repairs", [gate, failing](const RecordedRequest&) {
    ScriptedResponse r = *failing ? ScriptedResponse::message(500, QStringLiteral("Server busy"))
                                  : ScriptedResponse::data(QJsonObject{{"docs", QJsonArray{}}});
    r.gate = gate;
    return r;
  });
  start(QStringLiteral("/repairs"), 1440, 900, true);
  ASSERT_TRUE(testui::waitUntil([&] { return list() && list()->shownBody() == QLatin1String("loading"); }));
  // One held request proves that the page is truly waiting for its reply when the picture is
  // taken.
  ASSERT_TRUE(testui::waitUntil([&] { return gate->held() == 1; }));
  shot(QStringLiteral("repairs_loading_dark"));
  // The gate is opened only once; the retry further down passes through it without another call.
  gate->open();
  ASSERT_TRUE(testui::waitUntil([&] { return list()->shownBody() == QLatin1String("error"); }));
  ASSERT_NE(list()->retryButton(), nullptr);
  EXPECT_TRUE(waitForText(QStringLiteral("Server busy")));
  shot(QStringLiteral("repairs_error_dark"));
  *failing = false;
  // The flag is cleared before this click, otherwise the retry would be answered with the 500
  // again.
  QTest::mouseClick(list()->retryButton(), Qt::LeftButton);
  ASSERT_TRUE(testui::waitUntil([&] { return list()->shownBody() == QLatin1String("empty"); }));
  // No filter is set here, so the text explains what the section is for instead of suggesting to
  // clear filters.
  EXPECT_EQ(list()->emptyText(),
            QStringLiteral("Record customer items received for repair and track their repair status in this section."));
  shot(QStringLiteral("repairs_empty_dark"));
}

TEST_F(RepairsScreenTest, TheAppBarsButtonsFollowTheBranchesAndThePageWithoutTheRight) {
  ASSERT_TRUE(open({}, 1440, true));
  shot(QStringLiteral("repairs_wide_dark"));
  ASSERT_NE(screen()->workshopButton(), nullptr);
  EXPECT_EQ(screen()->workshopButton()->toolTip(), QStringLiteral("Workshop Inbox"));
  ASSERT_NE(screen()->exportButton(), nullptr);
  ASSERT_NE(screen()->settingsButton(), nullptr);
  ASSERT_NE(screen()->newRepairButton(), nullptr);
  EXPECT_EQ(screen()->newRepairButton()->accessibleName(), QStringLiteral("New Repair"));

  QTest::mouseClick(screen()->settingsButton(), Qt::LeftButton);
  ASSERT_TRUE(testui::waitUntil([&] { return router->location() == QLatin1String("/repairs/config"); }));

  // Changed before the page is opened again, so that the new page is built for a business with one
  // branch.
  multiBranch = false;
  ASSERT_TRUE(open({}, 599));
  // Only the workshop button depends on there being several branches; export stays, even at the
  // narrow width.
  EXPECT_EQ(screen()->workshopButton(), nullptr);
  EXPECT_NE(screen()->exportButton(), nullptr);

  // A test page holds the screen for a user without the right (the route
  // itself sends such a user home).
  session = testscope::signedIn(testscope::demoUser(QStringLiteral("employee"), QJsonObject{{"repairs", false}}));
  extraRoutes.push_back(AppRoute(QStringLiteral("/test-repairs"), [](const PageContext& c) -> QWidget* {
    return new RepairsScreen(c.container, c.router, RepairRouteFilters{});
  }));
  // Uses start(), not open(): a denied page shows no list body, so there is nothing for open() to
  // wait for.
  start(QStringLiteral("/test-repairs"));
  ASSERT_TRUE(testui::waitUntil([&] { return screen() != nullptr; }));
  EXPECT_TRUE(screen()->isDenied());
  EXPECT_TRUE(waitForText(QStringLiteral("You do not have permission to view Repairs.")));
  EXPECT_EQ(screen()->newRepairButton(), nullptr);
  shot(QStringLiteral("repairs_denied"));
}

// The quick-create sheet's repair card: when the intake it opened closes, page 1
// of the shared repair list is read again.
TEST_F(RepairsScreenTest, TheQuickCreateSheetReloadsTheRepairsAfterTheIntake) {
  ASSERT_TRUE(open());
  const size_t before = repairGets().size();
  // Not awaited, because the test has to go on and click inside the sheet. The callback answers
  // true to whatever it is asked, so it rules out no card.
  runDetached(QuickActionsBottomSheet::show(screen(), *container, [](const QString&) { return true; }), "test.sheet");
  QuickActionsBottomSheet* sheet = nullptr;
  // The assignment inside the condition keeps the sheet found by the last check for use below.
  ASSERT_TRUE(testui::waitUntil([&] { return (sheet = overlay<QuickActionsBottomSheet>()) != nullptr; }));
  QAbstractButton* repair = nullptr;
  for (QAbstractButton* card : sheet->cards()) {
    if (card->accessibleName().contains(QStringLiteral("Repair"))) repair = card;
  }
  ASSERT_NE(repair, nullptr);
  QTest::mouseClick(repair, Qt::LeftButton);
  ASSERT_TRUE(testui::waitUntil([&] { return router->location() == QLatin1String("/repairs/create"); }));
  // Opening the intake reads no repairs, so the one extra request after the pop can only come from
  // its closing.
  EXPECT_EQ(repairGets().size(), before);
  router->pop();
  ASSERT_TRUE(testui::waitUntil([&] { return repairGets().size() == before + 1; }));
  EXPECT_EQ(repairGets().back().param("page"), "1");
}

TEST(RepairListTextTest, TheTextsOfACardAndARow) {
  // The blanks are deliberate inputs: a name of one space, an empty phone and notes of two spaces
  // each have to count as missing.
  const RepairModel job = RepairModel::fromJson(QJsonDocument::fromJson(R"({
    "customerId": {"_id": "c1", "customerName": " ", "phone": "", "whatsAppNumber": "+9477"},
    "items": [{"itemName": "iPhone 12", "issueDescription": "Screen cracked\nno touch"},
              {"itemName": "AirPods"}, {"itemName": "Charger"}],
    "notes": "  ", "internalNotes": " fragile ", "grandTotal": 1500})")
                                                    .object());
  // The blank name and the empty phone are passed over, which leaves the WhatsApp number.
  EXPECT_EQ(RepairListText::client(job), "+9477");
  EXPECT_EQ(RepairListText::client(RepairModel{}), "Walk-in Client");
  // Only the first device is spelled out. Its line break becomes a comma and a space, and the
  // other two of the three become "+2 more".
  EXPECT_EQ(RepairListText::deviceSummary(job), "iPhone 12: Screen cracked, no touch (+2 more)");
  // The notes hold only spaces, so the internal notes are used, trimmed at both ends.
  EXPECT_EQ(RepairListText::note(job), "fragile");
  EXPECT_EQ(RepairListText::deviceCount(job), "3 items");
  EXPECT_EQ(RepairListText::amount(QStringLiteral("Rs."), job.grandTotal), "Rs.1,500.00");
  RepairModel one;
  RepairItemModel spaces;
  spaces.itemName = QStringLiteral("Tab");
  spaces.issueDescription = QStringLiteral("   ");
  one.items = {spaces};
  // An issue of spaces alone leaves no trailing colon after the device's name.
  EXPECT_EQ(RepairListText::deviceSummary(one), "Tab");
  EXPECT_EQ(RepairListText::deviceCount(one), "1 item");
  EXPECT_EQ(RepairListText::deviceCount(RepairModel{}), "0 items");
}

// The labels of the list and of the customer's repair tab; the colours are the
// job status table's (the status looks test).
TEST(RepairStatusUtilsTest, TheLabelsOfTheListAndTheCustomerTab) {
  // Case does not matter, as "RECEIVED" shows. "sent_to_workshop" has a label of its own, while a
  // status such as "on_call" has its underscores turned into spaces and its words capitalised.
  const std::pair<const char*, const char*> cases[] = {
      {"received", "Received"},
      {"repaired", "Repaired"},
      {"returned", "Returned"},
      {"delivered", "Delivered"},
      {"sent_to_workshop", "At Workshop"},
      {"RECEIVED", "Received"},
      {"sent_to_handover", "Sent To Handover"},
      {"waiting_for_parts", "Waiting For Parts"},
      {"completed", "Completed"},
      {"on_call", "On Call"},
  };
  for (const auto& [status, label] : cases)
    EXPECT_EQ(RepairStatusUtils::label(QString::fromLatin1(status)), label) << status;
  EXPECT_EQ(RepairStatusUtils::ledgerLabel(QStringLiteral("In_Progress")), "In Progress");
  // The two functions treat an unlisted status differently: this one puts it in capitals and keeps
  // the underscore.
  EXPECT_EQ(RepairStatusUtils::ledgerLabel(QStringLiteral("on_hold")), "ON_HOLD");
}

}  // namespace
