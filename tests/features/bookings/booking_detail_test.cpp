// A booking's page as the running app shows it, against the demo back end or a
// scripted booking: the record handed over and the one read after it, the
// failures without and with a record (and of the group), the group's rows, the
// status chips and the history, the rights, the billing card, sharing and
// deletion, the times in Sri Lanka time, and the screenshots.

#include "features/bookings/presentation/providers/booking_provider.h"
#include "features/bookings/presentation/screens/booking_detail_screen.h"
#include "features/bookings/presentation/widgets/booking_detail_screen/booking_billing_card.h"
#include "features/bookings/presentation/widgets/booking_detail_screen/booking_client_profile_card.h"
#include "features/bookings/presentation/widgets/booking_detail_screen/booking_header_card.h"
#include "features/bookings/presentation/widgets/booking_detail_screen/booking_history_section.h"
#include "features/bookings/presentation/widgets/booking_detail_screen/booking_metadata_card.h"
#include "features/bookings/presentation/widgets/booking_detail_screen/booking_status_actions_card.h"
#include "features/business/presentation/providers/business_provider.h"

#include "core/providers/plugin_registry_provider.h"
#include "core/theme/text_colors.h"
#include "core/theme/theme_tokens.h"
#include "core/widgets/app_button.h"
#include "core/widgets/app_filter_chip.h"
#include "core/widgets/async_view.h"
#include "core/widgets/overlay_host.h"
#include "support/accessibility_tree.h"
#include "support/fake_plugins.h"
#include "support/overlay_probe.h"
#include "support/reply_gate.h"
#include "support/shell_screen_test.h"
#include "support/time_zone.h"
#include "support/walk_steps.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QLabel>
#include <QPushButton>
#include <QVariantMap>

namespace {

// Shows booking pages inside the app shell with the demo data signed in as the owner. A test may
// replace the session or a route before it opens a page; openDetail goes straight to a booking,
// while pushDetail puts one over the list with a record in hand.
class BookingDetailTest : public testscope::ShellScreenTest {
 protected:
  BookingDetailTest() {
    serveDemo();
    installLocationRoutes(backend, demo);
    installCustomerRoutes(backend, demo);
    installRoomRoutes(backend, demo);
    installInvoiceRoutes(backend, demo);
    installBookingRoutes(backend, demo);
    session = owner();
    // Loads the cached business to its end and registers the fake sharing plug-in, so whatever a
    // page shares can be read from sharing->shares.
    beforeView = [this](ProviderContainer& c) {
      QCoro::waitFor(c.read(businessProvider).loadCachedBusiness());
      c.read(pluginRegistryProvider).add(SharingApi::kRegistrarName, sharing);
    };
  }
  // Without an argument the demo owner's usual rights apply; a test that withholds some passes the
  // whole permissions object.
  static AuthState owner(std::optional<QJsonObject> permissions = std::nullopt) {
    return testscope::signedIn(testscope::demoUser(QStringLiteral("business_owner"), std::move(permissions)));
  }

