// The supplier directory, form and picker sheet as the router shows them,
// against the demo back end (45 seeded suppliers) or a scripted list.

#include "features/business/presentation/providers/business_provider.h"
#include "features/vendors/presentation/providers/vendor_provider.h"
#include "features/vendors/presentation/screens/vendor_create_screen.h"
#include "features/vendors/presentation/screens/vendors_screen.h"
#include "features/vendors/presentation/utils/vendor_directory.h"
#include "features/vendors/presentation/widgets/vendor_list_model.h"

#include "core/providers/detached_task.h"
#include "core/utils/app_toast.h"
#include "core/widgets/app_button.h"
#include "core/widgets/app_dropdown_filter_chip.h"
#include "core/widgets/app_filter_chip.h"
#include "core/widgets/app_search_bar.h"
#include "core/widgets/custom_text_field.h"
#include "core/widgets/pill.h"
#include "core/widgets/toast_card.h"
#include "pickers/select_vendor_bottom_sheet.h"
#include "session/providers/feature_gates.h"
#include "support/accessibility_tree.h"
#include "support/reply_gate.h"
#include "support/shell_screen_test.h"

#include <QAccessible>
#include <QJsonArray>
#include <QJsonDocument>
#include <QLabel>
#include <QLineEdit>
#include <QListView>
#include <QMenu>
#include <QPushButton>
#include <QScrollBar>
#include <QTextEdit>

namespace {

using VendorDirectory::BalanceFilter;
using VendorDirectory::SortOption;

// The object holds these four keys and no phone or contact, so a picker tile built from it has an
// empty detail line. Without further arguments the supplier owes nothing and is active.
QJsonObject supplier(const QString& id, const QString& name, double balance = 0, bool active = true) {
  return QJsonObject{{"_id", id}, {"name", name}, {"currentBalance", balance}, {"isActive", active}};
}

// Id and name are the same text, prefix plus index, so a test can tell a picked row by its id
// alone. With inactiveEvery = n the indexes 0, n, 2n and so on are inactive: (20, "v", 4) turns
// off v0, v4, v8, v12 and v16 and leaves 15 active, the first of them v1.
QJsonArray numberedSuppliers(int count, const QString& prefix, int inactiveEvery = 0) {
  QJsonArray out;
  for (int i = 0; i < count; ++i) {
    // The zero test stands first because i % 0 is undefined; 0 therefore means that no supplier is
    // inactive.
    const bool active = inactiveEvery == 0 || i % inactiveEvery != 0;
    out.append(supplier(prefix + QString::number(i), prefix + QString::number(i), 0, active));
  }
  return out;
}

// Without an argument no permission map is given to the demo user. A test passes a map with just
// the keys it wants to deny.
AuthState owner(std::optional<QJsonObject> permissions = std::nullopt) {
  return testscope::signedIn(testscope::demoUser(QStringLiteral("business_owner"), std::move(permissions)));
}

// Shared set-up for the directory and form tests, and the base of the picker tests. It starts from
// the demo back end and an owner's session; a test that needs other answers or rights replaces the
// route or the session before the step that reads it. The helpers poll with waitUntil instead of
// checking once, since replies and rebuilds arrive through the event loop.
class VendorsScreenTest : public testscope::ShellScreenTest {
 protected:
  // Routes registered here are defaults: a later backend.on for the same method and path takes
  // over, and calling installVendorRoutes again brings the demo answers back.
  VendorsScreenTest() {
    serveDemo();
    installLocationRoutes(backend, demo);
    installVendorRoutes(backend, demo);
    installTrashRoutes(backend, demo);
    session = owner();
  }

  // A test may call this several times; each call opens the location afresh at the given size and
  // theme. The default width lies above the 600 px from which the table form is used, so tests of
  // the cards have to pass a smaller one.
  void start(const QString& location = QStringLiteral("/vendors"), int width = 1440, int height = 900,
             bool dark = false) {
    open(location, QSize(width, height), dark);
  }
  // A list the back end answers for every page-1 request.
  void serve(const QJsonValue& data) {
    // The handler takes its own copy of data because it runs long after this call has returned. It
    // doesn't look at the request, so page and search make no difference to the answer.
    backend.on("GET", "/api/v1/vendors", [data](const RecordedRequest&) { return ScriptedResponse::data(data); });
  }

