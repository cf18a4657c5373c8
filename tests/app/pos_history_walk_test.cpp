// End to end over the real root view and the demo back end with its seeded sale
// history: the sale screen's history button opens today's sales, the payment
// filter and the search narrow them, a sale's page reprints its receipt on the
// printer, the analytics add up today's takings, and a sale checked out while
// the back end is down is listed first as not synced, then once when the sync
// button has uploaded it.

#include "features/pos/presentation/providers/cart_notifier.h"
#include "features/pos/presentation/providers/pos_history_provider.h"
#include "features/pos/presentation/screens/checkout_screen.h"
#include "features/pos/presentation/screens/checkout_summary_panel.h"
#include "features/pos/presentation/screens/pos_analytics_screen.h"
#include "features/pos/presentation/screens/pos_detail_screen.h"
#include "features/pos/presentation/screens/pos_history_screen.h"
#include "features/pos/presentation/screens/pos_screen.h"
#include "features/pos/presentation/widgets/checkout_screen/pos_cash_received_text_field.h"
#include "features/pos/presentation/widgets/pos_history_screen/day_sales_group.h"
#include "features/pos/presentation/widgets/pos_history_screen/pos_history_list.h"
#include "features/pos/presentation/widgets/pos_screen/cart_panel.h"
#include "features/pos/presentation/widgets/pos_screen/product_grid.h"

#include "core/providers/plugin_registry_provider.h"
#include "core/utils/currency_utils.h"
#include "core/widgets/app_dropdown_filter_chip.h"
#include "core/widgets/app_icon_button.h"
#include "core/widgets/app_search_bar.h"
#include "pos_flow_support.h"
#include "pos_sale_steps.h"
#include "support/fake_plugins.h"

#include <QListView>
#include <QMenu>
#include <QToolButton>

