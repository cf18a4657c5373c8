// The supplier account screen against the demo back end ("Demo Supplies" with
// its notes and 80-entry statement, "TechFix Labs" with its outsourced jobs) or
// a scripted account: the layout, the figures, the tabs' filters and rows, the
// statement's pages, the edit and the reload.

#include "features/vendors/presentation/screens/vendor_detail_screen.h"

#include "features/pos/data/local/pos_hive_service.h"
#include "features/vendors/presentation/providers/vendor_account_provider.h"
#include "features/vendors/presentation/screens/vendor_create_screen.h"
#include "features/vendors/presentation/widgets/vendor_account_cards.h"
#include "features/vendors/presentation/widgets/vendor_account_rows.h"
#include "features/vendors/presentation/widgets/vendor_account_tabs.h"
#include "features/vendors/presentation/widgets/vendor_record_sources.h"

#include "core/widgets/app_date_range_chip.h"
#include "core/widgets/app_filter_chip.h"
#include "core/widgets/app_search_bar.h"
#include "core/widgets/custom_text_field.h"
#include "core/widgets/fit_list_view.h"
#include "shared/widgets/ledger_document_page.h"
#include "support/accessibility_tree.h"
#include "support/reply_gate.h"
#include "support/shell_screen_test.h"
#include "support/test_auth.h"
#include "support/time_zone.h"

#include <QAccessible>
#include <QApplication>
#include <QJsonArray>
#include <QLabel>
#include <QLineEdit>
#include <QPointer>
#include <QPushButton>
#include <QScrollArea>
#include <QScrollBar>
#include <QTabBar>
#include <QTimeZone>

namespace {

// A permissions object, when given, is moved into the signed-in demo user, so a test withdraws a
// single right by naming it false, as in {"repairs_view": false}.
AuthState vendorOwner(std::optional<QJsonObject> permissions = std::nullopt) {
  return testscope::signedIn(testscope::demoUser(QStringLiteral("business_owner"), std::move(permissions)));
}

// The day rule is copied from the goods received notes' own kind spec, so the two dates are
// compared on the same days as in the notes tab. An empty argument leaves its part of the filter
// out: recordFilter("", "RECEIVED") judges the status alone.
LedgerFilter recordFilter(const QString& search, const QString& status, const QString& from = {},
                          const QString& to = {}) {
  LedgerFilter f = {};
  f.days = VendorGrnSource::kindSpec().days;
  f.search = search;
  f.status = status;
  f.dateFrom = from;
  f.dateTo = to;
  return f;
}

// The shown order is kept, so comparing the result with a list checks the order of the rows as
// well as which ones passed.
QStringList titles(const QList<LedgerEntry>& rows) {
  QStringList out;
  for (const LedgerEntry& r : rows) out << r.title;
  return out;
}

// The constructor prepares a working demo account and an owner's session before a page is opened.
// A test may then replace either: a route registered later answers in place of the demo route for
// the same path, and the next open uses the session set by then.
class VendorDetailScreenTest : public testscope::ShellScreenTest {
 protected:
  VendorDetailScreenTest() {
    serveDemo();
    installLocationRoutes(backend, demo);
    installCatalogueRoutes(backend, demo);
    installCustomerRoutes(backend, demo);
    installVendorRoutes(backend, demo);
    installGrnRoutes(backend, demo);
    installRepairRoutes(backend, demo);
    session = vendorOwner();
    extraOverrides.push_back(posHiveProvider.overrideWithValue(testscope::posStore(QStringLiteral("vendor-detail"))));
  }

