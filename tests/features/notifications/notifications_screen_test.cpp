// The inbox as the router shows it, against the demo back end's notifications.

#include "features/notifications/presentation/screens/notifications_screen.h"

#include "features/notifications/presentation/providers/notification_provider.h"
#include "features/notifications/presentation/screens/notification_error_page.h"
#include "features/notifications/presentation/widgets/notification_list.h"

#include "core/providers/sign_out_notice.h"
#include "support/shell_screen_test.h"
#include "support/test_scope.h"
#include "support/widget_fixture.h"

#include <QJsonArray>
#include <QLabel>
#include <QListView>
#include <QPushButton>
#include <QTest>
#include <gtest/gtest.h>

namespace {

AuthState owner() { return testscope::signedIn(testscope::demoUser()); }

// All fields but the metadata keep their defaults, so the path can come from the metadata alone.
NotificationModel withMetadata(QJsonObject metadata) {
  NotificationModel n;
  n.metadata = std::move(metadata);
  return n;
}

// The constructor only sets up the routes and the session; nothing is opened until start(). A test
// can therefore replace a route first, as the one for the empty inbox does.
class InboxTest : public testscope::ShellScreenTest {
 protected:
  InboxTest() {
    serveDemo();
    installLocationRoutes(backend, demo);
    installSupportRoutes(backend, demo);
    installNotificationRoutes(backend, demo);
    session = owner();
  }

  // May be called again within a test to open the inbox anew in another size or theme.
  void start(int width = 1440, int height = 900, bool dark = false) {
    open(QStringLiteral("/notifications"), QSize(width, height), dark);
  }
  // Looked up on each call, so it follows the router's current page; before there is a router the
  // page passed on is null.
  NotificationsScreen* screen() const {
    return testui::findOnPage<NotificationsScreen>(router ? router->currentPage() : nullptr);
  }
  // Polls, because the body changes only after the fetch has been answered; the null check covers
  // the time in which the screen is not there yet.
  bool shows(const char* body) {
    return testui::waitUntil([&] { return screen() && screen()->shownBody() == QLatin1String(body); });
  }
  const NotificationState& state() const { return container->read(notificationProvider).state(); }
  // Gives -1 for an unknown id, which clickCard() does not check: the ids passed there must be in
  // the list.
  int rowOf(const QString& id) const {
    for (int i = 0; i < screen()->listModel()->rowCount(); ++i) {
      if (screen()->listModel()->index(i).data(NotificationListModel::IdRole).toString() == id) return i;
    }
    return -1;
  }
  void clickCard(const QString& id) {
    QListView* view = screen()->listView();
    const QModelIndex index = screen()->listModel()->index(rowOf(id));
    // Scrolling comes before visualRect(), as the rectangle of a card outside the viewport would
    // put the click where no card can receive it.
    view->scrollTo(index);
    QTest::mouseClick(view->viewport(), Qt::LeftButton, {}, view->visualRect(index).center());
  }
  // Covers the requests recorded since the last clearRequests(), in their recorded order.
  std::vector<RecordedRequest> patches() const {
    std::vector<RecordedRequest> out;
    for (const RecordedRequest& r : backend.requests()) {
      if (r.method == "PATCH") out.push_back(r);
    }
    return out;
  }
};

TEST(NotificationTargetsTest, TheMetadataPicksTheRecordToOpen) {
  struct Case {
    QJsonObject metadata;
    std::optional<QString> path;
  };
  // An invoice id goes before a quotation id, and an empty id counts as none. The document type
  // "INVOICE" is accepted but "Invoice" is not, so the match does not simply ignore case. The
  // number 42 is not turned into an id.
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
  // Here the metadata is absent altogether, unlike the empty object among the cases above.
  EXPECT_EQ(NotificationTargets::pathOf(none), std::nullopt);
  // Shown on the Sri Lanka clock: 04:45 UTC is 10:15 AM there.
  none.createdAt = QDateTime(QDate(2026, 12, 10), QTime(4, 45), Qt::UTC).toLocalTime();
  // The time was set in the machine's own zone, so the result must come from a conversion by +5:30
  // and not from the zone the test runs in.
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
  // QRect::right() is left + width - 1, so cards that just touch differ by one here; the check
  // also lets them share one pixel column.
  EXPECT_GT(second.left(), first.right() - 1);
  shot(QStringLiteral("inbox_cards_wide_light"));

  clickCard(QStringLiteral("ntf-demo-4"));
  // The page opens and the unread count falls separately, the count only once the PATCH is
  // confirmed, so each has its own wait.
  ASSERT_TRUE(testui::waitUntil([&] { return router->location() == QLatin1String("/support-tickets"); }));
  ASSERT_TRUE(testui::waitUntil([&] { return state().unreadCount() == 2; }));
  ASSERT_EQ(patches().size(), 1U);
  EXPECT_EQ(patches()[0].path, "/api/v1/notification/ntf-demo-4/read");
  ASSERT_TRUE(router->pop());
  ASSERT_TRUE(shows("list"));
  // Asked of the list model and not of the state, to show that the change reached the card itself.
  EXPECT_FALSE(screen()->listModel()->index(rowOf("ntf-demo-4")).data(NotificationListModel::UnreadRole).toBool());

  // A read card sends nothing and still opens.
  backend.clearRequests();
  clickCard(QStringLiteral("ntf-demo-2"));
  ASSERT_TRUE(testui::waitUntil([&] { return router->location() == QLatin1String("/quotations/qt-demo-3"); }));
  // A request that must not happen cannot be waited for, so a stray PATCH gets some time to show
  // up before the check.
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
  // A successful reply whose data is null counts as an empty inbox, not as an error.
  backend.onJson("GET", "/api/v1/notification", 200, QJsonObject{{"success", true}, {"data", QJsonValue::Null}});
  start();
  ASSERT_TRUE(shows("empty"));
  EXPECT_NE(testui::shownText(router->currentPage(), QStringLiteral("Your inbox is empty")), nullptr);
  shot(QStringLiteral("inbox_empty_wide_light"));

  backend.onJson("GET", "/api/v1/notification", 500, QJsonObject{{"success", false}, {"message", "Server busy"}});
  start(375, 812);
  ASSERT_TRUE(shows("error"));
  shot(QStringLiteral("inbox_error_narrow_light"));
  // The working routes are back before the click, so the retry on the same page can succeed
  // without opening the screen again.
  installNotificationRoutes(backend, demo);
  auto* retry = router->currentPage()->findChild<QPushButton*>(QStringLiteral("inboxRetry"));
  ASSERT_NE(retry, nullptr);
  QTest::mouseClick(retry, Qt::LeftButton);
  ASSERT_TRUE(shows("list"));
  // At 375 pixels the cards stand in one column, against two at 1440.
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
  // The status goes back to initial, as before any fetch; an emptied list that stayed loaded would
  // look like a fetched, empty inbox.
  EXPECT_EQ(state().status, NotificationStatus::initial);
}

}  // namespace
