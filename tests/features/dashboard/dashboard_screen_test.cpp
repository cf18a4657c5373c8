// The home screen as the running app shows it: the real shell route and route
// tables over the demo back end's dashboard (seeded sales, drawers and bank
// accounts), a signed-in owner unless a test says otherwise.

#include "features/dashboard/presentation/screens/dashboard_screen.h"

#include "features/dashboard/presentation/providers/chart_providers.h"
#include "features/dashboard/presentation/providers/dashboard_provider.h"
#include "features/dashboard/presentation/widgets/app_lock_promotion_sheet.h"
#include "features/dashboard/presentation/widgets/interactive_line_chart.h"

#include "../customers/customers_screen_fixture.h"
#include "core/services/update_service.h"
#include "core/storage/secure_storage_service.h"
#include "core/widgets/compact_amount_text.h"
#include "core/widgets/custom_app_bar.h"
#include "core/widgets/find_widget.h"
#include "core/widgets/mouse_horizontal_scroll.h"
#include "core/widgets/overlay_host.h"
#include "core/widgets/unread_notifications_source.h"
#include "session/providers/branch_context_provider.h"
#include "shared/widgets/startup_update_dialog.h"
#include "support/dev_backend/demo_store.h"
#include "support/manual_clock.h"
#include "support/reply_gate.h"

#include <QPointer>
#include <QPushButton>
#include <QScrollArea>
#include <QScrollBar>
#include <QWheelEvent>

#include <any>
#include <optional>

namespace {

using customerstest::owner;

// The real update client, with a way to put an offer in place directly.
class ShownUpdateService : public UpdateService {
 public:
  using UpdateService::UpdateService;
  void show(const AppUpdateInfo& info) { setState(info); }
};

AppUpdateInfo offered(UpdatePhase phase, const QString& releaseId = QStringLiteral("rel_1028")) {
  AppUpdateInfo info;
  info.appVersion = QStringLiteral("1.0.27");
  info.buildNumber = QStringLiteral("27");
  info.phase = phase;
  info.releaseId = releaseId;
  info.latestVersion = QStringLiteral("1.0.28");
  info.latestBuildNumber = 28;
  info.releaseType = QStringLiteral("minor");
  info.releaseNotes = QStringLiteral("Faster receipts.");
  info.downloadUrl = QStringLiteral("http://127.0.0.1:1/downloads/setup.exe");
  info.assetName = QStringLiteral("setup.exe");
  info.sha256 = QString(64, QLatin1Char('a'));
  info.packageSize = 300000;
  return info;
}

// An employee who sells and sees the dashboard but not the business's financials.
AuthState employee() {
  AuthState auth = owner(QJsonObject{{"dashboard", true},
                                     {"pos", true},
                                     {"invoices", true},
                                     {"customers", true},
                                     {"module_pos", true},
                                     {"module_invoices", true}});
  auth.user->role = QStringLiteral("employee");
  auth.user->fullName = QStringLiteral("Demo Cashier");
  return auth;
}

class DashboardScreenTest : public customerstest::CustomersScreenTest {
 protected:
  DashboardScreenTest() {
    installDrawerRoutes(backend, demo);
    installCashAccountRoutes(backend, demo);
    installDashboardRoutes(backend, demo);
    // Time stands still for the app-lock offer unless a test moves it.
    freshClock();
  }

  void open(int width = 1440, int height = 900, bool dark = false) {
    // The business profile before the page: the shell then has none to load
    // beside it, which would redraw the page after it has come to rest.
    beforeView = [this](ProviderContainer& c) {
      QCoro::waitFor(c.read(businessProvider).loadCachedBusiness(session.user->businessId));
    };
    start(QStringLiteral("/"), width, height, dark);
    beforeView = nullptr;
    // The app-lock offer only where a test looks at it.
    if (!offerLock) QCoro::waitFor(container->read(secureStorageProvider).saveAppLockPrompted());
    // A window first shown narrow gets the shell's narrow form on its next resize.
    root->resize(width, height);
    settle();
  }
  DashboardScreen* screen() const { return page<DashboardScreen>(); }
  QWidget* shownSheet(const char* name) const {
    auto* sheet = root->findChild<QWidget*>(QString::fromLatin1(name));
    return sheet && sheet->isVisible() ? sheet : nullptr;
  }
  void clickNamed(QWidget* in, const QString& name) {
    auto* b = in->findChild<QAbstractButton*>(name);
    ASSERT_NE(b, nullptr) << name.toStdString();
    QTest::mouseClick(b, Qt::LeftButton);
    settle(30);
  }