  // Null while another page is showing, so the waits test it before they use it.
  BookingDetailScreen* detail() const { return page<BookingDetailScreen>(); }
  // Returns once the body is no longer "loading". A failure ends that state as well, so the tests
  // of failed reads can open their page this way too.
  void openDetail(const QString& id, int width = 1440, bool dark = false) {
    open(QStringLiteral("/bookings/detail/") + id, QSize(width, 900), dark);
    ASSERT_TRUE(testui::waitUntil([&] { return detail() && detail()->shownBody() != QLatin1String("loading"); }));
  }
  // The bookings' page with this one pushed over it, the record handed over.
  void pushDetail(const BookingModel& record, int width = 1440) {
    open(QStringLiteral("/bookings"), QSize(width, 900));
    // The push hands back a task for the page's result, so it runs detached while the test goes on
    // with the page open. The path and the record are passed as parameters because a coroutine
    // copies those into its own frame, whereas captures would go with the temporary lambda.
    runDetached(
        [](AppRouter* r, QString to, std::any with) -> QCoro::Task<> {
          QCoro::Task<std::any> shown = r->push(std::move(to), std::move(with));
          co_await std::move(shown);
        }(router.get(), QStringLiteral("/bookings/detail/") + record.id, std::any(record)),
        "test.detail");
    // Waits for the page alone and not for its read, so a test can still see the record that was
    // handed over.
    ASSERT_TRUE(testui::waitUntil([&] { return detail() != nullptr; }));
  }
  // Sends a GET of its own, which a test counting requests has to leave out.
  BookingModel stored(const QString& id) {
    return QCoro::waitFor(container->read(bookingProvider).getBookingDetail(id));
  }
  bool historyShows(const QString& body) {
    return testui::waitUntil([&] { return detail()->historySection()->shownBody() == body; });
  }
  // Searches the topmost overlay only and gives null when there is none or the text is missing, so
  // it can be polled while a dialog is on its way.
  QPushButton* dialogButton(const QString& text) const {
    QWidget* top = host ? host->topContent() : nullptr;
    if (!top) return nullptr;
    for (QPushButton* b : top->findChildren<QPushButton*>()) {
      if (b->text() == text) return b;
    }
    return nullptr;
  }
  std::shared_ptr<FakeSharing> sharing = std::make_shared<FakeSharing>();
};

TEST(BookingDetailTexts, DurationsAndTheShareMessageAtSriLankaTime) {
  // A part that is zero is left out and 1 takes the singular: 61 gives "1 hour 1 minute" and 120
  // gives "2 hours". Zero and negative lengths both read "0 minutes".
  const std::pair<int, const char*> durations[] = {{90, "1 hour 30 minutes"}, {61, "1 hour 1 minute"},
                                                   {0, "0 minutes"},          {-5, "0 minutes"},
                                                   {120, "2 hours"},          {45, "45 minutes"}};
  for (const auto& [minutes, text] : durations) EXPECT_EQ(BookingHeaderCard::formatDuration(minutes), text) << minutes;

  // Puts the machine in a zone where 04:30 UTC would be 6:30 AM on that day. The expected 10:00 AM
  // is UTC plus 5:30, so it can't come from local time.
  testenv::ZoneScope zone("Europe/Stockholm");
  // There is no customer, which is why the message greets a "Valued Guest". The status appears as
  // its wire text in capitals, underscore included.
  BookingModel b = BookingModel::fromJson(QJsonObject{{"_id", "b1"},
                                                      {"title", "Consultation"},
                                                      {"startDateTime", "2024-05-03T04:30:00.000Z"},
                                                      {"status", "checked_in"}});
  EXPECT_EQ(BookingDetailScreen::shareMessage(b, QStringLiteral("Demo Shop"), QStringLiteral("https://x/b/b1")),
            QStringLiteral("Hi Valued Guest,\n\nYour booking reservation at Demo Shop has been confirmed.\n\n"
                           "\U0001F4C5 Date: Friday, May 3, 2024\n\U0001F550 Time: 10:00 AM\nStatus: CHECKED_IN\n\n"
                           "View your booking confirmation details: https://x/b/b1"));
}

// BK-0002, checked in to Room 102: shown at once from the record handed over,
// then read again; no chip selected; its rooms, guests and folio.
TEST_F(BookingDetailTest, AHotelStayShowsAtOnceThenTheStoredRecordAndItsFolio) {
  open(QStringLiteral("/bookings"), QSize(1440, 900));
  BookingModel handed = stored(QStringLiteral("bk-demo-2"));
  // A title the back end does not have, so the record handed over can be told from the one read
  // later.
  handed.title = QStringLiteral("Handed over");
  // Counted after stored(), whose own GET would otherwise pass for the page's read.
  const size_t before = gets("/api/v1/bookings/bk-demo-2").size();
  pushDetail(handed);
  BookingDetailScreen* d = detail();
  // Checked without waiting: with a record in hand the page must not pass through "loading" first.
  EXPECT_EQ(d->shownBody(), "record");
  EXPECT_EQ(d->title(), "BK-0002");
  ASSERT_TRUE(testui::waitUntil([&] { return gets("/api/v1/bookings/bk-demo-2").size() > before; }));
  // The request alone proves little; the title changing from "Handed over" shows that the answer
  // has replaced the record.
  ASSERT_TRUE(testui::waitUntil([&] { return d->booking()->title == QLatin1String("Room 102 Stay"); }));
  // Being checked in is not one of the statuses the chips offer, so none is selected, though each
  // can still be chosen.
  for (AppFilterChip* chip : d->statusCard()->chips()) {
    EXPECT_FALSE(chip->isSelected());
    EXPECT_TRUE(chip->isEnabled());
  }
  EXPECT_EQ(d->actionNames(), (QStringList{"Share Booking link", "Edit Booking", "Delete Booking"}));
  const auto& rows = d->metadataCard()->rows();
  ASSERT_GE(rows.size(), 4);
  EXPECT_EQ(rows.at(0), qMakePair(QStringLiteral("Room Category"), QStringLiteral("Room")));
  EXPECT_EQ(rows.at(1), qMakePair(QStringLiteral("Room 1"), QStringLiteral("Room 102")));
  EXPECT_EQ(d->metadataCard()->guestLines(),
            QStringList{QStringLiteral("NATIONAL ID: 199012345678 | Nationality: Sri Lankan")});
  EXPECT_TRUE(d->clientCard()->isVisible());
  EXPECT_EQ(d->clientCard()->nameLabel()->text(), "Nimal Perera");
  // The billing card reads its folio separately, after the page's record is already on screen.
  ASSERT_TRUE(testui::waitUntil([&] { return d->billingCard()->shownBody() == QLatin1String("folio"); }));
  EXPECT_EQ(d->billingCard()->balanceValue()->text(), "Rs. 5,000.00");
  // The folio's payment status in its table row's colour.
  QLabel* badge = d->billingCard()->statusBadge();
  EXPECT_EQ(badge->text(), "PARTIALLY_PAID");
  // Read once it is laid out (the folio's body is placed a turn after its reply).
  ASSERT_TRUE(testui::waitUntil([&] { return badge->isVisible() && badge->width() > 8 && badge->height() > 8; }));
  // The text colour is derived from the light theme's warning colour for use on a surface; the
  // false stands for not dark.
  const QColor ink = TextColors::onSurface(Tokens::light().warning, false);
  const QImage shown = badge->grab().toImage();
  bool inked = false;
  // Looks for one pixel of exactly that colour and stops at the first. Smoothed letter edges blend
  // with the fill, so most text pixels would not match, but one from inside a stroke does.
  for (int y = 0; y < shown.height() && !inked; ++y) {
    for (int x = 0; x < shown.width() && !inked; ++x) inked = shown.pixelColor(x, y).rgb() == ink.rgb();
  }
  EXPECT_TRUE(inked);
  // On its pale amber fill (the label's style sheet once painted it over).
  const QColor fill = shown.pixelColor(3, shown.height() / 2);
  // The sample lies 3 pixels from the left edge at half height, on the fill beside the text. Amber
  // has clearly more red than blue, while white or grey would give a difference of 0.
  EXPECT_GE(fill.red() - fill.blue(), 10) << fill.name().toStdString();
  EXPECT_TRUE(d->showsTwoColumns());
  // The history has its own read, and the screenshot should show its rows.
  ASSERT_TRUE(historyShows(QStringLiteral("list")));
  testui::saveRestingScreenshot(root.get(), QStringLiteral("booking_detail_hotel_light"));
  // From 1440 down to 500 pixels wide the two columns become one; the switch follows the resize,
  // so it is waited for.
  root->resize(500, 900);
  ASSERT_TRUE(testui::waitUntil([&] { return !d->showsTwoColumns(); }));
  testui::saveRestingScreenshot(root.get(), QStringLiteral("booking_detail_hotel_narrow_light"));
}

// The group's other room is listed and a tap opens it in this page's place.
TEST_F(BookingDetailTest, AGroupListsTheOtherRoomAndATapReplacesThePage) {
  openDetail(QStringLiteral("bk-demo-5"), 1440, true);
  BookingDetailScreen* d = detail();
  ASSERT_EQ(d->groupRows().size(), 1);
  EXPECT_EQ(d->groupBookings().first().id, "bk-demo-6");
  EXPECT_TRUE(d->groupCard()->isVisible());
  testui::saveRestingScreenshot(root.get(), QStringLiteral("booking_detail_group_dark"));
  QTest::mouseClick(static_cast<QAbstractButton*>(d->groupRows().first()), Qt::LeftButton);
  // The pointer d belongs to the page being replaced, so each poll asks for the current page
  // again, and checks that it has a booking before reading the id.
  ASSERT_TRUE(
      testui::waitUntil([&] { return detail() && detail()->booking() && detail()->booking()->id == "bk-demo-6"; }));
  EXPECT_EQ(router->location(), "/bookings/detail/bk-demo-6");
  EXPECT_FALSE(router->pop());  // replaced, not pushed
}

TEST_F(BookingDetailTest, AFailureWithoutARecordOffersRetryAndWithOneKeepsIt) {
  backend.onJson("GET", "/api/v1/bookings/:id", 500, QJsonObject{{"message", "Server busy"}});
  openDetail(QStringLiteral("bk-demo-7"));
  // With no record there is no booking number to show, so the title is the general word.
  EXPECT_EQ(detail()->title(), "Booking");
  EXPECT_TRUE(testui::showsLabel(detail(), QStringLiteral("Server busy")));
  ASSERT_NE(detail()->states()->retryButton(), nullptr);
  // A different message from the first failure: seeing it proves that the button sent a new
  // request.
  backend.onJson("GET", "/api/v1/bookings/:id", 404, QJsonObject{{"message", "Booking not found"}});
  QTest::mouseClick(detail()->states()->retryButton(), Qt::LeftButton);
  EXPECT_TRUE(testui::waitUntil([&] { return testui::showsLabel(detail(), QStringLiteral("Booking not found")); }));

  // With the record on screen: it stays and a toast says why.
  installBookingRoutes(backend, demo);
  open(QStringLiteral("/bookings"), QSize(1440, 900));
  const BookingModel grouped = stored(QStringLiteral("bk-demo-5"));
  // Fails the list route, which the group lookup uses, while the single booking can still be read.
  backend.onJson("GET", "/api/v1/bookings", 500, QJsonObject{{"message", "Group lookup failed"}});
  BookingModel handed = grouped;
  handed.title = QStringLiteral("Handed over");
  pushDetail(handed);
  EXPECT_TRUE(testui::toastSays(QStringLiteral("Group lookup failed")));
  EXPECT_EQ(detail()->shownBody(), "record");
  // The title from the back end does not appear either: when the group lookup fails, the record on
  // screen stays as it was handed over.
  EXPECT_EQ(detail()->booking()->title, "Handed over");
  EXPECT_TRUE(detail()->groupRows().isEmpty());
}

// A service booking: "Confirmed" sends the PATCH and reads the history again;
// a dismissed delete sends nothing; the share hands the message on.
TEST_F(BookingDetailTest, StatusShareAndDelete) {
  openDetail(QStringLiteral("bk-demo-8"));
  BookingDetailScreen* d = detail();
  EXPECT_TRUE(d->statusCard()->chips().at(0)->isSelected());  // scheduled
  ASSERT_TRUE(historyShows(QStringLiteral("list")));
  // Taken once the history is showing, so a higher count later means it was read again after the
  // status change.
  const size_t historyBefore = gets("/api/v1/bookings/bk-demo-8/history").size();
  testui::saveRestingScreenshot(root.get(), QStringLiteral("booking_detail_service_light"));
  QTest::mouseClick(d->statusCard()->chips().at(1), Qt::LeftButton);
  ASSERT_TRUE(testui::waitUntil([&] { return d->booking()->status.wire() == QLatin1String("confirmed"); }));
  const auto patches = backend.requestsTo("PATCH", "/api/v1/bookings/bk-demo-8/status");
  ASSERT_EQ(patches.size(), 1u);
  // The body is compared whole: the status is sent and no other field of the booking.
  EXPECT_EQ(patches.front().body, R"({"status":"confirmed"})");
  ASSERT_TRUE(testui::waitUntil([&] { return gets("/api/v1/bookings/bk-demo-8/history").size() > historyBefore; }));
  // The row count is tested first because an empty model has no row 0 to ask. The new entry has to
  // come out on top of the list.
  ASSERT_TRUE(testui::waitUntil([&] {
    return d->historySection()->listModel()->rowCount() > 0 &&
           d->historySection()->listModel()->index(0).data(BookingHistoryListModel::ActionRole).toString() ==
               QLatin1String("STATUS CHANGED");
  }));
  // The chosen chip again sends nothing.
  QTest::mouseClick(d->statusCard()->chips().at(1), Qt::LeftButton);
  EXPECT_EQ(backend.requestsTo("PATCH", "/api/v1/bookings/bk-demo-8/status").size(), 1u);

  d->share();
  ASSERT_TRUE(testui::waitUntil([&] { return !sharing->shares.empty(); }));
  const QString text = QString::fromStdString(sharing->shares.front().text);
  EXPECT_TRUE(text.startsWith(QStringLiteral("Hi ") + d->booking()->customer->customerName + ","));
  EXPECT_TRUE(text.endsWith(QStringLiteral("https://share.kavori.app/b/bk-demo-8")));
  // The page must be back to showing its record before sharing is tried a second time.
  ASSERT_TRUE(testui::waitUntil([&] { return d->shownBody() == QLatin1String("record"); }));

  backend.onJson("POST", "/api/v1/bookings/:id/share", 500, QJsonObject{{"message", "Link service down"}});
  d->share();
  EXPECT_TRUE(testui::toastSays(QStringLiteral("Failed to share: Link service down")));

  d->confirmDelete();
  ASSERT_TRUE(testui::waitUntil([&] { return dialogButton(QStringLiteral("Delete")) != nullptr; }));
  // Escape goes to the dialog's panel and counts as a dismissal. The overlay has to be gone before
  // the check for DELETE requests, so that the answer has been dealt with.
  QTest::keyClick(host->topPanel(), Qt::Key_Escape);
  ASSERT_TRUE(testui::waitUntil([&] { return host->topContent() == nullptr; }));
  EXPECT_TRUE(backend.requestsTo("DELETE", "/api/v1/bookings/bk-demo-8").empty());
}

// A read of the booking that was on its way when a status answer came answers
// with the status as it was: the newer answer stays on screen.
TEST_F(BookingDetailTest, AReadStartedBeforeAStatusAnswerDoesNotUndoIt) {
  openDetail(QStringLiteral("bk-demo-8"));
  BookingDetailScreen* d = detail();
  ASSERT_TRUE(d->booking().has_value());
  ASSERT_EQ(d->booking()->status.wire(), QLatin1String("scheduled"));
  // Copied while the status is still "scheduled"; this is the outdated answer the held read will
  // give.
  const QJsonObject asItWas = d->booking()->toJson().toQJson().toObject();
  auto gate = ReplyGate::make();
  // Takes over the GET of this one booking; the PATCH that changes the status still gets its
  // normal reply.
  backend.on("GET", "/api/v1/bookings/bk-demo-8", [asItWas, gate](const RecordedRequest&) {
    ScriptedResponse reply = ScriptedResponse::data(asItWas);
    reply.gate = gate;
    return reply;
  });
  d->fetchDetails();
  // Makes sure the read has reached the back end before the chip is clicked. Clicking earlier
  // could let the read start after the change, and the order under test would not occur.
  ASSERT_TRUE(testui::waitUntil([&] { return gate->held() == 1; }));
  QTest::mouseClick(d->statusCard()->chips().at(1), Qt::LeftButton);
  ASSERT_TRUE(testui::waitUntil([&] { return d->booking()->status.wire() == QLatin1String("confirmed"); }));
  gate->open();
  // Loading ends once the late reply has been handled; checking the status before that would pass
  // without testing anything.
  ASSERT_TRUE(testui::waitUntil([&] { return !d->isLoading(); }));
  EXPECT_EQ(d->booking()->status.wire(), QLatin1String("confirmed"));
  EXPECT_TRUE(d->statusCard()->chips().at(1)->isSelected());
}

// Without "hotel_manage_bookings" a hotel stay has no pencil and its chips do
// nothing; without "hotel_view_folio" no billing card.
TEST_F(BookingDetailTest, TheRightsDecideThePencilTheChipsAndTheFolio) {
  // Replaces the owner's session before the page is opened, since the rights are read from it
  // while the page is built.
  session =
      owner(QJsonObject{{"hotel_manage_bookings", false}, {"hotel_view_folio", false}, {"hotel_view_rooms", true}});
  openDetail(QStringLiteral("bk-demo-1"));
  BookingDetailScreen* d = detail();
  EXPECT_FALSE(d->actionNames().contains(QStringLiteral("Edit Booking")));
  for (AppFilterChip* chip : d->statusCard()->chips()) EXPECT_FALSE(chip->isEnabled());
  // Asks both the card's own decision and the widget's visibility, so neither can be right by
  // itself.
  EXPECT_FALSE(d->billingCard()->isShown());
  EXPECT_FALSE(d->billingCard()->isVisible());

  // The balance colours, and the map a new invoice starts from.
  EXPECT_EQ(BookingBillingCard::balanceColor(0), Tokens::light().success);
  EXPECT_EQ(BookingBillingCard::balanceColor(0.01), Tokens::light().danger);
}

TEST_F(BookingDetailTest, InvoiceStartsFromTheBooking) {
  openDetail(QStringLiteral("bk-demo-7"));
  BookingBillingCard* billing = detail()->billingCard();
  // The button does not exist until the card has finished loading, so it is polled for null before
  // its body is checked.
  ASSERT_TRUE(testui::waitUntil([&] { return billing->invoiceButton() != nullptr; }));
  EXPECT_EQ(billing->shownBody(), "documents");
  QTest::mouseClick(billing->invoiceButton(), Qt::LeftButton);
  ASSERT_TRUE(testui::waitUntil([&] { return router->location() == QLatin1String("/invoices/create"); }));
  // Gives null when the route's extra is of another type, hence the check before it is used.
  const auto* extra = router->state().extraAs<QVariantMap>();
  ASSERT_NE(extra, nullptr);
  // A QVariantMap keeps its keys sorted, so this order does not depend on how the map was filled.
  // The comparison also rules out further keys.
  EXPECT_EQ(extra->keys(), (QStringList{"bookingId", "bookingNumber", "customerId"}));
  EXPECT_EQ(extra->value("bookingId").toString(), "bk-demo-7");
  EXPECT_EQ(extra->value("bookingNumber").toString(), "BK-0007");
  EXPECT_EQ(extra->value("customerId").toString(), "cust-demo-3");
}

}  // namespace

