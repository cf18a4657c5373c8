// The cheque register as the router shows it, against the demo back end's
// seeded register (24 cheques) or a scripted failure.

#include "features/cheques/presentation/providers/cheque_provider.h"
#include "features/cheques/presentation/screens/cheque_create_screen.h"
#include "features/cheques/presentation/screens/cheque_detail_screen.h"
#include "features/cheques/presentation/screens/cheques_screen.h"
#include "features/cheques/presentation/utils/cheque_actions.h"
#include "features/cheques/presentation/utils/cheque_register.h"
#include "features/cheques/presentation/widgets/cheque_list_model.h"
#include "features/cheques/presentation/widgets/cheque_status_dialog.h"
#include "features/invoices/domain/repositories/invoice_repository.h"
#include "features/invoices/presentation/screens/invoice_create_screen.h"
#include "features/invoices/presentation/screens/invoice_step2_screen.h"
#include "features/invoices/presentation/widgets/invoice_step2_screen/payment_info_card.h"
#include "features/pos/data/local/pos_hive_service.h"

#include "core/services/time_sync_service.h"
#include "core/utils/app_toast.h"
#include "core/widgets/app_button.h"
#include "core/widgets/app_filter_chip.h"
#include "core/widgets/app_floating_button.h"
#include "core/widgets/app_search_bar.h"
#include "core/widgets/custom_text_field.h"
#include "core/widgets/search_picker.h"
#include "core/widgets/toast_card.h"
#include "support/shell_screen_test.h"

#include <QComboBox>
#include <QLineEdit>
#include <QListView>
#include <QPushButton>

namespace {

// Drives the cheque register, detail page and create form through the router, with a demo back end
// answering the requests. This fixture installs the routes and signs a user in; ChequeDetailTest
// adds the status dialog to it, and ChequeFlowTest adds the form and the home page. Tests open a
// location, wait until the page reports a body, act on its widgets, then check the screen, the
// recorded requests and the demo data. Replies land later than the click that asked for them, so a
// check that depends on one sits inside a wait.
class ChequesScreenTest : public testscope::ShellScreenTest {
 protected:
  // The routes all work on the one demo object, so a change made through one request shows in
  // later replies. The session is set here, before a page is opened, and a test that needs another
  // user replaces it before its first open().
  ChequesScreenTest() {
    serveDemo();
    installCashAccountRoutes(backend, demo);
    installVendorRoutes(backend, demo);
    installCustomerRoutes(backend, demo);
    installInvoiceRoutes(backend, demo);
    installChequeRoutes(backend, demo);
    session = testscope::signedIn(testscope::demoUser());
  }

