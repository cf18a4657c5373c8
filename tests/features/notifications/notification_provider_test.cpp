/*
 * Drives the notification holder against a scripted back end and checks the state it publishes and
 * the unread badge in the app bar. The fetch tests script the GET reply, build a CustomAppBar to
 * keep the holder alive, await fetchNotifications() and then read the state. Two of them hold a
 * reply at a gate, so that a later call overtakes it in a fixed order and not by luck of timing.
 * The last test needs no back end and checks how single JSON records are read.
 */
#include "features/notifications/presentation/providers/notification_provider.h"

#include "core/config/api_config.h"
#include "core/providers/detached_task.h"
#include "core/storage/secure_storage_service.h"
#include "core/widgets/custom_app_bar.h"
#include "core/widgets/unread_notifications_source.h"
#include "support/held_reply.h"
#include "support/task_result.h"
#include "support/test_backend.h"
#include "support/test_scope.h"
#include "support/widget_fixture.h"

#include <QApplication>
#include <QJsonArray>
#include <QJsonObject>
#include <QLabel>
#include <QTest>
#include <gtest/gtest.h>

#include <atomic>

namespace {

// The number goes into the id, the message and the metadata, so records with different numbers
// never share an id: 7 gives n7, INV-7 and i7.
QJsonObject notification(int n, bool read) {
  return QJsonObject{{"_id", QStringLiteral("n%1").arg(n)},
                     {"title", QStringLiteral("Invoice paid")},
                     {"message", QStringLiteral("Invoice INV-%1 was paid").arg(n)},
                     {"type", "invoice"},
                     {"isRead", read},
                     {"createdAt", "2025-03-05T08:30:00.000Z"},
                     {"metadata", QJsonObject{{"invoiceId", QStringLiteral("i%1").arg(n)}}}};
}

// The inbox reply with so many unread and two read notifications.
QJsonArray inbox(int unread) {
  QJsonArray list;
  for (int i = 0; i < unread; ++i) list.append(notification(i, false));
  // The unread records take the ids n0 up to n(unread - 1), so the two read ones stay distinct as
  // long as at most 100 unread are asked for.
  list.append(notification(100, true));
  list.append(notification(101, true));
  return list;
}

class NotificationProviderTest : public ::testing::Test {
 protected:
  NotificationProviderTest() {
    ApiConfig::setBaseUrl(backend.baseUrl());
    storage = testscope::secureStore(QStringLiteral("notification-store"));
    // The badge override ties the app bar's unread source to the notification holder; the
    // last-bell test below relies on that link.
    container = std::make_unique<ProviderContainer>(
        std::vector<Override>{secureStorageServiceProvider.overrideWithValue(storage), notificationBadgeOverride()});
  }

  // The list is captured by value because the handler runs later, when the caller's temporary is
  // already gone.
  void replyWith(const QJsonArray& list) {
    backend.on("GET", "/api/v1/notification", [list](const RecordedRequest&) { return ScriptedResponse::data(list); });
  }