  // Null while another page is on top, which the walk below uses to see that the account was left.
  // Read it again after each navigation instead of keeping the pointer.
  VendorDetailScreen* screen() const { return page<VendorDetailScreen>(); }
  // The null check comes first because the wait may begin before the route has built its page.
  bool shows(const QString& body) {
    return testui::waitUntil([&] { return screen() && screen()->shownBody() == body; });
  }
  // The width decides the layout: 1440 gives two columns and 500 gives one. The height stays at
  // 900.
  void openAccount(const QString& id, int width = 1440, bool dark = false) {
    open(QStringLiteral("/vendors/") + id, QSize(width, 900), dark);
  }
  // The index counts the tabs the session may see: the statement is 2 with the repairs tab and 1
  // without it. A tab change makes the content again, so the wait reads tabBar() afresh each time
  // instead of holding a pointer. A failed ASSERT here leaves this helper, not the calling test.
  void selectTab(int index) {
    screen()->tabBar()->setCurrentIndex(index);
    ASSERT_TRUE(testui::waitUntil([&] {
      return screen()->shownBody() == QLatin1String("content") && screen()->tabBar() &&
             screen()->tabBar()->currentIndex() == index;
    }));
    settle();
  }
  // The keys go in at the cursor and replace only a selection, so a caller that wants to overwrite
  // a field must select its text first.
  void type(QLineEdit* edit, const QString& text) {
    edit->setFocus();
    QTest::keyClicks(edit, text);
  }
  // The data is captured by value because the handler runs on later requests, after this call has
  // returned.
  void serveDetail(const QJsonObject& data) {
    backend.on("GET", "/api/v1/vendors/:id/detail",
               [data](const RecordedRequest&) { return ScriptedResponse::data(data); });
  }
};

TEST(VendorAccountRows, GrnRowsBadgesAndFilters) {
  const VendorAccountRows::Palette c = VendorAccountRows::palette(false);
  // A fixed present makes the overdue case independent of the day the test runs on: 1 March is
  // nine days past.
  const QDateTime now = QDateTime(QDate(2026, 3, 10), QTime(12, 0), Qt::UTC);
  // Takes its argument by value and adds the id, so each case lists just the fields it is about.
  const auto note = [](QJsonObject json) {
    json.insert("_id", "n");
    return GrnModel::fromJson(json);
  };
  // The badge is compared with the row's pillText and the footer with its balanceText; the first
  // field only labels a failure.
  struct Case {
    const char* what;
    QJsonObject json;
    QString badge;
    QColor badgeColor;
    QString footer;
    QColor footerColor;
  };
  // The settled tolerance lies between the first two balances: 0.0005 left of 100 counts as PAID,
  // while 0.002 does not. With 50 paid that second note is PARTIAL, although its paymentStatus
  // says UNPAID and its footer rounds to 0.00. With nothing paid the due date decides: 1 March
  // lies before the fixed present, so OVERDUE in red, and no due date at all gives CREDIT.
  const QList<Case> cases{
      {"settled within the tolerance",
       {{"totalAmount", 100}, {"paidAmount", 99.9995}, {"balanceAmount", 0.0005}},
       "PAID",
       c.green,
       "Bal: Rs. 0.00",
       c.orange},
      {"a part paid balance below a cent",
       {{"totalAmount", 100}, {"paidAmount", 50}, {"balanceAmount", 0.002}, {"paymentStatus", "UNPAID"}},
       "PARTIAL",
       c.orange,
       "Bal: Rs. 0.00",
       c.orange},
      {"unpaid past due",
       {{"totalAmount", 100}, {"balanceAmount", 100}, {"dueDate", "2026-03-01T00:00:00Z"}},
       "OVERDUE",
       c.red,
       "Bal: Rs. 100.00",
       c.red},
      {"unpaid without due date",
       {{"totalAmount", 100}, {"balanceAmount", 100}},
       "CREDIT",
       c.deepOrange,
       "Bal: Rs. 100.00",
       c.orange},
  };
  for (const Case& k : cases) {
    SCOPED_TRACE(k.what);
    const LedgerEntry row = VendorGrnSource::entry(note(k.json), QStringLiteral("Rs."), now, c);
    // None of these notes carries a status, so this also shows that the second pill has a text
    // when the field is missing.
    ASSERT_FALSE(row.secondPillText.isEmpty());
    EXPECT_EQ(row.pillText, k.badge);
    EXPECT_EQ(row.pillColor, k.badgeColor);
    EXPECT_EQ(row.balanceText, k.footer);
    EXPECT_EQ(row.balanceColor, k.footerColor);
  }

  // One note serves the text checks and the filters below. Its time, 20:15 UTC on 7 March, is
  // 01:45 on 8 March at Sri Lanka's +5:30, so a day taken in the wrong zone shows up at once. The
  // serial number sits two arrays deep inside the second item.
  const GrnModel lines =
      note({{"grnNumber", ""},
            {"status", "received"},
            {"grnDate", "2026-03-07T20:15:00Z"},
            {"items",
             QJsonArray{QJsonObject{{"productName", "Ceylon Black Tea 200g"}, {"quantityReceived", 5}},
                        QJsonObject{{"productName", "Sugar 1kg"},
                                    {"quantityReceived", 2.5},
                                    {"serialNumbers", QJsonArray{QJsonObject{{"serials", QJsonArray{"SN-1"}}}}}}}}});
  const LedgerEntry row = VendorGrnSource::entry(lines, QStringLiteral("Rs."), now, c);
  // An empty number is shown as a placeholder title, not as a blank.
  EXPECT_EQ(row.title, "GRN-Pending");
  // Quantities carry one decimal even when whole, so 5 reads x5.0.
  EXPECT_EQ(row.summary, "Ceylon Black Tea 200g (x5.0), Sugar 1kg (x2.5)");
  EXPECT_EQ(row.lines.last(), "Mar 08, 2026");  // Sri Lanka's day of a UTC evening
  EXPECT_EQ(row.secondPillText, "RECEIVED");
  EXPECT_EQ(row.secondPillColor, c.green);

  struct FilterCase {
    LedgerFilter filter;
    bool passes;
  };
  // Days are Sri Lanka's whatever the machine's zone (London's day of the note is 7 Mar).
  const testenv::ZoneScope london("Europe/London");
  // The status compares without regard to case, as the note holds "received". Searching "pending"
  // finds nothing although the title reads GRN-Pending, so the placeholder is no part of the
  // searched text, while "sn-1" finds the nested serial and "sugar" a product name. A range
  // includes both its ends: from 8 March to 8 March passes the note, the same range a day earlier
  // does not.
  const QList<FilterCase> filters{
      {recordFilter("", "RECEIVED"), true},
      {recordFilter("", "DRAFT"), false},
      {recordFilter("pending", ""), false},
      {recordFilter("sn-1", ""), true},
      {recordFilter("sugar", ""), true},
      {recordFilter("", "", "2026-03-08", "2026-03-08"), true},
      {recordFilter("", "", "2026-03-07", "2026-03-07"), false},
  };
  for (const FilterCase& f : filters) {
    SCOPED_TRACE((f.filter.search + f.filter.status + f.filter.dateFrom).toStdString());
    EXPECT_EQ(f.filter.passes(row), f.passes);
  }
  EXPECT_FALSE(
      recordFilter("", "RECEIVED")
          .passes(VendorGrnSource::entry(note({{"status", "PENDING_APPROVAL"}}), QStringLiteral("Rs."), now, c)));
  // A range of one day is written as a single date with its year; two different days are written
  // without the year and joined by an en dash.
  EXPECT_EQ((recordFilter("", "", "2026-03-08", "2026-03-08").rangeLabel()), "08 Mar 2026");
  EXPECT_EQ((recordFilter("", "", "2026-03-01", "2026-03-05").rangeLabel()), QStringLiteral("01 Mar \u2013 05 Mar"));
}

TEST(VendorAccountRows, LedgerEntriesReadAsCards) {
  const VendorAccountRows::Palette c = VendorAccountRows::palette(false);
  const auto row = [&c](const QJsonObject& json) {
    return VendorAccountRows::ledgerRow(VendorLedgerEntryModel::fromJson(json), QStringLiteral("Rs."), c);
  };
  // A debit is shown with a minus in green. The payment method comes from the nested payment
  // object and follows the type after a bullet; when it is empty, as in the second payment, the
  // bullet goes too.
  const LedgerEntry cash =
      row({{"transactionType", "PAYMENT"}, {"debit", 1000}, {"paymentId", QJsonObject{{"paymentMethod", "CASH"}}}});
  EXPECT_EQ(cash.pillText, QStringLiteral("PAYMENT \u2022 CASH"));
  EXPECT_EQ(cash.amountText, "-Rs. 1,000.00");
  EXPECT_EQ(cash.amountColor, c.green);
  EXPECT_EQ(row({{"transactionType", "PAYMENT"}, {"paymentId", QJsonObject{{"paymentMethod", ""}}}}).pillText,
            "PAYMENT");
  // A credit is shown with a plus. The time is again 20:15 UTC, so the card reads 01:45 AM of the
  // next day, here with the clock time that the goods notes leave out.
  const LedgerEntry bill = row({{"transactionType", "GRN_BILL"},
                                {"credit", 1500},
                                {"runningBalance", 4500},
                                {"referenceNumber", "GRN-1"},
                                {"date", "2026-03-07T20:15:00Z"}});
  EXPECT_EQ(bill.amountText, "+Rs. 1,500.00");
  EXPECT_EQ(bill.balanceText, "Running Balance: Rs. 4,500.00");
  EXPECT_EQ(bill.lines.last(), "08 Mar 2026, 01:45 AM");
  // The pill shortens the type to DEBIT NOTE, yet an entry with a credit of 75 keeps the plus
  // sign, whatever the name suggests.
  const LedgerEntry note = row({{"transactionType", "RETURN_DEBIT_NOTE"}, {"credit", 75}});
  EXPECT_EQ(note.pillText, "DEBIT NOTE");
  EXPECT_EQ(note.pillColor, c.blue);
  EXPECT_TRUE(note.amountText.startsWith('+'));
  // This type has no wording of its own, so the pill shows it raw, underscore included, and the
  // title falls back to it because there is no reference number. A missing date becomes a dash,
  // and a negative balance puts its sign before the currency.
  const LedgerEntry opening = row({{"transactionType", "OPENING_BALANCE"}, {"runningBalance", -20}});
  EXPECT_EQ(opening.pillText, "OPENING_BALANCE");
  EXPECT_EQ(opening.pillColor, c.deepOrange);
  EXPECT_EQ(opening.title, "OPENING_BALANCE");
  EXPECT_EQ(opening.lines.last(), "-");
  EXPECT_EQ(opening.balanceText, "Running Balance: -Rs. 20.00");
}

TEST(VendorAccountCards, ProfileRowsAndFigureSets) {
  // The four contact rows are there even when empty, with a dash for a missing value. The two
  // credit rows are left out while their values are 0 and come after the contact rows once set,
  // hence mid(4).
  VendorModel v;
  v.contactPerson = "Sunil";
  EXPECT_EQ(VendorProfileCard::rowTexts(v, "Rs."),
            QStringList({"CONTACT PERSON: Sunil", "PHONE NUMBER: -", "EMAIL ADDRESS: -", "ADDRESS: -"}));
  v.creditPeriodDays = 30;
  v.creditLimit = 5000;
  EXPECT_EQ(VendorProfileCard::rowTexts(v, "Rs.").mid(4),
            QStringList({"CREDIT PERIOD: 30 Days", "CREDIT LIMIT: Rs. 5,000.00"}));

  const VendorAccountRows::Palette c = VendorAccountRows::palette(false);
  VendorMetricsModel m;
  // Metrics left at their defaults give three cards, with the current balance of 0 in green.
  auto grn = VendorMetricsConsole::cards("grn", m, "Rs.", false);
  EXPECT_EQ(grn.size(), 3);  // no overdue card at 0
  EXPECT_EQ(grn[2].accent, c.green);
  // The balance may be negative and keeps its sign before the currency. Any overdue amount, here
  // 10, adds a fourth card at the end.
  m.currentBalance = -1000;
  m.overdueBalance = 10;
  grn = VendorMetricsConsole::cards("grn", m, "Rs.", false);
  // This must stop the test on failure, because the lines after it read up to index 3.
  ASSERT_EQ(grn.size(), 4);
  EXPECT_EQ(grn[2].figure, "-Rs. 1,000.00");
  EXPECT_EQ(grn[3].label, "Overdue Balance");
  // The set depends on the tab's key: the statement starts with a debt card where the notes have
  // other figures.
  EXPECT_EQ(VendorMetricsConsole::cards("ledger", m, "Rs.", false)[0].label, "Current Outstanding Debt");
}

// One session runs through the notes, a note's own page and back, the statement, the edit form and
// a second account. The number of detail requests is followed all the way: it stays at 1 while the
// user leaves and returns, and becomes 2 only after a save.
TEST_F(VendorDetailScreenTest, WalkThroughTheAccountOfDemoSupplies) {
  // The supplier list is opened first, so the account is reached by moving within a running
  // application and not as its first page.
  open(QStringLiteral("/vendors"), QSize(1440, 900));
  ASSERT_TRUE(testui::waitUntil([&] { return !gets("/api/v1/vendors").empty(); }));
  settle();
  router->go(QStringLiteral("/vendors/vend-demo-1"));
  ASSERT_TRUE(shows(QStringLiteral("content")));
  EXPECT_EQ(gets("/api/v1/vendors/vend-demo-1/detail").size(), 1u);
  EXPECT_EQ(screen()->title(), "Demo Supplies");
  // The column count is waited for because it follows the laid out width, which may come after the
  // content; the width is printed if the wait fails.
  EXPECT_TRUE(testui::waitUntil([&] { return screen()->isTwoColumns(); })) << screen()->width();
  EXPECT_EQ(screen()->tabLabels().size(), 3);
  EXPECT_TRUE(shownText(QStringLiteral("Sunil")) != nullptr);
  // The same 12,500.00 must come back as the running balance of the statement's last row further
  // down.
  EXPECT_TRUE(shownText(QStringLiteral("Rs. 12,500.00")) != nullptr);
  shot(QStringLiteral("vendor_detail_grns_wide"));

  LedgerDocumentPage* grns = screen()->recordsTab();
  ASSERT_NE(grns, nullptr);
  // The text is a serial number held inside a note, not its title, and must narrow the list to
  // that one note.
  type(grns->searchBar()->lineEdit(), QStringLiteral("SN-VD-001"));
  ASSERT_TRUE(testui::waitUntil([&] { return grns->shownEntries().size() == 1; }));
  EXPECT_EQ(grns->shownEntries()[0].title, "GRN-VD-07");
  EXPECT_EQ(grns->shownEntries()[0].lines.last(), "Mar 08, 2026");
  grns->setSearch(QString());
  // The search was emptied first so that the range is judged alone. The rows are read without a
  // wait, since the filter works on the notes already held.
  grns->setRange("2026-03-08", "2026-03-08");
  EXPECT_EQ(titles(grns->shownEntries()), QStringList({"GRN-VD-07"}));
  grns->setRange("2026-03-07", "2026-03-07");
  EXPECT_TRUE(grns->shownEntries().isEmpty());
  // This wording belongs to filters that match nothing; an account without notes has another one,
  // checked in the next test.
  EXPECT_EQ(grns->emptyText(), "No Goods Received Notes matching the search/filters.");
  shot(QStringLiteral("vendor_detail_grns_filtered_empty"));
  // The button must exist and be visible before the click, so a failure stops the test here.
  ASSERT_TRUE(grns->clearButton() && grns->clearButton()->isVisible());
  QTest::mouseClick(grns->clearButton(), Qt::LeftButton);
  EXPECT_FALSE(grns->filter().isActive());
  EXPECT_TRUE(grns->searchBar()->lineEdit()->text().isEmpty());
  // With one row left, Down can only land on GRN-VD-07, which makes the location checked below
  // certain.
  grns->setSearch(QStringLiteral("SN-VD-001"));
  settle();
  // By keyboard: the row list takes the focus, Down picks the row, Return opens it.
  grns->listView()->setFocus();
  QTest::keyClick(grns->listView(), Qt::Key_Down);
  QTest::keyClick(grns->listView(), Qt::Key_Return);
  ASSERT_TRUE(testui::waitUntil([&] { return screen() == nullptr; }));
  EXPECT_EQ(router->location(), "/grns/grn-vd-7");
  EXPECT_TRUE(waitForText(QStringLiteral("GRN-VD-07")));
  // Coming back must show the account from what is held: the count below is still 1, so no second
  // detail request was sent.
  router->pop();
  ASSERT_TRUE(testui::waitUntil([&] { return screen() != nullptr; }));
  settle();
  EXPECT_EQ(gets("/api/v1/vendors/vend-demo-1/detail").size(), 1u);

  // With the owner's full rights the three tabs are notes, repairs and statement, so 2 is the
  // statement.
  selectTab(2);
  VendorLedgerTabView* ledger = screen()->ledgerTab();
  ASSERT_NE(ledger, nullptr);
  ASSERT_TRUE(testui::waitUntil([&] { return ledger->shownRows().size() == 50; }));
  settle();
  shot(QStringLiteral("vendor_detail_ledger_wide"));
  // The statement is scrolled by the screen's own scroll area. Reaching its end asks for the next
  // page, and the 50 rows held grow by the remaining 30 to 80.
  QScrollBar* bar = screen()->scrollArea()->verticalScrollBar();
  bar->setValue(bar->maximum());
  ASSERT_TRUE(testui::waitUntil([&] { return ledger->shownRows().size() == 80; }));
  EXPECT_EQ(ledger->shownRows().last().balanceText, "Running Balance: Rs. 12,500.00");
  EXPECT_EQ(gets("/api/v1/vendors/vend-demo-1/ledger").back().query, "page=2&limit=50");

  ASSERT_NE(screen()->editButton(), nullptr);
  QTest::mouseClick(screen()->editButton(), Qt::LeftButton);
  ASSERT_TRUE(testui::waitUntil([&] { return page<VendorCreateScreen>() != nullptr; }));
  VendorCreateScreen* form = page<VendorCreateScreen>();
  // The form page exists before its fields are ready, so its body is waited for before the phone
  // is read. Opening it must not ask for the account's detail again.
  ASSERT_TRUE(testui::waitUntil([&] { return form->shownBody() == QLatin1String("form"); }));
  EXPECT_EQ(form->phoneField()->lineEdit()->text(), "011 234 5678");
  EXPECT_EQ(gets("/api/v1/vendors/vend-demo-1/detail").size(), 1u);
  // Without the selection the new number would be typed into the old one.
  form->phoneField()->lineEdit()->selectAll();
  type(form->phoneField()->lineEdit(), QStringLiteral("011 999 0000"));
  QTest::mouseClick(form->saveButton(), Qt::LeftButton);
  // The request is waited for before the content, because "content" alone could still be the
  // account as it was before the save. The new phone then has to come from the reloaded detail.
  ASSERT_TRUE(testui::waitUntil([&] { return gets("/api/v1/vendors/vend-demo-1/detail").size() == 2u; }));
  ASSERT_TRUE(shows(QStringLiteral("content")));
  EXPECT_EQ(backend.count("PUT", "/api/v1/vendors/vend-demo-1"), 1);
  EXPECT_TRUE(waitForText(QStringLiteral("011 999 0000")));

  // The title is part of the wait: the first account's screen may still be there for a moment, and
  // its body would already read "content".
  router->go(QStringLiteral("/vendors/vend-techfix"));
  ASSERT_TRUE(testui::waitUntil([&] { return screen() && screen()->title() == "TechFix Labs"; }));
  selectTab(1);
  // The notes and the repairs share this accessor, and the selected tab decides which list it
  // gives. The earlier pointer belonged to the other account's notes, so it is read anew.
  LedgerDocumentPage* repairs = screen()->recordsTab();
  ASSERT_NE(repairs, nullptr);
  ASSERT_EQ(repairs->shownEntries().size(), 4);
  const VendorAccountRows::Palette c = VendorAccountRows::palette(false);
  const LedgerEntry sent = repairs->shownEntries()[0];
  EXPECT_EQ(sent.pillText, "SENT FOR REPAIR");
  EXPECT_EQ(sent.pillColor, c.amber);
  repairs->setStatus("SENT_FOR_REPAIR");
  EXPECT_EQ(repairs->shownEntries().size(), 1);
  // The status is cleared before the payment filter is set, so that each filter is judged on the
  // full list of four.
  repairs->setStatus(QString());
  repairs->setPayment("paid");
  ASSERT_EQ(repairs->shownEntries().size(), 1);
  EXPECT_EQ(repairs->shownEntries()[0].secondPillColor, c.green);
  repairs->setPayment(QString());
  repairs->setSearch("part-sn-9");
  EXPECT_EQ(titles(repairs->shownEntries()), QStringList({"REP-TF-004"}));
  repairs->clearFilters();
  EXPECT_TRUE(shownText(QStringLiteral("Customer: Unknown Customer")) == nullptr);  // painted, not a label
  bool unknown = false;
  for (const LedgerEntry& r : repairs->shownEntries())
    unknown = unknown || r.lines.contains("Customer: Unknown Customer");
  EXPECT_TRUE(unknown);
  shot(QStringLiteral("vendor_detail_repairs_wide"));
}

// The test goes from a restricted session on a narrow page to failures on a wide one. Each part
// changes the session or a route first and then opens the account, so the page starts from the new
// state.
TEST_F(VendorDetailScreenTest, LayoutPermissionsAndTheEmptyAndFailedStates) {
  // The first right governs the repairs tab and the second the edit button; both must be gone from
  // the page.
  session = vendorOwner(QJsonObject{{"repairs_view", false}, {"vendors_update", false}});
  // The reply names a supplier and nothing else, so the missing lists have to be read as empty
  // ones, giving "GRNs (0)".
  serveDetail(QJsonObject{{"vendor", QJsonObject{{"name", "Empty Co"}, {"phone", ""}}}});
  backend.onJson("GET", "/api/v1/vendors/:id/ledger", 200, QJsonObject{{"data", QJsonObject{{"docs", QJsonArray{}}}}});
  openAccount(QStringLiteral("v-empty"), 500);
  ASSERT_TRUE(shows(QStringLiteral("content")));
  EXPECT_EQ(screen()->tabLabels(), QStringList({"GRNs (0)", "Statement / Ledger"}));
  EXPECT_EQ(screen()->editButton(), nullptr);
  EXPECT_FALSE(screen()->isTwoColumns());
  EXPECT_EQ(screen()->recordsTab()->emptyText(), "No Goods Received Notes associated with this supplier.");
  shot(QStringLiteral("vendor_detail_empty_narrow"));
  // Without the repairs tab the statement moves up to index 1; its key stays "ledger". The figures
  // change with the tab as well.
  selectTab(1);
  EXPECT_EQ(screen()->tabKey(), "ledger");
  EXPECT_EQ(screen()->metricsConsole()->labels().first(), "Current Outstanding Debt");
  ASSERT_TRUE(testui::waitUntil([&] { return screen()->ledgerTab()->shownBody() == "empty"; }));
  shot(QStringLiteral("vendor_detail_ledger_empty_narrow"));

  // Both widths lose 32, and the two values stand on either side of 800.
  EXPECT_EQ(VendorDetailScreen::innerWidth(832), 800);
  EXPECT_EQ(VendorDetailScreen::innerWidth(833), 801);

  // A failed statement, then retry; a failed account with its panel.
  backend.onJson("GET", "/api/v1/vendors/:id/ledger", 500, QJsonObject{{"message", "Ledger down"}});
  // Full rights are restored, which brings back the third tab and puts the statement at index 2
  // again.
  session = vendorOwner();
  openAccount(QStringLiteral("v-empty"), 1440, true);
  ASSERT_TRUE(shows(QStringLiteral("content")));
  selectTab(2);
  ASSERT_TRUE(testui::waitUntil([&] { return screen()->ledgerTab()->shownBody() == "error"; }));
  // The server's own message follows a fixed beginning.
  EXPECT_EQ(screen()->ledgerTab()->errorText(), "Failed to load statement: Ledger down");
  shot(QStringLiteral("vendor_detail_ledger_failed_dark"));
  // The count is taken just before the click, so the check asks for one more request and does not
  // depend on how many the page sent earlier.
  const std::size_t before = gets("/api/v1/vendors/v-empty/ledger").size();
  QTest::mouseClick(screen()->ledgerTab()->retryButton(), Qt::LeftButton);
  ASSERT_TRUE(testui::waitUntil([&] { return gets("/api/v1/vendors/v-empty/ledger").size() == before + 1; }));

  // Losing the repairs permission on the Repairs tab: two tabs, the first selected.
  selectTab(1);
  EXPECT_EQ(screen()->tabKey(), "repairs");
  // The rights change while the page is open, with no new navigation. The cast relies on the scope
  // having put a TestAuth behind authProvider.
  static_cast<TestAuth&>(container->read(authProvider)).set(vendorOwner(QJsonObject{{"repairs_view", false}}));
  ASSERT_TRUE(testui::waitUntil([&] { return screen()->tabLabels().size() == 2; }));
  // The key is checked and not the index: had the selection stayed on index 1, it would now be the
  // statement.
  EXPECT_EQ(screen()->tabKey(), "grn");

  backend.onJson("GET", "/api/v1/vendors/:id/detail", 404, QJsonObject{{"message", "Vendor not found"}});
  openAccount(QStringLiteral("v-gone"));
  ASSERT_TRUE(shows(QStringLiteral("error")));
  EXPECT_TRUE(screen()->errorLabel()->text().contains("Vendor not found"));
  shot(QStringLiteral("vendor_detail_error"));
  // The gate holds the answer back so that the loading state lasts until it has been checked;
  // otherwise the content could appear first.
  const auto gate = ReplyGate::make();
  backend.on("GET", "/api/v1/vendors/:id/detail", [gate](const RecordedRequest&) {
    ScriptedResponse r = ScriptedResponse::data(QJsonObject{{"vendor", QJsonObject{{"name", "Back"}}}});
    r.gate = gate;
    return r;
  });
  QTest::mouseClick(screen()->retryButton(), Qt::LeftButton);
  ASSERT_TRUE(shows(QStringLiteral("loading")));
  // While no supplier is known the title is a general one and there is nothing to edit. The real
  // name appears once the gate opens.
  EXPECT_EQ(screen()->title(), "Supplier Profile");
  EXPECT_EQ(screen()->editButton(), nullptr);
  gate->open();
  ASSERT_TRUE(shows(QStringLiteral("content")));
  EXPECT_EQ(screen()->title(), "Back");
}

// By keys and on the accessibility tree: Tab reaches every control of the
// account with a name, the arrows move between tabs, a chip takes Space, the
// date chip opens the range dialog and Escape closes it unchanged, a row opens
// with Return, and the statement's "Retry" is reached by Tab.
TEST_F(VendorDetailScreenTest, KeysAndTheAccessibilityTreeReachEveryControl) {
  // A widget without an accessible interface yields an empty name, so it fails the name check
  // below like an unnamed one.
  const auto nameOf = [](QWidget* w) {
    QAccessibleInterface* face = QAccessible::queryAccessibleInterface(w);
    return face ? face->text(QAccessible::Name) : QString();
  };
  // Tab from the focused control: every control of the screen reached, in
  // order, until one comes again (at most 60 steps).
  const auto tabRound = [&] {
    QList<QWidget*> seen;
    // The limit matters because a focus outside the screen is stepped over and not recorded: a
    // round that stayed outside would never repeat a recorded widget and so never end by itself.
    for (int i = 0; i < 60; ++i) {
      QWidget* focus = QApplication::focusWidget();
      if (!focus || seen.contains(focus)) break;
      if (screen()->isAncestorOf(focus)) seen.append(focus);
      QTest::keyClick(focus, Qt::Key_Tab);
    }
    return seen;
  };
  // Set before the page opens, so that the statement's request fails and the tab offers the
  // "Retry" that the last part needs.
  backend.onJson("GET", "/api/v1/vendors/:id/ledger", 500, QJsonObject{{"message", "Ledger down"}});
  openAccount(QStringLiteral("vend-demo-1"), 500, true);
  ASSERT_TRUE(shows(QStringLiteral("content")));
  settle();
  LedgerDocumentPage* grns = screen()->recordsTab();
  ASSERT_NE(grns, nullptr);
  // The page scrolled to the notes (one column: they follow the figures).
  screen()->scrollArea()->verticalScrollBar()->setValue(
      grns->searchBar()->mapTo(screen()->scrollArea()->widget(), QPoint(0, 0)).y());
  shot(QStringLiteral("vendor_detail_grns_narrow_dark"));
  {
    const QList<testui::AccessibleNode> tree = testui::accessibleTree(screen());
    using testui::findNode;
    EXPECT_NE(findNode(tree, QAccessible::PageTab, QStringLiteral("Statement / Ledger")), nullptr);
    EXPECT_NE(findNode(tree, QAccessible::Button, QStringLiteral("Edit Supplier")), nullptr);
    EXPECT_NE(findNode(tree, QAccessible::Button, QStringLiteral("Received")), nullptr);
    EXPECT_NE(findNode(tree, QAccessible::List, QStringLiteral("Goods received notes")), nullptr);
  }
  // The round starts at the search field and has to come by the other controls from there,
  // wherever they stand in the order.
  grns->searchBar()->lineEdit()->setFocus();
  const QList<QWidget*> round = tabRound();
  // The casts give the braced list one element type, without which the loop could not deduce it.
  for (QWidget* w : {static_cast<QWidget*>(grns->searchBar()->lineEdit()), static_cast<QWidget*>(grns->chips()[2]),
                     static_cast<QWidget*>(grns->dateChip()), static_cast<QWidget*>(grns->listView()),
                     static_cast<QWidget*>(screen()->tabBar())}) {
    EXPECT_TRUE(round.contains(w)) << w->metaObject()->className();
  }
  for (QWidget* w : round) {
    EXPECT_FALSE(nameOf(w).isEmpty()) << w->metaObject()->className() << " " << w->objectName().toStdString();
  }

  // A chip by Space; the range dialog by Return, closed by Escape.
  grns->chips()[2]->setFocus();
  QTest::keyClick(grns->chips()[2], Qt::Key_Space);
  EXPECT_EQ(grns->filter().status, "RECEIVED");
  grns->dateChip()->setFocus();
  QTest::keyClick(grns->dateChip(), Qt::Key_Return);
  // A QPointer turns null if the dialog is deleted on closing, so the later wait can accept either
  // a hidden dialog or a deleted one.
  QPointer<QWidget> dialog;
  ASSERT_TRUE(testui::waitUntil([&] {
    // The search starts from the root and not from the screen, so a dialog standing outside the
    // account page is found too.
    const QList<testui::AccessibleNode> tree = testui::accessibleTree(root.get());
    for (const testui::AccessibleNode& n : tree) {
      if (n.role == QAccessible::Dialog) dialog = qobject_cast<QWidget*>(n.object);
    }
    QWidget* focus = QApplication::focusWidget();
    // The dialog must also hold the focus, because the Escape below is sent to whichever widget
    // has it.
    return dialog && focus && dialog->isAncestorOf(focus);
  }));
  EXPECT_FALSE(nameOf(dialog).isEmpty());
  QTest::keyClick(QApplication::focusWidget(), Qt::Key_Escape);
  ASSERT_TRUE(testui::waitUntil([&] { return !dialog || !dialog->isVisible(); }));
  EXPECT_FALSE(grns->filter().hasRange());

  // The tabs by arrows: Right twice to the statement, whose "Retry" Tab reaches.
  screen()->tabBar()->setFocus();
  QTest::keyClick(screen()->tabBar(), Qt::Key_Right);
  // (the content is made again; the focus stays on the tabs)
  ASSERT_TRUE(testui::waitUntil([&] { return screen()->recordsTab() && screen()->tabKey() == "repairs"; }));
  // The focus must be back on the tabs before the second arrow, since the change has just made the
  // content again.
  ASSERT_TRUE(testui::waitUntil([&] { return QApplication::focusWidget() == screen()->tabBar(); }));
  QTest::keyClick(screen()->tabBar(), Qt::Key_Right);
  ASSERT_TRUE(
      testui::waitUntil([&] { return screen()->ledgerTab() && screen()->ledgerTab()->shownBody() == "error"; }));
  EXPECT_EQ(QApplication::focusWidget(), screen()->tabBar());
  // Started from the tab bar, the round has to go on into the failed statement and reach its
  // button.
  const QList<QWidget*> ledgerRound = tabRound();
  EXPECT_TRUE(ledgerRound.contains(screen()->ledgerTab()->retryButton()));
  const std::size_t before = gets("/api/v1/vendors/vend-demo-1/ledger").size();
  screen()->ledgerTab()->retryButton()->setFocus();
  QTest::keyClick(screen()->ledgerTab()->retryButton(), Qt::Key_Space);
  ASSERT_TRUE(testui::waitUntil([&] { return gets("/api/v1/vendors/vend-demo-1/ledger").size() == before + 1; }));
}

}  // namespace
