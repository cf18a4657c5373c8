// The cheque register as the router shows it, against the demo back end's
// seeded register (24 cheques) or a scripted failure.

#include "features/cheques/presentation/providers/cheque_provider.h"
#include "features/cheques/presentation/screens/cheque_detail_screen.h"
#include "features/cheques/presentation/screens/cheques_screen.h"
#include "features/cheques/presentation/utils/cheque_actions.h"
#include "features/cheques/presentation/utils/cheque_register.h"
#include "features/cheques/presentation/widgets/cheque_list_model.h"
#include "features/cheques/presentation/widgets/cheque_status_dialog.h"

#include "core/services/time_sync_service.h"
#include "core/utils/app_toast.h"
#include "core/widgets/app_button.h"
#include "core/widgets/app_filter_chip.h"
#include "core/widgets/app_search_bar.h"
#include "core/widgets/toast_card.h"
#include "support/shell_screen_test.h"

#include <QComboBox>
#include <QLineEdit>
#include <QListView>
#include <QPushButton>

namespace {

class ChequesScreenTest : public testscope::ShellScreenTest {
 protected:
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
  bool showing(const QString& body) {
    return testui::waitUntil([&] {
      return screen() && screen()->shownBody() == body &&
             container->read(chequeProvider).state().status != ChequeHolderStatus::loading;
    });
  }
  std::string lastListQuery() const {
    const auto lists = gets("/api/v1/cheques");
    return lists.empty() ? std::string() : lists.back().query;
  }
  QStringList numbers() const {
    QStringList out;
    for (int i = 0; i < screen()->listModel()->rowCount(); ++i) out << screen()->listModel()->chequeAt(i).chequeNumber;
    return out;
  }
};

TEST(ChequeRegisterTest, FiltersSearchAndTimes) {
  const QDate day(2025, 3, 14);
  EXPECT_EQ(ChequeRegister::filtersFor("UPCOMING", day).dateTo, "2025-03-21");
  EXPECT_EQ(ChequeRegister::filtersFor("TODAY", day).dateFrom, "2025-03-14");
  EXPECT_EQ(ChequeRegister::filtersFor("PENDING", day).dateFrom, "");
  EXPECT_EQ(ChequeRegister::filtersFor("ALL", day).status, "");
  ChequeModel c;
  c.chequeNumber = "100452";
  c.branchName = "Colombo Fort";
  EXPECT_EQ(ChequeRegister::matching({c}, " fort ").size(), 1);
  EXPECT_TRUE(ChequeRegister::matching({c}, "kandy").isEmpty());
  // An instant in Sri Lanka time; a time sent without a zone as written.
  EXPECT_EQ(ChequeRegister::dayText(QDateTime(QDate(2025, 3, 4), QTime(18, 30), Qt::UTC)), "2025-03-05");
  EXPECT_EQ(ChequeRegister::dayText(QDateTime(QDate(2025, 3, 4), QTime(23, 30))), "2025-03-04");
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
  const int shown = screen()->listModel()->rowCount();
  ASSERT_GE(shown, 12);
  EXPECT_EQ(screen()->listModel()->index(0).data(ChequeListModel::RowNumberRole).toInt(), shown);
  EXPECT_EQ(screen()->listModel()->index(shown - 1).data(ChequeListModel::RowNumberRole).toInt(), 1);
  EXPECT_TRUE(testui::waitUntil([&] { return screen()->tileValues().at(2) == "2 chq(s) (Rs. 37,500.50)"; }));
  EXPECT_TRUE(screen()->tileValues().at(0).startsWith("Rs. "));
  shot(QStringLiteral("cheques_register_wide_light"));

  // Two letters filter nothing; a branch name filters after the pause.
  QLineEdit* search = screen()->searchBar()->lineEdit();
  search->setFocus();
  QTest::keyClicks(search, "Ka");
  settle(500);
  EXPECT_EQ(screen()->listModel()->rowCount(), shown);
  QTest::keyClicks(search, "ndy");
  ASSERT_TRUE(testui::waitUntil([&] { return screen()->listModel()->rowCount() < shown; }));
  EXPECT_EQ(numbers(), QStringList({"100202", "100214"}));
  search->clear();
  ASSERT_TRUE(testui::waitUntil([&] { return screen()->listModel()->rowCount() == shown; }));

  QTest::mouseClick(screen()->tab(1), Qt::LeftButton);
  QTest::mouseClick(screen()->chip(1), Qt::LeftButton);
  ASSERT_TRUE(showing("list"));
  const QDate today = TimeSyncService::instance().nowSriLanka().date();
  EXPECT_EQ(lastListQuery(), "chequeType=ISSUED&status=PENDING&dateFrom=" + today.toString(Qt::ISODate).toStdString() +
                                 "&dateTo=" + today.addDays(7).toString(Qt::ISODate).toStdString());
  EXPECT_EQ(numbers(), QStringList({"700101", "700102", "700104"}));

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
  std::atomic<int> mode{0};
  backend.on("GET", "/api/v1/cheques", [&mode](const RecordedRequest&) {
    if (mode == 0) return ScriptedResponse::message(500, "Register offline");
    return ScriptedResponse::data(QJsonArray{});
  });
  open(QStringLiteral("/cheques"), QSize(1440, 900));
  ASSERT_TRUE(showing("error"));
  ASSERT_NE(screen()->retryButton(), nullptr);
  shot(QStringLiteral("cheques_register_error"));
  mode = 1;
  QTest::mouseClick(screen()->retryButton(), Qt::LeftButton);
  ASSERT_TRUE(showing("empty"));
  EXPECT_EQ(screen()->emptyLine(), "All cleared, matured, or direct cheque records will display here.");
  shot(QStringLiteral("cheques_register_empty"));

  {
    std::lock_guard lock(demo.mutex);
    demo.business.insert("currency", "USD");
  }
  installChequeRoutes(backend, demo);
  open(QStringLiteral("/cheques"), QSize(1440, 900));
  ASSERT_TRUE(testui::waitUntil([&] { return screen() && screen()->currencyCode() == "USD"; }));
  ASSERT_TRUE(showing("list"));
  EXPECT_TRUE(testui::waitUntil([&] { return screen()->tileValues().at(2).contains("$ 37,500.50"); }));
  EXPECT_EQ(ChequeCard::amountText(screen()->listModel()->chequeAt(0), screen()->currencyCode()).left(2), "$ ");
}

// Without the right the page is withheld, yet the holder still loads.
TEST_F(ChequesScreenTest, WithoutTheRightAccessDenied) {
  session = testscope::signedIn(testscope::demoUser("employee", QJsonObject{{"dashboard", true}}));
  open(QStringLiteral("/"), QSize(1024, 768));
  settle(300);
  // The home page asked nothing of the register for this user.
  EXPECT_EQ(gets("/api/v1/cheques/summary").size(), 0U);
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

class ChequeDetailTest : public ChequesScreenTest {
 protected:
  ChequeDetailScreen* detail() const { return page<ChequeDetailScreen>(); }
  bool content() {
    return testui::waitUntil([&] { return detail() && detail()->shownBody() == QLatin1String("content"); });
  }
  QPushButton* action(const QString& text) const {
    for (QPushButton* b : detail()->actionButtons()) {
      if (b->text() == text) return b;
    }
    return nullptr;
  }
  ChequeStatusDialog* dialog() const {
    for (ChequeStatusDialog* d : root->findChildren<ChequeStatusDialog*>()) {
      if (d->isVisible()) return d;
    }
    return nullptr;
  }
  bool dialogOpen() {
    const bool shown = testui::waitUntil([&] { return dialog() && dialog()->isVisible(); });
    settle();
    return shown;
  }
  // Closed and gone, its answer handed back.
  bool dialogClosed() {
    return testui::waitUntil([&] { return !dialog() && !detail()->isAsking(); });
  }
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
  EXPECT_EQ(detail()->actionButtons().size(), 2);
  EXPECT_TRUE(detail()->facts().contains("Cheque Type: RECEIVED (INWARD)"));
  shot(QStringLiteral("cheque_detail_deposited_light"));

  QTest::mouseClick(action("Mark Cleared"), Qt::LeftButton);
  ASSERT_TRUE(dialogOpen());
  ASSERT_NE(dialog()->accountPicker(), nullptr);
  EXPECT_EQ(dialog()->accountPicker()->currentData().toString(), "bank-commercial-1");
  shot(QStringLiteral("cheque_dialog_clear"));
  QTest::mouseClick(dialog()->cancelButton(), Qt::LeftButton);
  ASSERT_TRUE(dialogClosed());

  QTest::mouseClick(action("Mark Bounced"), Qt::LeftButton);
  ASSERT_TRUE(dialogOpen());
  shot(QStringLiteral("cheque_dialog_bounce"));
  dialog()->reasonField()->setText("   ");
  QTest::mouseClick(dialog()->confirmButton(), Qt::LeftButton);
  ASSERT_NE(AppToast::current(), nullptr);
  EXPECT_EQ(AppToast::current()->message(), "Please provide a bounce reason.");
  EXPECT_TRUE(putsTo("chq-demo-7").empty());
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
  QTest::mouseClick(dialog()->confirmButton(), Qt::LeftButton);
  ASSERT_TRUE(testui::waitUntil([&] { return !putsTo("chq-demo-1").empty(); }));
  EXPECT_EQ(putsTo("chq-demo-1").back().body, R"({"status":"DEPOSITED","bankAccountId":"bank-commercial-1"})");
  ASSERT_TRUE(testui::waitUntil([&] { return content() && detail()->actionButtons().size() == 2; }));
  double before = 0;
  {
    std::lock_guard lock(demo.mutex);
    before = demo.bankBalance;
  }
  QTest::mouseClick(action("Mark Cleared"), Qt::LeftButton);
  ASSERT_TRUE(dialogOpen());
  QTest::mouseClick(dialog()->confirmButton(), Qt::LeftButton);
  ASSERT_TRUE(testui::waitUntil([&] { return content() && detail()->actionButtons().isEmpty(); }));
  EXPECT_EQ(detail()->historyLines(), QStringList({"Cleared/Updated Status: DEPOSITED | By: Demo Owner",
                                                   "Cleared/Updated Status: CLEARED | By: Demo Owner"}));
  {
    std::lock_guard lock(demo.mutex);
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
  settle(200);
  EXPECT_EQ(router->location(), "/cheques/chq-demo-6");
  shot(QStringLiteral("cheque_detail_narrow_dark"));
}

}  // namespace
