// The customer page's ledger over kinds plugged in by test adapters: the tab
// pages' filters, the row reveal, the calendar page, and the narrowing of the
// shared lists on entry and on leaving.

#include "features/customers/presentation/providers/customer_ledger_provider.h"
#include "features/customers/presentation/screens/customer_detail_screen.h"
#include "features/customers/presentation/widgets/ledger/customer_metrics_console.h"
#include "features/customers/presentation/widgets/ledger/ledger_pages.h"

#include "core/providers/detached_task.h"
#include "core/theme/app_text_styles.h"
#include "core/theme/app_theme.h"
#include "core/theme/theme_colors.h"
#include "core/theme/theme_tokens.h"
#include "core/widgets/app_date_range_chip.h"
#include "core/widgets/app_filter_chip.h"
#include "core/widgets/app_search_bar.h"
#include "customer_ledger_fixture.h"
#include "shared/widgets/ledger_document_page.h"
#include "shared/widgets/ledger_list.h"
#include "support/manual_clock.h"

#include <QFrame>
#include <QLabel>
#include <QLineEdit>
#include <QListView>
#include <QScrollBar>
#include <QTabBar>

#include <memory>

namespace {

using namespace customerstest;

// A kind over a list the test holds; it records what the page asked of it.
class ListKind : public CustomerLedgerKind, public Listenable {
 public:
  explicit ListKind(LedgerKindSpec spec) : m_spec(std::move(spec)) {}
  const LedgerKindSpec& spec() const override { return m_spec; }
  // Only notes the id. entries() goes on returning the records of every customer, so the page has
  // to leave out the others by itself.
  void narrowTo(const QString& customerId) override { narrowed << customerId; }
  QList<LedgerEntry> entries() const override { return records; }
  // The returned handle points at nothing and exists for its deleter, which a shared_ptr runs even
  // for a null pointer: dropping the last copy removes the listener. The deleter calls back into
  // this kind, so the kind must outlive its handles.
  std::shared_ptr<void> listen(std::function<void()> onChange) override {
    const int id = addListener(std::move(onChange));
    return std::shared_ptr<void>(nullptr, [this, id](void*) { removeListener(id); });
  }
  void refresh() override { ++refreshes; }
  // The list is in place before the listeners are told, since they read entries() in answer.
  // Assigning to records directly tells nobody, which is enough while no page is open.
  void replace(QList<LedgerEntry> next) {
    records = std::move(next);
    notifyListeners();
  }

  QList<LedgerEntry> records;
  QStringList narrowed;
  int refreshes = 0;

