// The goods received note list as the router shows it, against the demo back
// end (thirty seeded notes) or a scripted list: its rows and totals, its filter
// bar, its states, who sees the approvals button, and what a row shows.

#include "features/grn/presentation/screens/grns_screen.h"

#include "features/grn/presentation/providers/grn_approval_provider.h"
#include "features/grn/presentation/providers/grn_provider.h"
#include "features/grn/presentation/utils/grn_list_texts.h"
#include "features/grn/presentation/widgets/grn_filter_bar.h"
#include "features/grn/presentation/widgets/grn_list_model.h"
#include "features/grn/presentation/widgets/grn_table_row.h"
#include "features/vendors/data/models/vendor_model.h"

#include "core/widgets/app_calendar_dialog.h"
#include "core/widgets/app_date_range_chip.h"
#include "core/widgets/app_dropdown_filter_chip.h"
#include "core/widgets/app_filter_chip.h"
#include "core/widgets/app_pill_button.h"
#include "core/widgets/app_search_bar.h"
#include "core/widgets/busy_icon_button.h"
#include "core/widgets/pill.h"
#include "support/accessibility_tree.h"
#include "support/dropdown_steps.h"
#include "support/manual_clock.h"
#include "support/reply_gate.h"
#include "support/shell_screen_test.h"

#include <QJsonArray>
#include <QLineEdit>
#include <QListView>
#include <QMenu>
#include <QPushButton>
#include <QScrollBar>

namespace {

// With no permission map given, the demo user is built from the role alone. A given map goes with
// the role, which is how the tests below make an employee who may approve or one who may not view.
AuthState grnsUser(const QString& role, std::optional<QJsonObject> permissions = std::nullopt) {
  return testscope::signedIn(testscope::demoUser(role, std::move(permissions)));
}

// Fixture for the tests that run the whole screen. They share one scripted back end, and set
// session, clock and extraRoutes before opening the page.
class GrnsScreenTest : public testscope::ShellScreenTest {
 protected:
  // The business owner is the default user. A test that needs another person, or another answer
  // from a route, replaces session or the route before start().
  GrnsScreenTest() {
    serveDemo();
    installLocationRoutes(backend, demo);
    installVendorRoutes(backend, demo);
    installGrnRoutes(backend, demo);
    session = grnsUser(QStringLiteral("business_owner"));
  }

