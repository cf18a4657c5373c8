// The customer directory as the router shows it, against the demo back end.

#include "features/customers/presentation/screens/customers_screen.h"

#include "features/customers/presentation/widgets/customer_list_model.h"
#include "features/pos/data/local/pos_hive_service.h"
#include "features/pos/presentation/providers/quick_add_customer_flow.h"

#include "core/providers/detached_task.h"
#include "core/widgets/app_icon_button.h"
#include "core/widgets/app_search_bar.h"
#include "customers_screen_fixture.h"
#include "support/manual_clock.h"
#include "support/reply_gate.h"
#include "support/task_result.h"

#include <QJsonArray>
#include <QLineEdit>
#include <QListView>
#include <QPushButton>
#include <QScrollBar>

#include <mutex>

namespace {

using namespace customerstest;

// Each record has just an id and a name, both prefix plus index, so rows from pages with different
// prefixes cannot be confused.
QJsonArray numbered(int count, const QString& prefix) {
  QJsonArray out;
  for (int i = 0; i < count; ++i) {
    out.append(QJsonObject{{"_id", prefix + QString::number(i)}, {"customerName", prefix + QString::number(i)}});
  }
  return out;
}

// Adds the waits and readings the directory tests share. The tests look at the screen's own model
// and body name, and reach the provider's state through the fixture's container.
class CustomersDirectoryTest : public CustomersScreenTest {
 protected:
  // Null until the router has put the screen up, which is why the waits test it before using it.
  CustomersScreen* screen() const { return page<CustomersScreen>(); }
  // Both conditions are needed. During a reload the body can still be "list" with the old rows
  // while the status is loading, so the body alone would report too early.
  bool listed() {
    return testui::waitUntil([&] {
      return screen() && screen()->shownBody() == QLatin1String("list") &&
             container->read(customerProvider).state().status == CustomerStatus::loaded;
    });
  }
  int rowNumber(int row) const {
    return screen()->listModel()->index(row).data(CustomerListModel::RowNumberRole).toInt();
  }
  // The text is sent as key presses, not set on the field, so it takes the path of real typing and
  // starts the pause before a search. Existing text stays unless it is selected first.
  void type(const QString& text) {
    QLineEdit* edit = screen()->searchBar()->lineEdit();
    edit->setFocus();
    QTest::keyClicks(edit, text);
  }
};

TEST(CustomerTextsTest, NamesCountsAndBalances) {
  CustomerModel c;
  // A name of blanks alone counts as no name.
  c.customerName = QStringLiteral("   ");
  EXPECT_EQ(CustomerTexts::displayName(c), "Unnamed Client");
  c.customerName = QStringLiteral("Ann");
  EXPECT_EQ(CustomerTexts::displayName(c), "Ann");
  EXPECT_EQ(CustomerTexts::invoiceCountText(0), "0 Invoices");
  EXPECT_EQ(CustomerTexts::invoiceCountText(1), "1 Invoice");
  EXPECT_EQ(CustomerTexts::invoiceCountText(12), "12 Invoices");
  EXPECT_EQ(CustomerTexts::money(12500, QStringLiteral("Rs.")), "Rs.12,500.00");
  // The sign follows the currency symbol.
  EXPECT_EQ(CustomerTexts::money(-3.5, QStringLiteral("$")), "$-3.50");
  // Only a balance above zero is owed: a credit of -20 is not a debt, while a single cent is.
  for (const auto& [balance, owes] : {std::pair{0.0, false}, std::pair{-20.0, false}, std::pair{0.01, true}}) {
    c.outstandingBalance = balance;
    EXPECT_EQ(CustomerTexts::owes(c), owes) << balance;
  }
}

TEST_F(CustomersDirectoryTest, ShowsTheSeededDirectoryNumberedFromTheTop) {
  start();
  // The loading body may pass too quickly to be seen, so a screen that already exists is accepted
  // as well.
  ASSERT_TRUE(testui::waitUntil([&] { return screen() && screen()->shownBody() == QLatin1String("loading"); }, 2000) ||
              screen());
  ASSERT_TRUE(listed());
  ASSERT_EQ(customerGets().front().query, "page=1&limit=500&search=");
  EXPECT_EQ(screen()->listModel()->rowCount(), 40);
  // Numbers count down from the total, count minus row index: 40 - 0 = 40 at the top and 40 - 39 =
  // 1 at the bottom.
  EXPECT_EQ(rowNumber(0), 40);
  EXPECT_EQ(rowNumber(39), 1);
  EXPECT_TRUE(screen()->isWide());
  EXPECT_EQ(screen()->tableHeader()->headings(),
            QStringList({"No.", "Client Name", "Contact Info", "Address / Notes", "Invoices", "Outstanding Balance"}));
  // The symbol may come later than the list, so it gets its own wait before the screenshot is
  // taken.
  ASSERT_TRUE(testui::waitUntil([&] { return screen()->currencySymbol() == QLatin1String("Rs."); }));
  EXPECT_NE(screen()->newClientButton(), nullptr);
  EXPECT_TRUE(waitForText(QStringLiteral("Customer Directory")));
  shot(QStringLiteral("customers_directory_wide_light"));

  // A row opens the customer's page by location, carrying the record.
  const QRect first = screen()->listView()->visualRect(screen()->listModel()->index(0));
  // The view takes clicks on its viewport, and visualRect gives its rectangle in that viewport's
  // coordinates.
  QTest::mouseClick(screen()->listView()->viewport(), Qt::LeftButton, {}, first.center());
  settle();
  EXPECT_EQ(router->location(), "/customers/cust-demo-1");
}

TEST_F(CustomersDirectoryTest, NarrowAndDarkFormsShowCards) {
  // A width of 500 gives the card form and 1440 the table. Each start opens the screen afresh, so
  // the list has to be awaited again every time.
  start(QStringLiteral("/customers"), 500, 900, true);
  ASSERT_TRUE(listed());
  EXPECT_FALSE(screen()->isWide());
  EXPECT_FALSE(screen()->tableHeader()->isVisible());
  shot(QStringLiteral("customers_directory_narrow_dark"));
  start(QStringLiteral("/customers"), 1440, 900, true);
  ASSERT_TRUE(listed());
  shot(QStringLiteral("customers_directory_wide_dark"));
  start(QStringLiteral("/customers"), 500, 900, false);
  ASSERT_TRUE(listed());
  shot(QStringLiteral("customers_directory_narrow_light"));
}

TEST_F(CustomersDirectoryTest, TheThirdCharacterSearchesAfterTheTypingPause) {
  const auto time = std::make_shared<ManualClock>();
  // The clock has to be in place before start, so that the screen's typing pause runs on it and
  // not on real time.
  clock = time;
  start();
  ASSERT_TRUE(listed());
  // Drops the request for the first page, so whatever is recorded from here on comes from typing.
  backend.clearRequests();
  type(QStringLiteral("ni"));
  // Two characters are too few: even 600 ms, longer than the pause, sends nothing.
  time->advance(std::chrono::milliseconds(600));
  EXPECT_TRUE(customerGets().empty());
  // The search goes 400 ms after the last key.
  type(QStringLiteral("m"));
  // Stops one millisecond short of 400, and the next step supplies it. A hand-driven clock can
  // test this edge exactly, without a race.
  time->advance(std::chrono::milliseconds(399));
  EXPECT_TRUE(customerGets().empty());
  time->advance(std::chrono::milliseconds(1));
  // The pause follows the manual clock, but the request and its reply take real time and must be
  // waited for.
  ASSERT_TRUE(testui::waitUntil([&] { return !customerGets().empty(); }));
  EXPECT_EQ(customerGets().front().param("search"), "nim");
  ASSERT_TRUE(testui::waitUntil([&] { return screen()->listModel()->customerCount() < 40; }));
  // Without this, an empty result would pass the loop below without checking a single name.
  ASSERT_GT(screen()->listModel()->customerCount(), 0);
  for (int i = 0; i < screen()->listModel()->customerCount(); ++i) {
    EXPECT_TRUE(screen()->listModel()->customerAt(i).customerName.startsWith(QStringLiteral("Nimal")));
  }

  // Selecting first makes the new text replace "nim"; otherwise the search would be for "nimzzz".
  screen()->searchBar()->lineEdit()->selectAll();
  type(QStringLiteral("zzz"));
  time->advance(std::chrono::milliseconds(400));

  ASSERT_TRUE(waitForText(QStringLiteral("No matching clients found")));
  EXPECT_TRUE(shownText(QStringLiteral("Try modifying your search keywords")));
  shot(QStringLiteral("customers_directory_no_match"));

  // Clearing the field reloads the whole first page at once.
  backend.clearRequests();
  QTest::mouseClick(screen()->searchBar()->clearButton(), Qt::LeftButton);
  // The manual clock is not advanced here, so the request can only have gone out without the
  // typing pause.
  ASSERT_TRUE(testui::waitUntil([&] { return !customerGets().empty(); }, 300));
  EXPECT_EQ(customerGets().front().param("search"), "");
  ASSERT_TRUE(testui::waitUntil([&] { return screen()->listModel()->customerCount() == 40; }));
}

TEST_F(CustomersDirectoryTest, ErrorShowsRetryAndAnEmptyDirectoryInvitesTheFirstClient) {
  // Scripted before start so that the very first load fails, in place of the demo customers the
  // fixture installs.
  backend.on("GET", "/api/v1/customers",
             [](const RecordedRequest&) { return ScriptedResponse::message(500, "Customer service unavailable"); });
  start();
  ASSERT_TRUE(testui::waitUntil([&] { return screen() && screen()->shownBody() == QLatin1String("error"); }));
  // The message a person reads, without the failure's type name in front.
  EXPECT_EQ(screen()->errorText(), QStringLiteral("Customer service unavailable"));
  shot(QStringLiteral("customers_directory_error"));

  // The same route now answers with an empty list, so the retry moves from the error to the empty
  // directory. Its wording differs from that of a search without matches.
  backend.on("GET", "/api/v1/customers", [](const RecordedRequest&) { return ScriptedResponse::data(QJsonArray{}); });
  QTest::mouseClick(screen()->retryButton(), Qt::LeftButton);
  ASSERT_TRUE(waitForText(QStringLiteral("No clients registered yet")));
  EXPECT_TRUE(shownText(QStringLiteral("Tap \"New Client\" button to add your first customer")));
  shot(QStringLiteral("customers_directory_empty"));
}

TEST_F(CustomersDirectoryTest, AnAppendedPageRenumbersFromTheCount) {
  backend.on("GET", "/api/v1/customers", [](const RecordedRequest& r) {
    // The first page is full at 500, so a second is expected; 20 rows then end the list.
    return ScriptedResponse::data(r.param("page") == "1" ? numbered(500, "a") : numbered(20, "b"));
  });
  start();
  ASSERT_TRUE(listed());
  EXPECT_EQ(rowNumber(0), 500);
  QScrollBar* bar = screen()->listView()->verticalScrollBar();
  // Reaching the end of the scroll range is what asks for the next page; no button is pressed.
  bar->setValue(bar->maximum());
  ASSERT_TRUE(testui::waitUntil([&] { return screen()->listModel()->customerCount() == 520; }));
  // The top row goes from 500 to 520 because numbers are worked out from the present count, not
  // stored with the customers.
  EXPECT_EQ(rowNumber(0), 520);
  EXPECT_EQ(rowNumber(519), 1);
  EXPECT_EQ(screen()->listModel()->rowCount(), 520);  // no paging row once the last page came
  EXPECT_EQ(customerGets().back().query, "page=2&limit=500&search=");

  backend.on("GET", "/api/v1/customers",
             [](const RecordedRequest&) { return ScriptedResponse::data(numbered(3, "c")); });
  screen()->searchBar()->lineEdit()->setFocus();
  // Reloads through the provider, not through the screen. The three new rows replace all 520, and
  // their numbers start again from 3.
  runDetached(container->read(customerProvider).fetchCustomers(), "test.reload");
  ASSERT_TRUE(testui::waitUntil([&] { return screen()->listModel()->customerCount() == 3; }));
  EXPECT_EQ(QList<int>({rowNumber(0), rowNumber(1), rowNumber(2)}), QList<int>({3, 2, 1}));
}

// A client added at the till (its quick add, with no call to the directory)
// joins the directory by itself: the list reads the clients again and keeps its
// rows on screen until the new page lands.
TEST_F(CustomersDirectoryTest, AClientAddedAtTheTillJoinsTheListKeepingItsRows) {
  // Shared between the test and the reply handlers, so access goes through the mutex. The handlers
  // hold it by shared pointer and keep it alive as long as they exist.
  struct Directory {
    std::mutex mutex;
    QJsonArray clients = numbered(3, "a");
    // Empty at first, so replies go out at once; when set, it holds back the list reply until
    // opened.
    std::shared_ptr<ReplyGate> gate;
  };
  auto d = std::make_shared<Directory>();
  backend.on("GET", "/api/v1/customers", [d](const RecordedRequest&) {
    std::lock_guard lock(d->mutex);
    ScriptedResponse reply = ScriptedResponse::data(d->clients);
    reply.gate = d->gate;
    return reply;
  });
  backend.on("POST", "/api/v1/customers", [d](const RecordedRequest& r) {
    std::lock_guard lock(d->mutex);
    QJsonObject created = r.json().toObject();
    created.insert("_id", "till-1");
    // Placed first, so the reread list has the new client on top, where the last check looks for
    // it.
    d->clients.prepend(created);
    return ScriptedResponse::data(created);
  });
  const std::shared_ptr<PosHiveService> hive = testscope::posStore(QStringLiteral("customers-till"));
  // Overrides must be set before start, as the till's flow reads its store from the container
  // built there.
  extraOverrides = {posHiveProvider.overrideWithValue(hive)};
  start();
  ASSERT_TRUE(listed());
  ASSERT_EQ(screen()->listModel()->customerCount(), 3);
  const size_t asked = customerGets().size();
  {
    std::lock_guard lock(d->mutex);
    // Set only after the first page has landed, so just the coming reread is held. The POST reply
    // takes no gate, so the save itself can finish.
    d->gate = ReplyGate::make();
  }
  QuickAddCustomerFlow till(*container, [] { return true; });
  const QuickAddOutcome added =
      tasktest::awaitTask(till.save(QStringLiteral("Till Client"), QStringLiteral("0771234567")), "a quick add");
  // Had the save not gone online, the back end's list would not hold the client and the reread
  // could not show it.
  ASSERT_EQ(added.kind, QuickAddOutcome::Kind::savedOnline);
  // The request is recorded while its reply is still held, which leaves time to look at the screen
  // in the middle of the reload.
  ASSERT_TRUE(testui::waitUntil([&] { return customerGets().size() == asked + 1; }));
  EXPECT_EQ(container->read(customerProvider).state().status, CustomerStatus::loading);
  // The status is loading, yet the body stays "list" with its three old rows and does not fall
  // back to the loading view.
  EXPECT_EQ(screen()->shownBody(), "list");
  EXPECT_EQ(screen()->listModel()->customerCount(), 3);
  d->gate->open();
  ASSERT_TRUE(testui::waitUntil([&] { return screen()->listModel()->customerCount() == 4; }));
  EXPECT_EQ(container->read(customerProvider).state().customers.first().customerName, "Till Client");
}

TEST_F(CustomersDirectoryTest, WithoutPermissionsTheDirectoryIsDeniedAndFiguresHidden) {
  // The session has to be set before start. Denying invoices_view takes away the Invoices column
  // but leaves the outstanding balance, and denying customers_create takes away the button.
  session = owner(QJsonObject{{"invoices_view", false}, {"customers_create", false}});
  start();
  ASSERT_TRUE(listed());
  EXPECT_EQ(screen()->tableHeader()->headings(),
            QStringList({"No.", "Client Name", "Contact Info", "Address / Notes", "Outstanding Balance"}));
  EXPECT_EQ(screen()->newClientButton(), nullptr);

  session = owner(QJsonObject{{"customers_view", false}});
  // The shell is opened at another location and the directory is built by hand, so what is tested
  // is the screen's own refusal, whatever the router does with the route.
  start(QStringLiteral("/business-setup"));
  CustomersScreen denied(*container, *router);
  denied.resize(800, 600);
  denied.show();
  settle();
  EXPECT_EQ(denied.shownBody(), "denied");
  bool found = false;
  for (QLabel* l : denied.findChildren<QLabel*>()) {
    found = found || l->text() == QLatin1String("You do not have permission to view customer directory.");
  }
  EXPECT_TRUE(found);
  // A denied screen does not build the search bar at all, so there is nothing to type into.
  EXPECT_EQ(denied.searchBar(), nullptr);
  testui::saveScreenshot(&denied, QStringLiteral("customers_directory_denied"));
}

}  // namespace