  // Null while the directory is not the page on show, so a wait has to test the pointer before it
  // reads anything from the screen.
  VendorsScreen* screen() const { return page<VendorsScreen>(); }
  VendorCreateScreen* form() const { return page<VendorCreateScreen>(); }
  // Waits for the body and the provider's status together. The status matters to what is checked
  // next: under loaded the chips show the server's totals, while under success they are counted
  // from the suppliers in memory.
  bool listed() {
    return testui::waitUntil([&] {
      return screen() && screen()->shownBody() == QLatin1String("list") &&
             container->read(vendorProvider).state().status == VendorStatus::loaded;
    });
  }
  // Waits for one of the screen's body names; the tests use "loading", "error", "empty" and
  // "filtered". The last two differ: "empty" means there are no suppliers at all, "filtered" that
  // the chosen chip leaves none of them.
  bool showing(const QString& body) {
    return testui::waitUntil([&] { return screen() && screen()->shownBody() == body; });
  }
  // Always in the order all, outstanding, settled, so first() is the "All" chip. The screen has to
  // be up, as its pointer is not tested here.
  QStringList chipTexts() const {
    QStringList out;
    for (BalanceFilter f : {BalanceFilter::all, BalanceFilter::outstanding, BalanceFilter::settled}) {
      out << screen()->filterChip(f)->text();
    }
    return out;
  }
  // Read from the list model, so the names come after filter and sort, in the order of the rows,
  // and cover just the pages loaded so far.
  QStringList shownNames() const {
    QStringList out;
    for (int i = 0; i < screen()->listModel()->vendorCount(); ++i) out << screen()->listModel()->vendorAt(i).name;
    return out;
  }
  // The tests read back() as the latest request. On an empty vector that is undefined, so wait for
  // a first list request before using it.
  std::vector<RecordedRequest> vendorGets() const { return gets("/api/v1/vendors"); }
  // Searches the whole window, sheets included, and skips hidden buttons. Null when there is no
  // match, which the tests use as the sign that a sheet has closed.
  QPushButton* button(const QString& text) const {
    for (QPushButton* b : root->findChildren<QPushButton*>()) {
      if (b->isVisible() && b->text() == text) return b;
    }
    return nullptr;
  }
  // Sends one key at a time, so the field reports each character as it would for a user; setText
  // would deliver the whole text in one change. Text already in the field stays.
  void type(QLineEdit* edit, const QString& text) {
    edit->setFocus();
    QTest::keyClicks(edit, text);
  }
  // Drags the row from its end towards its start by more than the swipe's threshold.
  void swipe(int row) {
    // The row must lie inside the viewport: visualRect gives the place where the mouse events are
    // aimed.
    QListView* view = screen()->listView();
    const QRect r = view->visualRect(screen()->listModel()->index(row));
    const QPoint from(r.right() - 20, r.center().y());
    QTest::mousePress(view->viewport(), Qt::LeftButton, {}, from);
    // Moves in 20 px steps so the view sees a drag and not a jump. For a row 480 px wide the limit
    // is 480 / 2 + 40 = 280, which makes 14 moves, and the release below comes at the same 280 px
    // from the press.
    for (int dx = 20; dx <= r.width() / 2 + 40; dx += 20) {
      // Built by hand so that the event says the left button is held: in a move event the held
      // buttons go in buttons(), while button() is NoButton.
      QMouseEvent move(QEvent::MouseMove, QPointF(from.x() - dx, from.y()),
                       view->viewport()->mapToGlobal(QPointF(from.x() - dx, from.y())), Qt::NoButton, Qt::LeftButton,
                       Qt::NoModifier);
      QApplication::sendEvent(view->viewport(), &move);
    }
    QTest::mouseRelease(view->viewport(), Qt::LeftButton, {}, QPoint(from.x() - r.width() / 2 - 40, from.y()));
  }
  // Takes its parameters by value so that they live in the coroutine's frame; the caller returns
  // while the page is still open, and references to its locals would dangle. The shared slot is
  // filled only once the page has finished.
  static QCoro::Task<> keep(QCoro::Task<std::any> page, std::shared_ptr<std::optional<std::any>> out) {
    *out = co_await std::move(page);
  }
  // Two levels of empty have to be told apart. The outer optional is empty while the pushed page
  // is open; once it has closed, the inner any is empty if the page handed nothing back.
  std::shared_ptr<std::optional<std::any>> pushForResult(const QString& location, std::any extra = {}) {
    auto result = std::make_shared<std::optional<std::any>>();
    runDetached(keep(router->push(location, std::move(extra)), result), "test.push");
    return result;
  }
};

// Checks the pure list functions without a screen or back end: filter, order, the figures on the
// chips and the avatar letter.
TEST(VendorDirectoryTest, FiltersSortsAndCountsByTheOutstandingLine) {
  const auto v = [](const char* name, double balance) {
    VendorModel m;
    m.id = QString::fromLatin1(name);
    m.name = QString::fromLatin1(name);
    m.currentBalance = balance;
    return m;
  };
  // The balances sit on both sides of the dividing line: 0.001 still counts as settled and 0.0011
  // as outstanding, while a negative balance is settled. The names mix upper and lower case to
  // show that sorting ignores it.
  const QList<VendorModel> list{v("Bravo", -250), v("apex", 0.001), v("Charlie", 300), v("delta", 0.0011)};
  const auto names = [](const QList<VendorModel>& l) {
    QStringList out;
    for (const VendorModel& m : l) out << m.name;
    return out;
  };
  struct Case {
    BalanceFilter filter;
    SortOption sort;
    QStringList names;
  };
  // Newest keeps the order the list came in, as no date is compared. By name, apex comes before
  // Bravo; a plain character comparison would put the capitals first and give Bravo, Charlie,
  // apex, delta. The last case shows filter and sort working together.
  const QList<Case> cases{
      {BalanceFilter::all, SortOption::newest, {"Bravo", "apex", "Charlie", "delta"}},
      {BalanceFilter::outstanding, SortOption::newest, {"Charlie", "delta"}},
      {BalanceFilter::settled, SortOption::newest, {"Bravo", "apex"}},
      {BalanceFilter::all, SortOption::nameAsc, {"apex", "Bravo", "Charlie", "delta"}},
      {BalanceFilter::all, SortOption::nameDesc, {"delta", "Charlie", "Bravo", "apex"}},
      {BalanceFilter::all, SortOption::balanceDesc, {"Charlie", "delta", "apex", "Bravo"}},
      {BalanceFilter::settled, SortOption::balanceAsc, {"Bravo", "apex"}},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(names(VendorDirectory::shown(list, c.filter, c.sort)), c.names) << int(c.filter) << " " << int(c.sort);
  }
  // Names equal but for their case keep the order they came in, either way.
  const QList<VendorModel> twins{v("Zeta", 0), v("APEX", 0), v("apex", 0)};
  EXPECT_EQ(names(VendorDirectory::shown(twins, BalanceFilter::all, SortOption::nameAsc)),
            QStringList({"APEX", "apex", "Zeta"}));
  // Descending is a stable sort of its own and not the ascending list reversed, which would give
  // Zeta, apex, APEX.
  EXPECT_EQ(names(VendorDirectory::shown(twins, BalanceFilter::all, SortOption::nameDesc)),
            QStringList({"Zeta", "APEX", "apex"}));

  // The totals are chosen to disagree with the four suppliers in the list, so each figure below
  // reveals whether it came from the server or was counted.
  VendorState state;
  state.vendors = list;
  state.totalVendorsCount = 45;
  state.outstandingVendorsCount = 9;
  state.settledVendorsCount = 36;
  state.totalPayable = 12500;
  state.status = VendorStatus::loaded;
  const VendorDirectory::Figures server = VendorDirectory::figuresOf(state);
  EXPECT_EQ(server.all, 45);
  EXPECT_EQ(server.settled, 36);
  // Any change made in memory leaves the server's totals behind, so under success the figures are
  // counted from the list: four suppliers, two above the line and two not.
  state.status = VendorStatus::success;
  const VendorDirectory::Figures held = VendorDirectory::figuresOf(state);
  EXPECT_EQ(held.all, 4);
  EXPECT_EQ(held.outstanding, 2);
  EXPECT_EQ(held.settled, 2);
  // Only outstanding balances are added: 300 + 0.0011. The -250 does not lower the sum, and the
  // 0.001 of the settled supplier is left out.
  EXPECT_DOUBLE_EQ(held.payable, 300.0011);
  // The second argument is the letter used when the name is empty; otherwise the name's first
  // letter is shown in upper case.
  EXPECT_EQ(VendorDirectory::initialOf(QString(), QLatin1Char('S')), "S");
  EXPECT_EQ(VendorDirectory::initialOf(QStringLiteral("apex"), QLatin1Char('S')), "A");
}

// Covers the first request, the chips, the row numbers and paging in the wide form, then opens the
// directory again at widths on both sides of 600 px.
TEST_F(VendorsScreenTest, OpensOnPageOneWithTheServerTotalsInEveryForm) {
  start();
  ASSERT_TRUE(listed());
  EXPECT_EQ(vendorGets().back().query, "page=1&limit=20");
  // A search another screen (the picker) left in the shared list does not
  // carry over to the next opening.
  {
    // Waiting for this search to finish makes it the latest request on record, so the check below
    // can pass only if the new screen sends its own request without the search.
    QCoro::waitFor(container->read(vendorProvider).fetchVendors(QStringLiteral("tech")));
    // A second screen on the same container and router, destroyed at the end of the block. It
    // shares the vendorProvider with the routed screen, so listed() sees its fetch complete as
    // well.
    VendorsScreen again(*container, *router);
    again.resize(1200, 800);
    again.show();
    ASSERT_TRUE(testui::waitUntil([&] { return vendorGets().back().query == "page=1&limit=20"; }));
    ASSERT_TRUE(listed());
  }
  // The server's totals for all 45 suppliers, 16 + 29, although only 20 of them are loaded at this
  // point.
  EXPECT_EQ(chipTexts(), QStringList({"All (45)", "With Outstanding (16)", "Fully Settled (29)"}));
  EXPECT_TRUE(screen()->payableBadge()->isVisible());
  EXPECT_TRUE(screen()->payableBadge()->text().startsWith(QLatin1String("Total Payable: Rs.")));
  // Numbers count down: the first of 20 rows is 20 and the last is 1, that is, the row count less
  // the index.
  EXPECT_EQ(screen()->listModel()->index(0).data(VendorListModel::RowNumberRole).toInt(), 20);
  EXPECT_EQ(screen()->listModel()->index(19).data(VendorListModel::RowNumberRole).toInt(), 1);
  EXPECT_TRUE(screen()->isWide());
  EXPECT_TRUE(screen()->tableHeader()->isVisible());
  EXPECT_EQ(VendorTableHeader::headings(),
            QStringList({"No.", "Supplier Name", "Contact Person", "Contact Info", "Address", "Outstanding"}));
  EXPECT_EQ(screen()->currencySymbol(), "Rs.");
  ASSERT_NE(screen()->newSupplierButton(), nullptr);
  shot(QStringLiteral("vendors_directory_wide_light"));

  QScrollBar* bar = screen()->listView()->verticalScrollBar();
  // Reaching the end of the scroll range is what asks for the next page; its 20 suppliers are
  // added to the first 20.
  bar->setValue(bar->maximum());
  ASSERT_TRUE(testui::waitUntil([&] { return screen()->listModel()->vendorCount() == 40; }));
  EXPECT_EQ(vendorGets().back().query, "page=2&limit=20");

  for (const auto& [size, dark, name] : {std::tuple{QSize(1440, 900), true, "vendors_directory_wide_dark"},
                                         std::tuple{QSize(1366, 768), false, "vendors_directory_1366_light"},
                                         std::tuple{QSize(500, 900), false, "vendors_directory_cards_light"},
                                         std::tuple{QSize(375, 812), false, "vendors_directory_narrow_light"},
                                         std::tuple{QSize(375, 812), true, "vendors_directory_narrow_dark"}}) {
    SCOPED_TRACE(name);
    start(QStringLiteral("/vendors"), size.width(), size.height(), dark);
    ASSERT_TRUE(listed());
    // The table with its heading is used from 600 px up; at 500 and 375 px the cards take its
    // place and the heading is hidden.
    EXPECT_EQ(screen()->isWide(), size.width() >= 600);
    EXPECT_EQ(screen()->tableHeader()->isVisible(), size.width() >= 600);
    shot(QString::fromLatin1(name));
  }
}

// Runs each body in both themes. The route is scripted anew before each step, because the reply is
// chosen when the request arrives.
TEST_F(VendorsScreenTest, LoadingErrorAndBothEmptyPages) {
  for (bool dark : {false, true}) {
    const QString theme = dark ? QStringLiteral("dark") : QStringLiteral("light");
    // The gate holds the reply back, so the loading body stays up long enough to be checked. A new
    // one is made for each theme, as the first has been opened by then.
    auto gate = ReplyGate::make();
    backend.on("GET", "/api/v1/vendors", [gate](const RecordedRequest&) {
      ScriptedResponse r = ScriptedResponse::message(500, QStringLiteral("Vendor list unavailable"));
      r.gate = gate;
      return r;
    });
    start(QStringLiteral("/vendors"), 1366, 768, dark);
    ASSERT_TRUE(showing(QStringLiteral("loading")));
    // Once the request is held, the 500 reply can't arrive before open() is called, so the
    // screenshot is sure to show the loading state.
    ASSERT_TRUE(testui::waitUntil([&] { return gate->held() == 1; }));
    shot(QStringLiteral("vendors_loading_") + theme);
    gate->open();
    ASSERT_TRUE(showing(QStringLiteral("error")));
    EXPECT_EQ(screen()->errorText(), "Vendor list unavailable");
    shot(QStringLiteral("vendors_error_") + theme);

    // The answer is replaced before Retry is clicked, so the new request finds the empty list. The
    // back end may wrap the list in "docs", as here, or send a bare array, as further down.
    serve(QJsonObject{{"docs", QJsonArray{}}});
    ASSERT_NE(screen()->retryButton(), nullptr);
    QTest::mouseClick(screen()->retryButton(), Qt::LeftButton);
    ASSERT_TRUE(showing(QStringLiteral("empty")));
    EXPECT_TRUE(waitForText(QStringLiteral("No Suppliers Yet")));
    shot(QStringLiteral("vendors_empty_") + theme);

    // Nothing owed among the loaded suppliers: "With Outstanding" finds none.
    serve(QJsonArray{supplier("a", "apex", 0.001), supplier("b", "Bravo", -250)});
    start(QStringLiteral("/vendors"), 375, 812, dark);
    ASSERT_TRUE(listed());
    // Neither supplier counts as owing, 0.001 being on the line and -250 below it, so there is no
    // payable sum to show.
    EXPECT_FALSE(screen()->payableBadge()->isVisible());
    // A bare list carries no totals: the chips read the server's zeros while loaded.
    EXPECT_EQ(chipTexts(), QStringList({"All (0)", "With Outstanding (0)", "Fully Settled (0)"}));
    // The chip filters the suppliers already loaded. Both are settled, so the list body gives way
    // to "filtered" and its reset button, not to "empty".
    QTest::mouseClick(screen()->filterChip(BalanceFilter::outstanding), Qt::LeftButton);
    ASSERT_TRUE(showing(QStringLiteral("filtered")));
    EXPECT_TRUE(waitForText(QStringLiteral("No Suppliers Match the Selected Filter")));
    shot(QStringLiteral("vendors_filtered_empty_narrow_") + theme);
    QTest::mouseClick(screen()->resetFiltersButton(), Qt::LeftButton);
    ASSERT_TRUE(listed());
    EXPECT_EQ(shownNames(), QStringList({"apex", "Bravo"}));
    EXPECT_TRUE(screen()->filterChip(BalanceFilter::all)->isSelected());
  }
}

TEST_F(VendorsScreenTest, SortChipAndRowNumbersFollowTheShownList) {
  // One supplier has no name and one a negative balance, to fix where the sort and the settled
  // filter put them. The order given here is the one that "Newest First" keeps.
  serve(QJsonArray{supplier("b", "Bravo", 40), supplier("a", "apex", 900), supplier("c", "", 0),
                   supplier("d", "Delta", 5), supplier("e", "Echo"), supplier("f", "Foxtrot"),
                   supplier("g", "Golf", -3)});
  start();
  ASSERT_TRUE(listed());
  const auto numbers = [&] {
    QList<int> out;
    for (int i = 0; i < screen()->listModel()->rowCount(); ++i) {
      out << screen()->listModel()->index(i).data(VendorListModel::RowNumberRole).toInt();
    }
    return out;
  };
  EXPECT_EQ(numbers(), QList<int>({7, 6, 5, 4, 3, 2, 1}));
  QTest::mouseClick(screen()->sortChip(), Qt::LeftButton);
  // The menu is waited for instead of read at once, as the chip may not have one until the click
  // has been handled.
  ASSERT_TRUE(testui::waitUntil([&] { return screen()->sortChip()->menu() != nullptr; }));
  QStringList entries;
  QAction* highest = nullptr;
  for (QAction* a : screen()->sortChip()->menu()->actions()) {
    entries << a->text();
    if (a->text() == QLatin1String("Highest Outstanding")) highest = a;
  }
  EXPECT_EQ(entries,
            QStringList({"Newest First", "Highest Outstanding", "Lowest Outstanding", "Name (A - Z)", "Name (Z - A)"}));
  ASSERT_NE(highest, nullptr);
  // Triggers the action itself, which spares the test from aiming a click at the popup. The chip's
  // text then shows that the choice was taken.
  highest->trigger();
  ASSERT_TRUE(
      testui::waitUntil([&] { return screen()->sortChip()->text() == QLatin1String("Sort: Highest Outstanding"); }));
  EXPECT_EQ(shownNames().first(), "apex");
  // The empty name sorts before all others, and apex comes before Bravo whatever the case.
  screen()->setSort(SortOption::nameAsc);
  EXPECT_EQ(shownNames(), QStringList({"", "apex", "Bravo", "Delta", "Echo", "Foxtrot", "Golf"}));
  // The filter keeps the chosen sort. Bravo (40), apex (900) and Delta (5) drop out; the three
  // zeros and the -3 stay, and the numbers now count down from 4.
  QTest::mouseClick(screen()->filterChip(BalanceFilter::settled), Qt::LeftButton);
  EXPECT_EQ(shownNames(), QStringList({"", "Echo", "Foxtrot", "Golf"}));
  EXPECT_EQ(numbers(), QList<int>({4, 3, 2, 1}));
  shot(QStringLiteral("vendors_sorted_settled_wide_light"));
}

TEST_F(VendorsScreenTest, WithoutABusinessProfileAmountsShowRupees) {
  // Both ways of fetching the business are answered with 404, so the provider ends up without one
  // and the symbol can only be the fallback.
  for (const char* path : {"/api/v1/business/profile/me", "/api/v1/business/:id"}) {
    backend.on("GET", path,
               [](const RecordedRequest&) { return ScriptedResponse::message(404, QStringLiteral("No business")); });
  }
  start();
  ASSERT_TRUE(listed());
  EXPECT_FALSE(container->read(businessProvider).state().business.has_value());
  EXPECT_EQ(screen()->currencySymbol(), "Rs.");
  EXPECT_TRUE(screen()->payableBadge()->text().startsWith(QLatin1String("Total Payable: Rs.")));
  // Rows are painted by the delegate with the symbol in its own style, so that has to be checked
  // apart from the screen's.
  EXPECT_EQ(screen()->rowDelegate()->style().symbol, "Rs.");
}

// The count taken before typing is what proves that two characters send nothing.
TEST_F(VendorsScreenTest, SearchesFromThreeCharactersAndAtOnceWhenCleared) {
  start();
  ASSERT_TRUE(listed());
  const size_t before = vendorGets().size();
  QLineEdit* edit = screen()->searchBar()->lineEdit();
  type(edit, QStringLiteral("te"));
  // There is no event to wait for when nothing should happen, so the loop runs for 600 ms to give
  // a delayed search time to go out.
  testui::runFor(600);
  EXPECT_EQ(vendorGets().size(), before);
  // Adds to the "te" already typed. The wait looks at the latest query only, so an earlier search
  // for "tec" would do no harm.
  QTest::keyClicks(edit, QStringLiteral("ch"));
  ASSERT_TRUE(testui::waitUntil([&] { return vendorGets().back().query == "page=1&limit=20&search=tech"; }));
  ASSERT_TRUE(listed());
  EXPECT_EQ(shownNames(), QStringList({"TechFix Labs"}));
  edit->clear();
  // The limit of 300 ms is part of the check: an emptied field has to ask for the full list
  // promptly.
  ASSERT_TRUE(testui::waitUntil([&] { return vendorGets().back().query == "page=1&limit=20"; }, 300));
}

// Follows one swipe that is cancelled, one that is confirmed and one that the back end refuses.
TEST_F(VendorsScreenTest, ASwipedCardAsksAndRemovesTheSupplier) {
  start(QStringLiteral("/vendors"), 500, 900);
  ASSERT_TRUE(listed());
  // The DELETE paths below name this id, so the test stops here if another supplier heads the
  // list.
  ASSERT_EQ(screen()->listModel()->vendorAt(0).id, "vend-demo-1");
  swipe(0);
  ASSERT_TRUE(testui::waitUntil([&] { return button(QStringLiteral("Yes, Remove")) != nullptr; }));
  auto* message = host->topContent()->findChild<QLabel*>(QStringLiteral("removeMessage"));
  ASSERT_NE(message, nullptr);
  EXPECT_EQ(message->text(), "Remove \"Demo Supplies\" from your supplier list?");
  // The sheet lies over the directory and is no page of its own, so the location stays the same.
  EXPECT_EQ(router->location(), "/vendors");
  shot(QStringLiteral("vendors_remove_sheet_light"));
  // Escape closes the sheet without removing.
  QTest::keyClick(button(QStringLiteral("Cancel")), Qt::Key_Escape);
  ASSERT_TRUE(testui::waitUntil([&] { return button(QStringLiteral("Yes, Remove")) == nullptr; }));
  EXPECT_EQ(backend.count("DELETE", "/api/v1/vendors/vend-demo-1"), 0);

  swipe(0);
  ASSERT_TRUE(testui::waitUntil([&] { return button(QStringLiteral("Yes, Remove")) != nullptr; }));
  QTest::mouseClick(button(QStringLiteral("Yes, Remove")), Qt::LeftButton);
  ASSERT_TRUE(testui::waitUntil([&] { return backend.count("DELETE", "/api/v1/vendors/vend-demo-1") == 1; }));
  // The DELETE is counted when the request arrives, before its reply has changed the list, hence a
  // second wait. Afterwards the chip counts what is in memory, the 20 loaded less one, and not the
  // server's 45 less one.
  ASSERT_TRUE(testui::waitUntil([&] { return screen()->listModel()->vendorAt(0).id != "vend-demo-1"; }));
  // Counted from the list in memory after the change.
  EXPECT_EQ(chipTexts().first(), "All (19)");

  // A failed removal shows its text in the list area.
  backend.on("DELETE", "/api/v1/vendors/:id", [](const RecordedRequest&) {
    // The :id pattern matches any supplier, so the refusal holds for whichever one has moved up to
    // the first row.
    return ScriptedResponse::message(409, QStringLiteral("Supplier has GRNs"));
  });
  swipe(0);
  ASSERT_TRUE(testui::waitUntil([&] { return button(QStringLiteral("Yes, Remove")) != nullptr; }));
  QTest::mouseClick(button(QStringLiteral("Yes, Remove")), Qt::LeftButton);
  ASSERT_TRUE(showing(QStringLiteral("error")));
  EXPECT_EQ(screen()->errorText(), "Supplier has GRNs");
  // ... and the form opened next shows no error box.
  push(QStringLiteral("/vendors/create"));
  ASSERT_TRUE(testui::waitUntil([&] { return form() != nullptr; }));
  EXPECT_FALSE(form()->errorBox()->isVisible());
}

// Denies single rights one after the other. Keys left out of the map do not block anything here:
// the list still opens in the first part.
TEST_F(VendorsScreenTest, PermissionsGateTheSwipeTheButtonAndThePage) {
  session = owner(QJsonObject{{"delete", false}, {"vendors_create", false}});
  start(QStringLiteral("/vendors"), 500, 900);
  ASSERT_TRUE(listed());
  // Without the right to create, the button is not built at all, so tests and callers get null and
  // not a hidden widget.
  EXPECT_EQ(screen()->newSupplierButton(), nullptr);
  swipe(0);
  // Gives a sheet time to appear, since its absence right after the swipe would prove nothing.
  testui::runFor(300);
  EXPECT_EQ(button(QStringLiteral("Yes, Remove")), nullptr);

  session = owner(QJsonObject{{"vendors_view", false}});
  start(QStringLiteral("/business-setup"));
  // Built directly while the router is on another page, so what is checked is the screen's own
  // guard and not what the router does with the location.
  VendorsScreen denied(*container, *router);
  denied.resize(800, 600);
  denied.show();
  settle();
  EXPECT_EQ(denied.shownBody(), "denied");
  bool found = false;
  for (QLabel* l : denied.findChildren<QLabel*>()) {
    found = found || l->text() == QLatin1String("You do not have permission to view suppliers directory.");
  }
  EXPECT_TRUE(found);
  // The denied body replaces the whole page, and the search bar is never made.
  EXPECT_EQ(denied.searchBar(), nullptr);
  testui::saveScreenshot(&denied, QStringLiteral("vendors_denied"));
}

// Takes the form through a blank name, a name already in use, a held save and its result, then a
// save by key that returns nothing.
TEST_F(VendorsScreenTest, TheFormChecksTrimsSavesAndReturnsTheCreatedSupplier) {
  start();
  ASSERT_TRUE(listed());
  // returnCreated asks the form to close with the saved supplier as the page's result; without it
  // the result is an empty any, as the second push below shows.
  auto result = pushForResult(QStringLiteral("/vendors/create"), QVariantMap{{"returnCreated", true}});
  ASSERT_TRUE(testui::waitUntil([&] { return form() != nullptr; }));
  settle();
  shot(QStringLiteral("vendor_form_new_wide_light"));
  EXPECT_TRUE(form()->pairsContactAndPhone());
  // Spaces alone are trimmed to nothing, so the form reports the missing name itself and sends no
  // request.
  form()->nameField()->setText(QStringLiteral("   "));
  QTest::mouseClick(form()->saveButton(), Qt::LeftButton);
  EXPECT_TRUE(waitForText(QStringLiteral("Supplier name is required.")));
  EXPECT_EQ(backend.count("POST", "/api/v1/vendors"), 0);

  // A taken name: the back end's text in the box, the typing kept.
  form()->nameField()->setText(QStringLiteral("demo supplies"));
  QTest::mouseClick(form()->saveButton(), Qt::LeftButton);
  // The demo list has "Demo Supplies", so the back end's comparison ignores case. The button has
  // to be usable again afterwards, or the user could not correct the name and retry.
  ASSERT_TRUE(testui::waitUntil([&] { return form()->errorBoxText() == QLatin1String("Supplier already exists"); }));
  EXPECT_EQ(form()->nameField()->text(), "demo supplies");
  EXPECT_TRUE(form()->saveButton()->isEnabled());
  EXPECT_FALSE(form()->saveButton()->isLoading());
  shot(QStringLiteral("vendor_form_error_wide_light"));

  // Holds the save so that the busy layer and the button's spinner can be seen before the reply
  // closes the form.
  auto gate = ReplyGate::make();
  backend.on("POST", "/api/v1/vendors", [gate](const RecordedRequest& r) {
    // Echoes the posted fields with an id added, so the supplier handed back is made from what the
    // form sent.
    QJsonObject body = r.json().toObject();
    body["_id"] = QStringLiteral("vend-new-1");
    ScriptedResponse reply = ScriptedResponse::json(201, QJsonObject{{"data", body}});
    reply.gate = gate;
    return reply;
  });
  // Each field has spaces around its text, which must be gone in the request; the spaces inside
  // the phone number must stay.
  form()->nameField()->setText(QStringLiteral("  Ceylon Traders "));
  form()->contactField()->setText(QStringLiteral(" Kamal "));
  form()->phoneField()->setText(QStringLiteral(" 077 123 4567 "));
  form()->emailField()->setText(QStringLiteral(" kamal@ceylon.lk"));
  form()->addressField()->setText(QStringLiteral(" Colombo 3 "));
  QTest::mouseClick(form()->saveButton(), Qt::LeftButton);
  ASSERT_TRUE(testui::waitUntil([&] { return form()->busyLayer()->isVisible(); }));
  EXPECT_TRUE(form()->saveButton()->isLoading());
  shot(QStringLiteral("vendor_form_busy_wide_light"));
  gate->open();
  ASSERT_TRUE(testui::waitUntil([&] { return result->has_value(); }));
  // Compared as raw text, so the order of the keys counts too. It is the form's own order, not the
  // alphabetical one in which a QJsonObject would be written.
  EXPECT_EQ(backend.requestsTo("POST", "/api/v1/vendors").back().body,
            R"({"name":"Ceylon Traders","contactPerson":"Kamal","email":"kamal@ceylon.lk","phone":"077 123 4567",)"
            R"("address":"Colombo 3"})");
  // The pointer form of any_cast gives null for another type instead of throwing, so a wrong
  // result fails the next line cleanly.
  const auto* created = std::any_cast<VendorModel>(&result->value());
  ASSERT_NE(created, nullptr);
  EXPECT_EQ(created->id, "vend-new-1");
  ASSERT_NE(AppToast::current(), nullptr);
  EXPECT_EQ(AppToast::current()->message(), "Supplier added.");
  // The directory shows page 1 again, without a search.
  ASSERT_TRUE(testui::waitUntil([&] { return vendorGets().back().query == "page=1&limit=20"; }));

  // From the directory: no result.
  installVendorRoutes(backend, demo);
  result = pushForResult(QStringLiteral("/vendors/create"));
  ASSERT_TRUE(testui::waitUntil([&] { return form() != nullptr; }));
  form()->nameField()->setText(QStringLiteral("Matara Metals"));
  // Return in the name field saves just as the button does.
  QTest::keyClick(form()->nameField()->lineEdit(), Qt::Key_Return);
  ASSERT_TRUE(testui::waitUntil([&] { return result->has_value(); }));
  // The outer optional is set because the page has closed; the any inside is empty because no
  // supplier was asked for.
  EXPECT_FALSE(result->value().has_value());
  // Fields left empty are dropped from the body of a new supplier. An update treats them
  // differently and sends them as empty strings.
  EXPECT_EQ(backend.requestsTo("POST", "/api/v1/vendors").back().body, R"({"name":"Matara Metals"})");

  for (const auto& [size, dark, name] : {std::tuple{QSize(375, 812), false, "vendor_form_new_narrow_light"},
                                         std::tuple{QSize(375, 812), true, "vendor_form_new_narrow_dark"},
                                         std::tuple{QSize(1366, 768), true, "vendor_form_new_wide_dark"}}) {
    start(QStringLiteral("/vendors/create"), size.width(), size.height(), dark);
    ASSERT_TRUE(testui::waitUntil([&] { return form() != nullptr; }));
    // Contact and phone share a line from 600 px up, the same width at which the directory turns
    // into a table.
    EXPECT_EQ(form()->pairsContactAndPhone(), size.width() >= 600);
    shot(QString::fromLatin1(name));
  }
}

// A save made before the load is done would overwrite the supplier with blank fields, so the test
// tries to save while loading and again after a failed load.
TEST_F(VendorsScreenTest, AnEditOpenedByIdLoadsTheSupplierBeforeAnythingCanBeSaved) {
  auto gate = ReplyGate::make();
  // One handler serves both halves of the test: the id "gone" gets a 404, any other id a full
  // supplier. The gate stays open once opened, so the later requests are answered without delay.
  backend.on("GET", "/api/v1/vendors/:id/detail", [gate](const RecordedRequest& r) {
    const QString id = QString::fromStdString(r.pathParams.at("id"));
    ScriptedResponse reply =
        id == QLatin1String("gone")
            ? ScriptedResponse::message(404, QStringLiteral("Vendor not found"))
            : ScriptedResponse::data(QJsonObject{{"vendor", QJsonObject{{"_id", id},
                                                                        {"name", "Lanka Wholesale Traders"},
                                                                        {"contactPerson", "Saman"},
                                                                        {"phone", "0112 456 789"},
                                                                        {"email", "saman@lwt.lk"},
                                                                        {"address", "Colombo 10"}}}});
    reply.gate = gate;
    return reply;
  });
  start(QStringLiteral("/vendors/edit/trash-vend-1"), 1366, 768);
  ASSERT_TRUE(testui::waitUntil([&] { return form() && form()->shownBody() == QLatin1String("loading"); }));
  // Tries both ways in, the button and submitForm() called directly, as the second does not depend
  // on the button being enabled.
  QTest::mouseClick(form()->saveButton(), Qt::LeftButton);
  form()->submitForm();
  shot(QStringLiteral("vendor_form_loading_wide_light"));
  gate->open();
  ASSERT_TRUE(testui::waitUntil([&] { return form()->shownBody() == QLatin1String("form"); }));
  EXPECT_EQ(form()->addressField()->text(), "Colombo 10");
  EXPECT_EQ(form()->phoneField()->text(), "0112 456 789");
  // Checked after the load has finished, so a save merely put off until then would be caught as
  // well.
  EXPECT_EQ(backend.requestsTo("PUT", "/api/v1/vendors/trash-vend-1").size(), 0u);
  EXPECT_EQ(form()->saveButton()->text(), "Update Supplier");

  start(QStringLiteral("/vendors/edit/gone"), 1366, 768);
  ASSERT_TRUE(testui::waitUntil([&] { return form() && form()->shownBody() == QLatin1String("error"); }));
  EXPECT_TRUE(waitForText(QStringLiteral("Vendor not found")));
  ASSERT_NE(form()->retryButton(), nullptr);
  // The form is not filled in after a failed load either, so this call must send nothing; the
  // count of PUT requests at the end confirms it.
  form()->submitForm();
  shot(QStringLiteral("vendor_form_load_error_wide_light"));
  QTest::mouseClick(form()->retryButton(), Qt::LeftButton);
  // Two requests in all: the first load and the one from Retry.
  ASSERT_TRUE(testui::waitUntil([&] { return gets("/api/v1/vendors/gone/detail").size() == 2; }));
  EXPECT_EQ(backend.count("PUT", "/api/v1/vendors/gone"), 0);
}

// By keys and on the accessibility tree: the list opens a supplier with Return,
// Delete on a card asks the removal, the sheets are dialogs with named buttons
// and close with Escape, the form's fields are named and Tab walks them.
TEST_F(VendorsScreenTest, KeysAndTheAccessibilityTreeReachEveryControl) {
  start(QStringLiteral("/vendors"), 500, 900);
  ASSERT_TRUE(listed());
  using testui::findNode;
  {
    // The tree is a snapshot, so each block below takes a new one after the window has changed.
    const QList<testui::AccessibleNode> tree = testui::accessibleTree(root.get());
    EXPECT_NE(findNode(tree, QAccessible::EditableText, QStringLiteral("Search suppliers")), nullptr);
    EXPECT_NE(findNode(tree, QAccessible::Button, QStringLiteral("New Supplier")), nullptr);
  }
  QListView* view = screen()->listView();
  view->setFocus();
  // Delete and Return act on the current row, so one has to be set first; keyboard focus alone
  // doesn't choose a supplier.
  view->setCurrentIndex(screen()->listModel()->index(0));
  QTest::keyClick(view, Qt::Key_Delete);
  ASSERT_TRUE(testui::waitUntil([&] { return button(QStringLiteral("Yes, Remove")) != nullptr; }));
  {
    const QList<testui::AccessibleNode> tree = testui::accessibleTree(root.get());
    const testui::AccessibleNode* dialog = findNode(tree, QAccessible::Dialog, QStringLiteral("Remove Supplier"));
    ASSERT_NE(dialog, nullptr);
    for (const char* name : {"Cancel", "Yes, Remove"}) {
      const testui::AccessibleNode* node = findNode(tree, QAccessible::Button, QString::fromUtf8(name));
      ASSERT_NE(node, nullptr) << name;
      // A greater depth than the dialog's is the sign that the buttons are nested below it in the
      // tree and not beside it.
      EXPECT_GT(node->depth, dialog->depth);
    }
  }
  QTest::keyClick(button(QStringLiteral("Cancel")), Qt::Key_Tab);
  // Tab has to move on within the sheet. The Escape that follows is sent from this second button,
  // which shows that it works from there too and not just from Cancel.
  EXPECT_EQ(QApplication::focusWidget(), button(QStringLiteral("Yes, Remove")));
  QTest::keyClick(QApplication::focusWidget(), Qt::Key_Escape);
  ASSERT_TRUE(testui::waitUntil([&] { return button(QStringLiteral("Yes, Remove")) == nullptr; }));
  EXPECT_EQ(backend.count("DELETE", "/api/v1/vendors/vend-demo-1"), 0);

  view->setFocus();
  // The current row is still the first, as the removal was called off, so Return opens that same
  // supplier.
  QTest::keyClick(view, Qt::Key_Return);
  ASSERT_TRUE(testui::waitUntil([&] { return router->location() == QLatin1String("/vendors/vend-demo-1"); }));

  start(QStringLiteral("/vendors/create"), 1366, 768);
  ASSERT_TRUE(testui::waitUntil([&] { return form() != nullptr; }));
  {
    const QList<testui::AccessibleNode> tree = testui::accessibleTree(root.get());
    // The fields are looked up by their visible labels, the star and "(Optional)" included, since
    // those are the names a screen reader gives.
    for (const char* name : {"Supplier / Company Name *", "Contact Person (Optional)", "Phone Number (Optional)",
                             "Email Address (Optional)"}) {
      EXPECT_NE(findNode(tree, QAccessible::EditableText, QString::fromUtf8(name)), nullptr) << name;
    }
  }
  form()->nameField()->lineEdit()->setFocus();
  QTest::keyClick(form()->nameField()->lineEdit(), Qt::Key_Tab);
  EXPECT_EQ(QApplication::focusWidget(), form()->contactField()->lineEdit());
  QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
  EXPECT_EQ(QApplication::focusWidget(), form()->phoneField()->lineEdit());

  // Run detached because the task may finish only when the sheet closes, and waiting for it here
  // would keep the test from ever closing it.
  runDetached(SelectVendorBottomSheet::show(router->currentPage(), *container, {}), "test.picker");
  ASSERT_TRUE(testui::waitUntil([&] { return overlay<SelectVendorBottomSheet>() != nullptr; }));
  {
    const QList<testui::AccessibleNode> tree = testui::accessibleTree(root.get());
    EXPECT_NE(findNode(tree, QAccessible::Dialog, QStringLiteral("Select Vendor")), nullptr);
    EXPECT_NE(findNode(tree, QAccessible::Button, QStringLiteral("Close")), nullptr);
  }
  QTest::keyClick(overlay<SelectVendorBottomSheet>()->searchBar()->lineEdit(), Qt::Key_Escape);
  ASSERT_TRUE(testui::waitUntil([&] { return overlay<SelectVendorBottomSheet>() == nullptr; }));
}

// Adds the picker to the directory's fixture. The sheet can be opened over any page, which is why
// most of these tests start away from the directory.
class VendorPickerTest : public VendorsScreenTest {
 protected:
  SelectVendorBottomSheet* sheet() const { return overlay<SelectVendorBottomSheet>(); }
  // Returns void because ASSERT_TRUE needs that in a helper. It comes back once the sheet exists,
  // which may be before its list has loaded, so tests wait for the body or the tiles themselves.
  void openPicker(std::function<void(const VendorModel&)> onSelected = {}) {
    runDetached(SelectVendorBottomSheet::show(router->currentPage(), *container, std::move(onSelected)), "test.picker");
    ASSERT_TRUE(testui::waitUntil([&] { return sheet() != nullptr; }));
  }
};

TEST_F(VendorPickerTest, ShowsTheActiveSuppliersPagesOnAndHandsOverTheTappedOne) {
  backend.on("GET", "/api/v1/vendors", [](const RecordedRequest& r) {
    // Only page 1 has suppliers; the empty answer for any other page gives the paging an end.
    if (r.param("page") == "1") return ScriptedResponse::data(numberedSuppliers(20, "v", 4));
    return ScriptedResponse::data(QJsonArray{});
  });
  start(QStringLiteral("/business-setup"), 1366, 768);
  int picked = 0;
  QString pickedId;
  // The callback holds references to the test's locals, which outlive it because the test waits
  // for the sheet to close. Counting the calls shows that one tap hands over one supplier.
  openPicker([&](const VendorModel& v) {
    ++picked;
    pickedId = v.id;
  });
  ASSERT_TRUE(testui::waitUntil([&] { return sheet()->shownBody() == QLatin1String("content"); }));
  EXPECT_EQ(vendorGets().back().query, "page=1&limit=20");
  // Of the 20 suppliers sent, the five with an index divisible by 4 are inactive and get no tile.
  EXPECT_EQ(sheet()->tileCount(), 15);
  shot(QStringLiteral("vendor_picker_light"));
  QScrollBar* bar = sheet()->listView()->verticalScrollBar();
  bar->setValue(bar->maximum());
  ASSERT_TRUE(testui::waitUntil([&] { return vendorGets().back().query == "page=2&limit=20"; }));
  QListView* list = sheet()->listView();
  // The first tile is v1, since v0 is inactive. Tile positions are in the viewport's coordinates,
  // so the click goes to the viewport and not to the list itself.
  QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, list->visualRect(list->model()->index(0, 0)).center());
  ASSERT_TRUE(testui::waitUntil([&] { return sheet() == nullptr; }));
  EXPECT_EQ(picked, 1);
  EXPECT_EQ(pickedId, "v1");
}