// Tab goes through the page's controls column by column, and the same way
// again once a status change has drawn the cards anew; the actions are named
// buttons for assistive technology.
TEST_F(BookingDetailTest, TabFollowsTheColumnsBeforeAndAfterAStatusChange) {
  openDetail(QStringLiteral("bk-demo-7"));
  ASSERT_EQ(detail()->shownBody(), "record");
  ASSERT_TRUE(historyShows(QStringLiteral("list")));
  // Serves as the start, the length and the expected result of the walk: the first name is the
  // button that gets the focus, and the number of names limits the Tab presses.
  const QStringList want{"Resource Name: Data Transfer",
                         "Booking history",
                         "Guest/Client Profile: Sunil Perera",
                         "Scheduled",
                         "Confirmed",
                         "Completed",
                         "Cancelled",
                         "No show",
                         "Invoice",
                         "Quotation"};
  // Sends each Tab to whichever widget has the focus and notes the name of the one that takes it.
  // Stopping at the expected length keeps a wrong order from looping for ever, and a missing first
  // button gives an empty list, which fails the comparison.
  const auto walk = [&] {
    QAbstractButton* first = testui::namedButton(detail(), want.first());
    if (!first) return QStringList{};
    first->setFocus(Qt::TabFocusReason);
    QStringList got{QApplication::focusWidget()->accessibleName()};
    while (got.size() < want.size()) {
      QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
      got << QApplication::focusWidget()->accessibleName();
    }
    return got;
  };
  EXPECT_EQ(walk(), want);
  QTest::mouseClick(detail()->statusCard()->chips().at(2), Qt::LeftButton);
  // Waits for the new status and for more than two history rows, because the two arrive from
  // separate replies. The model is fetched again on each poll in case the section has been drawn
  // anew.
  ASSERT_TRUE(testui::waitUntil([&] {
    BookingHistoryListModel* m = detail()->historySection()->listModel();
    return detail()->booking()->status.wire() == QLatin1String("completed") && m->rowCount() > 2;
  }));
  EXPECT_EQ(walk(), want);

  // The share, edit and delete actions are not part of the walk above, so their names and button
  // role are checked here.
  const QList<testui::AccessibleNode> tree = testui::accessibleTree(detail());
  for (const char* name : {"Share Booking link", "Edit Booking", "Delete Booking", "Resource Name: Data Transfer",
                           "Completed", "Invoice", "Quotation"}) {
    EXPECT_NE(testui::findNode(tree, QAccessible::Button, QString::fromLatin1(name)), nullptr) << name;
  }
  // The history is one stop for Tab, but it is announced as a list, not as a button.
  EXPECT_NE(testui::findNode(tree, QAccessible::List, QStringLiteral("Booking history")), nullptr);
}
