// End to end: the demo owner signs in through the real root view at 1440x900
// and lands on home against the demo back end, with the update server offering
// 1.0.28: the offer comes once, after the first dashboard load; the month's
// sales are the demo's, the daily trend has its seven days under the pointer.
// One bill of 1,300 at the point of sale, back home and a refresh: the month is
// up by 1,300 and the bill heads "Recent POS Bills".

#include "features/dashboard/presentation/providers/dashboard_provider.h"
#include "features/dashboard/presentation/screens/dashboard_screen.h"
#include "features/dashboard/presentation/widgets/dashboard_cards.h"
#include "features/dashboard/presentation/widgets/interactive_line_chart.h"
#include "features/pos/presentation/screens/pos_screen.h"

#include "core/utils/app_date_utils.h"
#include "core/utils/currency_utils.h"
#include "core/widgets/compact_amount_text.h"
#include "core/widgets/find_widget.h"
#include "pos_flow_support.h"
#include "pos_sale_steps.h"
#include "shared/widgets/startup_update_dialog.h"
#include "support/update_server.h"

#include <QLabel>
#include <QPushButton>
#include <QScrollArea>
#include <QToolButton>

namespace {

QString snackBarText(QWidget* root) {
  auto* bar = root->findChild<QLabel*>(QStringLiteral("snackBar"));
  return bar ? bar->text() : QString();
}

// The update dialogs on screen.
QList<StartupUpdateDialog*> shownUpdateDialogs(QWidget* root) {
  QList<StartupUpdateDialog*> shown;
  for (auto* d : root->findChildren<StartupUpdateDialog*>()) {
    if (d->isVisible()) shown << d;
  }
  return shown;
}

// The whole amount a key figure shows (a shortened one's full amount).
QString figureShown(DashboardScreen* home, const QString& title) {
  for (auto* card : WidgetLookup::findAll<MetricCard>(home)) {
    if (card->accessibleName() != title || !card->isVisible()) continue;
    auto* value = card->findChild<CompactAmountText*>(QStringLiteral("metricValue"));
    if (!value) return {};
    return value->fullAmountTip().isEmpty() ? value->text() : value->fullAmountTip();
  }
  return {};
}

// The demo's seeded sales of this month up to today, for the branches the
// request asked for (the demo has two selling branches).
double seededMonthSales(const QString& locationId) {
  const QDate today = QDateTime::currentDateTimeUtc().addSecs(19800).date();
  const int branches = locationId.isEmpty() || locationId == QLatin1String("all") ? 2 : 1;
  double sum = 0;
  for (const QJsonValue& v : seededSalesDays()) {
    const QDate day = QDate::fromString(v.toObject().value("date").toString(), Qt::ISODate);
    if (day.year() == today.year() && day.month() == today.month()) sum += v.toObject().value("revenue").toDouble();
  }
  return sum * branches;
}

TEST(DashboardFlowTest, TheOwnerSeesTheMonthSellsAtThePointOfSaleAndFindsTheBillAtHome) {
  std::unique_ptr<UpdateServer> updates;
  posflow::DemoPosFlow flow(
      QStringLiteral("dashboard-flow"),
      // No tax, so the bill is the rice's price alone.
      [](DemoStore& demo) { demo.business.insert(QStringLiteral("defaultTaxRate"), 0); }, {},
      [&updates](TestBackend& backend) {
        updates = std::make_unique<UpdateServer>(backend);
        OfferedRelease release;
        release.installer = QByteArray(300000, 'k');
        updates->offer(release);
      },
      /*lockOfferMade=*/false);
  installInvoiceRoutes(flow.backend, flow.demo);
  installQuotationRoutes(flow.backend, flow.demo);
  TessaroApp* root = flow.root;
  root->resize(1440, 900);
  flow.signIn(QStringLiteral("demo@kavori.app"), QStringLiteral("Demo@1234"));
  if (::testing::Test::HasFatalFailure()) return;
  // Read afresh each time: a sale invalidates the holder, which comes back new.
  const auto dashboard = [&]() -> decltype(auto) { return flow.container->read(dashboardProvider).state(); };

  // The offer waits for the first load's end, then comes once.
  bool offeredEarly = false;
  ASSERT_TRUE(testui::waitUntil(
      [&] {
        const bool shown = !shownUpdateDialogs(root).isEmpty();
        if (shown && dashboard().status == DashboardStatus::loading && !dashboard().dashboardData) {
          offeredEarly = true;
        }
        return shown;
      },
      15000));
  EXPECT_FALSE(offeredEarly);
  EXPECT_GE(flow.backend.count("GET", "/api/v1/dashboard"), 1);
  ASSERT_EQ(shownUpdateDialogs(root).size(), 1);
  StartupUpdateDialog* dialog = shownUpdateDialogs(root).first();
  EXPECT_EQ(dialog->findChild<QLabel*>(QStringLiteral("dialogTitle"))->text(), "New Update Available");
  EXPECT_EQ(dialog->findChild<QLabel*>(QStringLiteral("dialogVersion"))->text(), "Version 1.0.28 (Build 28)");
  testui::saveScreenshot(root, QStringLiteral("flow_dashboard_update_offer"));
  QTest::mouseClick(dialog->findChild<QPushButton*>(QStringLiteral("later")), Qt::LeftButton);
  ASSERT_TRUE(testui::waitUntil([&] { return shownUpdateDialogs(root).isEmpty(); }));

  DashboardScreen* home = nullptr;
  ASSERT_TRUE(testui::waitUntil([&] { return (home = flow.currentPage<DashboardScreen>()) != nullptr; }));
  // The app-lock offer comes a moment after the page: "Skip for Now".
  const auto offer = [&]() -> QWidget* {
    for (QWidget* w : root->findChildren<QWidget*>(QStringLiteral("appLockOfferSheet"))) {
      if (w->isVisible()) return w;
    }
    return nullptr;
  };
  ASSERT_TRUE(testui::waitUntil([&] { return offer() != nullptr; }, 5000));
  QAbstractButton* skip = offer()->findChild<QPushButton*>(QStringLiteral("skipAppLock"));
  ASSERT_NE(skip, nullptr);
  EXPECT_EQ(skip->text(), QStringLiteral("Skip for Now"));
  QTest::mouseClick(skip, Qt::LeftButton);
  ASSERT_TRUE(testui::waitUntil([&] { return offer() == nullptr; }));
  ASSERT_TRUE(
      testui::waitUntil([&] { return !figureShown(home, QStringLiteral("Total Sales (This Month)")).isEmpty(); }));
  const auto loads = flow.backend.requestsTo("GET", "/api/v1/dashboard");
  const QString location = loads.back().param("locationId");
  const double month = seededMonthSales(location);
  EXPECT_EQ(figureShown(home, QStringLiteral("Total Sales (This Month)")),
            CurrencyNumExt::toCurrencyDisplay(month, QStringLiteral("Rs.")));
  EXPECT_DOUBLE_EQ(dashboard().dashboardData->metrics.thisMonthRevenue, month);

  // Daily: seven days, today last; the pointer shows each day's tooltip.
  QPushButton* daily = nullptr;
  for (auto* b : home->findChildren<QPushButton*>(QStringLiteral("timeframeTab"))) {
    if (b->text() == QLatin1String("Daily") && b->isVisible()) daily = b;
  }
  ASSERT_NE(daily, nullptr);
  QTest::mouseClick(daily, Qt::LeftButton);
  InteractiveLineChart* chart = nullptr;
  // The card rebuilds its chart for the new timeframe: seven daily points.
  ASSERT_TRUE(testui::waitUntil([&] {
    chart = nullptr;
    for (auto* c : home->findChildren<InteractiveLineChart*>()) {
      if (c->isVisible()) chart = c;
    }
    return chart && chart->pointCount() == 7;
  }));
  const QDate today = QDateTime::currentDateTimeUtc().addSecs(19800).date();
  const int w = chart->width();
  for (const auto& [x, index, day] : std::vector<std::tuple<int, int, QDate>>{
           {w - 16, 6, today}, {45, 0, today.addDays(-6)}, {int(45 + (w - 60) * 3.0 / 6), 3, today.addDays(-3)}}) {
    // Through the window itself: a cursor move lands on whichever top-level
    // window is at that spot.
    QTest::mouseMove(root->windowHandle(), chart->mapTo(root, QPoint(x, 110)));
    ASSERT_TRUE(testui::waitUntil([&] { return chart->selectedIndex() == std::optional<int>(index); })) << index;
    ASSERT_TRUE(chart->tooltip()->isVisible());
    EXPECT_EQ(chart->tooltip()->lines().value(0),
              AppDateUtils::formatWith(QDateTime(day, QTime(12, 0)), QStringLiteral("dd MMM yyyy")));
    EXPECT_TRUE(chart->tooltip()->lines().value(1).startsWith("Revenue: Rs."));
  }
  testui::saveScreenshot(root, QStringLiteral("flow_dashboard_daily_hover"));
  QTest::mouseMove(root->windowHandle(), home->mapTo(root, QPoint(5, 5)));

  // One bill of 1,300 at the point of sale.
  flow.openPosStartingAShift(QStringLiteral("5000"));
  if (::testing::Test::HasFatalFailure()) return;
  posflow::scanAndPayInCash(flow, QStringLiteral("4790002000034"), 1300, QStringLiteral("2000"));
  if (::testing::Test::HasFatalFailure()) return;
  ASSERT_TRUE(
      testui::waitUntil([&] { return snackBarText(root).contains(QStringLiteral("created successfully")); }, 15000))
      << snackBarText(root).toStdString();
  const QString message = snackBarText(root);
  const QString billNumber = message.section(QLatin1Char('#'), 1).section(QLatin1Char(' '), 0, 0);
  ASSERT_FALSE(billNumber.isEmpty()) << message.toStdString();
  ASSERT_TRUE(flow.at("/pos/main"));
  ASSERT_EQ(flow.backend.count("POST", "/api/v1/pos-sales"), 1);

  // Back home and a refresh.
  PosScreen* sale = nullptr;
  ASSERT_TRUE(testui::waitUntil([&] { return (sale = flow.currentPage<PosScreen>()) != nullptr; }));
  QToolButton* back = nullptr;
  for (auto* b : sale->findChildren<QToolButton*>()) {
    if (b->toolTip() == QLatin1String("Back to Dashboard") || b->accessibleName() == QLatin1String("Back to Dashboard"))
      back = b;
  }
  ASSERT_NE(back, nullptr);
  QTest::mouseClick(back, Qt::LeftButton);
  ASSERT_TRUE(flow.at("/"));
  ASSERT_TRUE(testui::waitUntil([&] { return (home = flow.currentPage<DashboardScreen>()) != nullptr; }));
  // Whatever home's return loaded, the refresh is what brings the bill.
  ASSERT_TRUE(testui::waitUntil([&] { return dashboard().status != DashboardStatus::loading; }));
  const int before = flow.backend.count("GET", "/api/v1/dashboard");
  QPushButton* refresh = nullptr;
  for (auto* b : home->topBar()->findChildren<QPushButton*>()) {
    if (b->accessibleName() == QLatin1String("Refresh")) refresh = b;
  }
  ASSERT_NE(refresh, nullptr);
  QTest::mouseClick(refresh, Qt::LeftButton);
  ASSERT_TRUE(testui::waitUntil(
      [&] {
        return flow.backend.count("GET", "/api/v1/dashboard") > before && dashboard().status == DashboardStatus::loaded;
      },
      10000));
  ASSERT_TRUE(testui::waitUntil([&] {
    home = flow.currentPage<DashboardScreen>();
    return home && figureShown(home, QStringLiteral("Total Sales (This Month)")) ==
                       CurrencyNumExt::toCurrencyDisplay(month + 1300, QStringLiteral("Rs."));
  })) << figureShown(home, QStringLiteral("Total Sales (This Month)")).toStdString();
  auto* bills = home->findChild<QWidget*>(QStringLiteral("recentPosSalesCard"));
  ASSERT_NE(bills, nullptr);
  const QList<QPushButton*> rows = bills->findChildren<QPushButton*>(QStringLiteral("recentSale"));
  ASSERT_FALSE(rows.isEmpty());
  EXPECT_EQ(rows.first()->accessibleName(), billNumber);
  EXPECT_NE(testui::shownText(rows.first(), QStringLiteral("Rs. 1,300.00")), nullptr);
  // Beside the bills, the latest invoices and quotations, newest first, five each.
  const QString firstInvoice = flow.demo.invoices().first().toObject().value("invoiceNumber").toString();
  const QString firstQuotation = flow.demo.quotations().first().toObject().value("quotationNumber").toString();
  for (const auto& [name, first] :
       {std::pair{"recentInvoicesCard", firstInvoice}, std::pair{"recentQuotationsCard", firstQuotation}}) {
    auto* card = home->findChild<QWidget*>(QLatin1String(name));
    ASSERT_NE(card, nullptr) << name;
    EXPECT_TRUE(card->isVisible()) << name;
    const QList<QWidget*> docs = card->findChildren<QWidget*>(QStringLiteral("recentDocumentRow"));
    ASSERT_EQ(docs.size(), 5) << name;
    EXPECT_TRUE(docs.first()->accessibleName().startsWith(first + QStringLiteral(", ")))
        << docs.first()->accessibleName().toStdString();
  }
  testui::saveScreenshot(root, QStringLiteral("flow_dashboard_after_sale"));
  if (auto* scroll = home->findChild<QScrollArea*>()) {
    scroll->ensureWidgetVisible(home->findChild<QWidget*>(QStringLiteral("recentQuotationsCard")), 50, 300);
    testui::saveScreenshot(root, QStringLiteral("flow_dashboard_recent_documents"));
  }

  // The offer was made once: not again on the way back nor after the refresh.
  EXPECT_TRUE(shownUpdateDialogs(root).isEmpty());
}

}  // namespace