TEST_F(VendorPickerTest, TheKeysPickATileFromTheSearchField) {
  backend.on("GET", "/api/v1/vendors", [](const RecordedRequest& r) {
    if (r.param("page") == "1") return ScriptedResponse::data(numberedSuppliers(4, "v"));
    return ScriptedResponse::data(QJsonArray{});
  });
  start(QStringLiteral("/business-setup"), 1366, 768);
  QString pickedId;
  openPicker([&](const VendorModel& v) { pickedId = v.id; });
  ASSERT_TRUE(testui::waitUntil([&] { return sheet()->shownBody() == QLatin1String("content"); }));
  QLineEdit* field = sheet()->searchBar()->lineEdit();
  field->setFocus();
  ASSERT_TRUE(testui::waitUntil([&] { return field->hasFocus(); }));
  // With nothing chosen the first Down lands on row 0; the next two reach row 2 and Up goes back
  // to row 1, which is v1.
  for (Qt::Key key : {Qt::Key_Down, Qt::Key_Down, Qt::Key_Down, Qt::Key_Up}) QTest::keyClick(field, key);
  // The arrows move the choice in the list while the focus stays in the search field, so the user
  // can go on typing.
  EXPECT_TRUE(field->hasFocus());
  QListView* list = sheet()->listView();
  EXPECT_EQ(list->currentIndex().row(), 1);
  // As the focus never enters the list, the selected state of the tile is what tells a screen
  // reader which supplier is chosen.
  QAccessibleInterface* tiles = QAccessible::queryAccessibleInterface(list);
  ASSERT_NE(tiles, nullptr);
  EXPECT_EQ(tiles->role(), QAccessible::List);
  ASSERT_NE(tiles->child(1), nullptr);
  EXPECT_TRUE(tiles->child(1)->state().selected);
  shot(QStringLiteral("vendor_picker_keys"));
  QTest::keyClick(field, Qt::Key_Return);
  ASSERT_TRUE(testui::waitUntil([&] { return sheet() == nullptr; }));
  EXPECT_EQ(pickedId, "v1");
}

