// The sales history, a sale's page and the analytics on real widgets over the
// test back end: day groups and cards, the route's range, queue states with
// "Send Again", the detail's load order, void rights, the reprint's stored
// figures and its failure, the analytics' gate and empty report; screenshots
// of each state, light and dark, wide and narrow.

#include "features/pos/presentation/screens/pos_history_screen.h"

#include "features/pos/domain/services/pos_receipt_output.h"
#include "features/pos/pos_screen_test_support.h"
#include "features/pos/pos_test_support.h"
#include "features/pos/presentation/providers/pos_analytics_provider.h"
#include "features/pos/presentation/providers/pos_history_provider.h"
#include "features/pos/presentation/providers/sync_provider.h"
#include "features/pos/presentation/screens/pos_analytics_screen.h"
#include "features/pos/presentation/screens/pos_detail_screen.h"
#include "features/pos/presentation/widgets/pos_detail_screen/pos_receipt_card.h"
#include "features/pos/presentation/widgets/pos_history_screen/day_sales_group.h"
#include "features/pos/presentation/widgets/pos_history_screen/pos_choice_dialog.h"
#include "features/pos/presentation/widgets/pos_history_screen/pos_history_list.h"

#include "core/routes/app_router.h"
#include "core/services/time_sync_service.h"
#include "core/theme/app_theme.h"
#include "core/theme/theme_notifier.h"
#include "core/utils/currency_utils.h"
#include "core/widgets/app_date_range_chip.h"
#include "core/widgets/app_icon_button.h"
#include "core/widgets/overlay_host.h"
#include "support/reply_gate.h"
#include "support/router_window.h"
#include "wiring/routes/unavailable_route.h"

#include <QAbstractButton>
#include <QApplication>
#include <QJsonDocument>
#include <QLabel>
#include <QListView>
#include <QPushButton>
#include <QScrollBar>
#include <QTest>
#include <gtest/gtest.h>

#include <atomic>
#include <ctime>
#include <utility>
#include <vector>

namespace {

using pos_test::awaitTask;
using Route = PosSalesServer::Route;

// The receipt printer of the tests: records what it is given.
class PosHistoryScreenRecordingReceiptOutput : public PosReceiptOutput {
 public:
  // No test here looks at the cash drawer, so opening it does nothing.
  QCoro::Task<> triggerDrawer(bool) override { co_return; }
  QCoro::Task<QByteArray> buildReceipt(ReceiptArguments arguments) override {
    // Recorded while the receipt is built, before printing, so an entry is kept even when the
    // print then fails.
    built.push_back(arguments);
    co_return QByteArray("%PDF-1.4 receipt");
  }
  QCoro::Task<> printPdf(QByteArray, QString jobName) override {
    // Thrown before the job name is noted, so jobs lists only prints that succeeded. Inside a
    // coroutine the exception reaches the caller when it awaits the task.
    if (!failWith.isEmpty()) throw std::runtime_error(failWith.toStdString());
    jobs << jobName;
    co_return;
  }
  // The arguments of each receipt in the order built; the reprint test reads the stored figures
  // from here.
  std::vector<ReceiptArguments> built;
  QStringList jobs;
  // While empty, printing succeeds. Setting it makes every later print fail with this text.
  QString failWith;
};

// A sale as the back end returns it, with figures that agree: 2 x 450 = 900, less 40 gives 860, 5
// percent tax on that is 43, and with 25 service charge the total is 928. A tender of 1000 leaves
// 72 change. Tests compare against these numbers, so change them together.
QJsonObject storedSale(const QString& id, const QString& number, const QString& method, const QDateTime& at,
                       bool voided = false) {
  return QJsonObject{
      {"_id", id},
      {"saleNumber", number},
      {"customerName", "Kamala Jayawardena"},
      {"items",
       QJsonArray{QJsonObject{
           {"productId", "prd26"}, {"title", "Red Lentils 1kg"}, {"quantity", 2}, {"unitPrice", 450}, {"total", 900}}}},
      {"subtotal", 900},
      {"discountAmount", 40},
      {"taxRate", 5},
      {"taxAmount", 43},
      {"serviceCharge", 25},
      {"grandTotal", 928},
      {"paymentMethod", method},
      {"paymentStatus", "paid"},
      {"amountTendered", 1000},
      {"change", 72},
      {"createdAt", at.toUTC().toString(Qt::ISODateWithMs)},
      {"isSynced", true},
      {"syncStatus", "SYNCED"},
      {"isVoided", voided},
      {"locationName", "Main Branch"}};
}

// Runs the real screens and router over the test back end. A test seeds or scripts the server
// first, then calls show() for a route, then waits for the page. show() may be called repeatedly,
// but each call destroys the previous window, so page pointers fetched earlier must not be used
// afterwards.
class PosHistoryScreenTest : public ::testing::Test {
 protected:
  // env is built from output, so output has to stay declared before it: members are initialised in
  // the order of declaration.
  PosHistoryScreenTest() : output(std::make_shared<PosHistoryScreenRecordingReceiptOutput>()), env(overrides(output)) {
    // The queue's first run, on the next turn of the event loop, is over before
    // the tests look (the one the network's report arms waits for the clock).
    SyncNotifier& sync = env.container->read(syncNotifierProvider);
    // Lets the queue's posted first run begin. Without these turns isRunning() could still be
    // false because the run had not started, and the wait below would end too early.
    for (int i = 0; i < 2; ++i) QCoreApplication::processEvents();
    EXPECT_TRUE(testui::waitUntil([&] { return !sync.isRunning(); }));
    // The key is global and holds the address of a member, so the destructor has to detach it
    // again.
    scaffoldMessengerKey.attach(&snackBars);
  }
  // Takes things down from the outside in: the toast, the window, then the router the window was
  // built on. Pending events run last, while env is still alive for whatever they touch.
  ~PosHistoryScreenTest() override {
    AppToast::dismiss();
    root.reset();
    router.reset();
    scaffoldMessengerKey.detach(&snackBars);
    QApplication::processEvents();
  }

  // Static because it runs in the constructor's initialiser list, before env exists. The lambda
  // shares ownership of the recorder, so the application writes into the very object the test
  // reads.
  static std::vector<Override> overrides(const std::shared_ptr<PosHistoryScreenRecordingReceiptOutput>& output) {
    return {posReceiptOutputProvider.overrideWith([output](Ref&) {
      auto holder = std::make_shared<PosReceiptOutputHolder>();
      holder->output = output;
      return holder;
    })};
  }

