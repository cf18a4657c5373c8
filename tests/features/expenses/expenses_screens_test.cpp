// The expense register, its analytics tab, the form and the sheets as the
// router shows them, against the demo back end's expenses.

#include "features/expenses/presentation/providers/expense_provider.h"
#include "features/expenses/presentation/screens/expense_create_screen.h"
#include "features/expenses/presentation/screens/expenses_screen.h"
#include "features/expenses/presentation/utils/expense_texts.h"
#include "features/expenses/presentation/widgets/expense_analytics_tab.h"
#include "features/expenses/presentation/widgets/expense_list_model.h"
#include "features/expenses/presentation/widgets/expense_sheets.h"

#include "core/utils/app_toast.h"
#include "core/widgets/app_button.h"
#include "core/widgets/app_date_range_chip.h"
#include "core/widgets/app_filter_chip.h"
#include "core/widgets/custom_dropdown_field.h"
#include "core/widgets/custom_text_field.h"
#include "core/widgets/toast_card.h"
#include "support/accessibility_tree.h"
#include "support/reply_gate.h"
#include "support/shell_screen_test.h"
#include "support/time_zone.h"

#include <QComboBox>
#include <QJsonArray>
#include <QJsonDocument>
#include <QLabel>
#include <QLineEdit>
#include <QListView>
#include <QPushButton>
#include <QSignalSpy>
#include <QTabBar>

namespace {

// All the routes are installed over the same demo data, so a save made through one screen shows up
// in the next load. The default session is a business owner; a test that needs another user
// replaces the session before it calls open().
class ExpensesScreenTest : public testscope::ShellScreenTest {
 protected:
  ExpensesScreenTest() {
    serveDemo();
    installLocationRoutes(backend, demo);
    installDrawerRoutes(backend, demo);
    installCashAccountRoutes(backend, demo);
    installExpenseRoutes(backend, demo);
    installTrashRoutes(backend, demo);
    session = testscope::signedIn(testscope::demoUser(QStringLiteral("business_owner")));
  }

