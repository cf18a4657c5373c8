// The inbox as the router shows it, against the demo back end's notifications.

#include "features/notifications/presentation/screens/notifications_screen.h"

#include "features/auth/presentation/providers/auth_provider.h"
#include "features/notifications/presentation/providers/notification_provider.h"
#include "features/notifications/presentation/screens/notification_error_page.h"
#include "features/notifications/presentation/widgets/notification_list.h"

#include "core/config/api_config.h"
#include "core/providers/plugin_registry_provider.h"
#include "core/providers/sign_out_notice.h"
#include "core/routes/app_router.h"
#include "core/storage/preferences.h"
#include "core/storage/secure_storage_service.h"
#include "core/theme/app_theme.h"
#include "core/theme/theme_notifier.h"
#include "core/utils/global_keys.h"
#include "core/widgets/overlay_host.h"
#include "session/providers/branch_context_provider.h"
#include "session/providers/feature_gates.h"
#include "support/dev_backend/demo_store.h"
#include "support/fake_plugins.h"
#include "support/test_auth.h"
#include "support/test_backend.h"
#include "support/test_env.h"
#include "support/widget_fixture.h"
#include "wiring/routes/shell_route.h"

#include <QApplication>
#include <QJsonArray>
#include <QLabel>
#include <QListView>
#include <QPushButton>
#include <QTest>
#include <QVBoxLayout>
#include <gtest/gtest.h>

namespace {

AuthState owner() {
  UserModel user;
  user.id = QStringLiteral("64a000000000000000000001");
  user.fullName = QStringLiteral("Demo Owner");
  user.role = QStringLiteral("business_owner");
  user.businessId = QStringLiteral("64b000000000000000000001");
  return AuthState{.user = user, .status = AuthStatus::authenticated};
}

NotificationModel withMetadata(QJsonObject metadata) {
  NotificationModel n;
  n.metadata = std::move(metadata);
  return n;
}

class InboxTest : public ::testing::Test {
 protected:
  InboxTest() {
    seedDemoStore(demo);
    installCoreRoutes(backend, demo);
    installBusinessRoutes(backend, demo);
    installLocationRoutes(backend, demo);
    installSupportRoutes(backend, demo);
    installNotificationRoutes(backend, demo);
    ApiConfig::setBaseUrl(backend.baseUrl());
  }
  ~InboxTest() override { stop(); }