  // Opens a fresh window at the location, in the given size and theme. The order matters: old
  // window, old router, theme, routes, new window, overlay host.
  void show(const QString& location, QSize size = QSize(1440, 900), bool dark = false) {
    root.reset();
    router.reset();
    // Takes the wanted state, not a flip, and is awaited so that the widgets are built with the
    // theme already in place.
    awaitTask(env.container->read(themeProvider).toggleTheme(dark));
    RouterConfig config;
    config.initialLocation = location;
    config.navigatorKey = &appNavigatorKey;
    // A range missing from the address becomes an empty string, which the screen receives as no
    // date.
    config.routes.push_back(AppRoute(QStringLiteral("/pos/history"), [](const PageContext& c) -> QWidget* {
      return new PosHistoryScreen(c.container, c.router,
                                  c.state.queryParameter(QStringLiteral("dateFrom")).value_or(QString()),
                                  c.state.queryParameter(QStringLiteral("dateTo")).value_or(QString()));
    }));
    config.routes.push_back(AppRoute(QStringLiteral("/pos/history/:id"), [](const PageContext& c) -> QWidget* {
      return new PosDetailScreen(c.container, c.router, c.state.pathParameter(QStringLiteral("id")));
    }));
    config.routes.push_back(AppRoute(QStringLiteral("/pos/analytics"), [](const PageContext& c) -> QWidget* {
      return new PosAnalyticsScreen(c.container, c.router);
    }));
    config.routes.push_back(unavailableRoute("/pos", "Point of Sale"));
    config.routes.push_back(unavailableRoute("/pos/main", "Point of Sale"));
    config.routes.push_back(unavailableRoute("/products/:id", "Product Details"));
    router = std::make_unique<AppRouter>(std::move(config));
    QWidget* view = nullptr;
    root = testui::routerWindow(*router, *env.container, size, dark, &view);
    // Sits on the view that routerWindow() hands back, so it can only be made after that call.
    // overlay() finds the dialogs through this host.
    appOverlayHostKey.attach(new OverlayHost(view));
    root->show();
    settle();
    // A resize once shown, as a window manager gives: the bars place their titles.
    root->resize(size + QSize(1, 0));
    settle(20);
    root->resize(size);
    settle();
  }
  template <class T>
  T* page() const {
    // Searches the router's current page only, so a page that has been left is not found by
    // mistake. Without a router the search gets a null page.
    return testui::findOnPage<T>(router ? router->currentPage() : nullptr);
  }
  // Turns the event loop and waits a fixed time for layout and painting to come to rest. It checks
  // nothing; where a result is expected, wait for it with waitUntil().
  static void settle(int ms = 80) {
    for (int i = 0; i < 3; ++i) QApplication::processEvents();
    QTest::qWait(ms);
  }
  void shot(const QString& name) { testui::saveRestingScreenshot(root.get(), name); }
  // Waits for the screen, then for two things: the provider has finished its first page and the
  // screen has stopped showing the loading body. The provider alone is not enough, since the
  // screen follows its state a little later. A failed load also counts as finished.
  PosHistoryScreen* history() {
    PosHistoryScreen* s = nullptr;
    // EXPECT and not ASSERT, because ASSERT returns without a value and cannot be used in a
    // function that returns one.
    EXPECT_TRUE(testui::waitUntil([&] { return (s = page<PosHistoryScreen>()) != nullptr; }));
    EXPECT_TRUE(testui::waitUntil([&] {
      return !env.container->read(posHistoryProvider).isLoadingFirstPage() &&
             s->shownBody() != QLatin1String("loading");
    }));
    settle();
    return s;
  }
  template <class T>
  T* overlay() {
    // Polls for a top overlay of the wanted type. After the timeout the result is null, so callers
    // assert on it before use.
    T* found = nullptr;
    testui::waitUntil([&] {
      OverlayHost* host = OverlayHost::of(root.get());
      found = host ? dynamic_cast<T*>(host->topContent()) : nullptr;
      return found != nullptr;
    });
    return found;
  }
  // Clicks the card of the sale number, or one of its buttons.
  bool clickCard(PosHistoryScreen* s, const QString& number,
                 PosHistoryListDelegate::Part part = PosHistoryListDelegate::Part::card) {
    // Cards are painted by the delegate and are no widgets, and one list row holds several of
    // them. So the sale is looked up by row and slot, and the point to click is computed from the
    // delegate's geometry.
    PosHistoryListModel* model = s->listModel();
    for (int r = 0; r < model->rowCount(); ++r) {
      const PosHistoryListModel::Row& row = model->rowAt(r);
      // Header and progress rows carry no cards.
      if (row.kind != PosHistoryListModel::RowKind::cards) continue;
      for (int slot = 0; slot < row.sales.size(); ++slot) {
        const PosSaleModel& sale = model->saleAt(row, slot);
        if (sale.saleNumber != number) continue;
        const QModelIndex index = model->index(r);
        // Scrolling moves the row inside the viewport, so the rectangle is only asked for after
        // the scroll has settled.
        s->listView()->scrollTo(index);
        settle();
        const QRect rect = s->listView()->visualRect(index);
        QRect card = s->listDelegate()->cardRect(index, rect, slot);
        // Uses the height of this sale's own card, since the button positions are computed from
        // the card's rectangle.
        card.setHeight(s->listDelegate()->cardHeight(sale, card.width()));
        // A point a little inside the corner stands for the card itself. It stays the target when
        // the sale has no button of the requested kind, so a true result means the sale was found,
        // not that the button was.
        QPoint at = card.topLeft() + QPoint(20, 20);
        if (part != PosHistoryListDelegate::Part::card) {
          for (const auto& [p, r2] : s->listDelegate()->buttonRects(sale, card)) {
            if (p == part) at = r2.center();
          }
        }
        QTest::mouseClick(s->listView()->viewport(), Qt::LeftButton, {}, at);
        return true;
      }
    }
    // The sale number is not in the list.
    return false;
  }