  // The update client of the next containers: the real one, offering `atStart`
  // (when given) from its creation.
  void useUpdates(std::optional<AppUpdateInfo> atStart = std::nullopt) {
    extraOverrides.push_back(updateServiceProvider.overrideWith([this, atStart](Ref& ref) {
      updates = std::make_shared<ShownUpdateService>(ref.readShared(preferencesProvider));
      if (atStart) updates->show(*atStart);
      return std::static_pointer_cast<UpdateService>(updates);
    }));
  }
  // The update dialogs on screen, and the title of the top one.
  int shownUpdateDialogs() const {
    int shown = 0;
    for (auto* d : root->findChildren<StartupUpdateDialog*>()) shown += d->isVisible() ? 1 : 0;
    return shown;
  }
  QString updateTitle() const {
    for (auto* d : root->findChildren<StartupUpdateDialog*>()) {
      if (d->isVisible()) return d->findChild<QLabel*>(QStringLiteral("dialogTitle"))->text();
    }
    return {};
  }
  OverlayHost* overlay() const { return root->findChild<OverlayHost*>(); }

  bool offerLock = false;
  // A clock of the test's own for the next containers: the offer's delay passes
  // when the test says.
  std::shared_ptr<ManualClock> freshClock() {
    auto time = std::make_shared<ManualClock>();
    clock = time;
    return time;
  }
  // The offer's delay has begun: its timer runs on the clock.
  static bool offerDelayBegun(const ManualClock& time) {
    return testui::waitUntil([&] { return time.runningTimers() == 1; }, 8000);
  }
  // How long a test looks for an offer that must not come once its delay has passed.
  static constexpr int kNoOfferWithinMs = 500;
  std::shared_ptr<ShownUpdateService> updates;
  std::vector<RecordedRequest> loads() const { return backend.requestsTo("GET", "/api/v1/dashboard"); }
  bool loaded() const {
    return container && container->read(dashboardProvider).state().status == DashboardStatus::loaded;
  }
  // The amount shown under this name (the total's accessible name), if any.
  QString amountNamed(const QString& name) const {
    for (auto* amount : screen()->findChildren<CompactAmountText*>()) {
      if (amount->accessibleName() == name && amount->isVisible()) return amount->text();
    }
    return {};
  }
};

TEST_F(DashboardScreenTest, TheOwnerSeesTheMonthTheCashAndTheTrendWideAndNarrow) {
  for (const bool dark : {false, true}) {
    SCOPED_TRACE(dark ? "dark" : "light");
    open(1440, 900, dark);
    ASSERT_TRUE(waitForText(QStringLiteral("Total Sales (This Month)")));
    ASSERT_NE(screen(), nullptr);
    EXPECT_TRUE(screen()->isWide());
    EXPECT_TRUE(screen()->topBar()->isVisible());
    EXPECT_LE(screen()->content()->width(), 1280);
    EXPECT_GT(screen()->content()->width(), 1000);
    EXPECT_NE(shownText(QStringLiteral("Cash Flow Overview")), nullptr);
    EXPECT_NE(shownText(QStringLiteral("Sales & Receipts Trend")), nullptr);
    EXPECT_NE(shownText(QStringLiteral("Profit & Loss Summary")), nullptr);
    EXPECT_NE(shownText(QStringLiteral("Recent POS Bills")), nullptr);
    // The demo's banks hold 327,500.50 and no drawer is open.
    EXPECT_EQ(amountNamed(QStringLiteral("Total Cash Position")), "Rs. 327,500.50");
    shot(dark ? "dashboard-owner-1440-dark" : "dashboard-owner-1440-light");
    // The trend's series tabs are wider than the card: the wheel over them moves them sideways.
    auto* tabs = WidgetLookup::find<MouseHorizontalScroll>(root.get(), QStringLiteral("seriesTabScroll"));
    ASSERT_NE(tabs, nullptr);
    ASSERT_GT(tabs->horizontalScrollBar()->maximum(), 0);
    const QPointF at(tabs->viewport()->rect().center());
    QWheelEvent wheel(at, tabs->viewport()->mapToGlobal(at), QPoint(), QPoint(0, -120), Qt::NoButton, Qt::NoModifier,
                      Qt::NoScrollPhase, false);
    QApplication::sendEvent(tabs->viewport(), &wheel);
    EXPECT_GT(tabs->offset(), 0);

    open(375, 812, dark);
    ASSERT_TRUE(waitForText(QStringLiteral("Total Sales")));
    EXPECT_FALSE(screen()->isWide());
    EXPECT_EQ(root->width(), 375);
    EXPECT_FALSE(screen()->topBar()->isVisible());
    // Nothing is wider than the narrow window.
    EXPECT_LE(screen()->content()->minimumSizeHint().width(), 375 - 32);
    auto* bar = testui::findOnPage<CustomAppBar>(screen());
    ASSERT_NE(bar, nullptr);
    EXPECT_TRUE(bar->isVisible());
    EXPECT_EQ(bar->options().title, std::optional<QString>("Demo Shop"));
    shot(dark ? "dashboard-owner-375-dark" : "dashboard-owner-375-light");
  }
}

TEST_F(DashboardScreenTest, TheUpcomingAppointmentsStandBesideTheRecentBillsOrAloneAndLastWhenNarrow) {
  installAppointmentRoutes(backend, demo);
  const auto card = [this](const char* name) {
    auto* w = root->findChild<QWidget*>(QString::fromLatin1(name));
    return w && w->isVisible() ? w : nullptr;
  };
  // Beside the recent bills, 7 : 4; the demo's next appointments in it. The
  // recent invoices and quotations below, side by side in equal widths.
  open(1440, 900);
  ASSERT_TRUE(testui::waitUntil([&] { return card("upcomingAppointmentsCard") != nullptr; }));
  QWidget* upcoming = card("upcomingAppointmentsCard");
  QWidget* bills = card("recentPosSalesCard");
  ASSERT_NE(bills, nullptr);
  EXPECT_GT(upcoming->mapTo(root.get(), QPoint()).x(), bills->mapTo(root.get(), QPoint()).x());
  EXPECT_NEAR(double(bills->width()) / upcoming->width(), 7.0 / 4.0, 0.1);
  QWidget* invoices = card("recentInvoicesCard");
  QWidget* quotations = card("recentQuotationsCard");
  ASSERT_TRUE(invoices && quotations);
  const auto at = [&](QWidget* w) { return w->mapTo(root.get(), QPoint()); };
  EXPECT_GT(at(invoices).y(), at(bills).y() + bills->height() - 1);
  EXPECT_EQ(at(invoices).y(), at(quotations).y());
  EXPECT_LT(at(invoices).x(), at(quotations).x());
  EXPECT_NEAR(invoices->width(), quotations->width(), 1);
  EXPECT_FALSE(upcoming->findChildren<QWidget*>(QStringLiteral("upcomingRow")).isEmpty());

  // Last, under the bills, in the narrow form.
  open(375, 812);
  ASSERT_TRUE(testui::waitUntil([&] { return card("upcomingAppointmentsCard") != nullptr; }));
  EXPECT_GT(card("upcomingAppointmentsCard")->mapTo(root.get(), QPoint()).y(),
            card("recentPosSalesCard")->mapTo(root.get(), QPoint()).y());
  for (QWidget* up = card("upcomingAppointmentsCard"); up; up = up->parentWidget()) {
    if (auto* scroll = qobject_cast<QScrollArea*>(up)) {
      scroll->ensureWidgetVisible(card("upcomingAppointmentsCard"));
      break;
    }
  }
  shot("dashboard-upcoming-appointments-375-light");

  // Alone (no dashboard or point of sale): the whole width; without the module or the right: none.
  session = owner(QJsonObject{{"dashboard", false}, {"module_pos", false}});
  open(1440, 900);
  ASSERT_TRUE(testui::waitUntil([&] { return card("upcomingAppointmentsCard") != nullptr; }));
  EXPECT_EQ(card("recentPosSalesCard"), nullptr);
  EXPECT_GT(card("upcomingAppointmentsCard")->width(), screen()->content()->width() - 2);
  for (const char* off : {"appointments_view", "module_appointments"}) {
    session = owner(QJsonObject{{QString::fromLatin1(off), false}});
    open(1440, 900);
    ASSERT_TRUE(testui::waitUntil([&] { return loaded(); }));
    ASSERT_TRUE(waitForText(QStringLiteral("Recent POS Bills")));
    EXPECT_EQ(card("upcomingAppointmentsCard"), nullptr) << off;
  }
}

TEST_F(DashboardScreenTest, TheWideFormStartsAt960) {
  for (const auto& [width, wide] : std::vector<std::pair<int, bool>>{{959, false}, {960, true}}) {
    open(width, 800);
    ASSERT_TRUE(testui::waitUntil([&] { return loaded(); }));
    settle();
    EXPECT_EQ(screen()->isWide(), wide) << width;
    EXPECT_EQ(screen()->topBar()->isVisible(), wide) << width;
  }
}

TEST_F(DashboardScreenTest, LoadingThenTheErrorViewAndRetryReloadsOnlyTheFigures) {
  const std::shared_ptr<ReplyGate> gate = ReplyGate::make();
  backend.on("GET", "/api/v1/dashboard", [gate](const RecordedRequest&) {
    ScriptedResponse out = ScriptedResponse::json(500, QJsonObject{});
    out.gate = gate;
    return out;
  });
  open();
  ASSERT_TRUE(testui::waitUntil([&] { return gate->held() >= 1; }));
  ASSERT_EQ(container->read(dashboardProvider).state().status, DashboardStatus::loading);
  EXPECT_EQ(shownText(QStringLiteral("Total Sales (This Month)")), nullptr);
  shot("dashboard-loading-1440-light");
  gate->open();
  ASSERT_TRUE(waitForText(QStringLiteral("Unable to Load Dashboard Data")));
  const std::optional<QString> failure = container->read(dashboardProvider).state().errorMessage;
  ASSERT_TRUE(failure.has_value());
  EXPECT_FALSE(failure->contains("ApiException:"));
  // Shown without the blank the removed type name leaves in front.
  EXPECT_NE(shownText(failure->trimmed()), nullptr);
  shot("dashboard-error-1440-light");

  const std::size_t before = loads().size();
  QPushButton* retry = nullptr;
  // The error view's button is shown with the view's next layout pass.
  testui::waitUntil([&] {
    for (auto* b : screen()->findChildren<QPushButton*>()) {
      if (b->accessibleName() == QLatin1String("Retry Connection") && b->isVisible()) retry = b;
    }
    return retry != nullptr;
  });
  ASSERT_NE(retry, nullptr);
  backend.on("GET", "/api/v1/dashboard", [](const RecordedRequest&) {
    return ScriptedResponse::message(503, QStringLiteral("Maintenance until 10:00"));
  });
  QTest::mouseClick(retry, Qt::LeftButton);
  ASSERT_TRUE(testui::waitUntil([&] {
    return loads().size() == before + 1 && !loaded() &&
           container->read(dashboardProvider).state().status == DashboardStatus::error;
  }));
  settle(100);
  EXPECT_EQ(loads().size(), before + 1);
  EXPECT_NE(shownText(container->read(dashboardProvider).state().errorMessage->trimmed()), nullptr);
}

TEST_F(DashboardScreenTest, NothingLoadsUntilTheUserIsSignedInAndARefreshOfTheSessionReloadsNothing) {
  AuthState signedOut;
  signedOut.status = AuthStatus::unauthenticated;
  session = signedOut;
  start(QStringLiteral("/login"), 1440, 900);
  // The screen met signed out (the router would send a signed-out user away).
  DashboardScreen standalone(*container, *router);
  standalone.resize(1440, 900);
  standalone.show();
  settle(300);
  EXPECT_TRUE(loads().empty());

  auto& auth = static_cast<TestAuth&>(container->read(authProvider));
  auth.set(owner());
  ASSERT_TRUE(testui::waitUntil([&] { return loaded(); }));
  settle(300);
  // Signing in also takes the router on to "/", whose screen loads as well.
  const std::size_t afterSignIn = loads().size();
  EXPECT_GE(afterSignIn, 1u);

  // Authenticated again (new permissions): no further load.
  auth.set(owner(QJsonObject{{"dashboard", true}}));
  settle(300);
  EXPECT_EQ(loads().size(), afterSignIn);
}

TEST_F(DashboardScreenTest, PointOfSaleOnlyShowsTheBannerAndTodaysFigures) {
  session = owner(QJsonObject{{"module_invoices", false}});
  open(1440, 900);
  ASSERT_TRUE(waitForText(QStringLiteral("POS Sales Terminal Ready")));
  // No sale today: the first card falls back to the month.
  EXPECT_NE(shownText(QStringLiteral("Today's POS Sales")), nullptr);
  EXPECT_NE(shownText(QStringLiteral("This Month")), nullptr);
  EXPECT_NE(shownText(QStringLiteral("Today's POS Bills")), nullptr);
  EXPECT_EQ(shownText(QStringLiteral("Total Sales (This Month)")), nullptr);
  shot("dashboard-pos-only-1440-light");
  open(375, 812, true);
  ASSERT_TRUE(waitForText(QStringLiteral("POS Terminal Ready")));
  shot("dashboard-pos-only-375-dark");
}

TEST_F(DashboardScreenTest, TheBellCountsUnreadAndTheChartFollowsThePointer) {
  start(QStringLiteral("/"), 1440, 900);
  ASSERT_TRUE(testui::waitUntil([&] { return loaded(); }));
  settle();
  EXPECT_EQ(screen()->bellBadgeText(), "");

  container->read(chartTimeframeProvider).select(sales_trend::ChartTimeframe::daily);
  settle(100);
  auto* chart = testui::findOnPage<InteractiveLineChart>(screen());
  ASSERT_NE(chart, nullptr);
  EXPECT_EQ(chart->height(), 220);
  const int paints = chart->paintCount();
  const int w = chart->width();
  // Seven daily points: the pointer near the fifth one selects index 4.
  const int x = int(45 + (w - 60) * 4.0 / 6);
  QTest::mouseMove(chart, QPoint(x, 100));
  settle(50);
  ASSERT_EQ(chart->selectedIndex(), std::optional<int>(4));
  ASSERT_TRUE(chart->tooltip()->isVisible());
  EXPECT_TRUE(chart->tooltip()->lines().value(1).startsWith("Revenue: Rs."));
  const int afterHover = chart->paintCount();
  EXPECT_GT(afterHover, paints);
  // Moving within the same point repaints nothing.
  QTest::mouseMove(chart, QPoint(x + 2, 110));
  settle(50);
  EXPECT_EQ(chart->paintCount(), afterHover);
  shot("dashboard-hovered-chart-1440-light");
  container->read(chartTimeframeProvider).select(sales_trend::ChartTimeframe::weekly);
}

TEST_F(DashboardScreenTest, TheAppLockOfferComesOnceAfterTheDelayAndLeadsToThePinSheet) {
  offerLock = true;
  const std::shared_ptr<ManualClock> time = freshClock();
  open();
  // The offer waits out its delay on the scope's clock, and not a millisecond less.
  ASSERT_TRUE(offerDelayBegun(*time));
  time->advance(std::chrono::milliseconds(AppLockPromotionSheet::kDelayMs - 1));
  settle();
  EXPECT_EQ(shownSheet("appLockOfferSheet"), nullptr);
  time->advance(std::chrono::milliseconds(1));
  ASSERT_TRUE(testui::waitUntil([&] { return shownSheet("appLockOfferSheet") != nullptr; }, 8000));
  shot("dashboard-offer-1440-light");
  clickNamed(shownSheet("appLockOfferSheet"), QStringLiteral("enableAppLock"));
  ASSERT_TRUE(testui::waitUntil([&] { return shownSheet("dashboardPinSetupSheet") != nullptr; }));
  QWidget* pin = shownSheet("dashboardPinSetupSheet");
  for (const char* key : {"dashboardPinKey1", "dashboardPinKey2", "dashboardPinKey3", "dashboardPinKey4"}) {
    clickNamed(pin, QString::fromLatin1(key));
  }
  ASSERT_TRUE(testui::waitUntil([&] {
    return shownText(QStringLiteral("Confirm your PIN")) != nullptr ||
           pin->findChild<QLabel*>("pinSetupTitle")->text() == "Confirm your PIN";
  }));
  shot("dashboard-pin-sheet-1440-light");
  for (const char* key : {"dashboardPinKey1", "dashboardPinKey2", "dashboardPinKey3", "dashboardPinKey4"}) {
    clickNamed(pin, QString::fromLatin1(key));
  }
  ASSERT_TRUE(testui::waitUntil([&] { return shownSheet("dashboardPinSetupSheet") == nullptr; }));
  SecureStorageService& store = container->read(secureStorageProvider);
  EXPECT_EQ(QCoro::waitFor(store.getAppLockPin()), std::optional<QString>("1234"));
  EXPECT_TRUE(QCoro::waitFor(store.getAppLockEnabled()));
  EXPECT_TRUE(QCoro::waitFor(store.getAppLockPrompted()));
}

TEST_F(DashboardScreenTest, ASkippedOfferIsNeverMadeAgainAndLeavingInTimeMakesNone) {
  offerLock = true;
  std::shared_ptr<ManualClock> time = freshClock();
  open(375, 812, true);
  ASSERT_TRUE(offerDelayBegun(*time));
  time->advance(std::chrono::milliseconds(AppLockPromotionSheet::kDelayMs));
  ASSERT_TRUE(testui::waitUntil([&] { return shownSheet("appLockOfferSheet") != nullptr; }, 8000));
  shot("dashboard-offer-375-dark");
  clickNamed(shownSheet("appLockOfferSheet"), QStringLiteral("skipAppLock"));
  ASSERT_TRUE(testui::waitUntil([&] { return shownSheet("appLockOfferSheet") == nullptr; }));
  settle(100);
  EXPECT_TRUE(QCoro::waitFor(container->read(secureStorageProvider).getAppLockPrompted()));

  // Another dashboard in the same run: no offer.
  {
    DashboardScreen again(*container, *router, root.get());
    again.show();
    ASSERT_TRUE(offerDelayBegun(*time));
    time->advance(std::chrono::milliseconds(AppLockPromotionSheet::kDelayMs));
    testui::runFor(kNoOfferWithinMs);
    EXPECT_EQ(shownSheet("appLockOfferSheet"), nullptr);
  }

  // A fresh store, but the dashboard left within the delay: no offer either.
  time = freshClock();
  start(QStringLiteral("/customers"), 1440, 900);
  {
    DashboardScreen leaving(*container, *router, root.get());
    leaving.show();
    ASSERT_TRUE(offerDelayBegun(*time));
    time->advance(std::chrono::milliseconds(AppLockPromotionSheet::kDelayMs - 300));
  }
  time->advance(std::chrono::milliseconds(300));
  testui::runFor(kNoOfferWithinMs);
  EXPECT_EQ(shownSheet("appLockOfferSheet"), nullptr);

  // A fresh store, the home page kept but covered by a pushed page within the
  // delay: no offer over that page.
  time = freshClock();
  start(QStringLiteral("/"), 1440, 900);
  QPointer<DashboardScreen> home = screen();
  ASSERT_NE(home, nullptr);
  ASSERT_TRUE(offerDelayBegun(*time));
  std::optional<QCoro::Task<std::any>> pushed;
  pushed.emplace(router->push(QStringLiteral("/customers")));
  settle();
  time->advance(std::chrono::milliseconds(AppLockPromotionSheet::kDelayMs));
  testui::runFor(kNoOfferWithinMs);
  ASSERT_TRUE(home && !home->isVisible()) << "the home page stays alive under the pushed page";
  EXPECT_EQ(shownSheet("appLockOfferSheet"), nullptr);
}

TEST_F(DashboardScreenTest, TheBellReadsNinePlusFromTenAndOpensTheNotifications) {
  for (const auto& [unread, badge] : std::vector<std::pair<int, QString>>{{9, "9"}, {10, "9+"}, {37, "9+"}}) {
    SCOPED_TRACE(unread);
    extraOverrides = {
        unreadNotificationsProvider.overrideWithValue(std::make_shared<FixedUnreadNotifications>(unread))};
    open();
    ASSERT_TRUE(testui::waitUntil([&] { return loaded(); }));
    EXPECT_EQ(screen()->bellBadgeText(), badge);
    auto* bell = screen()->topBar()->findChild<QPushButton*>(QStringLiteral("notificationsBell"));
    ASSERT_NE(bell, nullptr);
    EXPECT_EQ(bell->accessibleName(), QStringLiteral("Notifications, %1 unread").arg(unread));
  }
  shot("dashboard-bell-9plus-1440-light");
  QTest::mouseClick(screen()->topBar()->findChild<QPushButton*>(QStringLiteral("notificationsBell")), Qt::LeftButton);
  ASSERT_TRUE(testui::waitUntil([&] { return router->location() == QStringLiteral("/notifications"); }));
  // Pushed over home: back returns to it.
  ASSERT_TRUE(router->pop());
  EXPECT_TRUE(testui::waitUntil([&] { return router->location() == QStringLiteral("/"); }));
}

TEST_F(DashboardScreenTest, AReleaseKnownAtStartIsOfferedOnceTheFirstLoadHasEndedEvenAFailedOne) {
  for (const bool fails : {false, true}) {
    SCOPED_TRACE(fails ? "the first load fails" : "the first load succeeds");
    // The first load is held until the test lets it end, then fails or brings a
    // month's figures.
    const std::shared_ptr<ReplyGate> gate = ReplyGate::make();
    backend.on("GET", "/api/v1/dashboard", [fails, gate](const RecordedRequest&) {
      ScriptedResponse out =
          fails ? ScriptedResponse::json(500, QJsonObject{})
                : ScriptedResponse::data(QJsonObject{{"metrics", QJsonObject{{"thisMonthRevenue", 125000}}}});
      out.gate = gate;
      return out;
    });
    extraOverrides.clear();
    useUpdates(offered(UpdatePhase::updateAvailable));
    // The failing case on a phone in the dark theme, for the picture.
    if (fails) {
      open(375, 812, true);
    } else {
      open();
    }
    // While the first load runs, the offer waits.
    ASSERT_TRUE(testui::waitUntil([&] { return gate->held() >= 1; }));
    ASSERT_EQ(container->read(dashboardProvider).state().status, DashboardStatus::loading);
    testui::runFor(400);
    EXPECT_EQ(shownUpdateDialogs(), 0);
    gate->open();
    ASSERT_TRUE(testui::waitUntil([&] { return shownUpdateDialogs() == 1; }, 8000));
    EXPECT_NE(container->read(dashboardProvider).state().status, DashboardStatus::loading);
    EXPECT_EQ(updateTitle(), "New Update Available");
    if (fails) {
      EXPECT_NE(shownText(QStringLiteral("Unable to Load Dashboard Data")), nullptr);
    }
    shot(fails ? "dashboard-update-dialog-after-error-375-dark" : "dashboard-update-dialog-1440-light");
  }
}

TEST_F(DashboardScreenTest, EachReleaseAndPhaseIsOfferedOnceAndAMandatoryOneStaysOpen) {
  useUpdates();
  open();
  ASSERT_TRUE(testui::waitUntil([&] { return loaded(); }));
  ASSERT_NE(updates, nullptr);
  QCoro::waitFor(updates->whenInitialized());
  settle(100);
  EXPECT_EQ(shownUpdateDialogs(), 0);

  // Offered: the dialog; a click outside closes an optional one.
  updates->show(offered(UpdatePhase::updateAvailable));
  ASSERT_TRUE(testui::waitUntil([&] { return shownUpdateDialogs() == 1; }));
  EXPECT_EQ(updateTitle(), "New Update Available");
  QTest::mouseClick(overlay()->topPanel()->parentWidget(), Qt::LeftButton, {}, QPoint(5, 5));
  ASSERT_TRUE(testui::waitUntil([&] { return shownUpdateDialogs() == 0; }));

  // The same release in the same phase again (another check found it): nothing.
  AppUpdateInfo again = offered(UpdatePhase::updateAvailable);
  again.lastCheckedAt = QDateTime::currentDateTime();
  updates->show(again);
  settle(300);
  EXPECT_EQ(shownUpdateDialogs(), 0);

  // The same release, now downloaded and verified: offered again.
  updates->show(offered(UpdatePhase::readyToInstall));
  ASSERT_TRUE(testui::waitUntil([&] { return shownUpdateDialogs() == 1; }));
  EXPECT_EQ(updateTitle(), "Update Ready");
  shot("dashboard-update-ready-1440-light");
  QTest::keyClick(overlay()->topContent(), Qt::Key_Escape);
  ASSERT_TRUE(testui::waitUntil([&] { return shownUpdateDialogs() == 0; }));

  // A mandatory release: neither a click outside nor Escape closes it.
  AppUpdateInfo mandatory = offered(UpdatePhase::updateAvailable, QStringLiteral("rel_1029"));
  mandatory.latestVersion = QStringLiteral("1.0.29");
  mandatory.mandatory = true;
  updates->show(mandatory);
  ASSERT_TRUE(testui::waitUntil([&] { return shownUpdateDialogs() == 1; }));
  QTest::mouseClick(overlay()->topPanel()->parentWidget(), Qt::LeftButton, {}, QPoint(5, 5));
  QTest::keyClick(overlay()->topContent(), Qt::Key_Escape);
  settle(200);
  EXPECT_EQ(shownUpdateDialogs(), 1);
  shot("dashboard-update-mandatory-1440-light");
  // While it is open, a new phase of it opens no second dialog.
  AppUpdateInfo downloading = mandatory;
  downloading.phase = UpdatePhase::readyToInstall;
  updates->show(downloading);
  settle(200);
  EXPECT_EQ(shownUpdateDialogs(), 1);
  EXPECT_EQ(overlay()->count(), 1);
}

TEST_F(DashboardScreenTest, AnEmployeeWithoutTheFinancialsSeesRevenueOnlyAndTodaysDrawer) {
  session = employee();
  for (const bool dark : {false, true}) {
    SCOPED_TRACE(dark ? "dark" : "light");
    open(1440, 900, dark);
    ASSERT_TRUE(waitForText(QStringLiteral("Total Sales (This Month)")));
    EXPECT_NE(shownText(QStringLiteral("Today's Cash Drawer")), nullptr);
    EXPECT_EQ(shownText(QStringLiteral("Cash Flow Overview")), nullptr);
    EXPECT_EQ(shownText(QStringLiteral("Profit & Loss Summary")), nullptr);
    EXPECT_NE(shownText(QStringLiteral("Daily performance trend")), nullptr);
    EXPECT_EQ(shownText(QStringLiteral("Weekly")), nullptr);  // no timeframe switch
    // The legend lists revenue and collections, the chart draws revenue only.
    EXPECT_NE(shownText(QStringLiteral("\u25CF Revenue")), nullptr);
    EXPECT_NE(shownText(QStringLiteral("\u25CF Collected")), nullptr);
    for (auto* label : screen()->findChildren<QLabel*>()) {
      EXPECT_FALSE(label->isVisible() && label->text().startsWith(QStringLiteral("COGS: ")))
          << label->text().toStdString();
    }
    // The chart as drawn once the figures have come, those of the employee's
    // branch too (its choice, once the locations arrive, loads them again).
    ASSERT_TRUE(testui::waitUntil([&] {
      auto* drawn = testui::findOnPage<InteractiveLineChart>(screen());
      return container->read(branchContextProvider).state().currentLocationId.has_value() && loaded() && drawn &&
             drawn->pointCount() > 0;
    }));
    settle();
    auto* chart = testui::findOnPage<InteractiveLineChart>(screen());
    ASSERT_NE(chart, nullptr);
    chart->handlePointer(chart->width() - 20, chart->width());
    settle(50);
    ASSERT_TRUE(chart->tooltip()->isVisible());
    EXPECT_EQ(chart->tooltip()->lines().size(), 2);  // the date and "Revenue"
    EXPECT_TRUE(chart->tooltip()->lines().value(1).startsWith("Revenue: Rs."));
    shot(dark ? "dashboard-employee-1440-dark" : "dashboard-employee-1440-light");

    open(375, 812, dark);
    ASSERT_TRUE(waitForText(QStringLiteral("Total Sales")));
    EXPECT_EQ(shownText(QStringLiteral("Today's Cash Drawer")), nullptr);  // narrow: no cash card
    shot(dark ? "dashboard-employee-375-dark" : "dashboard-employee-375-light");
  }
}

}  // namespace