  // Members are destroyed in reverse order: the container with its holders goes first, while the
  // storage and the back end still exist.
  TestBackend backend;
  std::shared_ptr<SecureStorageService> storage;
  std::unique_ptr<ProviderContainer> container;
};

TEST_F(NotificationProviderTest, BellShowsTheUnreadCountOfTheFetchedInbox) {
  CustomAppBar bar(*container);
  bar.show();
  // Looked up afresh on each use, since there may be no label before the first unread count; the
  // check below accepts a missing one as well as a hidden one.
  auto badge = [&] { return bar.findChild<QLabel*>(QStringLiteral("notificationBadge")); };
  EXPECT_FALSE(badge() && badge()->isVisibleTo(&bar));  // starts empty, nothing fetched
  EXPECT_EQ(container->read(notificationProvider).state().status, NotificationStatus::initial);

  // Both sides of the limit: 9 is still shown as a digit and 10 becomes "9+". The list holds two
  // more than the unread count, so 9 unread make 11 records.
  for (const auto& [unread, text] : std::vector<std::pair<int, QString>>{{9, "9"}, {10, "9+"}}) {
    replyWith(inbox(unread));
    tasktest::awaitTask(container->read(notificationProvider).fetchNotifications());
    const NotificationState& s = container->read(notificationProvider).state();
    EXPECT_EQ(s.status, NotificationStatus::loaded);
    EXPECT_EQ(s.notifications.size(), unread + 2);
    ASSERT_NE(badge(), nullptr);
    EXPECT_EQ(badge()->text(), text) << unread;
    EXPECT_TRUE(badge()->isVisibleTo(&bar));
  }
  EXPECT_EQ(backend.count("GET", "/api/v1/notification"), 2);
}

TEST_F(NotificationProviderTest, FailedFetchKeepsTheListAndStoresTheCleanedError) {
  replyWith(inbox(3));
  CustomAppBar bar(*container);  // keeps the holder alive
  auto& holder = container->read(notificationProvider);
  tasktest::awaitTask(holder.fetchNotifications());
  backend.on("GET", "/api/v1/notification", [](const RecordedRequest&) {
    return ScriptedResponse::message(500, QStringLiteral("Database unavailable"));
  });
  tasktest::awaitTask(holder.fetchNotifications());
  const NotificationState& s = holder.state();
  EXPECT_EQ(s.status, NotificationStatus::error);
  // Three unread and two read records from the first fetch: the failure changes the status and the
  // error text but not the list.
  EXPECT_EQ(s.notifications.size(), 5);
  ASSERT_TRUE(s.errorMessage.has_value());
  EXPECT_FALSE(s.errorMessage->contains(QStringLiteral("ApiException:")));
  EXPECT_TRUE(s.errorMessage->contains(QStringLiteral("Database unavailable"))) << s.errorMessage->toStdString();
  EXPECT_EQ(s.unreadCount(), 3);

  // A record of the wrong kind fails the whole list.
  QJsonArray bad = inbox(1);
  // inbox(1) holds three sound records, so a list that merely skipped the bad one would have 3
  // entries; the 5 expected below are still those of the first fetch.
  QJsonObject wrong = notification(7, false);
  wrong.insert("isRead", "no");
  bad.append(wrong);
  replyWith(bad);
  tasktest::awaitTask(holder.fetchNotifications());
  EXPECT_EQ(holder.state().status, NotificationStatus::error);
  EXPECT_EQ(holder.state().notifications.size(), 5);
}

TEST_F(NotificationProviderTest, OverlappingFetchesKeepTheLatestReply) {
  // The first fetch answers slowly with an old inbox; the second at once with a
  // newer one. The slow, older reply must not overwrite the newer list.
  auto calls = std::make_shared<std::atomic<int>>(0);
  auto older = ReplyGate::make();
  backend.on("GET", "/api/v1/notification", [calls, older](const RecordedRequest&) {
    // The call number picks the reply: the first call gets one unread behind the gate, the second
    // gets five at once. A final count of 1 would mean the older reply had won.
    const int n = ++*calls;
    ScriptedResponse r = ScriptedResponse::data(inbox(n == 1 ? 1 : 5));
    if (n == 1) r.gate = older;
    return r;
  });
  CustomAppBar bar(*container);
  auto& holder = container->read(notificationProvider);
  runDetached(holder.fetchNotifications(), "[test] first fetch");
  // The second fetch may start only once the first is held, or it could reach the handler first
  // and be counted as call 1.
  ASSERT_TRUE(testui::waitForValue(
      "the first fetch held", [&] { return older->held(); }, 1));
  tasktest::awaitTask(holder.fetchNotifications());
  ASSERT_TRUE(testui::waitUntil([&] { return *calls == 2; }));
  // The old reply has to be handled before the checks; otherwise they would pass merely because it
  // had not arrived yet.
  ASSERT_TRUE(testui::letGoAndWaitUntilHandled(*older));
  EXPECT_EQ(holder.state().status, NotificationStatus::loaded);
  EXPECT_EQ(holder.state().unreadCount(), 5);
}

TEST_F(NotificationProviderTest, AReadConfirmedWhileAFetchIsOutStaysRead) {
  // The fetch's reply was made before the read reached the back end, and it
  // lands after the read was confirmed.
  auto fetches = std::make_shared<std::atomic<int>>(0);
  auto slowFetch = ReplyGate::make();
  backend.on("GET", "/api/v1/notification", [fetches, slowFetch](const RecordedRequest&) {
    ScriptedResponse r = ScriptedResponse::data(inbox(3));
    // Only the first fetch passes freely; it gives the list that markRead() then works on.
    if (++*fetches > 1) r.gate = slowFetch;
    return r;
  });
  backend.on("PATCH", "/api/v1/notification/:id/read",
             [](const RecordedRequest&) { return ScriptedResponse::data(QJsonObject{}); });
  CustomAppBar bar(*container);
  auto& holder = container->read(notificationProvider);
  tasktest::awaitTask(holder.fetchNotifications());
  ASSERT_EQ(holder.state().unreadCount(), 3);
  runDetached(holder.fetchNotifications(), "[test] slow fetch");
  ASSERT_TRUE(testui::waitForValue(
      "the second fetch held", [&] { return slowFetch->held(); }, 1));
  tasktest::awaitTask(holder.markRead(QStringLiteral("n1")));
  EXPECT_EQ(holder.state().unreadCount(), 2);
  slowFetch->open();
  ASSERT_TRUE(testui::waitUntil([&] { return holder.state().status == NotificationStatus::loaded; }));
  // The late reply still lists n1 as unread, so taking it over as sent would bring the count back
  // to 3.
  EXPECT_EQ(holder.state().unreadCount(), 2);
  // A sign-out's reset forgets it: the next user's inbox is read as sent.
  holder.reset();
  backend.on("GET", "/api/v1/notification", [](const RecordedRequest&) { return ScriptedResponse::data(inbox(3)); });
  tasktest::awaitTask(holder.fetchNotifications());
  EXPECT_EQ(holder.state().unreadCount(), 3);
}

TEST_F(NotificationProviderTest, HolderGoesWithTheLastBell) {
  {
    // The bar is the only user of the holder here. The checks after its block wait for nothing, so
    // both providers must be gone as soon as it is destroyed.
    CustomAppBar bar(*container);
    EXPECT_TRUE(container->exists(notificationProvider));
  }
  EXPECT_FALSE(container->exists(notificationProvider));
  EXPECT_FALSE(container->exists(unreadNotificationsProvider));
}

TEST(NotificationModelTest, ReadsIdsLenientlyAndMetadataOnlyAsAnObject) {
  // "_id" wins over "id" when it has a value, and a null "_id" falls back to "id". Metadata that
  // is not an object is dropped, while a title of the wrong kind or an unreadable date throws. A
  // missing isRead counts as unread, and a missing createdAt still yields a valid time.
  const auto a = NotificationModel::fromJson(QJsonObject{{"_id", "a"}, {"id", "b"}, {"metadata", "text"}});
  EXPECT_EQ(a.id, QStringLiteral("a"));
  EXPECT_FALSE(a.metadata.has_value());
  EXPECT_FALSE(a.isRead);
  EXPECT_TRUE(a.createdAt.isValid());
  const auto b =
      NotificationModel::fromJson(QJsonObject{{"_id", QJsonValue::Null}, {"id", "b"}, {"type", "quotation"}});
  EXPECT_EQ(b.id, QStringLiteral("b"));
  EXPECT_EQ(b.type, QStringLiteral("quotation"));
  EXPECT_THROW(NotificationModel::fromJson(QJsonObject{{"title", 5}}), std::runtime_error);
  EXPECT_THROW(NotificationModel::fromJson(QJsonObject{{"createdAt", "yesterday"}}), std::runtime_error);
}

}  // namespace