  ExpensesScreen* screen() const { return page<ExpensesScreen>(); }
  ExpenseCreateScreen* form() const { return page<ExpenseCreateScreen>(); }
  // Waits for the list body and the loaded status together, and copes with a screen that does not
  // exist yet. A list from an earlier load meets both conditions too, so after a change of period
  // a test may also need to wait for the new query or row count.
  bool listed() {
    return testui::waitUntil([&] {
      return screen() && screen()->shownBody() == QLatin1String("list") &&
             container->read(expenseProvider).state().status == ExpenseStatus::loaded;
    });
  }
  // Gives an empty string while no request has been made, so it can be polled from the start of a
  // load.
  std::string lastQuery(const std::string& path) const {
    const auto list = gets(path);
    return list.empty() ? std::string() : list.back().query;
  }
  // Picks an entry as a user would. QComboBox does not send activated when its index is set from
  // code, so the signal is emitted by hand after the change. An unknown text fails the test, but
  // the assertion returns from this helper alone and the caller goes on.
  static void choose(CustomDropdownField<QString>* field, const QString& text) {
    QComboBox* combo = field->comboBox();
    const int i = combo->findText(text);
    ASSERT_GE(i, 0) << text.toStdString();
    combo->setCurrentIndex(i);
    emit combo->activated(i);
  }
  // Clicks the middle of the tab with the mouse instead of setting the current index, so a tap on
  // the tab that is already open can be tested as well. Tab 0 is the list and tab 1 the analytics.
  void clickTab(int i) {
    QTabBar* bar = screen()->tabBar();
    QTest::mouseClick(bar, Qt::LeftButton, {}, bar->tabRect(i).center());
  }
  QString toast() const { return AppToast::current() ? AppToast::current()->message() : QString(); }
};

TEST(ExpenseTexts, AmountChecksDaysAndBadges) {
  const struct {
    const char* text;
    const char* error;
  } amounts[] = {{"1,500", "Enter a valid number."},
                 {"inf", "Enter a valid number."},
                 {"nan", "Enter a valid number."},
                 {"", "Amount is required."},
                 {" 1500 ", nullptr},
                 {"-12.5e2", nullptr},
                 {"0", nullptr}};
  for (const auto& a : amounts) {
    const std::optional<QString> error = ExpenseTexts::amountError(QString::fromLatin1(a.text));
    EXPECT_EQ(error.value_or(QString()), QString::fromLatin1(a.error ? a.error : "")) << a.text;
  }
  // A whole amount is given one decimal when it fills the input, so 1500 becomes "1500.0", while
  // 1234.5 keeps its own.
  EXPECT_EQ(ExpenseTexts::amountInput(1500), "1500.0");
  EXPECT_EQ(ExpenseTexts::amountInput(1234.5), "1234.5");
  // A picked day is 00:00 in Sri Lanka whatever the machine's zone, and shows as that day.
  for (const char* zone : {"UTC", "Europe/Stockholm"}) {
    testenv::ZoneScope scope(zone);
    const QDateTime picked = ExpenseTexts::startOfDay(QDate(2025, 3, 5));
    EXPECT_EQ(OrderedJson::instant(picked).toJson(), "\"2025-03-04T18:30:00.000Z\"") << zone;
    EXPECT_EQ(ExpenseTexts::dayText(picked), "5/3/2025") << zone;
  }
  const auto badge = [](const char* method, std::optional<QString> source, std::optional<QString> label) {
    ExpenseModel e;
    e.paymentMethod = QString::fromLatin1(method);
    e.cashSource = std::move(source);
    e.bankAccountLabel = std::move(label);
    return ExpenseTexts::paymentBadge(e).text;
  };
  // For cash the source decides, and a missing one counts as the drawer. For the other methods an
  // account label wins; with none, or an empty one, a short name of the method stands in. "Cheque"
  // has no such name here, so its badge text is empty.
  EXPECT_EQ(badge("Cash", QStringLiteral("SAFE"), std::nullopt), "Safe");
  EXPECT_EQ(badge("Cash", std::nullopt, std::nullopt), "Drawer");
  EXPECT_EQ(badge("Card", std::nullopt, QString()), "Card");
  EXPECT_EQ(badge("Bank Transfer", std::nullopt, std::nullopt), "Bank");
  EXPECT_EQ(badge("Card", std::nullopt, QStringLiteral("Ops")), "Ops");
  EXPECT_EQ(badge("Cheque", std::nullopt, std::nullopt), "");
  // A period without a caption of its own falls back to this text. The list screen relies on it
  // after a custom range is cleared, when its period is "today".
  EXPECT_EQ(ExpenseTexts::periodLabel("today"), "Selected Period");
}

TEST(ExpenseTrendChart, AxisSlotsLabelsAndBars) {
  // The labels run from the top down: the maximum, two thirds, one third and a fixed "0". For
  // 2,500,000 that is 2.5M, 1,666,667 shortened to 1.7M and 833,333 shortened to 833.3k; below a
  // thousand the figure is written out.
  EXPECT_EQ(ExpenseTrendChart::axisLabels(2500000, "Rs."), QStringList({"Rs.2.5M", "Rs.1.7M", "Rs.833.3k", "0"}));
  EXPECT_EQ(ExpenseTrendChart::axisLabels(999, "Rs."), QStringList({"Rs.999", "Rs.666", "Rs.333", "0"}));
  EXPECT_EQ(ExpenseTrendChart::axisLabels(0, "Rs."), QStringList({"Rs.0", "Rs.0", "Rs.0", "0"}));
  // Up to 12 bars each have a label, from 13 to 24 every second one does, and beyond that every
  // fourth. The counts 12, 13 and 25 sit on the edges of these ranges, and the listed indexes are
  // samples that must have a label.
  const struct {
    int count;
    QList<int> shown;
  } labels[] = {{12, {0, 5, 11}}, {13, {0, 2, 12}}, {25, {0, 4, 24}}};
  for (const auto& l : labels) {
    for (int i = 0; i < l.count; ++i) {
      EXPECT_EQ(ExpenseTrendChart::showsLabel(i, l.count),
                l.count <= 12 || l.shown.contains(i) || (l.count <= 24 ? i % 2 == 0 : i % 4 == 0))
          << l.count << " " << i;
    }
  }
  // These two gaps are checked by hand, because the loop above works out its expectation with the
  // same kind of rule: index 1 of 13 is odd and index 2 of 25 is not a multiple of 4.
  EXPECT_FALSE(ExpenseTrendChart::showsLabel(1, 13));
  EXPECT_FALSE(ExpenseTrendChart::showsLabel(2, 25));
  // Six bars share 300 as 50 each and fit. Seven would get about 42.9, which is under the least
  // width of 44, so they take 44 each, need 308 and scroll. A single bar gets the whole width.
  EXPECT_EQ(ExpenseTrendChart::slotsFor(300, 6).width, 50);
  EXPECT_FALSE(ExpenseTrendChart::slotsFor(300, 6).scrolls);
  EXPECT_EQ(ExpenseTrendChart::slotsFor(300, 7).width, 44);
  EXPECT_TRUE(ExpenseTrendChart::slotsFor(300, 7).scrolls);
  EXPECT_EQ(ExpenseTrendChart::slotsFor(300, 1).width, 300);
  // A bar never falls below 0.02 in these cases, so a negative amount still shows a sliver. A
  // maximum of 0 gives the same fraction, where a plain division would have no usable result.
  EXPECT_DOUBLE_EQ(ExpenseTrendChart::barFraction(-5, 100), 0.02);
  EXPECT_DOUBLE_EQ(ExpenseTrendChart::barFraction(0, 0), 0.02);
  EXPECT_DOUBLE_EQ(ExpenseTrendChart::barFraction(100, 100), 1.0);
  // 120 / 50 is 2.4, which lies in slot 2. The six slots end at 300, so 310 is past the last one
  // and gives -1, the value for no bar.
  EXPECT_EQ(ExpenseTrendChart::slotAt(120, 50, 6), 2);
  EXPECT_EQ(ExpenseTrendChart::slotAt(310, 50, 6), -1);
}

TEST(ExpenseSheets, TextsAndRows) {
  ExpenseModel e;
  e.title = QStringLiteral("Say \"hi\"");
  e.amount = 1234.5;
  EXPECT_EQ(ExpenseDetailsBottomSheet::amountText(e.amount, "Rs."), "Rs.1234.50");
  // The title goes into the question as it is, so its own quotes end up next to the outer ones.
  // The amount has two decimals, no grouping and no currency sign, unlike the amount in the detail
  // sheet.
  EXPECT_EQ(DeleteExpenseBottomSheet::question(e), "Are you sure you want to delete \"Say \"hi\"\" of 1234.50?");
  const ExpenseDetailsBottomSheet bare(e, "Rs.", false);
  EXPECT_EQ(bare.rowLabels(), QStringList({"Amount", "Date"}));
  // Rows for the branch and the notes appear once there is a value to show. Their order is fixed
  // by the sheet: the branch comes before the notes although the notes are set first here.
  e.notes = "n";
  e.locationName = "North";
  EXPECT_EQ(ExpenseDetailsBottomSheet(e, "Rs.", false).rowLabels(), QStringList({"Amount", "Date", "Branch", "Notes"}));
}

TEST_F(ExpensesScreenTest, TheListOpensOnThisMonthAsTableOrCardsAndPagesOn) {
  open(QStringLiteral("/expenses"), QSize(1440, 900));
  ASSERT_TRUE(listed());
  EXPECT_EQ(lastQuery("/api/v1/expenses"), "page=1&limit=20&period=thisMonth");
  EXPECT_EQ(lastQuery("/api/v1/expenses/summary"), "period=thisMonth");
  ASSERT_TRUE(testui::waitUntil([&] { return screen()->summaryCard()->isVisible(); }));
  EXPECT_EQ(screen()->summaryCaption()->text(), "Total Expenses (This Month)");
  EXPECT_TRUE(screen()->isWide());
  EXPECT_TRUE(screen()->tableHeader()->isVisible());
  const int n = screen()->listModel()->expenseCount();
  ASSERT_GT(n, 0);
  // Rows are numbered downwards, so the first row has the number of expenses loaded and the last
  // has 1. The assertion above rules out an empty list, for which there would be no row to read.
  EXPECT_EQ(screen()->listModel()->index(0).data(ExpenseListModel::RowNumberRole).toInt(), n);
  EXPECT_TRUE(screen()->periodChip("thisMonth")->isSelected());
  EXPECT_TRUE(screen()->categoryChip("All")->isSelected());
  shot(QStringLiteral("expenses_list_wide_light"));

  // All time: 20 rows and more, then a second page numbers them 40 down to 1.
  QTest::mouseClick(screen()->periodChip("all"), Qt::LeftButton);
  // The query is waited for first, because the list of the previous period is still on show after
  // the click and would satisfy listed() by itself.
  ASSERT_TRUE(testui::waitUntil([&] { return lastQuery("/api/v1/expenses") == "page=1&limit=20&period=all"; }));
  ASSERT_TRUE(listed());
  ASSERT_TRUE(testui::waitUntil([&] { return screen()->listModel()->expenseCount() == 20; }));
  // The next page goes in as new rows: the shown ones keep their place and the current row.
  QListView* view = screen()->listView();
  // Row 5 is made current before the next page is asked for. A model reset would clear the current
  // index of the view, so the spy and the row check together show that the page went in as an
  // insert.
  view->setCurrentIndex(screen()->listModel()->index(5));
  QSignalSpy resets(screen()->listModel(), &QAbstractItemModel::modelReset);
  runDetached(container->read(expenseProvider).fetchNextExpenses(), "test.next");
  ASSERT_TRUE(testui::waitUntil([&] { return screen()->listModel()->expenseCount() == 40; }));
  // The rows can be in the model before the load has been marked as finished, so the flag is
  // waited for separately.
  ASSERT_TRUE(testui::waitUntil([&] { return !container->read(expenseProvider).state().isLoadingMore; }));
  EXPECT_EQ(resets.count(), 0);
  EXPECT_EQ(view->currentIndex().row(), 5);
  // The numbers of the rows already shown have to change as well: with 40 expenses, row 0 goes
  // from 20 to 40 and row 39 has the number 1.
  EXPECT_EQ(screen()->listModel()->index(0).data(ExpenseListModel::RowNumberRole).toInt(), 40);
  EXPECT_EQ(screen()->listModel()->index(39).data(ExpenseListModel::RowNumberRole).toInt(), 1);

  // Clearing a custom range selects no chip.
  screen()->setCustomRange("2026-01-01", "2026-12-31");
  ASSERT_TRUE(testui::waitUntil([&] { return screen()->rangeChip()->isActive(); }));
  screen()->clearCustomRange();
  // Clearing the range sets the period to "today", which belongs to none of the three chips
  // checked below. The caption and the summary query are awaited together, as the caption alone
  // does not prove that a request was sent.
  ASSERT_TRUE(testui::waitUntil([&] {
    return screen()->summaryCaption()->text() == "Total Expenses (Selected Period)" &&
           lastQuery("/api/v1/expenses/summary") == "period=today";
  }));
  for (const char* key : {"7d", "thisMonth", "all"}) EXPECT_FALSE(screen()->periodChip(key)->isSelected());

  // 599 wide shows cards, 600 the table.
  open(QStringLiteral("/expenses"), QSize(599, 900), true);
  ASSERT_TRUE(listed());
  EXPECT_FALSE(screen()->isWide());
  EXPECT_FALSE(screen()->tableHeader()->isVisible());
  shot(QStringLiteral("expenses_list_narrow_dark"));
  open(QStringLiteral("/expenses"), QSize(600, 900));
  ASSERT_TRUE(listed());
  EXPECT_TRUE(screen()->isWide());
}

TEST_F(ExpensesScreenTest, ARouteRangeOpensCustomAndAFailureOffersRetry) {
  // With both ends given the range is sent as the period "custom" and shown on the range chip. The
  // demo data has no expense in January 2025, so the body to wait for is "empty" and listed()
  // would not do.
  open(QStringLiteral("/expenses?dateFrom=2025-01-01&dateTo=2025-01-31"), QSize(1440, 900));
  // The list and its summary are asked for side by side: either may come first.
  ASSERT_TRUE(testui::waitUntil(
      [&] { return screen() && screen()->shownBody() == "empty" && !lastQuery("/api/v1/expenses/summary").empty(); }));
  EXPECT_EQ(lastQuery("/api/v1/expenses"), "page=1&limit=20&dateFrom=2025-01-01&dateTo=2025-01-31&period=custom");
  EXPECT_EQ(lastQuery("/api/v1/expenses/summary"), "dateFrom=2025-01-01&dateTo=2025-01-31&period=custom");
  EXPECT_TRUE(screen()->rangeChip()->isActive());
  EXPECT_EQ(screen()->rangeChip()->text(), "2025-01-01 - 2025-01-31");
  shot(QStringLiteral("expenses_empty_wide_light"));

  open(QStringLiteral("/expenses?dateFrom=2025-01-01"), QSize(1440, 900));
  ASSERT_TRUE(testui::waitUntil(
      [&] { return lastQuery("/api/v1/expenses").find("dateFrom=2025-01-01") != std::string::npos; }));
  // One end alone does not make a custom range: the day is still sent, but the period stays
  // "thisMonth" and its chip stays selected.
  EXPECT_EQ(lastQuery("/api/v1/expenses"), "page=1&limit=20&dateFrom=2025-01-01&period=thisMonth");
  ASSERT_TRUE(testui::waitUntil([&] { return screen()->periodChip("thisMonth")->isSelected(); }));

  // Put in place before the screen is opened again, so that its first list request is the one that
  // fails.
  backend.onJson("GET", "/api/v1/expenses", 500, QJsonObject{{"message", "Database offline"}});
  open(QStringLiteral("/expenses"), QSize(500, 900), true);
  ASSERT_TRUE(testui::waitUntil([&] { return screen() && screen()->shownBody() == "error"; }));
  EXPECT_TRUE(screen()->errorText().contains("Database offline"));
  ASSERT_NE(screen()->retryButton(), nullptr);
  shot(QStringLiteral("expenses_error_narrow_dark"));
  // The working routes have to be back before the click on retry, or the second request would meet
  // the 500 again.
  installExpenseRoutes(backend, demo);
  QTest::mouseClick(screen()->retryButton(), Qt::LeftButton);
  ASSERT_TRUE(listed());
}

TEST_F(ExpensesScreenTest, TheAnalyticsTabLoadsOnEveryTapAndABarShowsItsRow) {
  open(QStringLiteral("/expenses"), QSize(1440, 900));
  ASSERT_TRUE(listed());
  QTest::mouseClick(screen()->periodChip("thisYear"), Qt::LeftButton);
  ASSERT_TRUE(listed());
  clickTab(1);
  ASSERT_TRUE(testui::waitUntil([&] { return backend.count("GET", "/api/v1/expenses/analytics") == 1; }));
  // This tab is already the current one, so QTabBar reports no change of tab. The second request
  // shows that the load hangs on the tap itself and not on the switch.
  clickTab(1);
  ASSERT_TRUE(testui::waitUntil([&] { return backend.count("GET", "/api/v1/expenses/analytics") == 2; }));
  // The analytics use the period picked on the list tab; nothing was chosen on this tab itself.
  EXPECT_EQ(lastQuery("/api/v1/expenses/analytics"), "period=thisYear");
  ExpenseAnalyticsTab* tab = screen()->analyticsTab();
  ASSERT_TRUE(testui::waitUntil([&] { return tab->figure("Total Expenses").startsWith("Rs."); }));
  EXPECT_TRUE(tab->figure("Transaction Count").endsWith(" Expenses"));
  EXPECT_NE(tab->figure("Top Category"), "N/A");
  ASSERT_TRUE(testui::waitUntil([&] { return tab->trendChart()->isVisible() && tab->breakdownCard()->isVisible(); }));
  ExpenseTrendChart* chart = tab->trendChart();
  // The bars begin to the right of the axis, so 20 beyond its width falls in the first slot. The
  // height is counted up from the bottom edge to land in the plot.
  QTest::mouseClick(chart, Qt::LeftButton, {}, QPoint(ExpenseTrendChart::kAxisWidth + 20, chart->height() - 60));
  EXPECT_EQ(chart->selected(), 0);
  EXPECT_FALSE(tab->detailsText().isEmpty());
  shot(QStringLiteral("expenses_analytics_wide_light"));
  clickTab(0);
  // Going back to the list asks for no analytics, so the count stays at 2. It also drops the
  // chosen bar, which returns the selection to -1.
  EXPECT_EQ(backend.count("GET", "/api/v1/expenses/analytics"), 2);
  EXPECT_EQ(chart->selected(), -1);

  open(QStringLiteral("/expenses"), QSize(500, 900), true);
  ASSERT_TRUE(listed());
  clickTab(1);
  ASSERT_TRUE(testui::waitUntil([&] {
    return screen()->analyticsTab() && screen()->analyticsTab()->trendChart()->isVisible() &&
           screen()->analyticsTab()->figure("Total Expenses").startsWith("Rs.");
  }));
  shot(QStringLiteral("expenses_analytics_narrow_dark"));
}

TEST_F(ExpensesScreenTest, AddEditAndDeleteAnExpense) {
  open(QStringLiteral("/expenses"), QSize(1440, 900));
  ASSERT_TRUE(listed());
  QTest::mouseClick(screen()->addButton(), Qt::LeftButton);
  ASSERT_TRUE(testui::waitUntil([&] { return form() != nullptr; }));
  // Validation first.
  form()->amountField()->setText("1,500");
  QTest::mouseClick(form()->saveButton(), Qt::LeftButton);
  // Both fields report at once: the bad amount does not hide the missing title. The form stays
  // open, as the test goes on to fill it in.
  EXPECT_EQ(form()->amountField()->errorText().value_or(QString()), "Enter a valid number.");
  EXPECT_EQ(form()->titleField()->errorText().value_or(QString()), "Description is required.");
  form()->titleField()->setText("Generator fuel");
  choose(form()->categoryField(), "Utilities");
  form()->amountField()->setText(" 4500 ");
  choose(form()->methodField(), "Card");
  // The account field is built in response to the choice of "Card", so it has to be waited for
  // before an account can be chosen.
  ASSERT_TRUE(testui::waitUntil([&] { return form()->bankField() != nullptr; }));
  choose(form()->bankField(), "Commercial Bank (8001234567)");
  shot(QStringLiteral("expense_form_wide_light"));
  // Two clicks in a row, with no wait between them, must still give a single POST. Without that
  // guard in the form the same expense would be stored twice.
  QTest::mouseClick(form()->saveButton(), Qt::LeftButton);
  QTest::mouseClick(form()->saveButton(), Qt::LeftButton);
  ASSERT_TRUE(testui::waitUntil([&] { return form() == nullptr; }));
  const auto posts = backend.requestsTo("POST", "/api/v1/expenses");
  ASSERT_EQ(posts.size(), 1U);
  const QJsonObject body = posts.back().json().toObject();
  EXPECT_EQ(body.keys().size(), 8);
  // The order of the fields is checked on the raw bytes, since the parsed object above has its
  // keys sorted. The amount typed as " 4500 " arrives as the number 4500.
  EXPECT_TRUE(QByteArray::fromStdString(posts.back().body)
                  .startsWith(R"({"title":"Generator fuel","category":"Utilities","amount":4500,"expenseDate":")"));
  EXPECT_EQ(body.value("bankAccountId").toString(), "bank-commercial-1");
  EXPECT_EQ(body.value("paymentMethod").toString(), "Card");
  EXPECT_EQ(toast(), "Expense added.");
  // The list is polled until the new expense stands in row 0, because the form closes without
  // waiting for the list to be ready again.
  ASSERT_TRUE(testui::waitUntil([&] {
    return listed() && screen()->listModel()->expenseCount() > 0 &&
           screen()->listModel()->expenseAt(0).title == "Generator fuel";
  }));

  // The detail sheet leads to the delete question; the expense goes to the trash.
  screen()->showExpenseDetails(0);
  ExpenseDetailsBottomSheet* details = nullptr;
  // The search assigns the pointer inside the condition, so the sheet that ended the wait is the
  // one used afterwards.
  ASSERT_TRUE(testui::waitUntil([&] { return (details = overlay<ExpenseDetailsBottomSheet>()) != nullptr; }));
  shot(QStringLiteral("expense_details_sheet_wide_light"));
  QTest::mouseClick(details->deleteButton(), Qt::LeftButton);
  DeleteExpenseBottomSheet* question = nullptr;
  ASSERT_TRUE(testui::waitUntil([&] { return (question = overlay<DeleteExpenseBottomSheet>()) != nullptr; }));
  QTest::mouseClick(question->confirmButton(), Qt::LeftButton);
  // Read while the expense is still in row 0: it leaves the list after the back end has accepted
  // the delete. The id gives the path of the request to look for, and the last wait checks that
  // another row has moved up.
  const QString id = screen()->listModel()->expenseAt(0).id;
  ASSERT_TRUE(
      testui::waitUntil([&] { return backend.count("DELETE", ("/api/v1/expenses/" + id).toStdString()) == 1; }));
  ASSERT_TRUE(testui::waitUntil([&] {
    return listed() && screen()->listModel()->expenseCount() > 0 && screen()->listModel()->expenseAt(0).id != id;
  }));
}

// Loading, the sheets narrow and dark, by keys and on the accessibility tree.
TEST_F(ExpensesScreenTest, LoadingSheetsAndKeysOnTheAccessibilityTree) {
  // Holds back the list reply, so the screen stays in its loading state for as long as the picture
  // and the accessibility checks need it.
  const auto gate = ReplyGate::make();
  // One expense with every optional row of the detail sheet filled, except for an account. The
  // branch comes as an object with id and name, so the sheet can show "Main Branch" without
  // another request.
  const QJsonObject tea{{"_id", "exp-demo-1"},
                        {"title", "Tea for staff"},
                        {"category", "Other"},
                        {"amount", 850},
                        {"expenseDate", "2026-12-07T03:00:00.000Z"},
                        {"notes", "Milk and sugar too"},
                        {"paymentMethod", "Cash"},
                        {"cashSource", "TILL"},
                        {"locationId", QJsonObject{{"_id", kDemoMainBranch}, {"name", "Main Branch"}}}};
  backend.on("GET", "/api/v1/expenses", [gate, tea](const RecordedRequest&) {
    ScriptedResponse r = ScriptedResponse::data(QJsonObject{{"docs", QJsonArray{tea}}, {"total", 1}});
    r.gate = gate;
    return r;
  });
  open(QStringLiteral("/expenses"), QSize(500, 900), true);
  // A held reply proves that the request has arrived, and the body name that the screen shows it
  // as loading. One without the other could be caught too early.
  ASSERT_TRUE(testui::waitUntil([&] { return gate->held() == 1 && screen()->shownBody() == "loading"; }));
  shot(QStringLiteral("expenses_loading_narrow_dark"));
  using testui::findNode;
  {
    const QList<testui::AccessibleNode> tree = testui::accessibleTree(root.get());
    EXPECT_NE(findNode(tree, QAccessible::EditableText, QStringLiteral("Search expenses")), nullptr);
    for (const char* name : {"Refresh", "This Month", "Custom Date", "Utilities", "Add Expense"}) {
      EXPECT_NE(findNode(tree, QAccessible::Button, QString::fromUtf8(name)), nullptr) << name;
    }
    EXPECT_NE(findNode(tree, QAccessible::PageTab, QStringLiteral("Analytics")), nullptr);
  }
  gate->open();
  ASSERT_TRUE(listed());

  // Return on a row opens its sheet: a dialog with its named buttons; Escape closes it.
  QListView* view = screen()->listView();
  view->setFocus();
  // Return acts on the current row, so the view needs both the focus and a current index before
  // the key is sent.
  view->setCurrentIndex(screen()->listModel()->index(0));
  // The spoken text begins with the row number, which is 1 here as the list has a single expense.
  EXPECT_TRUE(
      screen()->listModel()->index(0).data(Qt::AccessibleTextRole).toString().startsWith("1., Tea for staff, "));
  QTest::keyClick(view, Qt::Key_Return);
  ExpenseDetailsBottomSheet* details = nullptr;
  ASSERT_TRUE(testui::waitUntil([&] { return (details = overlay<ExpenseDetailsBottomSheet>()) != nullptr; }));
  EXPECT_EQ(details->rowLabels(), QStringList({"Amount", "Date", "Branch", "Notes"}));
  shot(QStringLiteral("expense_details_sheet_narrow_dark"));
  {
    const QList<testui::AccessibleNode> tree = testui::accessibleTree(root.get());
    const testui::AccessibleNode* dialog = findNode(tree, QAccessible::Dialog, QStringLiteral("Expense Details"));
    ASSERT_NE(dialog, nullptr);
    for (const char* name : {"Delete", "Edit"}) {
      const testui::AccessibleNode* node = findNode(tree, QAccessible::Button, QString::fromUtf8(name));
      ASSERT_NE(node, nullptr) << name;
      // A greater depth than the dialog's is what tells these buttons from ones at the level of
      // the page behind it.
      EXPECT_GT(node->depth, dialog->depth);
    }
  }
  // The key goes to whatever has the focus, which also checks that Escape works from where the
  // sheet put it.
  QTest::keyClick(QApplication::focusWidget(), Qt::Key_Escape);
  ASSERT_TRUE(testui::waitUntil([&] { return overlay<ExpenseDetailsBottomSheet>() == nullptr; }));

  // The delete question by keys: Tab walks Cancel to Delete, Escape deletes nothing.
  view->setFocus();
  QTest::keyClick(view, Qt::Key_Return);
  ASSERT_TRUE(testui::waitUntil([&] { return (details = overlay<ExpenseDetailsBottomSheet>()) != nullptr; }));
  QTest::keyClick(details->deleteButton(), Qt::Key_Space);
  DeleteExpenseBottomSheet* question = nullptr;
  ASSERT_TRUE(testui::waitUntil([&] { return (question = overlay<DeleteExpenseBottomSheet>()) != nullptr; }));
  shot(QStringLiteral("expense_delete_sheet_narrow_dark"));
  {
    const QList<testui::AccessibleNode> tree = testui::accessibleTree(root.get());
    const testui::AccessibleNode* dialog = findNode(tree, QAccessible::Dialog, QStringLiteral("Delete Expense"));
    ASSERT_NE(dialog, nullptr);
    EXPECT_NE(findNode(tree, QAccessible::StaticText, "Are you sure you want to delete \"Tea for staff\" of 850.00?"),
              nullptr);
    for (const char* name : {"Cancel", "Delete"}) {
      const testui::AccessibleNode* node = findNode(tree, QAccessible::Button, QString::fromUtf8(name));
      ASSERT_NE(node, nullptr) << name;
      EXPECT_GT(node->depth, dialog->depth);
    }
  }
  // The question opens with the focus on Cancel, so a Return or Space pressed out of habit does
  // not delete.
  EXPECT_EQ(QApplication::focusWidget(), question->cancelButton());
  QTest::keyClick(question->cancelButton(), Qt::Key_Tab);
  EXPECT_EQ(QApplication::focusWidget(), question->confirmButton());
  // Escape is sent while Delete has the focus, the case in which a key could most easily be taken
  // for consent. The count of DELETE requests below must therefore still be 0.
  QTest::keyClick(QApplication::focusWidget(), Qt::Key_Escape);
  ASSERT_TRUE(testui::waitUntil([&] { return overlay<DeleteExpenseBottomSheet>() == nullptr; }));
  EXPECT_EQ(backend.count("DELETE", "/api/v1/expenses/exp-demo-1"), 0);

  // The form loading by id, then its named fields.
  const auto held = ReplyGate::make();
  backend.on("GET", "/api/v1/expenses/:id", [held, tea](const RecordedRequest&) {
    ScriptedResponse r = ScriptedResponse::data(tea);
    r.gate = held;
    return r;
  });
  open(QStringLiteral("/expenses/edit/exp-demo-1"), QSize(500, 900), true);
  ASSERT_TRUE(testui::waitUntil([&] { return held->held() == 1 && form() && form()->shownBody() == "loading"; }));
  shot(QStringLiteral("expense_form_loading_narrow_dark"));
  held->open();
  ASSERT_TRUE(testui::waitUntil([&] { return form()->shownBody() == "form"; }));
  shot(QStringLiteral("expense_form_narrow_dark"));
  {
    // The tree starts at the form and not at the root, so a name found here cannot come from the
    // shell around it.
    const QList<testui::AccessibleNode> tree = testui::accessibleTree(form());
    for (const char* name : {"Expense Title / Description *", "Amount *", "Notes / Remarks (Optional)"}) {
      EXPECT_NE(findNode(tree, QAccessible::EditableText, QString::fromUtf8(name)), nullptr) << name;
    }
    // The date button has its label and its day in one name. 03:00 UTC on 7 December is 08:30 at
    // UTC+5:30, which is the same day, so it reads 7/12/2026 with the day first.
    for (const char* name : {"Expense Date 7/12/2026", "Cash Drawer", "Cash Safe (Vault)", "Update Expense", "Back"}) {
      EXPECT_NE(findNode(tree, QAccessible::Button, QString::fromUtf8(name)), nullptr) << name;
    }
  }
  // The focus is set on the title once, and Tab then has to lead to the category and the amount in
  // the order in which the form is filled in.
  form()->titleField()->lineEdit()->setFocus();
  QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
  EXPECT_EQ(QApplication::focusWidget(), form()->categoryField()->comboBox());
  QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
  EXPECT_EQ(QApplication::focusWidget(), form()->amountField()->lineEdit());
}

TEST_F(ExpensesScreenTest, AnEditByIdLoadsTheStoredExpenseAndKeepsItsBranch) {
  open(QStringLiteral("/expenses/edit/exp-demo-1"), QSize(1440, 900));
  ASSERT_TRUE(testui::waitUntil([&] { return form() && form()->shownBody() == "form"; }));
  // Opened by its address, the form has no expense at hand and fetches it once by id. The stored
  // 850 then shows as "850.0", the input form of a whole amount.
  EXPECT_EQ(gets("/api/v1/expenses/exp-demo-1").size(), 1U);
  EXPECT_EQ(form()->amountField()->text(), "850.0");
  EXPECT_EQ(form()->dateText(), "7/12/2026");
  form()->amountField()->setText("900");
  QTest::mouseClick(form()->saveButton(), Qt::LeftButton);
  ASSERT_TRUE(testui::waitUntil([&] { return !backend.requestsTo("PATCH", "/api/v1/expenses/exp-demo-1").empty(); }));
  const QJsonObject body = backend.requestsTo("PATCH", "/api/v1/expenses/exp-demo-1").back().json().toObject();
  EXPECT_EQ(body.value("amount").toDouble(), 900);
  // The untouched date goes back with its time of day. Had the form rebuilt it from the day on
  // show, it would be midnight at UTC+5:30, which is 18:30 UTC on the 6th.
  EXPECT_EQ(body.value("expenseDate").toString(), "2026-12-07T03:00:00.000Z");
  EXPECT_EQ(body.value("locationId").toString(), kDemoMainBranch);
  EXPECT_EQ(body.value("paymentMethod").toString(), "Cash");
  EXPECT_EQ(body.value("cashSource").toString(), "TILL");
  ASSERT_TRUE(testui::waitUntil([&] { return toast() == "Expense updated."; }));

  // An unknown id: the error with a retry, and no save.
  open(QStringLiteral("/expenses/edit/nope"), QSize(500, 900), true);
  ASSERT_TRUE(testui::waitUntil([&] { return form() && form()->shownBody() == "error"; }));
  EXPECT_NE(form()->retryButton(), nullptr);
  // Called directly, so the check does not depend on whether a save button can be reached: with no
  // expense loaded there is nothing to send, and no PATCH may go out.
  form()->submitForm();
  EXPECT_TRUE(backend.requestsTo("PATCH", "/api/v1/expenses/nope").empty());
  shot(QStringLiteral("expense_form_error_narrow_dark"));
}

TEST_F(ExpensesScreenTest, ABranchLockedEmployeeEditsAnotherBranchsExpenseInPlace) {
  // Replaces the owner's session before the form opens, since the role decides whether the branch
  // can be changed.
  session = testscope::signedIn(testscope::demoUser(QStringLiteral("employee"), QJsonObject{{"expenses", true}}));
  // A new expense takes the employee's own branch.
  open(QStringLiteral("/expenses/create"), QSize(1440, 900));
  ASSERT_TRUE(testui::waitUntil([&] { return form() && form()->branchField() != nullptr; }));
  // The branch is filled in although nobody picked it, and the field is shown but disabled, so the
  // employee sees where the expense will go.
  EXPECT_EQ(form()->chosenBranch().value_or(QString()), kDemoMainBranch);
  EXPECT_FALSE(form()->branchField()->isEnabled());

  // An expense of "North Warehouse" shows and keeps that branch.
  open(QStringLiteral("/expenses/edit/exp-seed-01"), QSize(1440, 900));
  ASSERT_TRUE(testui::waitUntil([&] { return form() && form()->shownBody() == "form" && form()->branchField(); }));
  EXPECT_EQ(form()->branchField()->comboBox()->currentText(), "North Warehouse");
  QTest::mouseClick(form()->saveButton(), Qt::LeftButton);
  ASSERT_TRUE(testui::waitUntil([&] { return !backend.requestsTo("PATCH", "/api/v1/expenses/exp-seed-01").empty(); }));
  const QJsonObject body = backend.requestsTo("PATCH", "/api/v1/expenses/exp-seed-01").back().json().toObject();
  // The save must carry the warehouse and not the employee's own branch. Filling in the own
  // branch, as for a new expense, would move the record without anyone asking for it.
  EXPECT_EQ(body.value("locationId").toString(), kDemoWarehouse);
}

TEST_F(ExpensesScreenTest, UnlistedValuesGoBackUnchangedAndAnUnlistedAccountStaysChosen) {
  // "Fuel" by "Mobile Pay": neither is offered; both go back as they came, with no source or account.
  open(QStringLiteral("/expenses/edit/exp-seed-03"), QSize(1440, 900));
  ASSERT_TRUE(testui::waitUntil([&] { return form() && form()->shownBody() == "form"; }));
  // The category field has no entry for "Fuel" and so holds no value. The save cannot rely on the
  // field alone; it has to fall back on the value that was loaded, or the category would be lost.
  EXPECT_FALSE(form()->categoryField()->value());
  EXPECT_EQ(form()->tillChoice(), nullptr);
  EXPECT_EQ(form()->bankField(), nullptr);
  QTest::mouseClick(form()->saveButton(), Qt::LeftButton);
  ASSERT_TRUE(testui::waitUntil([&] { return !backend.requestsTo("PATCH", "/api/v1/expenses/exp-seed-03").empty(); }));
  QJsonObject body = backend.requestsTo("PATCH", "/api/v1/expenses/exp-seed-03").back().json().toObject();
  EXPECT_EQ(body.value("category").toString(), "Fuel");
  EXPECT_EQ(body.value("paymentMethod").toString(), "Mobile Pay");
  // The keys must be absent, not empty, because this payment method shows neither a till choice
  // nor an account field.
  EXPECT_FALSE(body.contains("cashSource"));
  EXPECT_FALSE(body.contains("bankAccountId"));

  // A card payment from an account that is not among the active ones keeps it, by its label.
  open(QStringLiteral("/expenses/edit/exp-seed-02"), QSize(1440, 900));
  ASSERT_TRUE(testui::waitUntil([&] { return form() && form()->bankField() != nullptr; }));
  // The account is added to the choices under the label stored with the expense. If it were
  // missing, a save without any change would drop the link to the account.
  EXPECT_EQ(form()->chosenBank(), "bank-ops-1");
  EXPECT_EQ(form()->bankField()->comboBox()->currentText(), "Ops Float");
  // Card, then Cash: the till goes out and no account.
  choose(form()->methodField(), "Cash");
  ASSERT_TRUE(testui::waitUntil([&] { return form()->tillChoice() != nullptr; }));
  QTest::mouseClick(form()->saveButton(), Qt::LeftButton);
  ASSERT_TRUE(testui::waitUntil([&] { return !backend.requestsTo("PATCH", "/api/v1/expenses/exp-seed-02").empty(); }));
  // Nobody chose a till in this test, so "TILL" is the choice the form starts with after the
  // switch to cash. The account loaded with the expense must not travel along with the new method.
  body = backend.requestsTo("PATCH", "/api/v1/expenses/exp-seed-02").back().json().toObject();
  EXPECT_EQ(body.value("cashSource").toString(), "TILL");
  EXPECT_FALSE(body.contains("bankAccountId"));
}

TEST_F(ExpensesScreenTest, WithoutThePermissionTheScreenSaysSo) {
  session = testscope::signedIn(testscope::demoUser(QStringLiteral("employee"), QJsonObject{{"expenses", false}}));
  open(QStringLiteral("/"), QSize(1440, 900));
  // The screen is built by hand instead of being reached by its address, so the refusal tested is
  // the screen's own and not one made on the way there.
  ExpensesScreen denied(*container, *router, std::nullopt, std::nullopt);
  EXPECT_EQ(denied.shownBody(), "denied");
  EXPECT_NE(testui::shownText(&denied, "You do not have permission to view business expenses."), nullptr);
  // There is no add button at all in this state, so code that uses it has to allow for null.
  EXPECT_EQ(denied.addButton(), nullptr);
}

}  // namespace