  // May be called more than once in a test, with another size, theme or user. Read screen() again
  // after it instead of keeping widget pointers from the page before.
  void start(QSize size = QSize(1440, 900), bool dark = false) { open(QStringLiteral("/grns"), size, dark); }
  GrnsScreen* screen() const { return page<GrnsScreen>(); }
  // Waits for the named body, one of "list", "empty", "error" or "denied" in these tests. The null
  // check lets the wait begin before the screen is on show.
  bool showing(const QString& body) {
    return testui::waitUntil([&] { return screen() && screen()->shownBody() == body; });
  }
  // Reads the last recorded request, so at least one must have been made; back() on an empty list
  // is undefined.
  std::string lastQuery() const { return gets("/api/v1/grns").back().query; }
  // Compares the whole query text, order of parameters included. It is also true at once when the
  // last request already had this query, so a repeat of the same query has to be proved by
  // counting requests.
  bool asked(const std::string& query) {
    return testui::waitUntil([&] { return !gets("/api/v1/grns").empty() && lastQuery() == query; });
  }
  QStringList shownNumbers() const {
    QStringList out;
    for (int i = 0; i < screen()->listModel()->noteCount(); ++i) out << screen()->listModel()->noteAt(i).grnNumber;
    return out;
  }
  // Reads the number through the model's role. For a row outside the list the data is invalid and
  // toInt() gives 0.
  int rowNumber(int row) const { return screen()->listModel()->index(row).data(GrnListModel::RowNumberRole).toInt(); }
};

// One session walked from start to end: each step begins with the filters the step before left, so
// the expected queries build on one another and the order of the steps matters.
TEST_F(GrnsScreenTest, TheOwnersListItsTotalsFiltersAndPages) {
  start();
  ASSERT_TRUE(showing(QStringLiteral("list")));
  EXPECT_EQ(gets("/api/v1/grns").front().query, "page=1&limit=20");
  ASSERT_EQ(screen()->listModel()->noteCount(), 20);
  EXPECT_EQ(shownNumbers().front(), "GRN-0030");
  // The number is the count loaded less the row: 20 - 0 = 20 at the top and 20 - 19 = 1 at the
  // bottom.
  EXPECT_EQ(rowNumber(0), 20);
  EXPECT_EQ(rowNumber(19), 1);
  EXPECT_TRUE(screen()->isWide());
  EXPECT_TRUE(screen()->tableHeader()->isVisible());
  QStringList headings;
  for (const AppCardTableColumn& c : GrnTableHeader::grnColumns()) headings << c.label;
  EXPECT_EQ(headings, QStringList({"GRN Number", "Supplier / Vendor", "Date", "Items Count", "Status", "Payment",
                                   "Total / Balance"}));
  // The approvals button carries the one note waiting.
  ASSERT_NE(screen()->approvalsButton(), nullptr);
  // The badge's count comes from a request of its own, so it is waited for even though the list is
  // already showing.
  ASSERT_TRUE(testui::waitUntil([&] { return screen()->approvalsButton()->property("badge").toInt() == 1; }));
  EXPECT_EQ(screen()->approvalsButton()->toolTip(), "Pending Approvals (1)");
  GrnFilterBar* bar = screen()->filterBar();
  EXPECT_TRUE(bar->dueButton()->isVisible());
  // Just the prefix is checked for the unfiltered totals; an exact amount is checked once the
  // Overdue filter is on.
  EXPECT_TRUE(bar->dueButton()->text().startsWith(QLatin1String("Total Due: Rs. ")));
  EXPECT_TRUE(bar->costPill()->text().startsWith(QLatin1String("Cost: Rs. ")));
  EXPECT_FALSE(bar->clearButton()->isVisible());
  shot(QStringLiteral("grns_list_wide_light"));

  // Scrolled to the end: the next page, the rows renumbered from 30.
  QScrollBar* scroll = screen()->listView()->verticalScrollBar();
  // Moving the bar to its end is what makes the screen ask for page 2. Twenty rows and the ten
  // left make 30, and the top row then reads 30 - 0.
  scroll->setValue(scroll->maximum());
  ASSERT_TRUE(testui::waitUntil([&] { return screen()->listModel()->noteCount() == 30; }));
  EXPECT_EQ(lastQuery(), "page=2&limit=20");
  EXPECT_EQ(rowNumber(0), 30);

  // Overdue: the two notes past their due date; then the highest due first.
  testui::chooseFromDropdown(bar->paymentChip(), QStringLiteral("Overdue"));
  ASSERT_TRUE(asked("page=1&limit=20&paymentStatus=OVERDUE"));
  // A request is recorded before its answer reaches the model, so the rows need a wait after the
  // query has been seen.
  ASSERT_TRUE(testui::waitUntil([&] { return screen()->listModel()->noteCount() == 2; }));
  EXPECT_EQ(bar->dueButton()->text(), "Total Due: Rs. 8,750.00");
  EXPECT_EQ(bar->paymentChip()->text(), "Payment: Overdue");
  EXPECT_TRUE(bar->clearButton()->isVisible());
  testui::chooseFromDropdown(bar->sortChip(), QStringLiteral("Highest Due"));
  ASSERT_TRUE(asked("page=1&limit=20&paymentStatus=OVERDUE&sortBy=balance_desc"));
  // Waits on the order as well as the count: the two overdue notes were already listed before the
  // sort, so a count of 2 would be true too early.
  ASSERT_TRUE(testui::waitUntil([&] { return shownNumbers() == QStringList({"GRN-0027", "GRN-0012"}); }));
  shot(QStringLiteral("grns_list_filtered_light"));
  // "Total Due: " asks for the unpaid notes, once.
  QTest::mouseClick(bar->dueButton(), Qt::LeftButton);
  // The click puts UNPAID in place of OVERDUE and keeps the sort chosen before it.
  ASSERT_TRUE(asked("page=1&limit=20&paymentStatus=UNPAID&sortBy=balance_desc"));
  // The state must be loaded and the chip must already read the new filter before the second
  // click; otherwise that click could meet the old state and the check for no request would mean
  // nothing.
  ASSERT_TRUE(testui::waitUntil([&] {
    return container->read(grnProvider).state().status == GrnStatus::loaded &&
           bar->paymentChip()->text() == QLatin1String("Payment: Unpaid / Due");
  }));
  const std::size_t before = gets("/api/v1/grns").size();
  QTest::mouseClick(bar->dueButton(), Qt::LeftButton);
  // Gives an unwanted request time to be recorded, so that an unchanged count does prove that the
  // second click asked for nothing.
  settle();
  EXPECT_EQ(gets("/api/v1/grns").size(), before);
  QTest::mouseClick(bar->clearButton(), Qt::LeftButton);
  // Clearing drops the sort along with the payment filter, which leaves the bare first page.
  ASSERT_TRUE(asked("page=1&limit=20"));

  // A supplier the loaded list does not hold reads "Selected"; opening the pill
  // loads the suppliers.
  container->read(grnProvider).updateFilters([] {
    GrnFilters f;
    f.vendorId = QStringLiteral("vend-gone");
    return f;
  }());
  ASSERT_TRUE(testui::waitUntil([&] { return bar->supplierChip()->text() == QLatin1String("Supplier: Selected"); }));
  QTest::mouseClick(bar->supplierChip(), Qt::LeftButton);
  ASSERT_TRUE(testui::waitUntil([&] { return !gets("/api/v1/vendors").empty(); }));
  // An open menu is a popup that takes the input, so it is closed before the page is opened again.
  bar->supplierChip()->menu()->close();

  for (const auto& [size, dark, name] : {std::tuple{QSize(1440, 900), true, "grns_list_wide_dark"},
                                         std::tuple{QSize(500, 900), false, "grns_list_cards_light"},
                                         std::tuple{QSize(500, 900), true, "grns_list_cards_dark"}}) {
    SCOPED_TRACE(name);
    // The page is opened anew on each round, so the checks go through screen() and no longer
    // through the bar pointer taken above.
    start(size, dark);
    ASSERT_TRUE(showing(QStringLiteral("list")));
    // The table needs a width of 600 or more: 1440 shows it with its header, 500 shows cards
    // without one.
    EXPECT_EQ(screen()->isWide(), size.width() >= 600);
    EXPECT_EQ(screen()->tableHeader()->isVisible(), size.width() >= 600);
    shot(QString::fromLatin1(name));
  }
}

// The texts are checked without a screen and against a fixed now, so the results don't depend on
// the day of the run. In the day check further down, 19:30 UTC on 1 March is 01:00 on 2 March in
// Sri Lanka, at UTC+5:30, hence "02 Mar 2026".
TEST(GrnListTextTest, BadgesDaysAndAmountsByCase) {
  const QDateTime now(QDate(2026, 3, 10), QTime(12, 0), Qt::UTC);
  // Builds a note whose due date lies dueInDays from at; a negative number puts it in the past.
  // Total, paid and balance are set separately, so a case can hold a balance near zero beside a
  // status that still says partly paid.
  const auto note = [](double total, double paid, double balance, const char* status, int dueInDays,
                       const QDateTime& at) {
    GrnModel g;
    g.totalAmount = total;
    g.paidAmount = paid;
    g.balanceAmount = balance;
    g.paymentStatus = QString::fromLatin1(status);
    g.dueDate = at.addDays(dueInDays);
    return g;
  };
  struct Case {
    GrnModel note;
    const char* badge;
    bool balanceLine;
  };
  // The balance is judged first, then the status. With 0.0005 or 0 left the badge is PAID although
  // the status says PARTIALLY_PAID; with 60 left and a day late it stays PARTIAL, not OVERDUE. An
  // unpaid note is OVERDUE a day late and CREDIT with three days to go. The balance line has a
  // finer limit than the badge: 0.0005 shows it, 0 does not.
  const Case cases[] = {
      {note(100, 99.9995, 0.0005, "PARTIALLY_PAID", -1, now), "PAID", true},
      {note(100, 100, 0, "PARTIALLY_PAID", -1, now), "PAID", false},
      {note(100, 40, 60, "PARTIALLY_PAID", -1, now), "PARTIAL", true},
      {note(100, 0, 100, "UNPAID", -1, now), "OVERDUE", true},
      {note(100, 0, 100, "UNPAID", 3, now), "CREDIT", true},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(GrnListText::paymentBadge(c.note, false, now).text, c.badge);
    EXPECT_EQ(GrnListText::showsBalance(c.note), c.balanceLine);
  }
  // A balance of 0.0005 still shows its line, at 0.00.
  EXPECT_EQ(GrnListText::tableAmount(0.0005, "Rs."), "Rs. 0.00");
  // A card's amount has no space after the currency and no thousands separator, while the table's
  // has both. Changing one format must not change the other.
  EXPECT_EQ(GrnListText::cardAmount(10000, "Rs."), "Rs.10000.00");
  EXPECT_EQ(GrnListText::tableAmount(10000, "Rs."), "Rs. 10,000.00");
  // Sri Lanka's day of the instant, whatever the machine's zone; none: "Date not set".
  EXPECT_EQ(GrnListText::day(QDateTime::fromString("2026-03-01T19:30:00.000Z", Qt::ISODateWithMs)), "02 Mar 2026");
  EXPECT_EQ(GrnListText::day(std::nullopt), "Date not set");
  EXPECT_EQ(GrnListText::items(1), "1 item");
  EXPECT_EQ(GrnListText::items(0), "0 items");
  // A note with its default status takes the warning colour. ON_HOLD is shown under its own text
  // and takes the success colour.
  GrnModel draft;
  EXPECT_EQ(GrnListText::statusChip(draft, false).color, StatusLooks::color(StatusRole::warning, false));
  draft.status = QStringLiteral("ON_HOLD");
  EXPECT_EQ(GrnListText::statusChip(draft, false).text, "ON_HOLD");
  EXPECT_EQ(GrnListText::statusChip(draft, false).color, StatusLooks::color(StatusRole::success, false));
  VendorModel known;
  known.id = QStringLiteral("vend-demo-1");
  known.name = QStringLiteral("Demo Supplies");
  // No supplier id reads "All" whatever suppliers are loaded. A given id is looked up in the list
  // for its name, and one that isn't found still tells the user that a filter is on.
  EXPECT_EQ(GrnListText::supplierLabel({}, {known}), "All");
  EXPECT_EQ(GrnListText::supplierLabel("vend-demo-1", {known}), "Demo Supplies");
  EXPECT_EQ(GrnListText::supplierLabel("vend-gone", {known}), "Selected");
  EXPECT_EQ(GrnListText::rangeLabel("2026-03-01", "2026-03-31"), "01 Mar \u2013 31 Mar");
  // A range with no end reads the same as no range at all.
  EXPECT_EQ(GrnListText::rangeLabel("2026-03-01", {}), "Date Range");
}

// Row numbers count down from the number loaded and follow a next page.
TEST(GrnListModelTest, RowsAreNumberedDownAndRenumberedWithTheNextPage) {
  GrnListModel model;
  QList<GrnModel> notes;
  for (int i = 0; i < 3; ++i) {
    GrnModel g;
    g.id = QString::number(i);
    notes << g;
  }
  GrowingList<GrnModel> loaded(notes);
  // The second argument says whether a further page is being loaded; true adds a progress row
  // after the notes.
  model.setNotes(loaded, false);
  // Runs over noteCount(), not rowCount(), so that the progress row is left out of the numbers.
  const auto numbers = [&model] {
    QList<int> out;
    for (int i = 0; i < model.noteCount(); ++i) out << model.index(i).data(GrnListModel::RowNumberRole).toInt();
    return out;
  };
  EXPECT_EQ(numbers(), QList<int>({3, 2, 1}));
  QList<GrnModel> more;
  for (int i = 3; i < 23; ++i) {
    GrnModel g;
    g.id = QString::number(i);
    more << g;
  }
  // The page is added to the same growing list and the list is handed over again. With 3 + 20 = 23
  // notes the first row goes from 3 to 23, and the last of the new ones is 1.
  loaded += more;
  model.setNotes(loaded, true);
  ASSERT_EQ(model.noteCount(), 23);
  EXPECT_EQ(numbers().front(), 23);
  EXPECT_EQ(numbers().back(), 1);
  EXPECT_EQ(model.rowCount(), 24);  // and the progress row
}

// The totals' pills stand only above the tolerance; "Total Due: " filters once.
TEST(GrnFilterBarTest, PillsFollowTheStateAndTheDueTotalFiltersOnce) {
  // Declared before the bar because the action holds a reference to it, so it outlives the bar.
  QList<GrnFilters> asked;
  GrnFilterBar::Actions actions;
  actions.filter = [&asked](GrnFilters f) { asked << f; };
  GrnFilterBar bar(false, actions);
  bar.resize(1200, 48);
  // A child widget isn't visible until its window is shown, so the isVisible() checks below need
  // this.
  bar.show();
  GrnState state;
  // Above zero but still under the tolerance, so the due pill stays hidden while a cost of 10
  // shows its pill.
  state.totalDue = 0.0008;
  state.totalCost = 10;
  bar.render(state, {}, QStringLiteral("Rs."));
  EXPECT_FALSE(bar.dueButton()->isVisible());
  EXPECT_TRUE(bar.costPill()->isVisible());
  EXPECT_FALSE(bar.clearButton()->isVisible());
  state.totalDue = 50;
  // With UNPAID already the filter, the click below must not call the action. No provider is
  // involved here, so it is the bar itself that holds the click back.
  state.paymentStatusFilter = QStringLiteral("UNPAID");
  bar.render(state, {}, QStringLiteral("$"));
  ASSERT_TRUE(bar.dueButton()->isVisible());
  EXPECT_EQ(bar.dueButton()->text(), "Total Due: $ 50.00");
  EXPECT_TRUE(bar.clearButton()->isVisible());
  QTest::mouseClick(bar.dueButton(), Qt::LeftButton);
  EXPECT_TRUE(asked.isEmpty());
  state.paymentStatusFilter = QString();
  // The action just records what was asked and doesn't change the state, so the bar has to be
  // given the state without the filter before the next click can count.
  bar.render(state, {}, QStringLiteral("$"));
  QTest::mouseClick(bar.dueButton(), Qt::LeftButton);
  ASSERT_EQ(asked.size(), 1);
  EXPECT_EQ(asked[0].paymentStatusFilter, "UNPAID");
  // The state had no sort, so the click asks for none; it adds the payment filter alone.
  EXPECT_FALSE(asked[0].sortBy);
  // The status chips: one selected, by the filter.
  state.statusFilter = QStringLiteral("DRAFT");
  bar.render(state, {}, QStringLiteral("$"));
  QList<bool> selected;
  for (AppFilterChip* chip : bar.statusChips()) selected << chip->isSelected();
  // DRAFT is the third status chip, so the order of the chips matters here.
  EXPECT_EQ(selected, QList<bool>({false, false, true}));
  EXPECT_TRUE(bar.dateChip()->accessibleName() == QLatin1String("Date Range"));
}

TEST_F(GrnsScreenTest, EmptyErrorAndAccessPages) {
  for (bool dark : {false, true}) {
    const QString theme = dark ? QStringLiteral("dark") : QStringLiteral("light");
    // Takes the place of the demo's list route. The search "broken" fails with a 500 and any other
    // query gets an empty list, so one script serves the empty, filtered and error pages.
    backend.on("GET", "/api/v1/grns", [](const RecordedRequest& r) {
      if (r.param("search") == "broken") return ScriptedResponse::message(500, QStringLiteral("GRN service down"));
      return ScriptedResponse::data(QJsonObject{{"docs", QJsonArray{}}, {"totalDocs", 0}});
    });
    start(QSize(1440, 900), dark);
    ASSERT_TRUE(showing(QStringLiteral("empty")));
    EXPECT_EQ(screen()->emptyHeading(), "No Goods Received Notes");
    EXPECT_EQ(screen()->emptyText(), "Record incoming stock from your suppliers here to keep your inventory accurate.");
    EXPECT_FALSE(screen()->clearFiltersButton()->isVisible());
    shot(QStringLiteral("grns_empty_") + theme);
    GrnFilters drafts;
    drafts.statusFilter = QStringLiteral("DRAFT");
    // The answer is just as empty as before, but with a filter on, the page offers to clear it and
    // changes its advice.
    container->read(grnProvider).updateFilters(drafts);
    ASSERT_TRUE(asked("page=1&limit=20&status=DRAFT"));
    ASSERT_TRUE(testui::waitUntil([&] { return screen()->clearFiltersButton()->isVisible(); }));
    EXPECT_EQ(screen()->emptyText(), "Try clearing your filters or changing your search term.");
    shot(QStringLiteral("grns_empty_filtered_") + theme);
    QTest::mouseClick(screen()->clearFiltersButton(), Qt::LeftButton);
    ASSERT_TRUE(asked("page=1&limit=20"));

    GrnFilters broken;
    broken.searchQuery = QStringLiteral("broken");
    container->read(grnProvider).updateFilters(broken);
    ASSERT_TRUE(showing(QStringLiteral("error")));
    // The message shown is the one the server sent with the 500.
    EXPECT_EQ(screen()->errorText(), "GRN service down");
    shot(QStringLiteral("grns_error_") + theme);
  }

  // Without "grns": the notice alone, and still the approvals' count asked for.
  // (The route's gate keeps such a user off "/grns"; a test route shows the page.)
  backend.clearRequests();
  // The map grants products_view and nothing for goods received notes. It is set before open(), as
  // the page is built for the user in session.
  session = grnsUser(QStringLiteral("employee"), QJsonObject{{"products_view", true}});
  extraRoutes.push_back(AppRoute(QStringLiteral("/test/grns"), [](const PageContext& c) -> QWidget* {
    return new GrnsScreen(c.container, c.router);
  }));
  for (bool dark : {false, true}) {
    open(QStringLiteral("/test/grns"), QSize(1440, 900), dark);
    ASSERT_TRUE(showing(QStringLiteral("denied")));
    ASSERT_TRUE(testui::waitUntil([&] { return !gets("/api/v1/grns/pending-approvals").empty(); }));
    // The requests were cleared before this loop, so an empty list here speaks for the denied page
    // alone. The wait for the approvals request comes first, so the page has had its chance to
    // ask.
    EXPECT_TRUE(gets("/api/v1/grns").empty());
    EXPECT_NE(shownText(QStringLiteral("You do not have permission to view Goods Received Notes.")), nullptr);
    shot(QStringLiteral("grns_denied_") + (dark ? "dark" : "light"));
  }
}

TEST_F(GrnsScreenTest, TheApprovalsButtonIsForApproversAndASearchWaitsForThreeLetters) {
  // Replaces the demo's one waiting note with a total of 0, to show that the button stays for an
  // approver with nothing to approve.
  backend.on("GET", "/api/v1/grns/pending-approvals", [](const RecordedRequest&) {
    return ScriptedResponse::json(200, QJsonObject{{"data", QJsonArray{}}, {"pagination", QJsonObject{{"total", 0}}}});
  });
  // Set before start() so that the search delay runs on a clock the test moves by hand, and its
  // limit can be checked to the millisecond.
  clock = std::make_shared<ManualClock>();
  struct Who {
    const char* role;
    std::optional<QJsonObject> permissions;
    bool button;
  };
  // An employee gets the button through approveGrn, while a manager who may just view gets none.
  // Admin and business owner get it with no permission map.
  const Who people[] = {{"employee", QJsonObject{{"grns_view", true}, {"approveGrn", true}}, true},
                        {"manager", QJsonObject{{"grns_view", true}}, false},
                        {"admin", std::nullopt, true},
                        {"business_owner", std::nullopt, true}};
  for (const Who& who : people) {
    SCOPED_TRACE(who.role);
    session = grnsUser(QString::fromLatin1(who.role), who.permissions);
    start();
    ASSERT_TRUE(showing(QStringLiteral("list")))
        << router->location().toStdString() << " " << (screen() ? screen()->shownBody().toStdString() : "none");
    EXPECT_EQ(screen()->approvalsButton() != nullptr, who.button);
  }
  // The page on show is that of the last person in the table, the business owner, so the button
  // exists. Adding someone without the button at the end would make this a null pointer.
  ASSERT_TRUE(testui::waitUntil([&] { return screen()->approvalsButton()->toolTip() == "Pending Approvals (0)"; }));
  EXPECT_EQ(screen()->approvalsButton()->property("badge").toInt(), 0);

  QLineEdit* search = screen()->searchBar()->lineEdit();
  search->setFocus();
  const std::size_t before = gets("/api/v1/grns").size();
  QTest::keyClicks(search, QStringLiteral("GR"));
  // A full second is well past the 400 ms delay, so it is the length of the text, two letters,
  // that holds the request back.
  static_cast<ManualClock*>(clock.get())->advance(std::chrono::milliseconds(1000));
  settle();
  EXPECT_EQ(gets("/api/v1/grns").size(), before);
  QTest::keyClicks(search, QStringLiteral("N"));
  // The third letter starts the delay: nothing is sent at 399 ms, and the one further millisecond
  // below sends "GRN".
  static_cast<ManualClock*>(clock.get())->advance(std::chrono::milliseconds(399));
  settle();
  EXPECT_EQ(gets("/api/v1/grns").size(), before);
  static_cast<ManualClock*>(clock.get())->advance(std::chrono::milliseconds(1));
  ASSERT_TRUE(asked("page=1&limit=20&search=GRN"));
  // F5 reads the first page again, the search kept.
  const std::size_t searched = gets("/api/v1/grns").size();
  QTest::keyClick(screen(), Qt::Key_F5);
  // The query is the same as the one before, so asked() would be true without a new request; the
  // count has to grow by exactly one.
  ASSERT_TRUE(testui::waitUntil([&] { return gets("/api/v1/grns").size() == searched + 1; }));
  EXPECT_EQ(lastQuery(), "page=1&limit=20&search=GRN");
}

// The pills by keys: a drop-down opens on Space and picks with the arrows and
// Return; the range chip opens the calendar (a dialog named by its title),
// Escape closes it with nothing asked, and the picked days go out as they are.
TEST_F(GrnsScreenTest, PillMenusAndTheRangeDialogByKeys) {
  start();
  ASSERT_TRUE(showing(QStringLiteral("list")));
  settle();
  GrnFilterBar* bar = screen()->filterBar();
  AppDropdownFilterChip<QString>* payment = bar->paymentChip();
  payment->setFocus();
  QTest::keyClick(payment, Qt::Key_Space);
  // menu() may still be null just after the key, so it is checked before its visibility.
  ASSERT_TRUE(testui::waitUntil([&] { return payment->menu() && payment->menu()->isVisible(); }));
  QStringList entries;
  for (QAction* a : payment->menu()->actions()) entries << a->text();
  EXPECT_EQ(entries, QStringList({"All Payments", "Unpaid / Due", "Overdue", "Partially Paid", "Fully Paid"}));
  // The first Down lands on "All Payments", the second on "Unpaid / Due" and the third on
  // "Overdue", so the order of the entries checked above decides what Return picks.
  QTest::keyClick(payment->menu(), Qt::Key_Down);
  QTest::keyClick(payment->menu(), Qt::Key_Down);
  QTest::keyClick(payment->menu(), Qt::Key_Down);
  QTest::keyClick(payment->menu(), Qt::Key_Return);
  ASSERT_TRUE(asked("page=1&limit=20&paymentStatus=OVERDUE"));
  // The menu's window took the keys; the page's window takes them back.
  root->activateWindow();
  // Keyboard focus needs an active window, and the hasFocus() checks further down rely on it.
  ASSERT_TRUE(QTest::qWaitForWindowActive(root.get()));

  AppDateRangeChip* range = bar->dateChip();
  range->setFocus();
  QTest::keyClick(range, Qt::Key_Space);
  AppCalendarDialog* calendar = nullptr;
  // The pointer is assigned inside the condition, so the dialog that ended the wait is the one
  // used afterwards.
  ASSERT_TRUE(testui::waitUntil([&] { return (calendar = overlay<AppCalendarDialog>()) != nullptr; }));
  const QList<testui::AccessibleNode> tree = testui::accessibleTree(host);
  EXPECT_NE(testui::findNode(tree, QAccessible::Button, calendar->saveButton()->accessibleName()), nullptr);
  const std::size_t before = gets("/api/v1/grns").size();
  QTest::keyClick(host->topContent(), Qt::Key_Escape);
  ASSERT_TRUE(testui::waitUntil([&] { return host->topContent() == nullptr; }));
  settle();
  EXPECT_EQ(gets("/api/v1/grns").size(), before);

  QTest::keyClick(range, Qt::Key_Space);
  // This is a newly opened dialog, so the pointer is fetched again; the earlier one belonged to
  // the dialog that Escape closed.
  ASSERT_TRUE(testui::waitUntil([&] { return (calendar = overlay<AppCalendarDialog>()) != nullptr; }));
  // The days are taken from the month the calendar opens on, so the test doesn't depend on the
  // date of the run. Days 1 and 10 exist in any month.
  const QDate month = calendar->currentMonth();
  calendar->onDayTapped(QDate(month.year(), month.month(), 1));
  calendar->onDayTapped(QDate(month.year(), month.month(), 10));
  // Tab goes round inside the dialog to "Save"; Return presses it.
  for (int i = 0; i < 20 && !calendar->saveButton()->hasFocus(); ++i) {
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
  }
  ASSERT_TRUE(calendar->saveButton()->hasFocus());
  QTest::keyClick(calendar->saveButton(), Qt::Key_Return);
  const QString from = QDate(month.year(), month.month(), 1).toString(Qt::ISODate);
  const QString to = QDate(month.year(), month.month(), 10).toString(Qt::ISODate);
  // The range is added to the payment filter chosen by keys earlier, and both ends go out as
  // yyyy-MM-dd.
  ASSERT_TRUE(asked(("page=1&limit=20&paymentStatus=OVERDUE&dateFrom=" + from + "&dateTo=" + to).toStdString()))
      << lastQuery();
  ASSERT_TRUE(testui::waitUntil([&] { return range->isActive() && range->clearButton() != nullptr; }));
  QTest::mouseClick(range->clearButton(), Qt::LeftButton);
  // The chip's own clear button removes the two dates and leaves the payment filter, unlike the
  // bar's clear button.
  ASSERT_TRUE(asked("page=1&limit=20&paymentStatus=OVERDUE"));
}

}  // namespace