TEST_F(VendorPickerTest, TilesAHeldSearchAndAFailingBackEnd) {
  start(QStringLiteral("/vendors"), 1366, 768, true);
  ASSERT_TRUE(listed());
  // Searches in the directory first: the list and its search are shared, and the picker should
  // open on them as they are.
  type(screen()->searchBar()->lineEdit(), QStringLiteral("sunil"));
  ASSERT_TRUE(testui::waitUntil([&] { return vendorGets().back().query == "page=1&limit=20&search=sunil"; }));
  ASSERT_TRUE(listed());
  const size_t before = vendorGets().size();
  openPicker();
  EXPECT_EQ(sheet()->searchBar()->text(), "sunil");
  ASSERT_EQ(sheet()->tileCount(), 2);
  EXPECT_EQ(sheet()->tileDetail(0), "Sunil \u2022 011 234 5678");
  testui::runFor(200);
  // The picker shows the held results without asking again, so the number of list requests is
  // still the one taken before it opened.
  EXPECT_EQ(vendorGets().size(), before);
  shot(QStringLiteral("vendor_picker_search_dark"));
  QTest::keyClick(sheet()->searchBar()->lineEdit(), Qt::Key_Escape);
  ASSERT_TRUE(testui::waitUntil([&] { return sheet() == nullptr; }));

  // One supplier with a phone but no contact, and one with neither and no name, to cover the parts
  // of a tile that can be absent.
  QJsonArray phoneOnly{QJsonObject{{"_id", "p"}, {"name", "Galle Fish Market"}, {"phone", "0912 233 445"}},
                       supplier("e", "")};
  serve(phoneOnly);
  start(QStringLiteral("/business-setup"), 375, 812);
  openPicker();
  ASSERT_TRUE(testui::waitUntil([&] { return sheet()->tileCount() == 2; }));
  // The bullet stands only between two parts: with a phone alone there is none, and with neither
  // part the line is empty. A supplier without a name gets the picker's fallback letter, V.
  EXPECT_EQ(sheet()->tileDetail(0), "0912 233 445");
  EXPECT_EQ(sheet()->tileInitial(1), "V");
  EXPECT_EQ(sheet()->tileDetail(1), "");
  shot(QStringLiteral("vendor_picker_narrow_light"));
  QTest::keyClick(sheet()->searchBar()->lineEdit(), Qt::Key_Escape);
  ASSERT_TRUE(testui::waitUntil([&] { return sheet() == nullptr; }));

  backend.on("GET", "/api/v1/vendors",
             [](const RecordedRequest&) { return ScriptedResponse::message(503, QStringLiteral("Server busy")); });
  start(QStringLiteral("/business-setup"), 1366, 768);
  openPicker();
  ASSERT_TRUE(testui::waitUntil([&] { return sheet()->shownBody() == QLatin1String("error"); }));
  // The sheet shows the back end's own message in place of the tiles.
  EXPECT_EQ(sheet()->errorText(), "Server busy");
  shot(QStringLiteral("vendor_picker_error_light"));
}