 private:
  LedgerKindSpec m_spec;
};

LedgerKindSpec invoiceSpec() {
  LedgerKindSpec s;
  s.key = QStringLiteral("invoices");
  s.permission = QStringLiteral("invoices");
  s.tabName = QStringLiteral("Invoices");
  s.detailRoute = QStringLiteral("/invoices/");
  s.searchHint = QStringLiteral("Search Invoices by ID, notes, products...");
  // Each chip pairs its label with the status it lets through; the empty status under "All" sets
  // no limit.
  s.statusChips = {{QStringLiteral("All"), QString()},
                   {QStringLiteral("Paid"), QStringLiteral("paid")},
                   {QStringLiteral("Unpaid"), QStringLiteral("unpaid")}};
  s.emptyFiltered = QStringLiteral("No matching invoices found");
  s.emptyAll = QStringLiteral("No Invoices issued yet");
  return s;
}

// Built on the invoice spec, so whatever is not set here, such as the search hint and the empty
// texts, is still the invoices' own. The reveal step of 5 is what the paging test counts on.
LedgerKindSpec quotationSpec() {
  LedgerKindSpec s = invoiceSpec();
  s.key = QStringLiteral("quotations");
  s.permission = QStringLiteral("quotations");
  s.tabName = QStringLiteral("Quotations");
  s.detailRoute = QStringLiteral("/quotations/");
  s.statusChips = {{QStringLiteral("All"), QString()}, {QStringLiteral("Accepted"), QStringLiteral("accepted")}};
  s.revealStep = 5;
  return s;
}

LedgerKindSpec appointmentSpec() {
  LedgerKindSpec s;
  s.key = QStringLiteral("appointments");
  s.permission = QStringLiteral("appointments");
  s.page = LedgerPageKind::calendar;
  s.tabName = QStringLiteral("Appointments");
  s.tabIcon = LineIcon::calendar;
  s.emptyIcon = LineIcon::calendar;
  // Without records this kind has no tab at all, whereas the invoices keep theirs and show an
  // empty text.
  s.shownWhenEmpty = false;
  s.heading = QStringLiteral("Appointments");
  s.emptyText = QStringLiteral("No appointments yet");
  s.detailRoute = QStringLiteral("/appointments/");
  s.createRoute = QStringLiteral("/appointments/create");
  return s;
}

LedgerKindSpec repairSpec() {
  LedgerKindSpec s = invoiceSpec();
  s.key = QStringLiteral("repairs");
  s.permission = QStringLiteral("repairs");
  s.tabName = QStringLiteral("Repairs");
  s.tabIcon = LineIcon::gear;
  s.shownWhenEmpty = false;
  s.detailRoute = QStringLiteral("/repairs/");
  return s;
}

// Makes a record whose title is its id. Without a date the subtitle is empty and filterDate stays
// unset, which is how a test gets a record that no date range can match. The search texts are the
// id followed by the extra ones, such as the titles of lines.
LedgerEntry doc(const QString& id, const QString& customer, const QString& status,
                std::optional<QDateTime> created = std::nullopt, QStringList search = {}) {
  LedgerEntry e;
  e.id = id;
  e.customerId = customer;
  e.title = id;
  e.subtitle = created ? QStringLiteral("Due Date: ") + LedgerDates::day(*created) : QString();
  e.status = status;
  e.pillText = status.toUpper();
  e.pillColor = status == QLatin1String("paid") ? QColor(0x10, 0xB9, 0x81) : QColor(0x25, 0x90, 0xE8);
  e.amount = 1250.5;
  e.filterDate = created;
  e.searchTexts = QStringList{id} + search;
  return e;
}

const QString kCustomer = QStringLiteral("cust-demo-7");

class CustomerLedgerTest : public CustomerLedgerScreenTest {
 protected:
  // Registers the kinds on every container the fixture makes.
  void plug(std::vector<std::shared_ptr<ListKind>> kinds) {
    // The hook keeps its own share of the kinds and hands the same objects to every container.
    // What they hold and have noted therefore carries over when a test opens the app a second
    // time. It has to be set before the page is opened.
    beforeView = [kinds](ProviderContainer& c) {
      for (const auto& kind : kinds) {
        c.read(customerLedgerProvider).registerKind(kind->spec().key, [kind](ProviderContainer&) { return kind; });
      }
    };
  }
};

TEST_F(CustomerLedgerTest, InvoicePageFiltersByChipSearchAndShopDay) {
  auto invoices = std::make_shared<ListKind>(invoiceSpec());
  const QDate day(2026, 3, 5);
  // Days are the shop's (Sri Lanka, UTC+05:30), whatever the machine's zone.
  const auto colombo = [](QDate d, QTime t) { return QDateTime(d, t, Qt::UTC).addSecs(-19800); };
  // Taking off 19,800 seconds, five and a half hours, turns shop time into UTC. Midnight on 5
  // March becomes 18:30 on 4 March, and this last moment 18:29:59.999 on the 5th. Filtering by the
  // UTC date would thus lose INV-1001 and let in INV-1003.
  const QDateTime lastMoment = colombo(day, QTime(23, 59, 59, 999));
  invoices->records = {
      doc(QStringLiteral("INV-1001"), kCustomer, QStringLiteral("paid"), colombo(day, QTime(0, 0)),
          {QStringLiteral("Widescreen Monitor")}),
      doc(QStringLiteral("INV-1002"), kCustomer, QStringLiteral("unpaid"), lastMoment.toUTC()),
      doc(QStringLiteral("INV-1003"), kCustomer, QStringLiteral("partially_paid"),
          colombo(day.addDays(1), QTime(0, 0))),
      doc(QStringLiteral("INV-1004"), kCustomer, QStringLiteral("PAID")),
      doc(QStringLiteral("INV-9999"), QStringLiteral("someone-else"), QStringLiteral("paid")),
  };
  plug({invoices});
  ASSERT_TRUE(openCustomer(kCustomer));
  // Five records are held but four counted: INV-9999 belongs to another customer.
  EXPECT_EQ(detail()->tabLabels(), QStringList{"Invoices (4)"});
  EXPECT_EQ(invoices->narrowed, QStringList{kCustomer});
  auto* page = tab<LedgerDocumentPage>(QStringLiteral("invoices"));
  ASSERT_NE(page, nullptr);
  const QStringList all = {"INV-1001", "INV-1002", "INV-1003", "INV-1004"};
  EXPECT_EQ(page->shownIds(), all);
  // The business profile's currency (the demo shop's rupee).
  ASSERT_TRUE(testui::waitUntil([&] { return page->delegate()->amountText(1250.5) == QLatin1String("Rs.1,250.50"); }));
  shot(QStringLiteral("customer_ledger_invoices_light"));

  // "partially_paid" is under "All" only; statuses compare in lower case.
  QTest::mouseClick(chip(page, QStringLiteral("Paid")), Qt::LeftButton);
  EXPECT_EQ(page->shownIds(), QStringList({"INV-1001", "INV-1004"}));
  EXPECT_TRUE(chip(page, QStringLiteral("Paid"))->isSelected());
  QTest::mouseClick(chip(page, QStringLiteral("Unpaid")), Qt::LeftButton);
  EXPECT_EQ(page->shownIds(), QStringList{"INV-1002"});
  QTest::mouseClick(chip(page, QStringLiteral("All")), Qt::LeftButton);
  EXPECT_EQ(page->shownIds(), all);

  // Two characters do not search; three in the middle of a line's title do.
  QLineEdit* field = page->searchBar()->lineEdit();
  field->setFocus();
  QTest::keyClicks(field, QStringLiteral("sc"));
  // The expected outcome is that nothing changes, so the test has to let time pass; checking at
  // once would prove nothing about a search that starts late.
  QTest::qWait(600);
  EXPECT_EQ(page->shownIds(), all);
  // The field now reads "scr", found in the middle of "Widescreen Monitor", which only INV-1001
  // has among its search texts.
  QTest::keyClicks(field, QStringLiteral("r"));
  ASSERT_TRUE(testui::waitUntil([&] { return page->shownIds() == QStringList{"INV-1001"}; }));
  QTest::keyClicks(field, QStringLiteral("zzz"));
  ASSERT_TRUE(testui::waitUntil([&] { return page->emptyText() == QLatin1String("No matching invoices found"); }));
  shot(QStringLiteral("customer_ledger_invoices_no_match"));
  field->clear();
  ASSERT_TRUE(testui::waitUntil([&] { return page->shownIds() == all; }));

  // One shop day keeps its last millisecond; a record without a date fails any range.
  page->setRange(day.toString(Qt::ISODate), day.toString(Qt::ISODate));
  // INV-1002 lies on the day's last millisecond and INV-1003 one millisecond later, so the end of
  // the range is tested from both sides.
  EXPECT_EQ(page->shownIds(), QStringList({"INV-1001", "INV-1002"}));
  EXPECT_EQ(page->dateChip()->text(), QStringLiteral("05 Mar 2026"));
  EXPECT_TRUE(page->dateChip()->isActive());
  // Both end days count: INV-1003, at midnight on 6 March, is now in. INV-1004 has no date and
  // stays out until the range is cleared.
  page->setRange(QStringLiteral("2026-03-01"), QStringLiteral("2026-03-06"));
  EXPECT_EQ(page->dateChip()->text(), QStringLiteral("01 Mar \u2013 06 Mar"));
  EXPECT_EQ(page->shownIds(), QStringList({"INV-1001", "INV-1002", "INV-1003"}));
  ASSERT_NE(page->dateChip()->clearButton(), nullptr);
  QTest::mouseClick(page->dateChip()->clearButton(), Qt::LeftButton);
  EXPECT_EQ(page->shownIds(), all);
  EXPECT_EQ(page->dateChip()->text(), QStringLiteral("Date Filter"));

  // A reloaded list keeps the filters.
  QTest::mouseClick(chip(page, QStringLiteral("Paid")), Qt::LeftButton);
  QList<LedgerEntry> next = invoices->records;
  next << doc(QStringLiteral("INV-1005"), kCustomer, QStringLiteral("paid"));
  invoices->replace(next);
  ASSERT_TRUE(testui::waitUntil([&] { return detail()->tabLabels() == QStringList{"Invoices (5)"}; }));
  // The reload kept the same page object, and with it the chosen chip. The tab counts all five of
  // the customer's records, while the page lists only the three that are paid.
  EXPECT_EQ(tab<LedgerDocumentPage>(QStringLiteral("invoices")), page);
  EXPECT_EQ(page->shownIds(), QStringList({"INV-1001", "INV-1004", "INV-1005"}));
}

// Twelve records with a step of five show as 5, then 10, then 12. A step needs two things: the end
// of the list in view, and the delay run out on the clock that the test moves by hand. Every third
// record is accepted, for the filter at the end.
TEST_F(CustomerLedgerTest, QuotationsRevealFiveRowsPerSecond) {
  auto quotations = std::make_shared<ListKind>(quotationSpec());
  for (int i = 1; i <= 12; ++i) {
    LedgerEntry e = doc(QStringLiteral("QUO-%1").arg(i, 2, 10, QLatin1Char('0')), kCustomer,
                        i % 3 == 0 ? QStringLiteral("accepted") : QStringLiteral("draft"));
    e.note = QStringLiteral("Site visit included");
    quotations->records << e;
  }
  plug({quotations});
  const auto time = std::make_shared<ManualClock>();
  // Set before the page opens, so that the app is started with this clock and the reveal waits for
  // advance() instead of real time.
  clock = time;
  ASSERT_TRUE(openCustomer(kCustomer));
  auto* page = tab<LedgerDocumentPage>(QStringLiteral("quotations"));
  ASSERT_NE(page, nullptr);
  EXPECT_EQ(page->shownIds().size(), 5);
  // Five rows do not fill the list: its end is in view, and a second later five more show.
  ASSERT_TRUE(testui::waitUntil([&] { return page->isLoadingMore(); }, 2000));
  shot(QStringLiteral("customer_ledger_quotations_loading"));
  // One millisecond short of the delay must still show five rows; the single millisecond after it
  // brings the next five.
  time->advance(std::chrono::milliseconds(LedgerDocumentPage::kRevealDelayMs - 1));
  EXPECT_EQ(page->shownIds().size(), 5);
  time->advance(std::chrono::milliseconds(1));
  ASSERT_TRUE(testui::waitUntil([&] { return page->shownIds().size() == 10; }));
  EXPECT_FALSE(page->isLoadingMore());
  QScrollBar* bar = page->listView()->verticalScrollBar();
  ASSERT_GT(bar->maximum(), 0);  // ten rows overflow: the next step waits for a scroll
  settle();
  // More than the full delay passes with the list's end out of view, and no rows are added: time
  // alone does not start a step.
  time->advance(std::chrono::milliseconds(LedgerDocumentPage::kRevealDelayMs + 300));
  EXPECT_EQ(page->shownIds().size(), 10);
  bar->setValue(bar->maximum());
  EXPECT_TRUE(page->isLoadingMore());
  time->advance(std::chrono::milliseconds(LedgerDocumentPage::kRevealDelayMs));
  // A full step would make fifteen, but there are only twelve records. With all of them shown,
  // reaching the end again starts no further loading.
  ASSERT_TRUE(testui::waitUntil([&] { return page->shownIds().size() == 12; }));
  bar->setValue(bar->maximum());
  EXPECT_FALSE(page->isLoadingMore());

  // A filter change starts again at five rows.
  QTest::mouseClick(chip(page, QStringLiteral("Accepted")), Qt::LeftButton);
  // The filter looks through all twelve records and not just the rows revealed so far. The limit
  // is back at five, one more than the four rows that match.
  EXPECT_EQ(page->shownIds(), QStringList({"QUO-03", "QUO-06", "QUO-09", "QUO-12"}));
  EXPECT_EQ(page->visibleRows(), 5);
}

TEST_F(CustomerLedgerTest, CalendarKindShowsOnlyWithRecordsAndLeavingWidensTheLists) {
  auto invoices = std::make_shared<ListKind>(invoiceSpec());
  auto appointments = std::make_shared<ListKind>(appointmentSpec());
  plug({appointments, invoices});
  ASSERT_TRUE(openCustomer(kCustomer, 500, true));
  // Registered out of order, shown in the ledger's order; an empty calendar kind has no tab.
  EXPECT_EQ(detail()->tabKeys(), QStringList{"invoices"});
  auto* invoicePage = tab<LedgerDocumentPage>(QStringLiteral("invoices"));
  ASSERT_NE(invoicePage, nullptr);
  EXPECT_EQ(invoicePage->emptyText(), QStringLiteral("No Invoices issued yet"));
  // The kind is narrowed although it has no tab yet, so its list is already the customer's when a
  // first record brings the tab.
  EXPECT_EQ(appointments->narrowed, QStringList{kCustomer});

  LedgerEntry visit;
  visit.id = QStringLiteral("apt-1");
  visit.customerId = kCustomer;
  visit.title = QStringLiteral("Fitting");
  // 09:35 UTC is 3:05 PM in Sri Lanka, whatever the machine's zone.
  visit.subtitle = LedgerDates::dayAndTime(QDateTime(QDate(2026, 3, 5), QTime(9, 35), Qt::UTC));
  visit.pillText = QStringLiteral("Scheduled");
  visit.pillColor = QColor(0x25, 0x63, 0xEB);
  // Arrives while the page is open: the notice alone must add the tab, and the invoices stay
  // selected.
  appointments->replace({visit});
  ASSERT_TRUE(testui::waitUntil([&] { return detail()->tabKeys().size() == 2; }));
  EXPECT_EQ(visit.subtitle, QStringLiteral("Thu 5 Mar, 3:05 PM"));
  EXPECT_EQ(detail()->tabLabels(), QStringList({"Invoices (0)", "Appointments (1)"}));
  EXPECT_EQ(detail()->tabBar()->currentIndex(), 0);
  QTest::mouseClick(detail()->tabBar(), Qt::LeftButton, {}, detail()->tabBar()->tabRect(1).center());
  auto* calendar = tab<LedgerCalendarPage>(QStringLiteral("appointments"));
  ASSERT_NE(calendar, nullptr);
  EXPECT_TRUE(calendar->isVisible());
  EXPECT_EQ(calendar->shownIds(), QStringList{"apt-1"});
  shot(QStringLiteral("customer_ledger_appointments_narrow_dark"));

  // Going back widens both shared lists again.
  router->go(QStringLiteral("/customers"));
  // Waits up to about a second (50 turns of 20 ms) for the lists to be widened. Running out of
  // turns is no failure here; the counts checked further down would show it.
  for (int i = 0; i < 50 && invoices->narrowed.size() < 2; ++i) QTest::qWait(20);
  // The lambda captures nothing and takes the router as a parameter. The lambda object is gone at
  // the end of this statement, so a coroutine that still read its captures after a suspension
  // would reach into a destroyed object.
  runDetached(
      [](AppRouter& r) -> QCoro::Task<> { co_await r.push(QStringLiteral("/customers/") + kCustomer); }(*router),
      "test.push");
  ASSERT_TRUE(testui::waitUntil([&] { return detail() != nullptr && invoices->narrowed.size() == 3; }));
  EXPECT_EQ(invoices->narrowed.size(), 3);  // entered, left by going to the list, entered again
  router->pop();
  for (int i = 0; i < 50 && invoices->narrowed.size() < 4; ++i) QTest::qWait(20);
  // An empty id stands for the whole list. Each visit leaves a pair, the customer's id on entry
  // and the empty id on leaving, however the page was left: by go() the first time, by pop() the
  // second.
  EXPECT_EQ(invoices->narrowed, QStringList({kCustomer, QString(), kCustomer, QString()}));
  EXPECT_EQ(appointments->narrowed, invoices->narrowed);
}

LedgerEntry priced(const QString& id, const QString& status, double total, double paid = 0, double balance = 0) {
  LedgerEntry e = doc(id, kCustomer, status);
  e.amount = total;
  e.paidAmount = paid;
  e.balanceAmount = balance;
  return e;
}

// The console's three figures depend on the selected tab, and its place on the width: beside the
// ledger at 1440, between tabs and heading at 500, as a row of cards at 800. The app is opened
// anew for each width and theme with the same four kinds, so every pass must leave their records
// as it found them.
TEST_F(CustomerLedgerTest, TheConsoleFollowsTheSelectedTabBesideOrBelowTheTabs) {
  auto invoices = std::make_shared<ListKind>(invoiceSpec());
  auto quotations = std::make_shared<ListKind>(quotationSpec());
  auto repairs = std::make_shared<ListKind>(repairSpec());
  auto appointments = std::make_shared<ListKind>(appointmentSpec());
  // Expected figures: 1,200 + 300 + 80 makes 1,580 in all, then 1,200 accepted and 300 in draft.
  // The rejected 80 shows in the total only.
  quotations->records = {priced("QUO-1", "accepted", 1200), priced("QUO-2", "draft", 300),
                         priced("QUO-3", "rejected", 80), priced("QUO-X", "accepted", 999)};
  // Moved to another customer after it was built. If it were counted, the total would read 2,579
  // and the accepted sum 2,199.
  quotations->records.last().customerId = QStringLiteral("someone-else");
  LedgerEntry visit;
  visit.id = QStringLiteral("apt-1");
  visit.customerId = kCustomer;
  visit.title = QStringLiteral("Fitting");
  visit.pillText = QStringLiteral("Scheduled");
  visit.pillColor = ThemeColors::Palette::kBlue500;
  appointments->records = {visit};
  plug({invoices, quotations, repairs, appointments});

  // Looks the labels up on every call, because the console is replaced when its figures change.
  // Without a console the list is empty, so a wait simply tries again.
  const auto consoleTexts = [&] {
    QStringList out;
    if (CustomerMetricsConsole* console = detail()->metricsConsole()) {
      for (QLabel* l : console->findChildren<QLabel*>(QStringLiteral("metricValue"))) out << l->text();
    }
    return out;
  };
  // Clicks the middle of the tab's rectangle, as a user would, and answers whether that tab became
  // the active one. A key that has no tab gives false and so fails the caller's assertion.
  const auto select = [&](const QString& key) {
    const int at = int(detail()->tabKeys().indexOf(key));
    QTest::mouseClick(detail()->tabBar(), Qt::LeftButton, {}, detail()->tabBar()->tabRect(at).center());
    return detail()->activeKey() == key;
  };
  for (const bool dark : {false, true}) {
    SCOPED_TRACE(dark ? "dark" : "light");
    ASSERT_TRUE(openCustomer(kCustomer, 1440, dark));
    // Johan Lindqvist of the demo back end: 12,500 invoiced, 5,000 paid, 7,500 due.
    EXPECT_EQ(detail()->tabKeys(), QStringList({"invoices", "quotations", "appointments"}));
    EXPECT_EQ(detail()->activeKey(), QStringLiteral("invoices"));
    ASSERT_NE(detail()->metricsConsole(), nullptr);
    // The invoice kind holds no records in this test, so these figures come from the customer's
    // own totals and not from a sum over the tab.
    ASSERT_TRUE(testui::waitUntil([&] {
      return consoleTexts() == QStringList({"Rs.12,500.00", "Rs.5,000.00", "Rs.7,500.00"});
    })) << consoleTexts().join(", ").toStdString();
    CustomerMetricsConsole* console = detail()->metricsConsole();
    // The amount due keeps the light palette's danger colour in the dark pass too.
    EXPECT_EQ(console->cards().at(2).color, Tokens::light().danger);
    EXPECT_FALSE(console->isInRow());
    // Wide: the figures stand under the profile, left of the ledger.
    const QPoint consoleAt = console->mapTo(root.get(), QPoint(0, 0));
    const QPoint tabsAt = detail()->tabBar()->mapTo(root.get(), QPoint(0, 0));
    EXPECT_TRUE(console->isVisible());
    EXPECT_LT(consoleAt.x() + console->width(), tabsAt.x());
    shot(dark ? QStringLiteral("customer_console_billing_dark") : QStringLiteral("customer_console_billing_light"));

    ASSERT_TRUE(select(QStringLiteral("quotations")));
    ASSERT_TRUE(testui::waitUntil([&] {
      return consoleTexts() == QStringList({"Rs.1,580.00", "Rs.1,200.00", "Rs.300.00"});
    })) << consoleTexts().join(", ").toStdString();
    if (!dark) shot(QStringLiteral("customer_console_quotations_light"));
    ASSERT_TRUE(select(QStringLiteral("appointments")));
    // An appointment carries no figures, so the console is gone altogether and not merely empty.
    EXPECT_EQ(detail()->metricsConsole(), nullptr);

    // The first repair job brings its tab: the tabs start again on the first.
    repairs->replace({priced("REP-1", "received", 4500, 1000, 3500), priced("REP-2", "repaired", 500, 500, 0)});
    ASSERT_TRUE(testui::waitUntil([&] { return detail()->tabKeys().size() == 4; }));
    EXPECT_EQ(detail()->activeKey(), QStringLiteral("invoices"));
    ASSERT_TRUE(select(QStringLiteral("repairs")));
    // Sums over both jobs: 4,500 + 500 in total, 1,000 + 500 paid, 3,500 + 0 still due. Unlike the
    // quotations, the figures are split by payment and not by status.
    ASSERT_TRUE(testui::waitUntil([&] {
      return consoleTexts() == QStringList({"Rs.5,000.00", "Rs.1,500.00", "Rs.3,500.00"});
    })) << consoleTexts().join(", ").toStdString();
    // Takes the tab away again. The next pass uses the same kinds and expects to start with three
    // tabs.
    repairs->replace({});
    ASSERT_TRUE(testui::waitUntil([&] { return detail()->tabKeys().size() == 3; }));
  }

  // Narrow: profile, tabs, figures, heading, tab pages, top to bottom.
  for (const bool dark : {true, false}) {
    SCOPED_TRACE(dark ? "narrow dark" : "narrow light");
    ASSERT_TRUE(openCustomer(kCustomer, 500, dark));
    ASSERT_NE(detail()->metricsConsole(), nullptr);
    CustomerMetricsConsole* console = detail()->metricsConsole();
    EXPECT_FALSE(console->isInRow());
    QWidget* profile = nullptr;
    // Hidden cards are passed over, as only the one on show has a place on the screen to compare.
    for (QFrame* f : detail()->findChildren<QFrame*>(QStringLiteral("profileCard"))) {
      if (f->isVisible()) profile = f;
    }
    QWidget* heading = testui::shownText(detail(), QStringLiteral("Associated Billing Ledger"));
    QWidget* pages = detail()->tabPage(QStringLiteral("invoices"));
    ASSERT_TRUE(profile && heading && pages);
    // Measured from the root, because each widget's own y() counts from its parent and these need
    // not share one.
    const auto top = [&](QWidget* w) { return w->mapTo(root.get(), QPoint(0, 0)).y(); };
    EXPECT_LT(top(profile), top(detail()->tabBar()));
    EXPECT_LT(top(detail()->tabBar()), top(console));
    EXPECT_LT(top(console), top(heading));
    EXPECT_LT(top(heading), top(pages));
    shot(dark ? QStringLiteral("customer_console_narrow_dark") : QStringLiteral("customer_console_narrow_light"));
  }

  // A tablet held upright: the three cards side by side.
  ASSERT_TRUE(openCustomer(kCustomer, 800));
  ASSERT_NE(detail()->metricsConsole(), nullptr);
  EXPECT_TRUE(detail()->metricsConsole()->isInRow());
  // The row's last layout pass may still be queued on a loaded machine, and the
  // console is made anew when its figures change: its labels are looked up on
  // each try, never kept across a wait.
  const auto values = [&] {
    CustomerMetricsConsole* console = detail()->metricsConsole();
    return console ? console->findChildren<QLabel*>(QStringLiteral("metricValue")) : QList<QLabel*>();
  };
  ASSERT_EQ(values().size(), 3);
  // The size is checked first, so that v[2] is never read while the console is missing or being
  // rebuilt; such a try counts as not yet. Equal tops of the first and third figure mean that the
  // cards have not wrapped.
  const auto sameTop = [&] {
    const QList<QLabel*> v = values();
    return v.size() == 3 && v[0]->mapTo(root.get(), QPoint()).y() == v[2]->mapTo(root.get(), QPoint()).y();
  };
  EXPECT_TRUE(testui::waitUntil(sameTop)) << "the three figures side by side";
  shot(QStringLiteral("customer_console_tablet_portrait_light"));
}

}  // namespace