  void start(int width = 1440, int height = 900, bool dark = false) {
    stop();
    auto store = std::make_shared<SecureStorageService>(
        SecureStorageService::withKey(QByteArray(32, 'k'), testenv::makeDir(QStringLiteral("secure"))));
    auto prefs = std::make_shared<Preferences>(testenv::makeDir(QStringLiteral("prefs")) + "/p.ini");
    const AuthState auth = owner();
    std::vector<Override> overrides{
        preferencesProvider.overrideWithValue(prefs),
        secureStorageProvider.overrideWithValue(store),
        pluginRegistryProvider.overrideWithValue(std::make_shared<PluginRegistry>()),
        authProvider.overrideWith([auth](Ref& ref) { return std::make_shared<TestAuth>(ref, auth); }),
        isMultiBranchEnabledProvider.overrideWithValue(std::make_shared<bool>(true)),
    };
    container = std::make_unique<ProviderContainer>(std::move(overrides));
    if (dark) QCoro::waitFor(container->read(themeProvider).setThemeMode(ThemeMode::dark));
    RouterConfig config;
    config.initialLocation = QStringLiteral("/notifications");
    config.routes.push_back(getShellRoute());
    config.navigatorKey = &appNavigatorKey;
    router = std::make_unique<AppRouter>(std::move(config));
    root = std::make_unique<QWidget>();
    root->resize(width, height);
    AppTheme::apply(root.get(), dark ? AppTheme::darkTheme(root.get()) : AppTheme::lightTheme(root.get()));
    auto* layout = new QVBoxLayout(root.get());
    layout->setContentsMargins(0, 0, 0, 0);
    QWidget* view = router->createView(*container, root.get());
    layout->addWidget(view);
    appOverlayHostKey.attach(new OverlayHost(view));
    container->read(branchContextProvider);
    root->show();
    settle();
  }
  void stop() {
    root.reset();
    router.reset();
    container.reset();
    QApplication::processEvents();
  }
  void settle(int ms = 50) {
    for (int i = 0; i < 3; ++i) QApplication::processEvents();
    QTest::qWait(ms);
  }
  void shot(const QString& name) {
    settle(200);
    testui::saveScreenshot(root.get(), name);
  }
  NotificationsScreen* screen() const {
    return testui::findOnPage<NotificationsScreen>(router ? router->currentPage() : nullptr);
  }
  bool shows(const char* body) {
    return testui::waitUntil([&] { return screen() && screen()->shownBody() == QLatin1String(body); });
  }
  const NotificationState& state() const { return container->read(notificationProvider).state(); }
  int rowOf(const QString& id) const {
    for (int i = 0; i < screen()->listModel()->rowCount(); ++i) {
      if (screen()->listModel()->index(i).data(NotificationListModel::IdRole).toString() == id) return i;
    }
    return -1;
  }
  void clickCard(const QString& id) {
    QListView* view = screen()->listView();
    const QModelIndex index = screen()->listModel()->index(rowOf(id));
    view->scrollTo(index);
    QTest::mouseClick(view->viewport(), Qt::LeftButton, {}, view->visualRect(index).center());
  }
  std::vector<RecordedRequest> patches() const {
    std::vector<RecordedRequest> out;
    for (const RecordedRequest& r : backend.requests()) {
      if (r.method == "PATCH") out.push_back(r);
    }
    return out;
  }