// One session through the demo back end without scripted replies, so each step has to work on what
// the step before left behind.
TEST_F(VendorsScreenTest, WalkThroughAddRemoveAndTheTrashBinsEdit) {
  start(QStringLiteral("/home"));
  push(QStringLiteral("/vendors"));
  ASSERT_TRUE(listed());
  EXPECT_EQ(vendorGets().size(), 1u);  // one page-1 request per opening
  EXPECT_EQ(chipTexts().first(), "All (45)");
  type(screen()->searchBar()->lineEdit(), QStringLiteral("tech"));
  ASSERT_TRUE(testui::waitUntil([&] { return shownNames() == QStringList({"TechFix Labs"}); }));
  screen()->searchBar()->lineEdit()->clear();
  // Clearing the search brings back a full first page of 20, which is waited for before the form
  // is opened.
  ASSERT_TRUE(testui::waitUntil([&] { return screen()->listModel()->vendorCount() == 20; }));

  QTest::mouseClick(screen()->newSupplierButton(), Qt::LeftButton);
  ASSERT_TRUE(testui::waitUntil([&] { return form() != nullptr; }));
  type(form()->nameField()->lineEdit(), QStringLiteral("Ceylon Traders"));
  type(form()->phoneField()->lineEdit(), QStringLiteral(" 077 123 4567 "));
  QTest::mouseClick(form()->saveButton(), Qt::LeftButton);
  // Waits for both conditions, so the form has closed and the directory is on show again before
  // the screen is used.
  ASSERT_TRUE(testui::waitUntil([&] { return screen() != nullptr && form() == nullptr; }));
  const QJsonObject posted =
      QJsonDocument::fromJson(QByteArray::fromStdString(backend.requestsTo("POST", "/api/v1/vendors").back().body))
          .object();
  EXPECT_EQ(posted.value("phone").toString(), "077 123 4567");
  EXPECT_EQ(AppToast::current() ? AppToast::current()->message() : QString(), "Supplier added.");
  ASSERT_TRUE(listed());
  // The status is loaded again, so this is the server's total after the save, 45 + 1. The new
  // supplier comes first, as the list is shown newest first.
  EXPECT_EQ(chipTexts().first(), "All (46)");
  EXPECT_EQ(screen()->listModel()->vendorAt(0).name, "Ceylon Traders");

  // Resizes the open window instead of starting again, which keeps the list and switches it to
  // cards. The swipe needs the cards in their final place, so the layout settles first.
  root->resize(500, 900);
  ASSERT_TRUE(testui::waitUntil([&] { return !screen()->isWide(); }));
  settle();
  swipe(0);
  ASSERT_TRUE(testui::waitUntil([&] { return button(QStringLiteral("Yes, Remove")) != nullptr; }));
  QTest::mouseClick(button(QStringLiteral("Yes, Remove")), Qt::LeftButton);
  // Searched by name over all loaded rows, so the check doesn't depend on which supplier moves up.
  ASSERT_TRUE(testui::waitUntil([&] { return shownNames().indexOf(QStringLiteral("Ceylon Traders")) < 0; }));

  push(QStringLiteral("/vendors/edit/trash-vend-1"));
  ASSERT_TRUE(testui::waitUntil([&] { return form() && form()->shownBody() == QLatin1String("form"); }));
  EXPECT_EQ(form()->addressField()->text(), "Colombo 10");
  // Saves without touching a field, so the request shows exactly what the form had loaded.
  QTest::mouseClick(form()->saveButton(), Qt::LeftButton);
  ASSERT_TRUE(testui::waitUntil([&] { return backend.count("PUT", "/api/v1/vendors/trash-vend-1") == 1; }));
  // An update carries all five fields: the missing email goes out as an empty string, where a new
  // supplier's body would leave it out.
  EXPECT_EQ(backend.requestsTo("PUT", "/api/v1/vendors/trash-vend-1").back().body,
            R"({"name":"Lanka Wholesale Traders","contactPerson":"Saman","email":"","phone":"0112 456 789",)"
            R"("address":"Colombo 10"})");
}

}  // namespace