namespace {

// Runs after the demo store is seeded and before the routes are installed, so the back end is set
// up with the sale history switched on and with no default tax.
void seeded(DemoStore& demo) {
  demo.seedPosHistory = true;
  demo.business.insert(QStringLiteral("defaultTaxRate"), 0);
}

// The numbers come in the order of the list, so first() is the sale shown at the top.
QStringList shown(PosHistoryScreen* s) { return s->listModel()->shownSaleNumbers(); }

// Two conditions have to hold together: the provider has finished its first page, and the screen
// has stopped showing its loading body. Checking the provider alone could let a test read the
// screen before it has caught up.
bool settled(posflow::DemoPosFlow& flow, PosHistoryScreen* s) {
  return testui::waitUntil(
      [&] {
        return !flow.container->read(posHistoryProvider).isLoadingFirstPage() &&
               s->shownBody() != QLatin1String("loading");
      },
      15000);
}

// The button is found by its accessible name or its tooltip, whichever carries the text; null
// means that the sale screen has no such button.
QToolButton* historyButton(PosScreen* sale) {
  for (QToolButton* b : sale->findChildren<QToolButton*>()) {
    if (b->accessibleName() == QLatin1String("Sales History") || b->toolTip() == QLatin1String("Sales History"))
      return b;
  }
  return nullptr;
}

// One app and one back end serve the whole walk, so the steps build on each other: the filter is
// still set when the search is typed, and the offline sale is added after the analytics have been
// compared. The history pointer is fetched again after each return to that page, since the router
// may have built a new one.
TEST(PosHistoryWalk, TodaysSalesFilterSearchReprintAnalyticsAndAnOfflineSale) {
  // The history opens on the shop's (Sri Lanka) day and heads its groups by it,
  // whatever the machine's zone: the walk runs in the machine's own.
  auto printing = std::make_shared<FakePrinting>();
  // The test keeps its own pointer to the fake, so it can read the recorded print jobs after the
  // app has used it.
  printing->printers = {{"Receipts", true}};
  auto registry = std::make_shared<PluginRegistry>();
  registry->add(PrintingApi::kRegistrarName, printing);
  std::vector<Override> extra;
  // DemoPosFlow puts its own splash override in front of these, so the test's bindings come last
  // and win.
  extra.push_back(pluginRegistryProvider.overrideWithValue(registry));
  posflow::DemoPosFlow flow(QStringLiteral("pos-history-walk"), seeded, std::move(extra));
  flow.openPosWithShift(QStringLiteral("5000"));
  if (HasFatalFailure()) return;

  // The sale screen's history button.
  PosScreen* sale = nullptr;
  ASSERT_TRUE(testui::waitUntil([&] { return (sale = flow.currentPage<PosScreen>()) != nullptr; }));
  QToolButton* button = historyButton(sale);
  ASSERT_NE(button, nullptr);
  QTest::mouseClick(button, Qt::LeftButton);
  ASSERT_TRUE(flow.at("/pos/history"));
  PosHistoryScreen* history = nullptr;
  ASSERT_TRUE(testui::waitUntil([&] { return (history = flow.currentPage<PosHistoryScreen>()) != nullptr; }));
  ASSERT_TRUE(settled(flow, history));
  // A copy of the list as first opened, before the filter and the search change it.
  const QStringList today = shown(history);
  ASSERT_EQ(today.size(), 14) << today.join(',').toStdString();
  EXPECT_EQ(today.first(), QStringLiteral("POS-0040"));
  const DaySalesGroup& group = history->listModel()->groups().first();
  EXPECT_TRUE(PosHistoryDayHeader::label(group, QDateTime::currentDateTime()).startsWith(QStringLiteral("Today • ")));
  testui::saveScreenshot(flow.root, QStringLiteral("walk_pos_history_today"));

  // "Card" lists card bills only.
  QTest::mouseClick(history->paymentChip(), Qt::LeftButton);
  ASSERT_TRUE(
      testui::waitUntil([&] { return history->paymentChip()->menu() && history->paymentChip()->menu()->isVisible(); }));
  // The entry is triggered directly instead of being clicked at a position in the popup.
  for (QAction* action : history->paymentChip()->menu()->actions()) {
    if (action->text() == QLatin1String("Card")) action->trigger();
  }
  // Both halves are needed. Right after the trigger the provider may not be loading yet, and
  // without the check on paymentMethod the wait could end on the old, unfiltered list.
  ASSERT_TRUE(testui::waitUntil([&] {
    return flow.container->read(posHistoryProvider).state().paymentMethod == QLatin1String("card") &&
           !flow.container->read(posHistoryProvider).isLoadingFirstPage();
  }));
  ASSERT_TRUE(settled(flow, history));
  // A reference to the provider's live state, so it is read here, before the search below changes
  // what is listed.
  const PosHistoryState& carded = flow.container->read(posHistoryProvider).state();
  // An empty list would let the loop below pass without checking anything.
  ASSERT_FALSE(carded.sales.isEmpty());
  for (const PosSaleModel& s : carded.sales)
    EXPECT_EQ(s.paymentMethod, QStringLiteral("card")) << s.saleNumber.toStdString();

  // The search narrows to one card.
  history->searchBar()->lineEdit()->setFocus();
  // Nothing has reset the "Card" filter, so the search is typed with that filter still on.
  QTest::keyClicks(history->searchBar()->lineEdit(), QStringLiteral("POS-0038"));
  ASSERT_TRUE(testui::waitUntil([&] { return shown(history) == QStringList{QStringLiteral("POS-0038")}; }, 10000))
      << shown(history).join(',').toStdString();

  // Its page reprints the receipt.
  PosHistoryListModel* model = history->listModel();
  // Row 0 is the day's heading and row 1 the first row of cards. With one sale left, its card is
  // number 0 in that row.
  const QModelIndex cards = model->index(1);
  const QRect rect = history->listView()->visualRect(cards);
  // The delegate works out where the card lies within the row, and the click lands 30 pixels in
  // from its top left corner, in viewport coordinates.
  QTest::mouseClick(history->listView()->viewport(), Qt::LeftButton, {},
                    history->listDelegate()->cardRect(cards, rect, 0).topLeft() + QPoint(30, 30));
  // The location goes on with a part that the test does not know beforehand, so the prefix is
  // compared; flow.at would want the exact path.
  ASSERT_TRUE(testui::waitUntil([&] { return flow.root->router().location().startsWith("/pos/history/"); }));
  PosDetailScreen* detail = nullptr;
  ASSERT_TRUE(
      testui::waitUntil([&] { return (detail = flow.currentPage<PosDetailScreen>()) != nullptr && detail->sale(); }));
  EXPECT_EQ(detail->sale()->saleNumber, QStringLiteral("POS-0038"));
  testui::saveRestingScreenshot(flow.root, QStringLiteral("walk_pos_detail"));
  AppIconButton* print = nullptr;
  ASSERT_TRUE(testui::waitUntil([&] { return (print = detail->action(QStringLiteral("Print Receipt"))) != nullptr; }));
  QTest::mouseClick(print, Qt::LeftButton);
  // Printing goes on after the click returns, so the test waits for the fake printer to record a
  // job before it reads jobs[0].
  ASSERT_TRUE(testui::waitUntil([&] { return !printing->jobs.empty(); }, 20000));
  EXPECT_EQ(printing->jobs[0].jobName, "Receipt_POS-0038");

  // The analytics add up today's sales that were not voided.
  double expected = 0;
  // By the shop's (Sri Lanka) day, whatever the machine's zone.
  const QDate todayDate = demoSriLankaToday();
  // The expected total is summed from the back end's own sales, independently of what the app has
  // loaded or filtered.
  for (const QJsonValue& v : flow.sales->sales()) {
    const QJsonObject s = v.toObject();
    const QDateTime at = QDateTime::fromString(s.value("createdAt").toString(), Qt::ISODateWithMs).toUTC();
    // 19800 seconds are the 5 h 30 min by which Sri Lanka is ahead of UTC. A sale at 18:45 UTC on
    // the 1st becomes 00:15 on the 2nd and counts for the 2nd.
    if (at.addSecs(19800).date() == todayDate && !s.value("isVoided").toBool())
      expected += s.value("grandTotal").toDouble();
  }
  flow.root->router().go(QStringLiteral("/pos/history"));
  ASSERT_TRUE(testui::waitUntil([&] { return (history = flow.currentPage<PosHistoryScreen>()) != nullptr; }));
  ASSERT_TRUE(testui::waitUntil([&] { return history->analyticsButton() != nullptr; }));
  QTest::mouseClick(history->analyticsButton(), Qt::LeftButton);
  ASSERT_TRUE(flow.at("/pos/analytics"));
  PosAnalyticsScreen* analytics = nullptr;
  ASSERT_TRUE(testui::waitUntil([&] { return (analytics = flow.currentPage<PosAnalyticsScreen>()) != nullptr; }));
  ASSERT_TRUE(testui::waitUntil([&] { return analytics->shownBody() == QLatin1String("report"); }, 15000));
  const QStringList texts = analytics->reportTexts();
  // The report's texts are a flat list in which a label is followed by its value, so the amount is
  // at the next index. value() gives an empty string past the end, which fails the comparison
  // instead of crashing.
  const int at = static_cast<int>(texts.indexOf(QStringLiteral("TOTAL SALES VOLUME")));
  ASSERT_GE(at, 0);
  // The screen's own money function formats the expected sum, so the check is about the amount and
  // not about its format.
  EXPECT_EQ(texts.value(at + 1), PosAnalyticsScreen::money(CurrencyUtils::getSymbol(QStringLiteral("LKR")), expected));
  testui::saveScreenshot(flow.root, QStringLiteral("walk_pos_analytics"));

  // The back end down, a sale checked out: first in the list, not synced.
  flow.backend.stop();
  flow.root->router().go(QStringLiteral("/pos/main"));
  ASSERT_TRUE(flow.at("/pos/main"));
  posflow::sellLentils(flow);
  if (HasFatalFailure()) return;
  // Exactly one queued invoice makes values().first() below certain to be the sale just made. Its
  // number is read from the queue and not written into the test.
  ASSERT_EQ(flow.hive->unSyncedInvoicesBox().length(), 1);
  const QString offlineNumber =
      flow.hive->unSyncedInvoicesBox().values().first().toObject().value("saleNumber").toString();
  flow.root->router().go(QStringLiteral("/pos/history"));
  ASSERT_TRUE(testui::waitUntil([&] { return (history = flow.currentPage<PosHistoryScreen>()) != nullptr; }));
  // This has to come true with the back end stopped as well, so the first page must finish loading
  // without an answer from it.
  ASSERT_TRUE(settled(flow, history));
  ASSERT_FALSE(shown(history).isEmpty());
  EXPECT_EQ(shown(history).first(), offlineNumber);
  // The queue tries the upload at once: "SYNCING" until that attempt has failed.
  const auto firstBadge = [&] {
    // The model is read anew on each call, so the wait below sees the badge change.
    const PosSaleModel& first = history->listModel()->saleAt(history->listModel()->rowAt(1), 0);
    return PosHistorySaleText::badgeText(PosHistorySaleText::badgeOf(first));
  };
  EXPECT_TRUE(testui::waitUntil([&] { return firstBadge() == QStringLiteral("NOT SYNCED"); }))
      << "the first sale's badge: " << firstBadge().toStdString();
  testui::saveScreenshot(flow.root, QStringLiteral("walk_pos_history_offline"));

  // Back up, the sync button uploads it: listed once, without a badge.
  flow.backend.start();
  ASSERT_TRUE(testui::waitUntil([&] { return history->syncButton() != nullptr; }));
  QTest::mouseClick(history->syncButton(), Qt::LeftButton);
  // An empty queue says that the upload is done, not that the list shows it; the next wait covers
  // the list.
  ASSERT_TRUE(testui::waitUntil([&] { return flow.hive->unSyncedInvoicesBox().length() == 0; }, 20000));
  ASSERT_TRUE(testui::waitUntil(
      [&] {
        // The page is looked up on each try, and a try during a reload counts as not ready. A
        // count of exactly 1 rejects a list that holds both the queued and the uploaded copy of
        // the sale, and isSynced rejects one that still shows the queued copy.
        history = flow.currentPage<PosHistoryScreen>();
        if (!history || flow.container->read(posHistoryProvider).isLoadingFirstPage()) return false;
        const QStringList numbers = shown(history);
        return numbers.count(offlineNumber) == 1 && numbers.first() == offlineNumber &&
               history->listModel()->saleAt(history->listModel()->rowAt(1), 0).isSynced;
      },
      20000))
      << shown(history).join(',').toStdString();
  const PosSaleModel& uploaded = history->listModel()->saleAt(history->listModel()->rowAt(1), 0);
  EXPECT_EQ(PosHistorySaleText::badgeOf(uploaded), SaleBadge::none);
  // The back end must hold a single sale under this local id, so the failed attempt and the later
  // upload did not record the sale twice.
  EXPECT_EQ(flow.sales->salesWithLocalId(uploaded.localId.value_or(QString())), 1);
}

}  // namespace