  DemoStore demo;
  TestBackend backend;
  std::unique_ptr<ProviderContainer> container;
  std::unique_ptr<AppRouter> router;
  std::unique_ptr<QWidget> root;
};

TEST(NotificationTargetsTest, TheMetadataPicksTheRecordToOpen) {
  struct Case {
    QJsonObject metadata;
    std::optional<QString> path;
  };
  const Case cases[] = {
      {{{"invoiceId", "i1"}, {"quotationId", "q1"}}, QStringLiteral("/invoices/i1")},
      {{{"invoiceId", ""}, {"quotationId", "q1"}}, QStringLiteral("/quotations/q1")},
      {{{"documentId", "d1"}, {"documentType", "INVOICE"}}, QStringLiteral("/invoices/d1")},
      {{{"documentId", "d1"}, {"documentType", "quotation"}}, QStringLiteral("/quotations/d1")},
      {{{"documentId", "d1"}, {"documentType", "Invoice"}}, std::nullopt},
      {{{"documentId", "d1"}}, std::nullopt},
      {{{"ticketId", "t9"}}, QStringLiteral("/support-tickets")},
      {{{"invoiceId", 42}}, std::nullopt},
      {{}, std::nullopt},
      // An id is one segment: it never opens another route.
      {{{"invoiceId", "x/../../trash"}}, QStringLiteral("/invoices/x%2F..%2F..%2Ftrash")},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(NotificationTargets::pathOf(withMetadata(c.metadata)), c.path)
        << QJsonDocument(c.metadata).toJson(QJsonDocument::Compact).constData();
  }
  NotificationModel none;
  EXPECT_EQ(NotificationTargets::pathOf(none), std::nullopt);
  // Shown on the Sri Lanka clock: 04:45 UTC is 10:15 AM there.
  none.createdAt = QDateTime(QDate(2026, 12, 10), QTime(4, 45), Qt::UTC).toLocalTime();
  EXPECT_EQ(NotificationTargets::timeOf(none), "Dec 10, 10:15 AM");
}

TEST_F(InboxTest, CardsOpenTheirRecordAndTurnReadOnceConfirmed) {
  start();
  ASSERT_TRUE(shows("list"));
  EXPECT_EQ(screen()->columns(), 2);
  ASSERT_EQ(screen()->listModel()->rowCount(), 5);
  EXPECT_EQ(state().unreadCount(), 3);
  // Two cards of 145 pixels side by side.
  const QRect first = screen()->listView()->visualRect(screen()->listModel()->index(0));
  const QRect second = screen()->listView()->visualRect(screen()->listModel()->index(1));
  EXPECT_EQ(first.top(), second.top());
  EXPECT_GT(second.left(), first.right() - 1);
  shot(QStringLiteral("inbox_cards_wide_light"));

  clickCard(QStringLiteral("ntf-demo-4"));
  ASSERT_TRUE(testui::waitUntil([&] { return router->location() == QLatin1String("/support-tickets"); }));
  ASSERT_TRUE(testui::waitUntil([&] { return state().unreadCount() == 2; }));
  ASSERT_EQ(patches().size(), 1U);
  EXPECT_EQ(patches()[0].path, "/api/v1/notification/ntf-demo-4/read");
  ASSERT_TRUE(router->pop());
  ASSERT_TRUE(shows("list"));
  EXPECT_FALSE(screen()->listModel()->index(rowOf("ntf-demo-4")).data(NotificationListModel::UnreadRole).toBool());

  // A read card sends nothing and still opens.
  backend.clearRequests();
  clickCard(QStringLiteral("ntf-demo-2"));
  ASSERT_TRUE(testui::waitUntil([&] { return router->location() == QLatin1String("/quotations/qt-demo-3"); }));
  settle(200);
  EXPECT_TRUE(patches().empty());
  ASSERT_TRUE(router->pop());
  ASSERT_TRUE(shows("list"));

  // No record named: the error page.
  clickCard(QStringLiteral("ntf-demo-3"));
  ASSERT_TRUE(testui::waitUntil([&] { return router->location() == QLatin1String("/error"); }));
  auto* page = testui::findOnPage<NotificationErrorPage>(router->currentPage());
  ASSERT_NE(page, nullptr);
  EXPECT_EQ(page->message()->text(), "Invalid notification details or the target item was not found.");
}

TEST_F(InboxTest, EmptyErrorRetryAndNarrowForms) {
  backend.onJson("GET", "/api/v1/notification", 200, QJsonObject{{"success", true}, {"data", QJsonValue::Null}});
  start();
  ASSERT_TRUE(shows("empty"));
  EXPECT_NE(testui::shownText(router->currentPage(), QStringLiteral("Your inbox is empty")), nullptr);
  shot(QStringLiteral("inbox_empty_wide_light"));

  backend.onJson("GET", "/api/v1/notification", 500, QJsonObject{{"success", false}, {"message", "Server busy"}});
  start(375, 812);
  ASSERT_TRUE(shows("error"));
  shot(QStringLiteral("inbox_error_narrow_light"));
  installNotificationRoutes(backend, demo);
  auto* retry = router->currentPage()->findChild<QPushButton*>(QStringLiteral("inboxRetry"));
  ASSERT_NE(retry, nullptr);
  QTest::mouseClick(retry, Qt::LeftButton);
  ASSERT_TRUE(shows("list"));
  EXPECT_EQ(screen()->columns(), 1);
  shot(QStringLiteral("inbox_cards_narrow_light"));

  start(375, 812, true);
  ASSERT_TRUE(shows("list"));
  shot(QStringLiteral("inbox_cards_narrow_dark"));
  start(1440, 900, true);
  ASSERT_TRUE(shows("list"));
  shot(QStringLiteral("inbox_cards_wide_dark"));
}

TEST_F(InboxTest, SignOutEmptiesTheInbox) {
  start();
  ASSERT_TRUE(shows("list"));
  container->read(signOutNoticeProvider).signedOut();
  settle();
  EXPECT_TRUE(state().notifications.isEmpty());
  EXPECT_EQ(state().status, NotificationStatus::initial);
}

}  // namespace