  ChequesScreen* screen() const { return page<ChequesScreen>(); }
  // Waits for both the body and the end of loading. The body alone could already match while a
  // request is still under way, and the rows read next would be the old ones. The null check
  // covers the time before the router has put the page up.
  bool showing(const QString& body) {
    return testui::waitUntil([&] {
      return screen() && screen()->shownBody() == body &&
             container->read(chequeProvider).state().status != ChequeHolderStatus::loading;
    });
  }
  // Gives an empty string when nothing was asked yet, so a wait can poll it before the first
  // request without calling back() on an empty vector.
  std::string lastListQuery() const {
    const auto lists = gets("/api/v1/cheques");
    return lists.empty() ? std::string() : lists.back().query;
  }
  // Keeps the order of the rows, so comparing the result with a list checks the sorting as well as
  // the contents.
  QStringList numbers() const {
    QStringList out;
    for (int i = 0; i < screen()->listModel()->rowCount(); ++i) out << screen()->listModel()->chequeAt(i).chequeNumber;
    return out;
  }
};

TEST(ChequeRegisterTest, FiltersSearchAndTimes) {
  const QDate day(2025, 3, 14);
  // The upcoming range ends seven days after the given day: 14 March plus 7 is 21 March.
  EXPECT_EQ(ChequeRegister::filtersFor("UPCOMING", day).dateTo, "2025-03-21");
  EXPECT_EQ(ChequeRegister::filtersFor("TODAY", day).dateFrom, "2025-03-14");
  EXPECT_EQ(ChequeRegister::filtersFor("PENDING", day).dateFrom, "");
  EXPECT_EQ(ChequeRegister::filtersFor("ALL", day).status, "");
  ChequeModel c;
  c.chequeNumber = "100452";
  c.branchName = "Colombo Fort";
  // The spaces around the search text are dropped and case is ignored, so " fort " finds "Colombo
  // Fort" through the branch name.
  EXPECT_EQ(ChequeRegister::matching({c}, " fort ").size(), 1);
  EXPECT_TRUE(ChequeRegister::matching({c}, "kandy").isEmpty());
  // An instant in Sri Lanka time; a time sent without a zone as written.
  EXPECT_EQ(ChequeRegister::dayText(QDateTime(QDate(2025, 3, 4), QTime(18, 30), Qt::UTC)), "2025-03-05");
  // The UTC case above lies right on the boundary: 18:30 plus 5:30 is midnight, which already
  // belongs to 5 March. Here 23:30 carries no zone, so nothing is added and the day stays 4 March.
  EXPECT_EQ(ChequeRegister::dayText(QDateTime(QDate(2025, 3, 4), QTime(23, 30))), "2025-03-04");
  // The same cheque is used for both checks, so only the change from PENDING to CLEARED can turn
  // the result.
  c.isGrandfathered = true;
  c.status = "PENDING";
  EXPECT_TRUE(ChequeCard::showsPendingRealization(c));
  c.status = "CLEARED";
  EXPECT_FALSE(ChequeCard::showsPendingRealization(c));
}

// Opening lists the received pending cheques; the tabs, chips and search send
// what the holder needs; the numbers count down; F5 refreshes.
TEST_F(ChequesScreenTest, RegisterFollowsTabsChipsAndSearch) {
  open(QStringLiteral("/cheques"), QSize(1440, 900));
  ASSERT_TRUE(showing("list"));
  EXPECT_EQ(lastListQuery(), "chequeType=RECEIVED&status=PENDING");
  // Kept as the baseline for the search below: the count must stay here after two letters, drop
  // under it after five, and come back to it once the field is cleared.
  const int shown = screen()->listModel()->rowCount();
  ASSERT_GE(shown, 12);
  EXPECT_EQ(screen()->listModel()->index(0).data(ChequeListModel::RowNumberRole).toInt(), shown);
  EXPECT_EQ(screen()->listModel()->index(shown - 1).data(ChequeListModel::RowNumberRole).toInt(), 1);
  // Waited for on its own, because showing() looks at the body and the holder's status but not at
  // the tile texts.
  EXPECT_TRUE(testui::waitUntil([&] { return screen()->tileValues().at(2) == "2 chq(s) (Rs. 37,500.50)"; }));
  EXPECT_TRUE(screen()->tileValues().at(0).startsWith("Rs. "));
  shot(QStringLiteral("cheques_register_wide_light"));

  // Two letters filter nothing; a branch name filters after the pause.
  QLineEdit* search = screen()->searchBar()->lineEdit();
  search->setFocus();
  QTest::keyClicks(search, "Ka");
  // A fixed pause is needed because no change is expected: waitUntil would pass at once on the
  // unchanged count, before a late filter could show itself.
  settle(500);
  EXPECT_EQ(screen()->listModel()->rowCount(), shown);
  // The letters join those already typed, so the field now reads "Kandy".
  QTest::keyClicks(search, "ndy");
  ASSERT_TRUE(testui::waitUntil([&] { return screen()->listModel()->rowCount() < shown; }));
  EXPECT_EQ(numbers(), QStringList({"100202", "100214"}));
  search->clear();
  // The full list has to be back before the tab is changed, or the search could still be narrowing
  // the rows compared later.
  ASSERT_TRUE(testui::waitUntil([&] { return screen()->listModel()->rowCount() == shown; }));

  QTest::mouseClick(screen()->tab(1), Qt::LeftButton);
  QTest::mouseClick(screen()->chip(1), Qt::LeftButton);
  // The day comes from the synchronised Sri Lanka clock and not from the machine's own date, which
  // can differ from it around midnight.
  const QDate today = TimeSyncService::instance().nowSriLanka().date();
  // With a today of 2025-03-14 this ends in dateFrom=2025-03-14&dateTo=2025-03-21, the seven-day
  // range checked in FiltersSearchAndTimes. The text is compared whole, so the order of the
  // parameters counts too.
  const std::string issuedThisWeek =
      "chequeType=ISSUED&status=PENDING&dateFrom=" + today.toString(Qt::ISODate).toStdString() +
      "&dateTo=" + today.addDays(7).toString(Qt::ISODate).toStdString();
  // (the tab's request and the chip's may reach the back end in either order;
  // only the chip's reply is shown)
  EXPECT_TRUE(testui::waitUntil([&] {
    // Searches all the recorded list requests instead of the last one, since the order in which
    // the two arrive is not fixed.
    for (const RecordedRequest& r : gets("/api/v1/cheques")) {
      if (r.query == issuedThisWeek) return true;
    }
    return false;
  })) << lastListQuery();
  ASSERT_TRUE(showing("list"));
  // The rows are waited for as well, because "list" is also the body while the earlier reply is on
  // show.
  EXPECT_TRUE(testui::waitUntil([&] {
    return numbers() == QStringList({"700101", "700102", "700104"});
  })) << numbers().join(' ').toStdString();

  // Counted before the key press, so that the wait below asks for exactly one more summary
  // request, whatever number the steps above caused.
  const std::size_t summaries = gets("/api/v1/cheques/summary").size();
  screen()->setFocus();
  QTest::keyClick(screen(), Qt::Key_F5);
  ASSERT_TRUE(testui::waitUntil([&] { return gets("/api/v1/cheques/summary").size() == summaries + 1; }));

  open(QStringLiteral("/cheques"), QSize(500, 900), true);
  ASSERT_TRUE(showing("list"));
  shot(QStringLiteral("cheques_register_narrow_dark"));
}

// A failure with nothing held shows the error and "Retry"; the empty state
// reads its line; a USD business shows dollars on tiles and cards.
TEST_F(ChequesScreenTest, ErrorEmptyAndCurrency) {
  // Chooses the reply of the handler below: 0 fails, anything else sends an empty list. It is
  // atomic because the handler reads it while the test body changes it.
  std::atomic<int> mode{0};
  // Registered after the fixture's routes, so it takes the place of the seeded list; the summary
  // route is left as it was.
  backend.on("GET", "/api/v1/cheques", [&mode](const RecordedRequest&) {
    if (mode == 0) return ScriptedResponse::message(500, "Register offline");
    return ScriptedResponse::data(QJsonArray{});
  });
  open(QStringLiteral("/cheques"), QSize(1440, 900));
  ASSERT_TRUE(showing("error"));
  ASSERT_NE(screen()->retryButton(), nullptr);
  shot(QStringLiteral("cheques_register_error"));
  // Switched before the click, so the request that "Retry" sends already meets the empty list.
  mode = 1;
  QTest::mouseClick(screen()->retryButton(), Qt::LeftButton);
  ASSERT_TRUE(showing("empty"));
  EXPECT_EQ(screen()->emptyLine(), "All cleared, matured, or direct cheque records will display here.");
  shot(QStringLiteral("cheques_register_empty"));

  {
    // The demo data is shared with the back end's handlers, so it is changed under its mutex. The
    // block ends the lock before the page is opened and its requests need answering.
    std::lock_guard lock(demo.mutex);
    demo.business.insert("currency", "USD");
  }
  // Puts the seeded list back over the scripted handler; without this the page would stay empty
  // and there would be no card to read an amount from.
  installChequeRoutes(backend, demo);
  open(QStringLiteral("/cheques"), QSize(1440, 900));
  // The currency is waited for first, because the tiles and the card amounts checked below are
  // written with it.
  ASSERT_TRUE(testui::waitUntil([&] { return screen() && screen()->currencyCode() == "USD"; }));
  ASSERT_TRUE(showing("list"));
  EXPECT_TRUE(testui::waitUntil([&] { return screen()->tileValues().at(2).contains("$ 37,500.50"); }));
  EXPECT_EQ(ChequeCard::amountText(screen()->listModel()->chequeAt(0), screen()->currencyCode()).left(2), "$ ");
}

// Without the right the page is withheld, yet the holder still loads.
TEST_F(ChequesScreenTest, WithoutTheRightAccessDenied) {
  // Replaces the full session from the constructor with an employee whose only right is the
  // dashboard. It must come before open() so that the home page is built for this user.
  session = testscope::signedIn(testscope::demoUser("employee", QJsonObject{{"dashboard", true}}));
  open(QStringLiteral("/"), QSize(1024, 768));
  // Gives the home page time to send its requests; a count of zero taken straight away would prove
  // nothing.
  settle(300);
  // The home page asked nothing of the register for this user.
  EXPECT_EQ(gets("/api/v1/cheques/summary").size(), 0U);
  // Built directly on the same container and router instead of being reached by a location, so the
  // page's own check of the right is what is seen here.
  ChequesScreen denied(*container, *router);
  EXPECT_EQ(denied.shownBody(), "denied");
  bool titled = false;
  for (QLabel* l : denied.findChildren<QLabel*>()) titled = titled || l->text() == "Access Denied";
  EXPECT_TRUE(titled);
}

TEST(ChequeActionsTest, OfferedByStatusAndType) {
  struct Case {
    const char* type;
    const char* status;
    QStringList buttons;
  };
  // The lists are compared in order, so they fix the order of the buttons too. "Deposit" is only
  // for a received cheque that is pending, and cancelling ends once the cheque is deposited. A
  // status that is not known, such as ON_HOLD, offers nothing.
  const QList<Case> cases{
      {"RECEIVED", "PENDING", {"Deposit", "Mark Cleared", "Mark Bounced", "Cancel Cheque"}},
      {"ISSUED", "PENDING", {"Mark Cleared", "Mark Bounced", "Cancel Cheque"}},
      {"RECEIVED", "DEPOSITED", {"Mark Cleared", "Mark Bounced"}},
      {"RECEIVED", "CLEARED", {}},
      {"RECEIVED", "BOUNCED", {}},
      {"ISSUED", "CANCELLED", {}},
      {"RECEIVED", "ON_HOLD", {}},
      {"RECEIVED", "pending", {}},  // compared exactly
  };
  for (const Case& c : cases) {
    ChequeModel cheque;
    cheque.chequeType = c.type;
    cheque.status = c.status;
    QStringList buttons;
    for (const ChequeAction& a : ChequeActions::offeredFor(cheque)) buttons << a.button;
    EXPECT_EQ(buttons, c.buttons) << c.type << " " << c.status;
  }
}

// Adds the detail page and its status dialog to the register's fixture. The accessors look the
// widgets up anew at each call, since the buttons change with the cheque's status and the dialog
// comes and goes.
class ChequeDetailTest : public ChequesScreenTest {
 protected:
  ChequeDetailScreen* detail() const { return page<ChequeDetailScreen>(); }
  bool content() {
    return testui::waitUntil([&] { return detail() && detail()->shownBody() == QLatin1String("content"); });
  }
  // Matches the whole button text and gives null when the action is not offered. The tests click
  // the result directly, so they first wait for a number of buttons that shows the status has been
  // reached.
  QPushButton* action(const QString& text) const {
    for (QPushButton* b : detail()->actionButtons()) {
      if (b->text() == text) return b;
    }
    return nullptr;
  }
  // Hidden dialogs are passed over, so one that has been closed but still hangs in the widget tree
  // does not count as open.
  ChequeStatusDialog* dialog() const {
    for (ChequeStatusDialog* d : root->findChildren<ChequeStatusDialog*>()) {
      if (d->isVisible()) return d;
    }
    return nullptr;
  }
  // After the wait it lets the events settle, so that clicks and pictures meet a dialog that is
  // fully laid out.
  bool dialogOpen() {
    const bool shown = testui::waitUntil([&] { return dialog() && dialog()->isVisible(); });
    settle();
    return shown;
  }
  // Closed and gone, its answer handed back.
  bool dialogClosed() {
    // Needs the detail page to be up, as detail() is used without a null check. Waiting for
    // isAsking() to end matters before the next action: the dialog can be gone while the page is
    // still handling its answer.
    return testui::waitUntil([&] { return !dialog() && !detail()->isAsking(); });
  }
  // Keeps the order of arrival, so back() is the latest change for that cheque. The path is
  // compared whole: for chq-demo-7 it is /api/v1/cheques/chq-demo-7/status.
  std::vector<RecordedRequest> putsTo(const std::string& id) const {
    std::vector<RecordedRequest> out;
    for (const RecordedRequest& r : backend.requests()) {
      if (r.method == "PUT" && r.path == "/api/v1/cheques/" + id + "/status") out.push_back(r);
    }
    return out;
  }
};

// A deposited cheque: the bounce needs its reason and sends the account it was
// deposited into; a pending one is deposited, then cleared into the first
// account, which the ledger shows.
TEST_F(ChequeDetailTest, StatusChangesThroughTheDialog) {
  open(QStringLiteral("/cheques/chq-demo-7"), QSize(1440, 900));
  ASSERT_TRUE(content());
  // Two buttons mean DEPOSITED for a received cheque, four mean PENDING and none a final status.
  // The later waits use these counts to tell that a change has reached the page.
  EXPECT_EQ(detail()->actionButtons().size(), 2);
  EXPECT_TRUE(detail()->facts().contains("Cheque Type: RECEIVED (INWARD)"));
  shot(QStringLiteral("cheque_detail_deposited_light"));

  QTest::mouseClick(action("Mark Cleared"), Qt::LeftButton);
  ASSERT_TRUE(dialogOpen());
  ASSERT_NE(dialog()->accountPicker(), nullptr);
  // The picker starts on the account the cheque was deposited into, which is also the one the
  // bounce sends further down.
  EXPECT_EQ(dialog()->accountPicker()->currentData().toString(), "bank-commercial-1");
  shot(QStringLiteral("cheque_dialog_clear"));
  QTest::mouseClick(dialog()->cancelButton(), Qt::LeftButton);
  ASSERT_TRUE(dialogClosed());

  QTest::mouseClick(action("Mark Bounced"), Qt::LeftButton);
  ASSERT_TRUE(dialogOpen());
  shot(QStringLiteral("cheque_dialog_bounce"));
  // A reason made only of spaces counts as missing: the toast appears, the dialog stays open and
  // no PUT is sent.
  dialog()->reasonField()->setText("   ");
  QTest::mouseClick(dialog()->confirmButton(), Qt::LeftButton);
  ASSERT_NE(AppToast::current(), nullptr);
  EXPECT_EQ(AppToast::current()->message(), "Please provide a bounce reason.");
  EXPECT_TRUE(putsTo("chq-demo-7").empty());
  // The field still holds the three spaces when these keys arrive, yet the body expected below has
  // none around the reason.
  QTest::keyClicks(dialog()->reasonField(), "Insufficient funds");
  QTest::mouseClick(dialog()->confirmButton(), Qt::LeftButton);
  ASSERT_TRUE(testui::waitUntil([&] { return !putsTo("chq-demo-7").empty(); }));
  EXPECT_EQ(putsTo("chq-demo-7").back().body,
            R"({"status":"BOUNCED","bankAccountId":"bank-commercial-1","bounceReason":"Insufficient funds"})");
  ASSERT_TRUE(testui::waitUntil([&] { return content() && detail()->actionButtons().isEmpty(); }));

  open(QStringLiteral("/cheques/chq-demo-1"), QSize(1440, 900));
  ASSERT_TRUE(content());
  EXPECT_EQ(detail()->actionButtons().size(), 4);
  QTest::mouseClick(action("Deposit"), Qt::LeftButton);
  ASSERT_TRUE(dialogOpen());
  shot(QStringLiteral("cheque_dialog_deposit"));
  // Confirmed without touching the picker, so the account in the body is the one chosen
  // beforehand.
  QTest::mouseClick(dialog()->confirmButton(), Qt::LeftButton);
  ASSERT_TRUE(testui::waitUntil([&] { return !putsTo("chq-demo-1").empty(); }));
  EXPECT_EQ(putsTo("chq-demo-1").back().body, R"({"status":"DEPOSITED","bankAccountId":"bank-commercial-1"})");
  // The count falling from four to two shows that the page has loaded the DEPOSITED status; only
  // then is "Mark Cleared" pressed.
  ASSERT_TRUE(testui::waitUntil([&] { return content() && detail()->actionButtons().size() == 2; }));
  // Read after the deposit and before the clearing, so the difference checked at the end comes
  // from the clearing alone.
  double before = 0;
  {
    std::lock_guard lock(demo.mutex);
    before = demo.bankBalance;
  }
  QTest::mouseClick(action("Mark Cleared"), Qt::LeftButton);
  ASSERT_TRUE(dialogOpen());
  QTest::mouseClick(dialog()->confirmButton(), Qt::LeftButton);
  ASSERT_TRUE(testui::waitUntil([&] { return content() && detail()->actionButtons().isEmpty(); }));
  // The oldest entry comes first, and both steps carry the same lead text; only the status after
  // it tells them apart.
  EXPECT_EQ(detail()->historyLines(), QStringList({"Cleared/Updated Status: DEPOSITED | By: Demo Owner",
                                                   "Cleared/Updated Status: CLEARED | By: Demo Owner"}));
  {
    std::lock_guard lock(demo.mutex);
    // The whole amount of the cheque, 25000, is added to the balance once, at clearing.
    EXPECT_DOUBLE_EQ(demo.bankBalance, before + 25000);
  }
  shot(QStringLiteral("cheque_detail_cleared_light"));
}

// An unknown id shows the error with "Retry"; a repair link opens nothing.
TEST_F(ChequeDetailTest, ErrorRetryAndLinks) {
  open(QStringLiteral("/cheques/nope"), QSize(1440, 900));
  ASSERT_TRUE(testui::waitUntil([&] { return detail() && detail()->shownBody() == QLatin1String("error"); }));
  EXPECT_EQ(detail()->errorText(), "Error: Cheque not found");
  ASSERT_NE(detail()->retryButton(), nullptr);
  shot(QStringLiteral("cheque_detail_error"));

  open(QStringLiteral("/cheques/chq-demo-6"), QSize(500, 900), true);
  ASSERT_TRUE(content());
  ASSERT_NE(detail()->linkedButton(), nullptr);
  EXPECT_EQ(detail()->linkedButton()->text(), "Open Linked Repair (REP-0012)");
  QTest::mouseClick(detail()->linkedButton(), Qt::LeftButton);
  // The location is expected to stay the same, so the test waits a fixed time to give a wrong move
  // the chance to happen.
  settle(200);
  EXPECT_EQ(router->location(), "/cheques/chq-demo-6");
  shot(QStringLiteral("cheque_detail_narrow_dark"));
}

TEST(ChequeFormRulesTest, AmountFaults) {
  // An amount must be a finite number above zero. "inf" is listed because Qt's number parsing
  // accepts it, so a check for a failed parse would let it through.
  for (const char* bad : {"0", "-5", "inf", "abc"}) {
    EXPECT_EQ(ChequeCreateScreen::amountFault(bad), "Invalid amount value") << bad;
  }
  // Blank text has its own message, and spaces alone count as blank.
  EXPECT_EQ(ChequeCreateScreen::amountFault("  "), "Amount required");
  // No fault converts to false; the spaces around the number are allowed.
  EXPECT_FALSE(ChequeCreateScreen::amountFault(" 1500.50 "));
}

// Joins the form and the home page to the register and detail helpers, so one test can follow a
// cheque through all of them.
class ChequeFlowTest : public ChequeDetailTest {
 protected:
  // Runs after the base constructor, so the dashboard routes are added to those already installed.
  // The store override is also in place before a test opens its first page.
  ChequeFlowTest() {
    installDashboardRoutes(backend, demo);
    // The invoice form reads the point of sale's store.
    extraOverrides.push_back(posHiveProvider.overrideWithValue(testscope::posStore(QStringLiteral("cheque-flow-pos"))));
  }
  ChequeCreateScreen* form() const { return page<ChequeCreateScreen>(); }
  // Types into the picker and picks the result of that name.
  bool pick(SearchPickerBase* picker, const QString& text, const QString& name) {
    // Rows that are not results are skipped, and a result must match the name in full. The search
    // must also have finished, as a reply still to come could move the rows and make the index
    // point elsewhere. A timeout gives false, which the callers assert on.
    picker->searchField()->setFocus();
    QTest::keyClicks(picker->searchField(), text);
    int at = -1;
    if (!testui::waitUntil([&] {
          for (int i = 0; i < picker->rowCount(); ++i) {
            if (picker->rowKind(i) == SearchPickerBase::RowKind::result && picker->rowText(i) == name) at = i;
          }
          return at >= 0 && !picker->isAsking();
        })) {
      return false;
    }
    picker->pickRow(at);
    return true;
  }
};

// Empty save, the type switch, and a supplier beyond the first page.
TEST_F(ChequeFlowTest, FormChecksOnSaveAndReachesEveryParty) {
  open(QStringLiteral("/cheques/create"), QSize(1440, 900));
  ASSERT_TRUE(testui::waitUntil([&] { return form() != nullptr; }));
  shot(QStringLiteral("cheque_form_light"));
  // One press marks all four fields, while the toast names only the missing party. The checks
  // follow without a wait, as the form finds these faults before it sends a request.
  QTest::mouseClick(form()->saveButton(), Qt::LeftButton);
  EXPECT_EQ(form()->partyError(), "Selection required");
  EXPECT_EQ(form()->numberField()->errorText(), "Cheque number required");
  EXPECT_EQ(form()->bankField()->errorText(), "Bank name required");
  EXPECT_EQ(form()->amountField()->errorText(), "Amount required");
  ASSERT_NE(AppToast::current(), nullptr);
  EXPECT_EQ(AppToast::current()->message(), "Please select a Customer or Supplier.");
  EXPECT_TRUE(backend.requestsTo("POST", "/api/v1/cheques").empty());
  shot(QStringLiteral("cheque_form_errors"));

  ASSERT_TRUE(pick(form()->customerPicker(), "Nimal", "Nimal Perera"));
  EXPECT_EQ(form()->partyText(), "Nimal Perera");
  // Changing the type drops the chosen customer: the party text goes back to its prompt, so a
  // customer cannot stay behind on a cheque to a supplier.
  QTest::mouseClick(form()->typeSegment(1), Qt::LeftButton);
  EXPECT_EQ(form()->partyText(), "Select Supplier");
  EXPECT_EQ(form()->partyLabel(), "Supplier (Required)");
  ASSERT_TRUE(pick(form()->supplierPicker(), "Depot 30", "Wholesale Depot 30"));
  EXPECT_EQ(form()->partyText(), "Wholesale Depot 30");

  open(QStringLiteral("/cheques/create"), QSize(500, 900), true);
  ASSERT_TRUE(testui::waitUntil([&] { return form() != nullptr; }));
  shot(QStringLiteral("cheque_form_narrow_dark"));
}

// Home, the register, a new cheque, its deposit and clearing, and the invoice
// paid by cheque opening its cheque.
TEST_F(ChequeFlowTest, EndToEndFromHomeToTheInvoice) {
  open(QStringLiteral("/"), QSize(1440, 900));
  QPushButton* review = nullptr;
  // (the home page draws its cards anew as its loads land: the button is found
  // again before it is pressed)
  const auto shownReview = [&] {
    // Cleared on each poll so that a button from an earlier drawing of the card, which may be
    // deleted by now, is not kept.
    review = nullptr;
    for (QPushButton* b : root->findChildren<QPushButton*>(QStringLiteral("reviewCheques"))) {
      if (b->isVisible()) review = b;
    }
    return review != nullptr;
  };
  ASSERT_TRUE(testui::waitUntil(shownReview));
  QLabel* count = root->findChild<QLabel*>(QStringLiteral("chequeCount"));
  ASSERT_NE(count, nullptr);
  EXPECT_EQ(count->text(), "2 Cheque(s) Maturing Today");
  QWidget* column = root->findChild<QWidget*>(QStringLiteral("dashboardContent"));
  ASSERT_NE(column, nullptr);
  // itemAt(0) gives no widget when the first entry is a spacer or a nested layout, so this is
  // checked before its name is read. The alert card has to be the topmost entry.
  ASSERT_NE(column->layout()->itemAt(0)->widget(), nullptr);
  EXPECT_EQ(column->layout()->itemAt(0)->widget()->objectName(), "chequeMaturityAlertCard");
  shot(QStringLiteral("cheque_alert_home"));
  ASSERT_TRUE(testui::waitUntil(shownReview));
  QTest::mouseClick(review, Qt::LeftButton);
  EXPECT_TRUE(testui::waitUntil([&] { return lastListQuery() == "chequeType=RECEIVED&status=PENDING"; }));
  ASSERT_TRUE(showing("list"));

  QTest::mouseClick(screen()->newChequeButton(), Qt::LeftButton);
  ASSERT_TRUE(testui::waitUntil([&] { return form() != nullptr; }));
  ASSERT_TRUE(pick(form()->customerPicker(), "Nimal", "Nimal Perera"));
  form()->numberField()->setText("100452");
  form()->bankField()->setText("Bank of Ceylon");
  form()->amountField()->setText(" 1500.50 ");
  form()->setMaturityDay(QDate(2025, 3, 14));
  QTest::mouseClick(form()->saveButton(), Qt::LeftButton);
  ASSERT_TRUE(testui::waitUntil([&] { return !backend.requestsTo("POST", "/api/v1/cheques").empty(); }));
  // The parsed object serves to count the keys. The raw text is needed for their order, because
  // QJsonObject sorts its keys.
  const QJsonObject body = backend.requestsTo("POST", "/api/v1/cheques").back().json().toObject();
  const std::string raw = backend.requestsTo("POST", "/api/v1/cheques").back().body;
  // rfind with position 0 can match only at the start, so this is a prefix check. It stops at
  // receivedIssuedDate, whose value depends on when the test runs. The amount typed as " 1500.50 "
  // arrives as the number 1500.5, and the maturity day as its midnight.
  EXPECT_EQ(
      raw.rfind(R"({"chequeType":"RECEIVED","partyType":"CUSTOMER","partyId":"cust-demo-1","chequeNumber":"100452",)"
                R"("bankName":"Bank of Ceylon","branchName":"","amount":1500.5,)"
                R"("chequeDate":"2025-03-14T00:00:00.000","receivedIssuedDate":")",
                0),
      0U)
      << raw;
  // Nine keys are covered by the prefix above, so three more follow whose values are not compared.
  EXPECT_EQ(body.keys().size(), 12);
  ASSERT_TRUE(testui::waitUntil([&] { return screen() != nullptr; }));
  EXPECT_TRUE(testui::waitUntil(
      [&] { return AppToast::current() && AppToast::current()->message() == "Cheque registered successfully."; }));
  screen()->selectFilter("ALL");
  ASSERT_TRUE(testui::waitUntil([&] { return numbers().contains("100452"); }));

