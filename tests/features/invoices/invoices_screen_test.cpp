// The invoice list at "/invoices" over the real invoice list holder and the
// demo back end: the table and the cards, the status chips, sort and banner, the
// summed figures, the empty, error and loading states, and the next page.

#include "features/invoices/presentation/screens/invoices_screen.h"

#include "features/customers/customers_screen_fixture.h"
#include "features/invoices/presentation/providers/invoice_provider.h"
#include "features/invoices/presentation/widgets/invoice_list_model.h"

#include "core/utils/currency_utils.h"
#include "core/widgets/app_date_range_chip.h"
#include "core/widgets/app_filter_chip.h"
#include "core/widgets/app_search_bar.h"
#include "support/log_capture.h"
#include "support/reply_gate.h"

#include <QLineEdit>
#include <QListView>
#include <QPushButton>
#include <QScrollBar>

#include <algorithm>
#include <atomic>
#include <memory>

namespace {

using namespace customerstest;

// Puts the invoice list on top of the customers' fixture. The tests drive the page through its own
// controls and then compare what it shows with the requests the back end recorded.
class InvoicesScreenTest : public CustomersScreenTest {
 protected:
  // The demo routes are in place before a test body runs. A test that needs other replies
  // registers its own handler for the same path afterwards.
  InvoicesScreenTest() { installInvoiceRoutes(backend, demo); }
  InvoicesScreen* screen() const { return page<InvoicesScreen>(); }
  // True means that the page exists and shows its list, not merely that the app has started. The
  // page is looked up again on each poll, since right after the start there may be none yet.
  bool open(const QString& location = QStringLiteral("/invoices"), int width = 1440, bool dark = false) {
    start(location, width, 900, dark);
    return testui::waitUntil([&] { return screen() && screen()->shownBody() == QLatin1String("list"); });
  }
  // Matches the label exactly and gives null when no chip has it.
  AppFilterChip* chip(const QString& label) const {
    for (AppFilterChip* c : screen()->statusChips()) {
      if (c->text() == label) return c;
    }
    return nullptr;
  }
  // The requests are in the order they came, so front() is the first load and back() the latest.
  std::vector<RecordedRequest> gets() const { return backend.requestsTo("GET", "/api/v1/invoices"); }
  // The numbers the table's rows are painted with, in order.
  QList<int> rowNumbers() const {
    QList<int> out;
    const QAbstractItemModel* model = screen()->listView()->model();
    for (int r = 0; r < model->rowCount(); ++r) {
      // The progress row belongs to the model but is no invoice, so it is left out; counted in, it
      // would spoil both the size and the last number.
      if (model->index(r, 0).data(InvoiceListModel::ProgressRowRole).toBool()) continue;
      out << model->index(r, 0).data(InvoiceListModel::RowNumberRole).toInt();
    }
    return out;
  }
};

TEST_F(InvoicesScreenTest, TheDemoInvoicesShowAndTheChipsFilterOnTheBackEnd) {
  ASSERT_TRUE(open());
  EXPECT_EQ(screen()->shownIds().size(), 12);
  EXPECT_EQ(screen()->shownIds().first(), "inv-demo-12");
  // The plain list is asked for without a "status" parameter at all; choosing a chip adds one at
  // the end and starts from page 1 again.
  EXPECT_EQ(gets().front().query, "page=1&limit=20&sortBy=newest");
  EXPECT_EQ(screen()->bannerText(), QString());
  EXPECT_TRUE(chip(QStringLiteral("All"))->isSelected());
  shot(QStringLiteral("invoices_wide_light"));

  QTest::mouseClick(chip(QStringLiteral("Paid")), Qt::LeftButton);
  ASSERT_TRUE(testui::waitUntil([&] { return screen()->shownIds().size() == 5; }));
  EXPECT_EQ(gets().back().query, "page=1&limit=20&sortBy=newest&status=paid");
  EXPECT_TRUE(chip(QStringLiteral("Paid"))->isSelected());
  EXPECT_FALSE(chip(QStringLiteral("All"))->isSelected());
  EXPECT_EQ(screen()->bannerText(), QStringLiteral("Filtered: Paid"));
  // The expected figure is added up from the invoices in the holder's state, leaving out the ones
  // that are not active, so the test does not depend on the amounts in the demo data.
  double paid = 0;
  for (const InvoiceModel& inv : container->read(invoiceProvider).state().invoices) {
    if (inv.isActive) paid += inv.paidAmount;
  }
  EXPECT_EQ(screen()->summaryText(),
            QStringLiteral("\u00B7 Total Paid: ") + CurrencyNumExt::toCurrencyDisplay(paid, QStringLiteral("Rs.")));
  shot(QStringLiteral("invoices_filtered_paid"));

  screen()->chooseSort(QStringLiteral("highest"));
  // First the request has to carry the new sort, then the banner has to follow. The status filter
  // stays, which is why the banner joins both with a middle dot.
  ASSERT_TRUE(testui::waitUntil([&] { return gets().back().param("sortBy") == "highest"; }));
  ASSERT_TRUE(
      testui::waitUntil([&] { return screen()->bannerText() == QStringLiteral("Filtered: Paid \u00B7 Highest"); }));
  EXPECT_TRUE(screen()->sortChip()->text().contains("Highest"));

  // One click takes back the status and the sort together: the next request is the same as the
  // very first one.
  QTest::mouseClick(screen()->clearAllButton(), Qt::LeftButton);
  ASSERT_TRUE(testui::waitUntil([&] { return screen()->shownIds().size() == 12; }));
  EXPECT_EQ(screen()->bannerText(), QString());
  EXPECT_EQ(gets().back().query, "page=1&limit=20&sortBy=newest");
}

TEST_F(InvoicesScreenTest, TheHubsFiltersArriveThroughTheRoute) {
  // The two states travel as one comma-separated value and are passed on to the back end as they
  // came. On the page they select two chips but share one name, "Collected", in the banner and in
  // the summed figure.
  ASSERT_TRUE(open(QStringLiteral("/invoices?statusFilter=paid,partially_paid")));
  EXPECT_EQ(gets().back().param("status"), "paid,partially_paid");
  EXPECT_TRUE(chip(QStringLiteral("Paid"))->isSelected());
  EXPECT_TRUE(chip(QStringLiteral("Partial"))->isSelected());
  EXPECT_EQ(screen()->bannerText(), QStringLiteral("Filtered: Collected (Paid & Partial)"));
  EXPECT_TRUE(screen()->summaryText().startsWith(QStringLiteral("\u00B7 Total Collected: Rs. ")));
}

TEST_F(InvoicesScreenTest, NothingFoundErrorWithRetryAndLoading) {
  ASSERT_TRUE(open());
  // Typing into the field itself, and not setting the state, takes the search through the same
  // path as a user's. The banner then quotes the text.
  QLineEdit* field = screen()->searchBar()->lineEdit();
  field->setFocus();
  QTest::keyClicks(field, QStringLiteral("zzz"));
  ASSERT_TRUE(testui::waitUntil([&] { return screen()->emptyHeading() == QLatin1String("No results found"); }));
  EXPECT_EQ(screen()->bannerText(), QStringLiteral("Filtered: \"zzz\""));
  shot(QStringLiteral("invoices_no_results"));
  QTest::mouseClick(screen()->clearFiltersButton(), Qt::LeftButton);
  ASSERT_TRUE(testui::waitUntil([&] { return screen()->shownIds().size() == 12; }));

  // A failing list shows its message; "Retry" loads again.
  auto failing = std::make_shared<std::atomic<bool>>(true);
  // The gate holds the second reply back until the test opens it, so the loading state can be
  // looked at for as long as needed. The handler has its own shared hold on the flag and the gate,
  // so both live as long as the handler does.
  auto loading = ReplyGate::make();
  backend.on("GET", "/api/v1/invoices", [failing, loading](const RecordedRequest&) {
    if (*failing) return ScriptedResponse::message(500, QStringLiteral("Invoices are resting"));
    ScriptedResponse slow = ScriptedResponse::data(QJsonObject{{"docs", QJsonArray{}}});
    slow.gate = loading;
    return slow;
  });
  // The app is started again because the list already loaded would not show the error page; a
  // fresh first load that fails does.
  start(QStringLiteral("/invoices"), 500);
  ASSERT_TRUE(testui::waitUntil([&] { return screen() && screen()->shownBody() == QLatin1String("error"); }));
  EXPECT_NE(shownText(QStringLiteral("Invoices are resting")), nullptr);
  shot(QStringLiteral("invoices_error_narrow"));
  *failing = false;
  // The flag is cleared before the click, so the retry gets the held reply and not a second error.
  QTest::mouseClick(screen()->retryButton(), Qt::LeftButton);
  ASSERT_TRUE(testui::waitUntil([&] { return screen()->shownBody() == QLatin1String("loading"); }));
  shot(QStringLiteral("invoices_loading_narrow"));
  loading->open();
  // An empty list without filters has its own heading, unlike the "No results found" of the search
  // above, and offers no button to clear filters that are not set.
  ASSERT_TRUE(testui::waitUntil([&] { return screen()->emptyHeading() == QLatin1String("No invoices yet"); }));
  EXPECT_FALSE(screen()->clearFiltersButton()->isVisible());
  shot(QStringLiteral("invoices_empty_narrow"));
}

TEST_F(InvoicesScreenTest, ScrollingNearTheEndFetchesTheNextPage) {
  backend.on("GET", "/api/v1/invoices", [](const RecordedRequest& r) {
    const int page = r.param("page").toInt();
    QJsonArray docs;
    // Page 1 is full with 20, page 2 has 5. A page shorter than the limit of 20 is what tells the
    // holder that the list has ended.
    for (int i = 0; i < (page == 1 ? 20 : 5); ++i) {
      const QString id = QString("p%1-%2").arg(page).arg(i);
      // Ids and numbers contain the page, so the second page repeats none of the first: INV-100 to
      // INV-119, then INV-200 to INV-204.
      docs.append(QJsonObject{{"_id", id},
                              {"invoiceNumber", QString("INV-%1").arg(page * 100 + i)},
                              {"customerId", QJsonObject{{"_id", "c"}, {"customerName", "Nimal Perera"}}},
                              {"grandTotal", 1000 + i},
                              {"paymentStatus", i % 3 == 0 ? "paid" : "unpaid"}});
    }
    return ScriptedResponse::data(QJsonObject{{"docs", docs}});
  });
  ASSERT_TRUE(open(QStringLiteral("/invoices"), 1440));
  ASSERT_EQ(screen()->shownIds().size(), 20);
  // The table's rows count down from the number loaded: 20 ... 1.
  EXPECT_EQ(rowNumbers().first(), 20);
  EXPECT_EQ(rowNumbers().last(), 1);
  QScrollBar* bar = screen()->listView()->verticalScrollBar();
  // Without room to scroll, setting the bar to its maximum would change nothing and no page would
  // be fetched.
  ASSERT_GT(bar->maximum(), 0);
  bar->setValue(bar->maximum());
  ASSERT_TRUE(testui::waitUntil([&] { return screen()->shownIds().size() == 25; }));
  EXPECT_EQ(gets().back().param("page"), "2");
  // 5 invoices came where 20 were asked for, so there is nothing more to load.
  EXPECT_FALSE(container->read(invoiceProvider).state().hasMore);
  // After the next page: 25 ... 1.
  EXPECT_EQ(rowNumbers().first(), 25);
  EXPECT_EQ(rowNumbers().last(), 1);
}

TEST_F(InvoicesScreenTest, RowsNumber20Then40DownToOneAndTheFiguresAreSummedOncePerList) {
  const LogCapture logs;
  backend.on("GET", "/api/v1/invoices", [](const RecordedRequest& r) {
    const int page = r.param("page").toInt();
    QJsonArray docs;
    // Two full pages, then empty ones, so the list can grow from 20 to 40.
    for (int i = 0; i < (page <= 2 ? 20 : 0); ++i) {
      // The first invoice of each page is voided and has nothing paid. The other 19 have 100 each,
      // which makes 1,900 after one page and 3,800 after two.
      docs.append(QJsonObject{{"_id", QString("p%1-%2").arg(page).arg(i)},
                              {"invoiceNumber", QString("INV-%1").arg(page * 100 + i)},
                              {"grandTotal", 100},
                              {"paidAmount", i == 0 ? 0 : 100},
                              {"isActive", i != 0},
                              {"paymentStatus", "paid"}});
    }
    return ScriptedResponse::data(QJsonObject{{"docs", docs}});
  });
  ASSERT_TRUE(open(QStringLiteral("/invoices?statusFilter=paid"), 1440));
  ASSERT_EQ(rowNumbers().size(), 20);
  EXPECT_EQ(rowNumbers().first(), 20);
  // The voided invoice adds nothing: 19 of 100.
  EXPECT_EQ(screen()->summaryText(), QStringLiteral("\u00B7 Total Paid: Rs. 1,900.00"));
  // Switching between the table and the cards does not sum again; only a new
  // list state (or currency) does: the fresh business profile may come after the
  // list, so it is in before the count is taken.
  ASSERT_TRUE(testui::waitUntil([&] {
    // The log line is the sign that the profile has arrived; nothing on the page tells it apart
    // from the stored one.
    return std::ranges::any_of(logs.messages(), [](const QString& m) { return m.contains("Fresh business profile"); });
  }));
  settle();
  // The count so far is the starting point. settle() comes first, so that work still waiting does
  // not land in the comparison.
  const int sums = screen()->summaryCount();
  // The widths lie on both sides of the point where the page changes between cards and table, so
  // the layout switches with each resize.
  for (int w : {500, 1440, 500, 1440}) {
    root->resize(w, 900);
    settle();
  }
  EXPECT_EQ(screen()->summaryCount(), sums);
  QScrollBar* bar = screen()->listView()->verticalScrollBar();
  bar->setValue(bar->maximum());
  ASSERT_TRUE(testui::waitUntil([&] { return screen()->shownIds().size() == 40; }));
  EXPECT_EQ(rowNumbers().first(), 40);
  EXPECT_EQ(rowNumbers().last(), 1);
  EXPECT_EQ(screen()->summaryText(), QStringLiteral("\u00B7 Total Paid: Rs. 3,800.00"));
  // Just a rise is asked for, not an exact number, since loading a page may change the list's
  // state more than once.
  EXPECT_GT(screen()->summaryCount(), sums);
}

TEST_F(InvoicesScreenTest, AReplacedLongListIsFreedOnlyAfterTheRowsReplacingItArePainted) {
  const LogCapture logs;
  ASSERT_TRUE(open());
  // The fresh business profile may come after the list and set the rows from the
  // list's state again: it is in before the rows are replaced here.
  ASSERT_TRUE(testui::waitUntil([&] {
    return std::ranges::any_of(logs.messages(), [](const QString& m) { return m.contains("Fresh business profile"); });
  }));
  settle();
  // The rows are set on the model directly, past the holder, so the test alone decides when a list
  // is replaced.
  auto* model = static_cast<InvoiceListModel*>(screen()->listView()->model());
  // Which rows each paint of the list saw, and whether the old list still lived.
  struct PaintWatch : QObject {
    const QAbstractItemModel* rows = nullptr;
    const QString* marker = nullptr;
    QList<std::pair<int, bool>> paints;
    bool eventFilter(QObject*, QEvent* e) override {
      // The filter runs before the viewport handles the event, so the pair describes the moment
      // the paint begins: the rows the model has, and whether the marker's text is still shared
      // with the old list. Returning false lets the paint go on as usual.
      if (e->type() == QEvent::Paint) paints.append({rows->rowCount(), !marker->isDetached()});
      return false;
    }
  };
  // The marker goes into the first invoice's number. As QString shares its data, the test's string
  // and the one in the list then point to the same text.
  const auto fill = [](int count, const QString& prefix, const QString& marker) {
    QList<InvoiceModel> out;
    for (int i = 0; i < count; ++i) {
      InvoiceModel inv;
      inv.id = prefix + QString::number(i);
      inv.invoiceNumber = i == 0 ? marker : QStringLiteral("INV-%1").arg(i);
      out.append(inv);
    }
    return out;
  };
  // Joining two strings gives the marker counted data of its own, which a literal lacks.
  // isDetached() is false while the model's list holds a copy, and turns true when the test's
  // string is the last one left, that is, when the list has been freed.
  const QString longMarker = QStringLiteral("long-") + QString::number(300);
  PaintWatch watch;
  watch.rows = model;
  watch.marker = &longMarker;
  model->setInvoices(fill(300, QStringLiteral("a"), longMarker), false);
  // Makes sure that the model really shares the marker; if it didn't, the later check for the
  // freed list would pass without meaning anything.
  ASSERT_FALSE(longMarker.isDetached());
  // The viewport is watched because a scroll area's paint events go there. No event runs between
  // this line and the next setInvoices(), so the first paint recorded already belongs to the new
  // rows.
  screen()->listView()->viewport()->installEventFilter(&watch);

  // A filter's reply of 20 replaces the 300: they live on until it is painted.
  model->setInvoices(fill(20, QStringLiteral("b"), QStringLiteral("b0")), false);
  EXPECT_FALSE(longMarker.isDetached());
  ASSERT_TRUE(testui::waitUntil([&] { return longMarker.isDetached(); }));
  ASSERT_FALSE(watch.paints.isEmpty());
  // 20 rows with the old list still alive: the first paint showed the new rows before the 300 were
  // let go.
  EXPECT_EQ(watch.paints.first(), std::make_pair(20, true));

  // A short list is freed at once.
  const QString shortMarker = QStringLiteral("short-") + QString::number(50);
  model->setInvoices(fill(50, QStringLiteral("c"), shortMarker), false);
  model->setInvoices(fill(20, QStringLiteral("d"), QStringLiteral("d0")), false);
  // No event has run since the 50 were replaced, so they were freed within setInvoices() itself.
  // The delay is thus kept for long lists, such as the 300 above.
  EXPECT_TRUE(shortMarker.isDetached());
}

TEST_F(InvoicesScreenTest, ScreenshotsAcrossThemesAndWidths) {
  // Opens the page afresh for each pair of theme and width, so no picture carries over the state
  // of the one before.
  for (const bool dark : {false, true}) {
    for (const int width : {1440, 500}) {
      ASSERT_TRUE(open(QStringLiteral("/invoices"), width, dark));
      // The page never holds the window wider than asked.
      EXPECT_EQ(root->width(), width);
      shot(QStringLiteral("invoices_%1_%2").arg(width).arg(dark ? "dark" : "light"));
    }
  }
}

}  // namespace
