// The quotation list on the documents hub's quotation tab, over the real
// quotation list holder, the real shell and the demo back end: the table and the
// cards, the status chips, the sort sheet, the dates and the banner, the empty,
// error and loading states, the next page, and what a card and a row open.

#include "features/quotations/presentation/screens/quotations_screen.h"

#include "features/customers/customers_screen_fixture.h"
#include "features/documents/presentation/widgets/quotation_table_row.h"
#include "features/quotations/presentation/providers/quotation_provider.h"
#include "features/quotations/presentation/widgets/quotation_list_model.h"

#include "core/theme/app_theme.h"
#include "core/theme/document_colors.h"
#include "core/theme/theme_tokens.h"
#include "core/widgets/app_date_range_chip.h"
#include "core/widgets/app_filter_chip.h"
#include "core/widgets/app_search_bar.h"
#include "support/overlay_probe.h"
#include "support/reply_gate.h"

#include <QLineEdit>
#include <QListView>
#include <QPushButton>
#include <QScrollBar>

#include <atomic>
#include <memory>

namespace {

using namespace customerstest;

// Builds one quotation record as the list reply carries it. The customer is a plain JSON value, so
// a test can pass a filled-in object, as the default does, or a bare id string. Both dates and the
// total of 1500 are fixed, and the badge test checks its cells against those same values.
QJsonObject quotationJson(const QString& id, const QString& number, const QString& status, bool active = true,
                          QJsonValue customer = QJsonObject{{"_id", "c1"}, {"customerName", "Nimal Perera"}}) {
  return QJsonObject{{"_id", id},
                     {"quotationNumber", number},
                     {"customerId", customer},
                     {"issueDate", "2025-03-04T10:00:00.000Z"},
                     {"expiryDate", "2025-04-03T10:00:00.000Z"},
                     {"grandTotal", 1500},
                     {"status", status},
                     {"isActive", active}};
}

// Drives the quotation tab through the whole app. By default the demo back end answers; a test
// that needs its own records puts a handler on the list path before it opens the screen, so the
// first request already gets the scripted reply.
class QuotationsScreenTest : public CustomersScreenTest {
 protected:
  // The routes go in while the fixture is built, before a test calls start, because the screen
  // sends its first list request as soon as the tab opens.
  QuotationsScreenTest() {
    installInvoiceRoutes(backend, demo);
    installQuotationRoutes(backend, demo);
  }
  QuotationsScreen* screen() const { return page<QuotationsScreen>(); }
  // The query is added behind "?tab=quotations", so it has to begin with "&", as in
  // "&statusFilter=accepted". The result is true once the list body shows; a test that expects the
  // error body calls start itself, since this wait would not succeed there. The screen pointer is
  // tested first because the page may not exist yet.
  bool open(const QString& query = {}, int width = 1440, bool dark = false) {
    start(QStringLiteral("/documents?tab=quotations") + query, width, 900, dark);
    return testui::waitUntil([&] { return screen() && screen()->shownBody() == QLatin1String("list"); });
  }
  // Finds a chip by its exact text and gives null when none matches. Callers use the result
  // without a check, so the label they pass must be one of those the first test lists.
  AppFilterChip* chip(const QString& label) const {
    for (AppFilterChip* c : screen()->statusChips()) {
      if (c->text() == label) return c;
    }
    return nullptr;
  }
  // Returns the recorded list requests by value, oldest first. A saved copy or count stays as it
  // was while new requests arrive, which is what the before and after comparisons in the tests
  // rely on.
  std::vector<RecordedRequest> gets() const { return backend.requestsTo("GET", "/api/v1/quotations"); }
  // Reads the holder from the same container the screen uses, so filters applied through it show
  // on the screen as if set there.
  QuotationNotifier& notifier() const { return container->read(quotationProvider); }
  // The numbers the table's rows carry, in order.
  QList<int> rowNumbers() const {
    QList<int> out;
    const QAbstractItemModel* model = screen()->listView()->model();
    // While more pages may follow, the model ends with a progress row that stands for no
    // quotation. It is skipped, so the result has one number for each loaded record.
    for (int r = 0; r < model->rowCount(); ++r) {
      if (model->index(r, 0).data(DocumentListModel::ProgressRowRole).toBool()) continue;
      out << model->index(r, 0).data(DocumentListModel::RowNumberRole).toInt();
    }
    return out;
  }
  void clickRow(int row) {
    QListView* view = screen()->listView();
    // visualRect is in viewport coordinates, so the click goes to the viewport and not to the view
    // itself. Nothing scrolls here: the row has to be in sight already.
    const QRect rect = view->visualRect(view->model()->index(row, 0));
    QTest::mouseClick(view->viewport(), Qt::LeftButton, {}, rect.center());
  }
};

// Walks through one session: open, filter by a chip, sort in the sheet, then undo both. Each step
// is checked twice, by the query sent to the back end and by what the screen shows after the
// reply.
TEST_F(QuotationsScreenTest, TheSeededQuotationsShowAndTheChipsAndSortFilterOnTheBackEnd) {
  ASSERT_TRUE(open());
  EXPECT_EQ(screen()->shownIds().size(), 8);
  EXPECT_EQ(screen()->shownIds().first(), "qt-demo-8");
  EXPECT_TRUE(screen()->isWide());
  EXPECT_EQ(gets().front().query, "page=1&limit=20&sortBy=newest");
  EXPECT_EQ(screen()->bannerText(), QString());
  EXPECT_EQ(screen()->summaryText(), QString());
  EXPECT_TRUE(chip(QStringLiteral("All"))->isSelected());
  QStringList labels;
  for (AppFilterChip* c : screen()->statusChips()) labels << c->text();
  EXPECT_EQ(labels, (QStringList{"All", "Draft", "Sent", "Accepted", "Rejected", "Deactivated"}));
  shot(QStringLiteral("quotations_wide_light"));

  QTest::mouseClick(chip(QStringLiteral("Draft")), Qt::LeftButton);
  // The click only starts a reload, so the new length is waited for. Of the eight seeded
  // quotations three are drafts.
  ASSERT_TRUE(testui::waitUntil([&] { return screen()->shownIds().size() == 3; }));
  EXPECT_EQ(gets().back().query, "page=1&limit=20&sortBy=newest&status=draft");
  EXPECT_TRUE(chip(QStringLiteral("Draft"))->isSelected());
  EXPECT_FALSE(chip(QStringLiteral("All"))->isSelected());
  EXPECT_EQ(screen()->bannerText(), QStringLiteral("Filtered: Draft"));
  // The list has no summary line.
  EXPECT_EQ(screen()->summaryText(), QString());

  // The sort sheet: the current order checked; an entry sorts and closes it.
  QTest::mouseClick(screen()->sortChip(), Qt::LeftButton);
  ASSERT_TRUE(testui::waitUntil([&] { return testui::overlayTop(screen()) != nullptr; }));
  // This pointer serves only until an entry is chosen. The sheet closes then, and the later wait
  // asks for the overlay afresh instead of using it.
  QWidget* sheet = testui::overlayTop(screen());
  EXPECT_TRUE(testui::showsLabel(sheet, QStringLiteral("Sort By")));
  ASSERT_NE(testui::visibleButton(sheet, QStringLiteral("Newest First")), nullptr);
  EXPECT_TRUE(testui::visibleButton(sheet, QStringLiteral("Newest First"))->isChecked());
  EXPECT_FALSE(testui::visibleButton(sheet, QStringLiteral("Highest Amount"))->isChecked());
  shot(QStringLiteral("quotations_sort_sheet"));
  QTest::mouseClick(testui::visibleButton(sheet, QStringLiteral("Highest Amount")), Qt::LeftButton);
  ASSERT_TRUE(testui::waitUntil([&] { return gets().back().param("sortBy") == "highest"; }));
  // The request, the closing of the sheet and the new banner are waited for one by one, so the
  // test does not depend on which comes first.
  ASSERT_TRUE(testui::waitUntil([&] { return testui::overlayTop(screen()) == nullptr; }));
  ASSERT_TRUE(
      testui::waitUntil([&] { return screen()->bannerText() == QStringLiteral("Filtered: Draft \u00B7 Highest"); }));
  EXPECT_TRUE(screen()->sortChip()->text().contains("Highest"));
  // Sorted by amount, highest first, still drafts only.
  ASSERT_TRUE(testui::waitUntil([&] { return screen()->shownIds().value(0) == QLatin1String("qt-demo-5"); }));
  EXPECT_EQ(screen()->shownIds().size(), 3);

  // Newest again and "All": the banner goes.
  screen()->chooseSort(QStringLiteral("newest"));
  ASSERT_TRUE(testui::waitUntil([&] { return screen()->bannerText() == QStringLiteral("Filtered: Draft"); }));
  // The opening request had the very same query as the one expected after "All". Counting from
  // here keeps that old request from satisfying the search below.
  const std::size_t beforeAll = gets().size();
  QTest::mouseClick(chip(QStringLiteral("All")), Qt::LeftButton);
  ASSERT_TRUE(testui::waitUntil([&] { return screen()->shownIds().size() == 8; }));
  EXPECT_EQ(screen()->bannerText(), QString());
  // (the sort's request and the chip's may reach the back end in either order)
  const auto askedForAll = [&] {
    // One copy is taken for the whole loop, so its length and its entries belong together even if
    // another request arrives meanwhile.
    const auto all = gets();
    for (std::size_t i = beforeAll; i < all.size(); ++i) {
      if (all[i].query == "page=1&limit=20&sortBy=newest") return true;
    }
    return false;
  };
  EXPECT_TRUE(askedForAll()) << gets().back().query;
}

// Sets filters through the holder, not through the screen's controls, and checks that banner, date
// chip and request follow. The parts of the banner keep a fixed order: search, status, dates,
// customer, sort.
TEST_F(QuotationsScreenTest, TheBannerNamesEveryFilterWhoeverSetItAndTheDateChipNeedsBothDates) {
  ASSERT_TRUE(open());
  // Another screen's filters (a customer's quotation tab) show here too.
  QuotationFilters f;
  f.searchQuery = QStringLiteral("abc");
  f.statusFilter = QStringLiteral("draft");
  f.dateFrom = QStringLiteral("2025-03-01");
  f.dateTo = QStringLiteral("2025-03-31");
  f.customerId = QStringLiteral("cust-demo-1");
  f.sortBy = QStringLiteral("oldest");
  QCoro::waitFor(notifier().applyFilters(f));
  ASSERT_TRUE(testui::waitUntil([&] {
    // The banner gives the range with its year, the chip below without it. "Oldest" is named
    // because it differs from the default order; with "newest" the banner has no sort part.
    return screen()->bannerText() ==
           QStringLiteral(
               "Filtered: \"abc\" \u00B7 Draft \u00B7 01 Mar \u2013 31 Mar 25 \u00B7 Customer Filter "
               "\u00B7 Oldest");
  }));
  EXPECT_EQ(screen()->dateChip()->text(), QStringLiteral("01 Mar \u2013 31 Mar"));
  EXPECT_TRUE(screen()->dateChip()->isActive());
  ASSERT_TRUE(testui::waitUntil([&] { return screen()->emptyHeading() == QLatin1String("No results found"); }));
  shot(QStringLiteral("quotations_all_filters"));

  // The cross clears both dates and keeps the rest.
  ASSERT_NE(screen()->dateChip()->clearButton(), nullptr);
  QTest::mouseClick(screen()->dateChip()->clearButton(), Qt::LeftButton);
  // A parameter missing from the query reads as empty, so this wait ends with the first request
  // sent without dateFrom. The full query checked next shows that dateTo went as well and that the
  // other four filters stayed.
  ASSERT_TRUE(testui::waitUntil([&] { return gets().back().param("dateFrom").isEmpty(); }));
  EXPECT_EQ(gets().back().query, "page=1&limit=20&sortBy=oldest&search=abc&status=draft&customerId=cust-demo-1");

  // One date alone: no range on the chip, yet the banner shows (no date part).
  QuotationFilters one;
  one.searchQuery = QString();
  one.statusFilter = QString();
  one.customerId = QString();
  one.sortBy = QStringLiteral("newest");
  one.dateFrom = QStringLiteral("2025-03-01");
  QCoro::waitFor(notifier().applyFilters(one));
  // A lone start date counts as an active filter, so the banner appears, but it adds no text. What
  // is left is the prefix with its trailing space.
  ASSERT_TRUE(testui::waitUntil([&] { return screen()->bannerText() == QStringLiteral("Filtered: "); }));
  EXPECT_EQ(screen()->dateChip()->text(), QStringLiteral("Date Range"));
  EXPECT_FALSE(screen()->dateChip()->isActive());
  EXPECT_EQ(screen()->dateChip()->clearButton(), nullptr);

  // Every quotation is from that day on.
  ASSERT_TRUE(testui::waitUntil([&] { return screen()->shownIds().size() == 8; }));
  // Counted after the eight rows have arrived, so the request of the previous filter is already
  // included and the one extra request below belongs to the clear button.
  const size_t before = gets().size();
  QTest::mouseClick(screen()->clearAllButton(), Qt::LeftButton);
  ASSERT_TRUE(testui::waitUntil([&] { return screen()->bannerText().isEmpty(); }));
  EXPECT_FALSE(notifier().state().hasActiveFilters());
  ASSERT_TRUE(testui::waitUntil([&] { return gets().size() == before + 1; }));
  EXPECT_EQ(gets().back().query, "page=1&limit=20&sortBy=newest");
}

// Filters can also come from the link. The holder must take them over when they differ and leave
// the list alone when they do not, or returning to the tab by the same link would cost a reload.
TEST_F(QuotationsScreenTest, TheHubsFiltersApplyOnceAndTheSameValuesDoNotReload) {
  ASSERT_TRUE(open(QStringLiteral("&statusFilter=accepted")));
  EXPECT_EQ(gets().back().param("status"), "accepted");
  EXPECT_TRUE(chip(QStringLiteral("Accepted"))->isSelected());
  EXPECT_EQ(screen()->bannerText(), QStringLiteral("Filtered: Accepted"));
  EXPECT_EQ(screen()->shownIds().size(), 2);
  const size_t before = gets().size();
  // A link with the same values keeps the open list as it is.
  router->go(QStringLiteral("/documents?tab=quotations&statusFilter=accepted"));
  // A request that must not come cannot be waited for, so the test gives it 300 ms to appear and
  // then compares the counts.
  settle(300);
  EXPECT_EQ(gets().size(), before);
  // Other values apply (the other filters kept) and reload.
  router->go(QStringLiteral("/documents?tab=quotations&statusFilter=rejected"));
  ASSERT_TRUE(testui::waitUntil([&] { return gets().back().param("status") == "rejected"; }));
  ASSERT_TRUE(testui::waitUntil([&] { return screen()->shownIds() == QStringList{"qt-demo-4"}; }));
}

TEST_F(QuotationsScreenTest, NothingFoundErrorWithRetryLoadingAndEmpty) {
  ASSERT_TRUE(open());
  QLineEdit* field = screen()->searchBar()->lineEdit();
  field->setFocus();
  // Two characters do not search.
  QTest::keyClicks(field, QStringLiteral("zz"));
  // The pause leaves time for a delayed search to go out. The count of one is the opening request,
  // so two characters sent nothing; the third one typed below makes "zzz" and does search.
  settle(700);
  EXPECT_EQ(gets().size(), 1u);
  QTest::keyClicks(field, QStringLiteral("z"));
  ASSERT_TRUE(testui::waitUntil([&] { return screen()->emptyHeading() == QLatin1String("No results found"); }));
  EXPECT_EQ(gets().back().param("search"), "zzz");
  EXPECT_EQ(screen()->emptyText(), QStringLiteral("Try adjusting your search or filters"));
  EXPECT_EQ(screen()->bannerText(), QStringLiteral("Filtered: \"zzz\""));
  shot(QStringLiteral("quotations_no_results"));
  QTest::mouseClick(screen()->clearFiltersButton(), Qt::LeftButton);
  ASSERT_TRUE(testui::waitUntil([&] { return screen()->shownIds().size() == 8; }));

  // A failing list shows its message; "Retry" loads again (its reply held while
  // the loading state is looked at).
  auto failing = std::make_shared<std::atomic<bool>>(true);
  // The handler holds a shared copy of the flag, so changing it here switches the reply from error
  // to success without a new handler. The second round repeats everything in the dark theme.
  for (const bool dark : {false, true}) {
    // Each round needs a gate of its own, because the first round ends with its gate opened.
    const std::shared_ptr<ReplyGate> gate = ReplyGate::make();
    backend.on("GET", "/api/v1/quotations", [failing, gate](const RecordedRequest&) {
      if (*failing) return ScriptedResponse::message(500, QStringLiteral("Quotations are resting"));
      ScriptedResponse held = ScriptedResponse::data(QJsonObject{{"docs", QJsonArray{}}});
      held.gate = gate;
      return held;
    });
    *failing = true;
    // Uses start instead of the open helper, which waits for the list body and would fail on the
    // error shown here.
    start(QStringLiteral("/documents?tab=quotations"), 500, 900, dark);
    const QString theme = dark ? QStringLiteral("dark") : QStringLiteral("light");
    ASSERT_TRUE(testui::waitUntil([&] { return screen() && screen()->shownBody() == QLatin1String("error"); }));
    EXPECT_NE(shownText(QStringLiteral("Quotations are resting")), nullptr);
    ASSERT_NE(screen()->retryButton(), nullptr);
    EXPECT_EQ(screen()->retryButton()->text(), QStringLiteral("Retry"));
    shot(QStringLiteral("quotations_error_narrow_") + theme);
    *failing = false;
    QTest::mouseClick(screen()->retryButton(), Qt::LeftButton);
    // The loading body lasts as long as the reply is held. Opening the gate before the screenshot
    // would let the empty state replace it.
    ASSERT_TRUE(testui::waitUntil([&] { return screen()->shownBody() == QLatin1String("loading"); }));
    shot(QStringLiteral("quotations_loading_narrow_") + theme);
    gate->open();
    // An empty reply without filters has its own heading and text, and no button to clear filters;
    // with a search set, the same emptiness read "No results found" above.
    ASSERT_TRUE(
        testui::waitUntil([&] { return screen()->emptyHeading() == QLatin1String("No quotations drafted yet"); }));
    EXPECT_EQ(screen()->emptyText(), QStringLiteral("Tap \"New Quotation\" to draft your first client quotation"));
    EXPECT_FALSE(screen()->clearFiltersButton()->isVisible());
    shot(QStringLiteral("quotations_empty_narrow_") + theme);
  }
}

// Feeds four awkward records through the real parsing and compares the cells built from them, so
// both the reading of the JSON and the fallbacks for display are covered.
TEST_F(QuotationsScreenTest, BadgesAndClientLinesOfTheRowsAndCards) {
  backend.on("GET", "/api/v1/quotations", [](const RecordedRequest&) {
    return ScriptedResponse::data(QJsonObject{
        {"docs", QJsonArray{
                     quotationJson("q-void", "QT-0100", "accepted", false),
                     quotationJson("q-phone", "", "draft", true,
                                   QJsonObject{{"_id", "c2"}, {"customerName", "  "}, {"phone", "0771234567"}}),
                     quotationJson("q-bare", "QT-0102", "sent", true, QJsonValue("c3")),
                     quotationJson("q-big", "QT-0103", "REJECTED"),
                 }}});
  });
  ASSERT_TRUE(open());
  const QuotationState& s = notifier().state();
  // Stops the test if a record was dropped in parsing, since the loop below reads four entries by
  // index.
  ASSERT_EQ(s.quotations.size(), 4);
  struct Case {
    const char* number;
    const char* client;
    const char* badge;
    QColor color;
  };
  // In order: an inactive quotation reads VOID although its status is accepted; an empty number
  // becomes DRAFT and a blank name gives way to the phone; a customer sent as a bare id has no
  // name to show; and a status in capitals still gets the colour of a rejected one.
  const Case cases[] = {
      {"QT-0100", "Nimal Perera", "VOID", DocumentColors::voided(false)},
      {"DRAFT", "0771234567", "DRAFT", Tokens::light().warning},
      {"QT-0102", "Unnamed Client", "SENT", Tokens::light().brand},
      {"QT-0103", "Nimal Perera", "REJECTED", DocumentColors::kUnpaid},
  };
  for (int i = 0; i < 4; ++i) {
    SCOPED_TRACE(i);
    // The date expected below is converted to local time just as the cell's is, so the check holds
    // in any time zone. The English locale keeps the month name independent of the machine's
    // language.
    const DocumentTableRow::Cells cells = QuotationTableRow::cellsOf(s.quotations.at(i), false, QStringLiteral("Rs."));
    EXPECT_EQ(cells.number, QString::fromLatin1(cases[i].number));
    EXPECT_EQ(cells.customer, QString::fromLatin1(cases[i].client));
    EXPECT_EQ(cells.badge, QString::fromLatin1(cases[i].badge));
    EXPECT_EQ(cells.badgeColor, cases[i].color);
    // Device time, "dd MMM yyyy".
    EXPECT_EQ(cells.firstDate,
              QLocale(QLocale::English)
                  .toString(QDateTime::fromString("2025-03-04T10:00:00.000Z", Qt::ISODateWithMs).toLocalTime(),
                            QStringLiteral("dd MMM yyyy")));
    EXPECT_EQ(cells.amount, QStringLiteral("Rs. 1,500.00"));
    EXPECT_TRUE(cells.underLine.isEmpty());
  }
  // In the dark theme the void grey lightens.
  EXPECT_EQ(QuotationTableRow::cellsOf(s.quotations.at(0), true, QStringLiteral("Rs.")).badgeColor,
            DocumentColors::voided(true));
  // What assistive technology reads of a row.
  EXPECT_EQ(screen()->listView()->model()->index(0, 0).data(Qt::AccessibleTextRole).toString(),
            QStringLiteral("QT-0100, Nimal Perera, VOID, 1,500.00"));
  shot(QStringLiteral("quotations_badges_wide"));
  // Resizing the open window is enough to swap the table for cards; the same four records are
  // shown, without opening the page again.
  root->resize(500, 900);
  settle();
  EXPECT_FALSE(screen()->isWide());
  shot(QStringLiteral("quotations_badges_cards"));
}

// The two layouts navigate differently. A row puts the quotation on top of the list, so it can be
// popped and the list reloads; a card replaces the list, so there is nothing to pop.
TEST_F(QuotationsScreenTest, ARowOpensOnTopAndReloadsOnReturnACardReplacesTheList) {
  backend.on("GET", "/api/v1/quotations", [](const RecordedRequest&) {
    return ScriptedResponse::data(QJsonObject{
        {"docs", QJsonArray{quotationJson("a/b?c", "QT-1", "draft"), quotationJson("q2", "QT-2", "sent")}}});
  });
  ASSERT_TRUE(open());
  const size_t before = gets().size();
  // A row: the quotation on top (one encoded segment, whatever the id holds).
  clickRow(0);
  // The id "a/b?c" is encoded to "a%2Fb%3Fc". Left as it is, the slash would split the path and
  // the question mark would start a query.
  ASSERT_TRUE(testui::waitUntil([&] { return router->location() == QLatin1String("/quotations/a%2Fb%3Fc"); }));
  EXPECT_TRUE(router->canPop());
  settle();
  ASSERT_TRUE(router->pop());
  ASSERT_TRUE(testui::waitUntil([&] { return gets().size() == before + 1; }));
  ASSERT_TRUE(testui::waitUntil([&] { return screen() && screen()->shownBody() == QLatin1String("list"); }));

  // A card (narrow): the quotation in place of the list, no reload.
  root->resize(500, 900);
  settle();
  ASSERT_FALSE(screen()->isWide());
  const size_t atCards = gets().size();
  clickRow(1);
  ASSERT_TRUE(testui::waitUntil([&] { return router->location() == QLatin1String("/quotations/q2"); }));
  EXPECT_FALSE(router->canPop());
  settle(300);
  EXPECT_EQ(gets().size(), atCards);
  // Back on the tab the list shows again: kept by the detail screen, or read
  // anew when nothing held it meanwhile (at most one request).
  router->go(QStringLiteral("/documents?tab=quotations"));
  ASSERT_TRUE(testui::waitUntil([&] { return screen() && screen()->shownBody() == QLatin1String("list"); }));
  settle(300);
  // Counted after the pause, so a reload caused by the return is already in it and the next
  // request can be put down to F5.
  const size_t back = gets().size();
  EXPECT_LE(back, atCards + 1);
  // F5, the desktop's pull to refresh, reads page 1 again.
  QTest::keyClick(screen()->listView(), Qt::Key_F5);
  ASSERT_TRUE(testui::waitUntil([&] { return gets().size() == back + 1; }));
}

// Checks paging on the screen first, then the numbering on a model alone, where the lengths can be
// chosen freely.
TEST_F(QuotationsScreenTest, RowsCountDownFromTheLoadedLengthAndTheNextPageComesNearTheEnd) {
  backend.on("GET", "/api/v1/quotations", [](const RecordedRequest& r) {
    const int page = r.param("page").toInt();
    QJsonArray docs;
    // Pages 1 and 2 are full with 20 records each and later ones are empty. The page number is
    // part of each id, so no record repeats: "p1-0" and "p2-0" are different quotations.
    for (int i = 0; i < (page <= 2 ? 20 : 0); ++i) {
      docs.append(quotationJson(QString("p%1-%2").arg(page).arg(i), QString("QT-%1").arg(page * 100 + i), "sent"));
    }
    return ScriptedResponse::data(QJsonObject{{"docs", docs}});
  });
  ASSERT_TRUE(open());
  ASSERT_EQ(rowNumbers().size(), 20);
  EXPECT_EQ(rowNumbers().first(), 20);
  EXPECT_EQ(rowNumbers().last(), 1);
  QScrollBar* bar = screen()->listView()->verticalScrollBar();
  ASSERT_GT(bar->maximum(), 0);
  // Reaching the end of the scroll range is what asks for the next page. The range must be above
  // zero for this, hence the check before it.
  bar->setValue(bar->maximum());
  ASSERT_TRUE(testui::waitUntil([&] { return screen()->shownIds().size() == 40; }));
  EXPECT_EQ(gets().back().param("page"), "2");
  EXPECT_EQ(rowNumbers().first(), 40);
  EXPECT_EQ(rowNumbers().last(), 1);
  // The third page is empty: no more pages, no progress row.
  ASSERT_TRUE(testui::waitUntil([&] { return bar->maximum() > bar->value(); }));
  // The wait before this line matters: until the 20 new rows have widened the range, the bar
  // already stands at its maximum, and setting the same value again would signal no scroll.
  bar->setValue(bar->maximum());
  ASSERT_TRUE(testui::waitUntil([&] { return !notifier().state().hasMore; }));
  EXPECT_EQ(gets().back().param("page"), "3");
  // Exactly 40 rows for 40 records means that the progress row has gone.
  ASSERT_TRUE(testui::waitUntil([&] { return screen()->listView()->model()->rowCount() == 40; }));

  // 45 rows read 45 ... 1; a longer list with the same start reads 65 first.
  QuotationListModel model;
  QList<QuotationModel> rows;
  for (int i = 0; i < 65; ++i) {
    QuotationModel q;
    q.id = QString::number(i);
    rows << q;
  }
  // A row's number is the loaded length minus its index: 45 - 0 = 45 for the first and 45 - 44 = 1
  // for the last. Passing true says that more pages may follow, which adds the progress row at
  // index 45.
  model.setRecords(rows.mid(0, 45), true);
  EXPECT_EQ(model.index(0, 0).data(DocumentListModel::RowNumberRole).toInt(), 45);
  EXPECT_EQ(model.index(44, 0).data(DocumentListModel::RowNumberRole).toInt(), 1);
  EXPECT_TRUE(model.index(45, 0).data(DocumentListModel::ProgressRowRole).toBool());
  // The first 45 records are the same as before, yet their numbers must change: index 0 goes from
  // 45 to 65. Passing false leaves out the progress row, so the count is 65 and not 66.
  model.setRecords(rows, false);
  EXPECT_EQ(model.rowCount(), 65);
  EXPECT_EQ(model.index(0, 0).data(DocumentListModel::RowNumberRole).toInt(), 65);
  EXPECT_EQ(model.index(64, 0).data(DocumentListModel::RowNumberRole).toInt(), 1);
}

// Opens the list anew for each of the four pairs of theme and width: 1440 gives the table, 500 the
// cards.
TEST_F(QuotationsScreenTest, ScreenshotsAcrossThemesAndWidths) {
  for (const bool dark : {false, true}) {
    for (const int width : {1440, 500}) {
      ASSERT_TRUE(open({}, width, dark));
      // The page never holds the window wider than asked.
      EXPECT_EQ(root->width(), width);
      EXPECT_EQ(screen()->isWide(), width > 600);
      shot(QStringLiteral("quotations_%1_%2").arg(width).arg(dark ? "dark" : "light"));
    }
  }
}

}  // namespace