  // visualRect() is given in the viewport's coordinates, so the click goes to the viewport and not
  // to the list itself. The wait above has made sure the number is present; otherwise indexOf()
  // would give -1 and no valid row.
  QTest::mouseClick(screen()->listView()->viewport(), Qt::LeftButton, {},
                    screen()
                        ->listView()
                        ->visualRect(screen()->listModel()->index(static_cast<int>(numbers().indexOf("100452"))))
                        .center());
  ASSERT_TRUE(content());
  // The back end gives the new cheque its id, so it is read from the location: what follows
  // "/cheques/".
  const QString id = router->location().mid(QStringLiteral("/cheques/").size());
  QTest::mouseClick(action("Deposit"), Qt::LeftButton);
  ASSERT_TRUE(dialogOpen());
  QTest::mouseClick(dialog()->confirmButton(), Qt::LeftButton);
  ASSERT_TRUE(testui::waitUntil([&] { return content() && detail()->actionButtons().size() == 2; }));
  EXPECT_EQ(putsTo(id.toStdString()).back().body, R"({"status":"DEPOSITED","bankAccountId":"bank-commercial-1"})");
  double before = 0;
  {
    std::lock_guard lock(demo.mutex);
    before = demo.bankBalance;
  }
  QTest::mouseClick(action("Mark Cleared"), Qt::LeftButton);
  ASSERT_TRUE(dialogOpen());
  QTest::mouseClick(dialog()->confirmButton(), Qt::LeftButton);
  // Two history lines, one for the deposit and one for the clearing, show that the second change
  // is complete before the balance is read.
  ASSERT_TRUE(testui::waitUntil([&] { return content() && detail()->historyLines().size() == 2; }));
  {
    std::lock_guard lock(demo.mutex);
    EXPECT_DOUBLE_EQ(demo.bankBalance, before + 1500.5);
  }

  // waitFor() runs the event loop until the coroutine ends, so the invoice is complete before it
  // is handed on.
  const InvoiceModel invoice =
      QCoro::waitFor(container->readShared(invoiceRepositoryProvider)->getInvoiceDetail("inv-demo-6"));
  // The invoice travels with the navigation as a std::any, which can only be read back as the
  // exact type stored, here InvoiceModel.
  router->go(QStringLiteral("/invoices/create"), std::any(invoice));
  QPushButton* view = nullptr;
  // Looked up again at each poll and required to be visible, as a button that exists but is not
  // shown could not be pressed by a user.
  ASSERT_TRUE(testui::waitUntil([&] {
    view = root->findChild<QPushButton*>(QStringLiteral("viewChequeDetails"));
    return view && view->isVisible();
  }));
  shot(QStringLiteral("cheque_invoice_link"));
  QTest::mouseClick(view, Qt::LeftButton);
  ASSERT_TRUE(content());
  EXPECT_EQ(router->location(), "/cheques/chq-demo-4");
}

}  // namespace