  std::shared_ptr<PosHistoryScreenRecordingReceiptOutput> output;
  pos_test::SignedInPosEnv env;
  postest::RecordingSnackBars snackBars;
  std::unique_ptr<AppRouter> router;
  // Declared last, so that even without the explicit resets the window would be destroyed before
  // the router and the environment.
  std::unique_ptr<QWidget> root;
};

// ---------------------------------------------------------------- groups

PosSaleModel posHistoryScreenListed(const QString& id, const QDateTime& at, const QString& method, double total,
                                    bool voided = false, std::optional<QString> day = std::nullopt) {
  // The id doubles as the sale number, and issue and creation time are the same instant, so
  // grouping and labels cannot differ by which of them they read. Without a day the sale belongs
  // to no business day.
  PosSaleModel s;
  s.id = id;
  s.saleNumber = id;
  s.issueDate = at;
  s.createdAt = at;
  s.paymentMethod = method;
  s.grandTotal = total;
  s.isVoided = voided;
  s.businessDayId = day;
  return s;
}

// The instant of a Sri Lanka wall-clock time (UTC+5:30).
QDateTime posHistorySriLanka(const QDate& date, const QTime& time) {
  // Reads the wall clock as if it were UTC, then takes off 5 h 30 min, which is 19800 seconds.
  // Noon in Sri Lanka becomes 06:30 UTC.
  return QDateTime(date, time, Qt::UTC).addSecs(-(5 * 3600 + 1800));
}

TEST(PosHistoryGroups, HeadersCountBillsAndSumTheTakings) {
  // A fixed "now", two days after the latest sale below, so the labels do not depend on the day
  // the test runs.
  const QDateTime now = posHistorySriLanka(QDate(2025, 12, 20), QTime(12, 0));
  // A business day past midnight.
  const QList<DaySalesGroup> overnight =
      DaySalesGroup::groupSalesByDay({posHistoryScreenListed("a", posHistorySriLanka(QDate(2025, 12, 14), QTime(1, 0)),
                                                             "cash", 10, false, QStringLiteral("bd1")),
                                      posHistoryScreenListed("b", posHistorySriLanka(QDate(2025, 12, 13), QTime(22, 0)),
                                                             "cash", 10, false, QStringLiteral("bd1"))});
  // One sale is at 22:00 on the 13th and the other at 01:00 on the 14th. Sharing a business day id
  // keeps them in one group, and the label then names both dates.
  ASSERT_EQ(overnight.size(), 1);
  EXPECT_EQ(PosHistoryDayHeader::label(overnight.first(), now), QStringLiteral("Business Day • 13 Dec – 14 Dec 2025"));
  EXPECT_TRUE(PosHistoryDayHeader::timeLine(overnight.first()).startsWith(QStringLiteral("Calculated from ")));

  const QDateTime day = posHistorySriLanka(QDate(2025, 12, 18), QTime(10, 0));
  const QList<DaySalesGroup> mixed = DaySalesGroup::groupSalesByDay(
      {posHistoryScreenListed("c", day, "card", 500), posHistoryScreenListed("d", day.addSecs(60), "cash", 300, true)});
  // The voided sale still counts as a bill but adds nothing to the takings, so there are 2 bills
  // and a single pill for the card sale.
  EXPECT_EQ(PosHistoryDayHeader::billsText(mixed.first()), QStringLiteral("2 bills"));
  const QList<PaymentPill> one = PosHistoryDayHeader::buildPaymentSummary(mixed.first(), QStringLiteral("LKR"));
  ASSERT_EQ(one.size(), 1);
  EXPECT_TRUE(one.first().text.startsWith(QStringLiteral("Card (1): "))) << one.first().text.toStdString();

  const QList<DaySalesGroup> voided =
      DaySalesGroup::groupSalesByDay({posHistoryScreenListed("e", day, "card", 500, true)});
  const QList<PaymentPill> none = PosHistoryDayHeader::buildPaymentSummary(voided.first(), QStringLiteral("LKR"));
  // With every sale voided there is still one pill, a cash one with a count of 0, so the header is
  // never left without takings.
  ASSERT_EQ(none.size(), 1);
  EXPECT_TRUE(none.first().text.startsWith(QStringLiteral("Cash (0): ")));
  EXPECT_EQ(PosHistoryDayHeader::label(voided.first(), now), QStringLiteral("Thursday, 18 Dec 2025"));

  const QList<DaySalesGroup> both = DaySalesGroup::groupSalesByDay({posHistoryScreenListed("f", day, "cash", 100),
                                                                    posHistoryScreenListed("g", day, "card", 200),
                                                                    posHistoryScreenListed("h", day, "pay_later", 50)});
  const QList<PaymentPill> pills = PosHistoryDayHeader::buildPaymentSummary(both.first(), QStringLiteral("LKR"));
  // Three methods give a pill each and a total after them, four in all. With a single method, as
  // above, no total is added because it would repeat the same sum.
  ASSERT_EQ(pills.size(), 4);
  EXPECT_TRUE(pills[2].text.startsWith(QStringLiteral("Pay Later (1): ")));
  EXPECT_TRUE(pills[3].text.startsWith(QStringLiteral("Total (3): ")));
}

// The history reads Sri Lanka time whatever the machine's zone: a sale at
// 19:20 UTC on 4 January is 12:50 AM on 5 January on its card and in its day's
// header, under UTC and under New York time alike.
TEST(PosHistoryGroups, TimesAreSriLankaTimeInEveryMachineZone) {
  // The zone is a setting of the whole process, so the old value is kept and put back at the end
  // for the tests that follow.
  const QByteArray before = qgetenv("TZ");
  const auto setZone = [](const QByteArray& zone) {
    // qgetenv() gives an empty value for an unset variable, so an empty zone is restored by
    // unsetting it.
    if (zone.isEmpty()) {
      qunsetenv("TZ");
    } else {
      qputenv("TZ", zone);
    }
    // Makes the C library read the changed variable again.
    tzset();
  };
  // 19:20 UTC plus 5 h 30 min is 00:50 on the next day, so a reading in the wrong zone shows up in
  // the date as well as the hour.
  const QDateTime sold(QDate(2026, 1, 4), QTime(19, 20), Qt::UTC);
  for (const char* zone : {"UTC", "America/New_York"}) {
    setZone(zone);
    const QList<DaySalesGroup> groups =
        DaySalesGroup::groupSalesByDay({posHistoryScreenListed("POS-0040", sold, "cash", 310)});
    ASSERT_EQ(groups.size(), 1) << zone;
    EXPECT_EQ(PosHistorySaleText::timeText(sold), QStringLiteral("05 Jan 2026, 12:50 AM")) << zone;
    // The same instant held as local time must give the same text: the instant counts, not the way
    // the value stores it.
    EXPECT_EQ(PosHistorySaleText::timeText(sold.toLocalTime()), QStringLiteral("05 Jan 2026, 12:50 AM")) << zone;
    // "Now" is 04:00 UTC, which is 09:30 in Sri Lanka on 5 January. That is the sale's own day
    // there, hence "Today".
    EXPECT_EQ(PosHistoryDayHeader::label(groups.first(), QDateTime(QDate(2026, 1, 5), QTime(4, 0), Qt::UTC)),
              QStringLiteral("Today \u2022 5 Jan 2026"))
        << zone;
    // A group with one bill reads "at" a time, while the group of two above reads "from".
    EXPECT_EQ(PosHistoryDayHeader::timeLine(groups.first()), QStringLiteral("Calculated at 05 Jan 2026, 12:50 AM"))
        << zone;
  }
  setZone(before);
}

// Everything a row shows of the model: its kind, its day's header (label, bills,
// takings) and its cards (sale number and number within the day).
QStringList posHistoryRowsOf(const PosHistoryListModel& model) {
  // Fixed so that the rows of two models can be compared as text without the current date playing
  // a part.
  const QDateTime now = posHistorySriLanka(QDate(2025, 12, 20), QTime(12, 0));
  QStringList out;
  for (int r = 0; r < model.rowCount(); ++r) {
    const PosHistoryListModel::Row& row = model.rowAt(r);
    // Handled before the group is looked up, since the progress row stands for no day.
    if (row.kind == PosHistoryListModel::RowKind::loadingMore) {
      out << QStringLiteral("more");
      continue;
    }
    const DaySalesGroup& g = model.groups().at(row.group);
    if (row.kind == PosHistoryListModel::RowKind::header) {
      out << PosHistoryDayHeader::label(g, now) + QLatin1Char('|') + PosHistoryDayHeader::billsText(g) +
                 QLatin1Char('|') + QString::number(g.totalAmount) + QLatin1Char('|') +
                 PosHistoryDayHeader::timeLine(g);
      continue;
    }
    QStringList cards;
    for (int slot = 0; slot < row.sales.size(); ++slot) {
      const PosSaleModel& sale = model.saleAt(row, slot);
      // Written as number and place within the day, such as "S30#6", so that a wrong numbering
      // after an added page shows as a difference in the text.
      cards << sale.saleNumber + QLatin1Char('#') + QString::number(model.dayNumberOf(row.group, sale.id));
    }
    out << cards.join(QLatin1Char(' '));
  }
  return out;
}

// Compares a model fed page by page with one given the whole list at once. Both must show the same
// rows, numbering and day totals, wherever the page breaks fall.
TEST(PosHistoryGroups, APageAppendedShowsWhatTheWholeListShows) {
  // Newest first: 18 Dec (business day bd18), 17 Dec (no business day), 16 Dec.
  QList<PosSaleModel> sales;
  // Odd sales are cash and even ones card, and each amount is 100 plus the number, so sales that
  // are mixed up change the totals as well as the order.
  const auto add = [&](int n, const QDate& day, int hour, std::optional<QString> businessDay = std::nullopt) {
    sales.append(posHistoryScreenListed(QStringLiteral("S%1").arg(n, 2, 10, QLatin1Char('0')),
                                        posHistorySriLanka(day, QTime(hour, 0)), n % 2 ? "cash" : "card", 100 + n,
                                        false, businessDay));
  };
  // Numbers run down from 30 to 7: six sales on the 18th, fourteen on the 17th and four on the
  // 16th. That makes the 24 in which the page ends of the cases finish.
  int n = 30;
  for (int h = 20; h >= 9; h -= 2) add(n--, QDate(2025, 12, 18), h, QStringLiteral("bd18"));
  for (int h = 21; h >= 8; h -= 1) add(n--, QDate(2025, 12, 17), h);
  for (int h = 19; h >= 10; h -= 3) add(n--, QDate(2025, 12, 16), h);
  // A sale of the 18th's business day listed after the 16th: its page reaches
  // back into a day shown above.
  QList<PosSaleModel> reachingBack = sales;
  // The 25th sale, last in the list but part of a day whose header stands at the top, so its
  // arrival changes rows far above the end.
  reachingBack.append(posHistoryScreenListed("LATE", posHistorySriLanka(QDate(2025, 12, 18), QTime(8, 0)), "cash", 5,
                                             false, QStringLiteral("bd18")));

  struct Case {
    int columns;
    QList<int> pageEnds;  // the list's length after each page
    const QList<PosSaleModel>* list;
  };
  // With 3 columns and a first page of 4, the 18th shows rows of 3 and 1. The second page brings
  // it to 6, so the half-filled row has to be completed before another is added.
  const Case cases[] = {
      {3, {4, 6, 11, 24}, &sales},       // the 18th goes on, then a new day, then mid-day
      {4, {7, 8, 9, 24}, &sales},        // one sale a page into a half-filled row
      {1, {24}, &sales},                 // one page
      {2, {5, 20, 24}, &sales},          // pages across two days at once
      {3, {10, 24, 25}, &reachingBack},  // the last page reaches back to the 18th
  };
  for (const Case& c : cases) {
    // The reference: the complete list set in one go.
    PosHistoryListModel whole;
    whole.setColumns(c.columns);
    whole.setSales(*c.list, false);

    PosHistoryListModel paged;
    paged.setColumns(c.columns);
    // A real view is attached because its current index follows the model's row signals. Comparing
    // the rows alone would not show a change announced in the wrong way.
    QListView view;
    view.setModel(&paged);
    QList<PosSaleModel> shown;
    for (int i = 0; i < c.pageEnds.size(); ++i) {
      // The sales after those already shown, up to this page's end. The model is still given the
      // whole list so far, not just the new part.
      const QList<PosSaleModel> page = c.list->mid(shown.size(), c.pageEnds[i] - shown.size());
      shown.append(page);
      const bool more = i + 1 < c.pageEnds.size();
      // First the page's result without a progress row, then further down the same list with one,
      // as when the next page is asked for.
      paged.setSales(shown, false);
      // Row 0 is the day's header, so row 1 is the first row of cards.
      if (i == 0) view.setCurrentIndex(paged.index(1));
      if (more) {
        paged.setSales(shown, true);  // the next page asked for: the progress row
        EXPECT_EQ(posHistoryRowsOf(paged).last(), "more") << c.columns;
      }
    }
    EXPECT_EQ(posHistoryRowsOf(paged), posHistoryRowsOf(whole)) << c.columns << " columns";
    EXPECT_EQ(paged.shownSaleNumbers(), whole.shownSaleNumbers());
    EXPECT_EQ(paged.shownSaleCount(), c.list->size());
    // The keyboard's row stays on the first cards row through pages that go on
    // from the shown days (a page reaching back lays the list out anew).
    if (c.list == &sales) {
      // Rows added below must leave the selected row alone. Laying the whole list out again would
      // lose it.
      EXPECT_EQ(view.currentIndex().row(), 1) << c.columns << " columns";
    }
  }
}

// A width of 900 gives three columns, so five sales fill rows of 3 and 2. Cards run from the
// newest, while the numbers count from the day's earliest sale.
TEST(PosHistoryGroups, FiveSalesAtNineHundredMakeRowsOfThreeNumberedFromTheEarliest) {
  QList<PosSaleModel> sales;
  const QDateTime start(QDate(2025, 12, 18), QTime(9, 0));
  for (int i = 5; i >= 1; --i)
    sales.append(posHistoryScreenListed(QStringLiteral("s%1").arg(i), start.addSecs(i * 600), "cash", i));
  PosHistoryListModel model;
  model.setColumns(PosHistoryListModel::columnsFor(900));
  model.setSales(sales, false);
  EXPECT_EQ(model.cardsPerRow(), (QList<int>{3, 2}));
  EXPECT_EQ(model.dayNumberOf(0, QStringLiteral("s5")), 5);
  EXPECT_EQ(model.dayNumberOf(0, QStringLiteral("s1")), 1);
  // Each limit is tried on both sides: 1200 for four columns, 850 for three and 550 for two, with
  // a single column below that.
  const struct {
    int width;
    int columns;
  } widths[] = {{1200, 4}, {1199, 3}, {850, 3}, {849, 2}, {550, 2}, {549, 1}};
  for (const auto& w : widths) EXPECT_EQ(PosHistoryListModel::columnsFor(w.width), w.columns) << w.width;
}

TEST(PosHistoryPresets, TheWeekStartsOnMonday) {
  // 21 Dec 2025 is a Sunday, 15 Dec the Monday before it.
  EXPECT_EQ(PosHistoryScreen::presetRange(QStringLiteral("week"), QDate(2025, 12, 21)),
            std::make_pair(QStringLiteral("2025-12-15T00:00:00.000"), QStringLiteral("2025-12-21T23:59:59.999")));
  // A Monday begins its own week rather than belonging to the one before.
  EXPECT_EQ(PosHistoryScreen::presetRange(QStringLiteral("week"), QDate(2025, 12, 15)).first,
            QStringLiteral("2025-12-15T00:00:00.000"));
  EXPECT_EQ(PosHistoryScreen::presetRange(QStringLiteral("month"), QDate(2025, 12, 21)).first,
            QStringLiteral("2025-12-01T00:00:00.000"));
  // "all" means no range, so both ends come back empty.
  EXPECT_EQ(PosHistoryScreen::presetRange(QStringLiteral("all"), QDate(2025, 12, 21)),
            std::make_pair(QString(), QString()));
  EXPECT_EQ(PosHistoryScreen::getPaymentMethodLabel(QStringLiteral("pay_later")), QStringLiteral("Pay Later"));
  // The label reads a bare date and a full timestamp alike, so it does not matter whether the
  // range came from a route or from a preset.
  EXPECT_EQ(PosHistoryScreen::rangeLabel(QStringLiteral("2025-12-01"), QStringLiteral("2025-12-14T23:59:59.999")),
            QStringLiteral("01 Dec – 14 Dec"));
}

// One sale is changed step by step and nothing is reset, so the checks also show the precedence: a
// sync conflict outranks the failed queue state, and a void outranks the conflict.
TEST(PosHistoryBadges, QueueStatesShowOnTheCard) {
  PosSaleModel s;
  s.isSynced = false;
  s.queueStatus = PosQueueStatus::rejected;
  EXPECT_EQ(PosHistorySaleText::badgeOf(s), SaleBadge::refused);
  s.queueStatus = PosQueueStatus::syncing;
  EXPECT_EQ(PosHistorySaleText::badgeOf(s), SaleBadge::syncing);
  s.queueStatus = PosQueueStatus::failed;
  EXPECT_EQ(PosHistorySaleText::badgeOf(s), SaleBadge::notSynced);
  s.syncStatus = WireStatus<SaleSyncStatus>::fromWire(QStringLiteral("SYNC_CONFLICT"));
  EXPECT_EQ(PosHistorySaleText::badgeOf(s), SaleBadge::conflict);
  s.isVoided = true;
  EXPECT_EQ(PosHistorySaleText::badgeOf(s), SaleBadge::voided);
  // One label for a method, whichever wire spelling it came in.
  for (const auto& [wire, badge] :
       std::vector<std::pair<const char*, const char*>>{{"credit", "PAY LATER"},
                                                        {"pay_later", "PAY LATER"},
                                                        {"PAY_LATER", "PAY LATER"},
                                                        {"cash", "CASH"},
                                                        {"Card", "CARD"},
                                                        {"bank_transfer", "BANK TRANSFER"}}) {
    // Both spelling and letter case vary between sources, so "credit", "pay_later" and "PAY_LATER"
    // must come out as the same badge.
    s.paymentMethod = QString::fromLatin1(wire);
    EXPECT_EQ(PosHistorySaleText::paymentBadge(s), QString::fromLatin1(badge)) << wire;
  }
  EXPECT_EQ(PosHistoryScreen::getPaymentMethodLabel(QStringLiteral("PAY_LATER")), QStringLiteral("Pay Later"));
  EXPECT_EQ(PosHistoryScreen::getPaymentMethodLabel(QString()), QStringLiteral("All"));
}

// ---------------------------------------------------------------- history screen

TEST_F(PosHistoryScreenTest, RouteRangeSelectsTheCustomChipAndKeepsTheLastDay) {
  env.backend.onJson("GET", "/api/v1/pos-sales", 200, QJsonObject{{"data", QJsonArray{}}});
  show(QStringLiteral("/pos/history?dateFrom=2025-12-01&dateTo=2025-12-14"));
  PosHistoryScreen* s = history();
  // The chip and the request follow the route's dates once the page is up, so each of them is
  // waited for.
  ASSERT_TRUE(testui::waitUntil([&] { return s->activePreset() == QLatin1String("custom"); }));
  ASSERT_TRUE(testui::waitUntil([&] { return s->rangeChip()->isActive(); }));
  EXPECT_EQ(s->rangeChip()->text(), QStringLiteral("01 Dec – 14 Dec"));
  // Looks at the newest request only. One sent before the range was applied would have no matching
  // "dateTo", and the wait goes on past it.
  ASSERT_TRUE(testui::waitUntil(
      [&] { return env.backend.requestsTo("GET", "/api/v1/pos-sales").back().param("dateTo").startsWith("2025"); }));
  const RecordedRequest last = env.backend.requestsTo("GET", "/api/v1/pos-sales").back();
  EXPECT_EQ(last.param("dateFrom"), QStringLiteral("2025-12-01T00:00:00.000"));
  // The route gives only a date for the end. It is widened to the last millisecond of that day, so
  // sales made during 14 December are inside the range.
  EXPECT_EQ(last.param("dateTo"), QStringLiteral("2025-12-14T23:59:59.999"));
  EXPECT_EQ(s->shownBody(), QStringLiteral("empty"));
  shot(QStringLiteral("pos_history_empty_light_1440"));
  EXPECT_TRUE(s->offersAnalytics());
  EXPECT_NE(s->analyticsButton(), nullptr);
}

TEST_F(PosHistoryScreenTest, LoadingShowsTheRingUntilTheFirstPage) {
  // The first page is held until the ring has been looked at.
  const std::shared_ptr<ReplyGate> firstPage = ReplyGate::make();
  // The reply is held on the gate, so the loading body can be checked and photographed for as long
  // as needed.
  env.backend.on("GET", "/api/v1/pos-sales", [firstPage](const RecordedRequest&) {
    ScriptedResponse reply = ScriptedResponse::data(QJsonArray{});
    reply.gate = firstPage;
    return reply;
  });
  show(QStringLiteral("/pos/history"));
  PosHistoryScreen* s = nullptr;
  // history() is not used here because it waits for the loading to end, which cannot happen before
  // the gate opens.
  ASSERT_TRUE(testui::waitUntil([&] { return (s = page<PosHistoryScreen>()) != nullptr; }));
  EXPECT_EQ(s->shownBody(), QStringLiteral("loading"));
  shot(QStringLiteral("pos_history_loading_light_1440"));
  firstPage->open();
  ASSERT_TRUE(testui::waitUntil([&] { return s->shownBody() == QLatin1String("empty"); }, 8000));
}

// A first load that fails with nothing to list says so and offers "Retry"; it
// is never the empty page ("No POS Sales Found"), which would tell the cashier
// that there are no sales. "Retry" loads again.
TEST_F(PosHistoryScreenTest, AFailedFirstLoadShowsTheErrorWithRetryNotTheEmptyPage) {
  // Atomic because the handler may read it on another thread while the test changes it.
  std::atomic<bool> down{true};
  env.backend.on("GET", "/api/v1/pos-sales", [&down](const RecordedRequest&) {
    if (down) return ScriptedResponse::message(503, QStringLiteral("Service unavailable"));
    return ScriptedResponse::data(QJsonArray{});
  });
  show(QStringLiteral("/pos/history"));
  // Returns after the failed load too, since it waits for loading to end and not for success.
  PosHistoryScreen* s = history();
  ASSERT_NE(s, nullptr);
  ASSERT_TRUE(testui::waitUntil([&] { return s->shownBody() == QLatin1String("error"); }, 8000))
      << s->shownBody().toStdString();
  auto* retry = s->findChild<QAbstractButton*>(QStringLiteral("posHistoryRetry"));
  ASSERT_NE(retry, nullptr);
  EXPECT_TRUE(retry->isVisible());
  auto* error = s->findChild<QLabel*>(QStringLiteral("posHistoryError"));
  ASSERT_NE(error, nullptr);
  EXPECT_TRUE(error->isVisible());
  EXPECT_FALSE(error->text().isEmpty());
  for (QLabel* label : s->findChildren<QLabel*>()) {
    // Hidden labels are passed over: only what the cashier can see matters.
    if (label->isVisible()) {
      EXPECT_NE(label->text(), QStringLiteral("No POS Sales Found"));
    }
  }
  shot(QStringLiteral("pos_history_error_light_1440"));
  down = false;
  // Pressed from the keyboard, so the button has to take the focus and answer to Return, not just
  // to a click.
  retry->setFocus();
  QTest::keyClick(retry, Qt::Key_Return);
  ASSERT_TRUE(testui::waitUntil([&] { return s->shownBody() == QLatin1String("empty"); }, 8000));
}

// The rules need no screen. A voided sale can no longer be edited but still offers the void
// action, which also stands for deleting. A queued sale offers neither, since the back end has no
// copy to change.
TEST(PosDetailActions, EditAndVoidOnlyForSalesTheBackEndHolds) {
  PosSaleModel stored;
  PosSaleModel voided;
  voided.isVoided = true;
  PosSaleModel queued;
  queued.isSynced = false;
  EXPECT_TRUE(PosDetailScreen::offersEdit(stored));
  EXPECT_TRUE(PosDetailScreen::offersVoid(stored));
  EXPECT_FALSE(PosDetailScreen::offersEdit(voided));
  EXPECT_TRUE(PosDetailScreen::offersVoid(voided));
  EXPECT_FALSE(PosDetailScreen::offersEdit(queued));
  EXPECT_FALSE(PosDetailScreen::offersVoid(queued));
}

TEST_F(PosHistoryScreenTest, UploadNowIsJudgedByThisSale) {
  // This sale goes up; another one queued beside it is refused and stays.
  env.backend.stop();
  (void)env.queueSale(QStringLiteral("A-1"));
  (void)env.queueSale(QStringLiteral("B-2"));
  // Both sales were queued with the back end down, so both are still waiting when it comes up
  // again.
  env.backend.start();
  // The batch upload fails with a 500, after which the sales go up one at a time. The create
  // replies are used in order: the first sale is stored, the second refused.
  env.server.script(Route::batch, PosScriptedReply{500, QStringLiteral("Busy"), 0, false});
  env.server.script(Route::create, PosScriptedReply{201, QString(), 0, true});
  env.server.script(Route::create, PosScriptedReply{400, QStringLiteral("Duplicate serial number IMEI-1"), 0, false});
  show(QStringLiteral("/pos/history/A-1"));
  PosDetailScreen* d = nullptr;
  ASSERT_TRUE(
      testui::waitUntil([&] { return (d = page<PosDetailScreen>()) != nullptr && d->sale() && !d->isLoading(); }));
  AppIconButton* upload = nullptr;
  ASSERT_TRUE(
      testui::waitUntil([&] { return (upload = d->action(QStringLiteral("Sync Bill to Server"))) != nullptr; }));
  // The outcome told to the user has to be that of the sale on this page, even though the same run
  // leaves another one refused.
  d->uploadNow();
  ASSERT_TRUE(testui::waitUntil(
      [&] { return postest::toastText() == QLatin1String("Bill synced to server successfully!"); }, 10000))
      << postest::toastText().toStdString();
  EXPECT_EQ(env.server.salesWithLocalId(QStringLiteral("A-1")), 1);
  // The refused sale stays in the queue, so it is not lost and can be sent again.
  EXPECT_TRUE(env.queue().containsKey(QStringLiteral("B-2")));
}

TEST_F(PosHistoryScreenTest, LoadingThenCardsOpenTheirSale) {
  // Three sales of today's business day, two minutes apart: in its first two
  // minutes they are placed just after them (the history opens on today).
  QDateTime now = QDateTime::currentDateTime();
  const QTime shopTime = TimeSyncService::sriLankaOfInstant(now).time();
  // At 00:01 in Sri Lanka, for example, "now" moves ahead 120 seconds to 00:03. The oldest sale,
  // two minutes earlier, then falls at 00:01 and not on the day before.
  if (shopTime < QTime(0, 3)) now = now.addSecs(shopTime.secsTo(QTime(0, 3)));
  env.server.seedSale(
      storedSale(QStringLiteral("s1"), QStringLiteral("POS-0011"), QStringLiteral("cash"), now.addSecs(-120)));
  env.server.seedSale(
      storedSale(QStringLiteral("s2"), QStringLiteral("POS-0012"), QStringLiteral("card"), now.addSecs(-60)));
  QJsonObject conflict = storedSale(QStringLiteral("s3"), QStringLiteral("POS-0013"), QStringLiteral("credit"), now);
  // Marks the third sale as refused by a conflict even though it is stored on the server, so its
  // card shows the conflict state with the reason given below.
  conflict.insert("syncStatus", "SYNC_CONFLICT");
  conflict.insert("syncConflictReason", "Serial IMEI-3560 was sold at Kandy Workshop first.");
  env.server.seedSale(conflict);
  env.backend.clearRequests();
  show(QStringLiteral("/pos/history"));
  PosHistoryScreen* s = history();
  // Seeded from oldest to newest, listed from newest to oldest.
  EXPECT_EQ(s->listModel()->shownSaleNumbers(), (QStringList{"POS-0013", "POS-0012", "POS-0011"}));
  shot(QStringLiteral("pos_history_conflict_light_1440"));
  ASSERT_TRUE(clickCard(s, QStringLiteral("POS-0012")));
  // The address carries the sale's id, "s2", and not the number printed on the card.
  ASSERT_TRUE(testui::waitUntil([&] { return router->location() == QLatin1String("/pos/history/s2"); }));
}

TEST_F(PosHistoryScreenTest, RefusedSaleShowsTheServersTextAndSendAgainSendsItOnce) {
  // The sale is refused both in the batch and on its own, so the queue run ends with it rejected
  // and not waiting for another try.
  env.server.script(Route::batch, PosScriptedReply{400, QStringLiteral("Duplicate serial number IMEI-1"), 0, false});
  env.server.script(Route::create, PosScriptedReply{400, QStringLiteral("Duplicate serial number IMEI-1"), 0, false});
  const RecordedOfflineSale recorded = env.queueSale(QStringLiteral("L-refused"));
  SyncNotifier& sync = env.container->read(syncNotifierProvider);
  awaitTask(sync.drainQueue());
  ASSERT_TRUE(testui::waitUntil([&] { return sync.state().rejectedSales.size() == 1 && !sync.isRunning(); }, 10000));
  show(QStringLiteral("/pos/history"));
  PosHistoryScreen* s = history();
  ASSERT_EQ(s->listModel()->shownSaleNumbers(), QStringList{recorded.saleNumber});
  // Row 0 is the day's header, so the only sale is in the first slot of row 1.
  const PosSaleModel& sale = s->listModel()->saleAt(s->listModel()->rowAt(1), 0);
  EXPECT_EQ(PosHistorySaleText::badgeText(PosHistorySaleText::badgeOf(sale)), QStringLiteral("REFUSED"));
  EXPECT_EQ(sale.queueError.value_or(QString()), QStringLiteral("Duplicate serial number IMEI-1"));
  shot(QStringLiteral("pos_history_refused_light_1440"));
  // The refused attempts have already been counted, so the check further down is made against this
  // number.
  const int before = env.server.requestsCarrying(QStringLiteral("L-refused"));
  ASSERT_TRUE(clickCard(s, recorded.saleNumber, PosHistoryListDelegate::Part::sendAgain));
  ASSERT_TRUE(testui::waitUntil([&] { return env.server.requestsCarrying(QStringLiteral("L-refused")) > before; }));
  ASSERT_TRUE(testui::waitUntil([&] { return !sync.isRunning(); }));
  // Gives a second, unwanted sending time to arrive before the requests are counted.
  QTest::qWait(200);
  EXPECT_EQ(env.server.requestsCarrying(QStringLiteral("L-refused")), before + 1);
  // The scripted refusals are used up by now, so this attempt is accepted, and the sale must be
  // stored exactly once.
  EXPECT_EQ(env.server.salesWithLocalId(QStringLiteral("L-refused")), 1);
}

TEST_F(PosHistoryScreenTest, RefusedSalesPageSaysSoAndOffersSendAgain) {
  env.server.script(Route::batch, PosScriptedReply{400, QStringLiteral("Duplicate serial number IMEI-1"), 0, false});
  env.server.script(Route::create, PosScriptedReply{400, QStringLiteral("Duplicate serial number IMEI-1"), 0, false});
  (void)env.queueSale(QStringLiteral("L-page"));
  SyncNotifier& sync = env.container->read(syncNotifierProvider);
  awaitTask(sync.drainQueue());
  ASSERT_EQ(sync.state().rejectedSales.size(), 1);
  // A sale that never reached the server has no server id, so its page is opened by its local id.
  show(QStringLiteral("/pos/history/L-page"));
  PosDetailScreen* d = nullptr;
  ASSERT_TRUE(
      testui::waitUntil([&] { return (d = page<PosDetailScreen>()) != nullptr && d->sale() && !d->isLoading(); }));
  ASSERT_NE(d->receiptCard(), nullptr);
  ASSERT_NE(d->receiptCard()->syncButton(), nullptr);
  EXPECT_EQ(d->receiptCard()->syncButton()->text(), QStringLiteral("Send Again"));
  QWidget* banner = d->receiptCard()->syncBanner();
  ASSERT_NE(banner, nullptr);
  // The banner is built of several labels, so their texts are gathered and searched instead of
  // relying on their order.
  QStringList texts;
  for (QLabel* l : banner->findChildren<QLabel*>()) texts << l->text();
  EXPECT_TRUE(texts.contains(QStringLiteral("Refused by the Server — Not Synced"))) << texts.join('|').toStdString();
  EXPECT_TRUE(texts.contains(QStringLiteral("Duplicate serial number IMEI-1")));
  shot(QStringLiteral("pos_detail_refused_light_1440"));
}

TEST_F(PosHistoryScreenTest, OfflineSaleWaitsNotSyncedWithItsError) {
  env.backend.stop();
  // Besides stopping the server, the network is reported as down. The queue then notes the sale as
  // waiting for internet, which is a different state from a refusal by the server.
  env.network->report(false);
  const RecordedOfflineSale recorded = env.queueSale(QStringLiteral("L-offline"));
  SyncNotifier& sync = env.container->read(syncNotifierProvider);
  awaitTask(sync.drainQueue());
  ASSERT_TRUE(testui::waitUntil(
      [&] {
        // Waits for the note in the stored entry as well as for the end of the run, because the
        // screens read their error text from the queue.
        return !sync.isRunning() && env.entry(QStringLiteral("L-offline")).value("lastError").toString() ==
                                        QLatin1String(pos_queue::kOfflineError);
      },
      10000));
  // The four rounds share one queued sale. show() rebuilds the window each time, so every size and
  // theme reads the same stored state anew.
  for (const bool dark : {false, true}) {
    for (const QSize size : {QSize(1440, 900), QSize(375, 812)}) {
      show(QStringLiteral("/pos/history"), size, dark);
      PosHistoryScreen* s = history();
      ASSERT_EQ(s->listModel()->shownSaleNumbers(), QStringList{recorded.saleNumber});
      const PosSaleModel& sale = s->listModel()->saleAt(s->listModel()->rowAt(1), 0);
      EXPECT_EQ(PosHistorySaleText::badgeText(PosHistorySaleText::badgeOf(sale)), QStringLiteral("NOT SYNCED"));
      EXPECT_EQ(sale.queueError.value_or(QString()), QStringLiteral("Offline: waiting for internet"));
      shot(QStringLiteral("pos_history_unsynced_%1_%2").arg(dark ? "dark" : "light").arg(size.width()));
    }
  }
  env.backend.start();
}

// ---------------------------------------------------------------- detail

TEST_F(PosHistoryScreenTest, DetailShowsTheQueuedCopyThenTheServersAndKeepsItWhenTheServerIsDown) {
  // The back end is stopped before the sale is queued, so no upload can get through and the page
  // has only the queued copy to show.
  const RecordedOfflineSale recorded = [&] {
    env.backend.stop();
    return env.queueSale(QStringLiteral("L-detail"));
  }();
  show(QStringLiteral("/pos/history/L-detail"));
  PosDetailScreen* d = nullptr;
  ASSERT_TRUE(testui::waitUntil([&] { return (d = page<PosDetailScreen>()) != nullptr && !d->isLoading(); }, 10000));
  ASSERT_TRUE(d->sale());
  EXPECT_FALSE(d->sale()->isSynced);
  EXPECT_EQ(d->shownBody(), QStringLiteral("sale"));
  // Gives the action bar time to take its final form, as the next checks are about buttons that
  // must be missing.
  settle(300);
  EXPECT_EQ(d->action(QStringLiteral("Edit POS Bill")), nullptr);
  EXPECT_EQ(d->action(QStringLiteral("Void / Delete POS Bill")), nullptr);
  // Uploading is the one action left: editing and voiding need a sale the server already holds.
  EXPECT_NE(d->action(QStringLiteral("Sync Bill to Server")), nullptr);
  shot(QStringLiteral("pos_detail_queued_light_1440"));
  (void)recorded;
  env.backend.start();
}

TEST_F(PosHistoryScreenTest, DetailReplacesTheQueuedCopyByTheServers) {
  // The queued copy has a total of 50 and the server's has 928, so the total tells which of them
  // the page shows. The entry is filed under another business.
  QJsonObject entry{{"localId", "s77"},
                    {"saleNumber", "POS-0077"},
                    {"invoiceJson", "{\"grandTotal\": 50}"},
                    {"createdAt", QDateTime::currentDateTime().toString(Qt::ISODateWithMs)},
                    {"status", "pending"},
                    {"businessId", "another-business"}};
  env.queue().putNow(QStringLiteral("s77"), entry);
  env.server.seedSale(storedSale(QStringLiteral("s77"), QStringLiteral("POS-0077"), QStringLiteral("cash"),
                                 QDateTime::currentDateTime()));
  show(QStringLiteral("/pos/history/s77"));
  PosDetailScreen* d = nullptr;
  ASSERT_TRUE(testui::waitUntil([&] { return (d = page<PosDetailScreen>()) != nullptr && d->sale(); }));
  // The queued copy may be shown first, so the test waits for the synced one before it compares
  // the total.
  ASSERT_TRUE(testui::waitUntil([&] { return d->sale()->isSynced; }));
  EXPECT_EQ(d->sale()->grandTotal, 928);
}

TEST_F(PosHistoryScreenTest, UnknownSaleShowsTheErrorWithoutTheTypeName) {
  show(QStringLiteral("/pos/history/nothing-here"));
  PosDetailScreen* d = nullptr;
  ASSERT_TRUE(testui::waitUntil([&] { return (d = page<PosDetailScreen>()) != nullptr && !d->isLoading(); }));
  EXPECT_EQ(d->shownBody(), QStringLiteral("error"));
  // The user should read the message alone, without the name of the exception class in front of
  // it.
  EXPECT_FALSE(d->errorText().contains(QStringLiteral("ApiException:")));
  EXPECT_FALSE(d->errorText().isEmpty());
  shot(QStringLiteral("pos_detail_error_light_1440"));
  QTest::mouseClick(d->retryButton(), Qt::LeftButton);
  // The first request came from opening the page, so a second one shows that the retry button
  // loads again.
  ASSERT_TRUE(testui::waitUntil([&] { return env.backend.count("GET", "/api/v1/pos-sales/nothing-here") >= 2; }));
}

TEST_F(PosHistoryScreenTest, VoidWithTheRightPostsAnEmptyReasonAndGoesToThePointOfSale) {
  env.server.seedSale(storedSale(QStringLiteral("s12"), QStringLiteral("POS-0012"), QStringLiteral("cash"),
                                 QDateTime::currentDateTime()));
  show(QStringLiteral("/pos/history/s12"));
  PosDetailScreen* d = nullptr;
  ASSERT_TRUE(testui::waitUntil([&] { return (d = page<PosDetailScreen>()) != nullptr && d->sale().has_value(); }));
  shot(QStringLiteral("pos_detail_light_1440"));
  ASSERT_NE(d->action(QStringLiteral("Edit POS Bill")), nullptr);
  // Opens the confirmation directly, so the test does not depend on where the action sits in the
  // bar.
  d->showVoidConfirmation();
  auto* dialog = overlay<PosChoiceDialog>();
  ASSERT_NE(dialog, nullptr);
  EXPECT_EQ(dialog->titleText(), QStringLiteral("Void Bill #POS-0012"));
  QTest::mouseClick(dialog->button(QStringLiteral("Void / Cancel Bill")), Qt::LeftButton);
  // Leaving the page comes after the void request, so once the location has changed the request
  // can be counted.
  ASSERT_TRUE(testui::waitUntil([&] { return router->location() == QLatin1String("/pos"); }));
  const auto voids = env.backend.requestsTo("POST", "/api/v1/pos-sales/s12/void");
  ASSERT_EQ(voids.size(), 1U);
  // The reason is sent as an empty string and not left out of the body.
  EXPECT_EQ(voids[0].json().toObject(), (QJsonObject{{"reason", ""}}));
  EXPECT_TRUE(snackBars.texts().contains(QStringLiteral("POS Bill #POS-0012 has been voided.")));
}

TEST_F(PosHistoryScreenTest, ReprintPassesTheStoredFiguresAndTimeAndAFailureIsTold) {
  // A time well in the past, so a receipt stamped with the moment of reprinting would not match.
  const QDateTime at(QDate(2025, 12, 14), QTime(10, 30), Qt::LocalTime);
  env.server.seedSale(storedSale(QStringLiteral("s12"), QStringLiteral("POS-0012"), QStringLiteral("cash"), at));
  show(QStringLiteral("/pos/history/s12"), QSize(375, 812), true);
  PosDetailScreen* d = nullptr;
  ASSERT_TRUE(testui::waitUntil([&] { return (d = page<PosDetailScreen>()) != nullptr && d->sale().has_value(); }));
  shot(QStringLiteral("pos_detail_dark_375"));
  ASSERT_NE(d->receiptCard(), nullptr);
  // Checked at phone width, where the stored service charge must still have a row of its own.
  EXPECT_TRUE(d->receiptCard()->summaryRows().contains(
      qMakePair(QStringLiteral("Service Charge"), CurrencyUtils::format(25, QStringLiteral("LKR")))));
  d->reprint();
  ASSERT_TRUE(testui::waitUntil([&] { return !output->jobs.isEmpty(); }));
  EXPECT_EQ(output->jobs, QStringList{QStringLiteral("Receipt_POS-0012")});
  ASSERT_EQ(output->built.size(), 1U);
  const ReceiptArguments& a = output->built.front();
  // The reprint hands over the figures stored with the sale. Working them out again from the cart
  // could give other totals than the customer's first receipt.
  ASSERT_TRUE(a.figures);
  EXPECT_EQ(a.figures->amountTendered, 1000);
  EXPECT_EQ(a.figures->orderDiscount, 40);
  EXPECT_EQ(a.figures->taxAmount, 43);
  EXPECT_EQ(a.figures->serviceCharge, 25);
  EXPECT_EQ(a.figures->grandTotal, 928);
  ASSERT_TRUE(a.dateTime);
  // Compared as instants: the sale is stored in UTC while the test's time is local, and only the
  // moment has to agree.
  EXPECT_EQ(a.dateTime->toMSecsSinceEpoch(), at.toMSecsSinceEpoch());
  EXPECT_EQ(a.cart.items.size(), 1);
  // The job name is recorded before the screen has finished its own print task, so the second
  // reprint waits until the first is over.
  ASSERT_TRUE(testui::waitUntil([&] { return !d->isReprinting(); }));

  // From here printing throws, after the receipt has been built. The toast has to carry the
  // printer's own text behind the fixed opening words.
  output->failWith = QStringLiteral("No printer is connected.");
  d->reprint();
  ASSERT_TRUE(testui::waitUntil(
      [&] { return postest::toastText().startsWith(QStringLiteral("Receipt could not be printed: ")); }));
  EXPECT_TRUE(postest::toastText().contains(QStringLiteral("No printer is connected.")));
}

// ---------------------------------------------------------------- analytics

TEST_F(PosHistoryScreenTest, AnalyticsWithNoSalesShowsZerosAndMinimumBars) {
  env.backend.onJson("GET", "/api/v1/pos-sales", 200, QJsonObject{{"data", QJsonArray{}}});
  // Each round opens the page anew, so the empty report is checked in both themes and both widths.
  for (const bool dark : {false, true}) {
    for (const QSize size : {QSize(1440, 900), QSize(375, 812)}) {
      show(QStringLiteral("/pos/analytics"), size, dark);
      PosAnalyticsScreen* a = nullptr;
      ASSERT_TRUE(testui::waitUntil([&] { return (a = page<PosAnalyticsScreen>()) != nullptr; }));
      ASSERT_TRUE(testui::waitUntil([&] { return a->shownBody() == QLatin1String("report"); }, 10000));
      const QStringList texts = a->reportTexts();
      EXPECT_TRUE(texts.contains(QStringLiteral("0 Cash Bills")));
      EXPECT_TRUE(texts.contains(QStringLiteral("Cash sales only: pay-ins, pay-outs and drops not counted")));
      EXPECT_TRUE(texts.contains(QStringLiteral("No product sales in this period")));
      bool zeroShare = false;
      // At least one share must read 0.0 percent: with no sales the total to divide by is zero,
      // and the text still has to be a number.
      for (const QString& t : texts) zeroShare = zeroShare || t.contains(QStringLiteral("(0.0%)"));
      EXPECT_TRUE(zeroShare);
      // Bars without sales keep a height of 4, so the chart shows its days instead of an empty
      // area.
      for (double h : a->trendChart()->barHeights()) EXPECT_EQ(h, 4);
      shot(QStringLiteral("pos_analytics_%1_%2").arg(dark ? "dark" : "light").arg(size.width()));
    }
  }
  const QDateTime now = QDateTime::currentDateTime();
  // Below an hour only the minutes are written. From an hour on both parts are, as in "3h 5m" for
  // 185 minutes.
  EXPECT_EQ(PosAnalyticsScreen::durationText(now.addSecs(-45 * 60), now), QStringLiteral("45m"));
  const QDateTime open(QDate(2025, 12, 14), QTime(8, 0));
  EXPECT_EQ(PosAnalyticsScreen::durationText(open, open.addSecs(3 * 3600 + 5 * 60)), QStringLiteral("3h 5m"));
  // Whole hours are rounded down, so 45 minutes count as 0.
  EXPECT_EQ(PosAnalyticsScreen::wholeHours(open, open.addSecs(45 * 60)), 0);
}

// An employee without delete, analytics or financial rights.
class PosHistoryEmployeeTest : public PosHistoryScreenTest {
 protected:
  // The base constructor has already signed in the usual user. This one then replaces the stored
  // user and role and has the session read again.
  PosHistoryEmployeeTest() {
    const QJsonObject user{{"_id", "u2"},
                           {"fullName", "Saman Silva"},
                           {"role", "employee"},
                           {"status", "active"},
                           {"businessId", "b1"},
                           {"permissions", QJsonObject{{"pos_view", true},
                                                       {"pos", true},
                                                       {"delete", false},
                                                       {"analytics", false},
                                                       {"business_financials", false}}}};
    awaitTask(env.storage->saveUser(QString::fromUtf8(QJsonDocument(user).toJson(QJsonDocument::Compact))));
    awaitTask(env.storage->saveRole(QStringLiteral("employee")));
    // Comes after both writes, because the session check takes the user from storage. Running it
    // earlier would leave the former rights in force.
    awaitTask(env.container->read(authProvider).checkSession());
  }
};

TEST_F(PosHistoryEmployeeTest, WithoutRightsNoAnalyticsAndVoidAndConflictOfferLess) {
  env.server.seedSale(storedSale(QStringLiteral("s12"), QStringLiteral("POS-0012"), QStringLiteral("cash"),
                                 QDateTime::currentDateTime()));
  QJsonObject conflict = storedSale(QStringLiteral("s13"), QStringLiteral("POS-0013"), QStringLiteral("card"),
                                    QDateTime::currentDateTime());
  conflict.insert("syncStatus", "SYNC_CONFLICT");
  env.server.seedSale(conflict);
  show(QStringLiteral("/pos/history"));
  PosHistoryScreen* s = history();
  EXPECT_FALSE(s->offersAnalytics());
  EXPECT_EQ(s->analyticsButton(), nullptr);
  // Clicks the resolve button on the card. A click on the card itself would open the sale's page.
  ASSERT_TRUE(clickCard(s, QStringLiteral("POS-0013"), PosHistoryListDelegate::Part::resolve));
  auto* resolve = overlay<PosChoiceDialog>();
  ASSERT_NE(resolve, nullptr);
  EXPECT_EQ(resolve->titleText(), QStringLiteral("Resolve Sync Conflict"));
  QStringList labels;
  for (QPushButton* b : resolve->buttons()) labels << b->text();
  // Without the delete right the dialog offers only to cancel or to mark the conflict resolved.
  EXPECT_EQ(labels, (QStringList{"Cancel", "Mark Resolved"}));
  shot(QStringLiteral("pos_history_resolve_without_delete_light_1440"));
  QTest::mouseClick(resolve->button(QStringLiteral("Cancel")), Qt::LeftButton);
  // Lets the dialog close before the window under it is replaced by the next show().
  settle(200);

  show(QStringLiteral("/pos/analytics"));
  PosAnalyticsScreen* a = nullptr;
  ASSERT_TRUE(testui::waitUntil([&] { return (a = page<PosAnalyticsScreen>()) != nullptr; }));
  EXPECT_TRUE(a->isAccessDenied());
  // Refusing access has to come before the report is touched. If the provider existed, the screen
  // would have read it for a user without the right.
  EXPECT_FALSE(env.container->exists(posAnalyticsProvider));
  shot(QStringLiteral("pos_analytics_denied_light_1440"));

  show(QStringLiteral("/pos/history/s12"));
  PosDetailScreen* d = nullptr;
  ASSERT_TRUE(testui::waitUntil([&] { return (d = page<PosDetailScreen>()) != nullptr && d->sale().has_value(); }));
  // The same call as for a user with the right. The difference lies in the dialog, which explains
  // and offers only "OK".
  d->showVoidConfirmation();
  auto* dialog = overlay<PosChoiceDialog>();
  ASSERT_NE(dialog, nullptr);
  EXPECT_EQ(dialog->titleText(), QStringLiteral("Void Bill #POS-0012"));
  EXPECT_EQ(dialog->lines(),
            QStringList{
                QStringLiteral("You do not have permission to void bills. Ask a manager to void POS Bill #POS-0012.")});
  ASSERT_EQ(dialog->buttons().size(), 1);
  EXPECT_EQ(dialog->buttons().first()->text(), QStringLiteral("OK"));
  shot(QStringLiteral("pos_detail_void_denied_light_1440"));
  QTest::mouseClick(dialog->buttons().first(), Qt::LeftButton);
  settle(200);
  // Closing the notice must not reach the server, so no void request may have been made.
  EXPECT_EQ(env.backend.count("POST", "/api/v1/pos-sales/s12/void"), 0);
}

}  // namespace
