// A room's page as the router shows it, against the demo back end's rooms and
// bookings or scripted replies: the current and previous bookings, the
// housekeeping list, the out-of-order dialog, the rights, the failures of the
// room and of its bookings, deletion, and the screenshots.

#include "features/bookings/presentation/screens/room_detail_screen.h"
#include "features/bookings/presentation/utils/room_stays.h"
#include "features/bookings/presentation/widgets/booking_card.h"
#include "features/bookings/presentation/widgets/room_out_of_order_dialog.h"
#include "features/business/presentation/providers/business_provider.h"

#include "core/utils/back_end_time.h"
#include "core/widgets/app_button.h"
#include "core/widgets/async_view.h"
#include "core/widgets/custom_dropdown_field.h"
#include "core/widgets/custom_text_field.h"
#include "core/widgets/tap_row.h"
#include "support/overlay_probe.h"
#include "support/shell_screen_test.h"
#include "support/time_zone.h"

#include <QComboBox>
#include <QJsonArray>
#include <QJsonDocument>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

namespace {

// Held as plain C strings, because the tests use them both for QString routes and for the
// std::string paths of recorded requests.
constexpr auto kRoom102 = "64d000000000000000000002";
// This room is already out of order in the demo data, which the out-of-order test needs for its
// second half.
constexpr auto kRoom501 = "64d000000000000000000011";

// Builds a booking as the back end would send it, so fromJson is exercised too. The id doubles as
// title and, in capitals, as number; times are turned into UTC text with milliseconds.
QJsonObject roomDetailStay(const QString& id, const QString& status, const QDateTime& start, const QDateTime& end) {
  return QJsonObject{{"_id", id},
                     {"bookingNumber", id.toUpper()},
                     {"bookingCategory", "hotel_room"},
                     {"title", id},
                     {"status", status},
                     {"startDateTime", start.toUTC().toString(Qt::ISODateWithMs)},
                     {"endDateTime", end.toUTC().toString(Qt::ISODateWithMs)},
                     {"resourceId", kRoom102}};
}

// Reduces the bookings to their ids in the order given, so a comparison covers both the choice and
// the order and a failure prints readable names.
QStringList roomDetailIds(const QList<BookingModel>& list) {
  QStringList out;
  for (const BookingModel& b : list) out << b.id;
  return out;
}

// The functions take the present moment as an argument, so these cases do not depend on the day
// the test runs.
TEST(RoomStays, TabsHousekeepingEntriesAndTheOutOfOrderLine) {
  const QDateTime now = QDateTime(QDate(2024, 5, 3), QTime(12, 0), Qt::UTC);
  // Times are given as hours from now, negative for the past; the cast keeps the product in
  // seconds 64 bits wide.
  const auto h = [&](int hours) { return now.addSecs(qint64(hours) * 3600); };
  QList<BookingModel> list;
  for (const QJsonObject& j :
       {roomDetailStay("overstay", "checked_in", h(-72), h(-2)),
        roomDetailStay("early_out", "checked_out", h(-24), h(24)), roomDetailStay("spanning", "confirmed", h(-1), h(1)),
        roomDetailStay("tomorrow", "confirmed", h(24), h(48)), roomDetailStay("ended", "scheduled", h(-48), h(-24)),
        roomDetailStay("cancelled", "cancelled", h(-1), h(1)), roomDetailStay("no_show", "no_show", h(-48), h(-24))}) {
    list << BookingModel::fromJson(j);
  }
  // "overstay" ended two hours ago but is still checked in, so it remains current. "early_out" is
  // listed because its period still covers now, though the guest has left. "cancelled" covers now
  // as well and is left out, and "tomorrow" has not begun.
  EXPECT_EQ(roomDetailIds(RoomStays::current(list, now)), (QStringList{"overstay", "early_out", "spanning"}));
  // The two lists may overlap: "overstay" is past its end and "early_out" is checked out, so both
  // appear here as well. "no_show" lies in the past just like "ended" but is not a previous stay.
  EXPECT_EQ(roomDetailIds(RoomStays::previous(list, now)), (QStringList{"overstay", "early_out", "ended"}));

  // A null second value means that the status needs no entry of its own. "inspecting" stands for a
  // status without a label, which is shown in capitals.
  const std::pair<const char*, const char*> extras[] = {
      {"clean", nullptr}, {"ready", nullptr}, {"out_of_order", "Out of Order"}, {"inspecting", "INSPECTING"}};
  for (const auto& [status, extra] : extras) {
    const auto entries = RoomStays::housekeepingChoices(WireStatus<HousekeepingStatus>::fromWire(status));
    // There are five fixed entries. A status they do not cover adds a sixth, so the box can always
    // show the room's present value.
    ASSERT_EQ(entries.size(), extra ? 6 : 5) << status;
    EXPECT_EQ(entries.first().second, "Available");
    if (extra) {
      // The added entry comes last and pairs the wire value with its label, which leaves the
      // positions of the fixed ones unchanged.
      EXPECT_EQ(entries.last(), qMakePair(QString::fromLatin1(status), QString::fromLatin1(extra)));
    }
  }

  // The period reads in Sri Lanka time whatever the machine's zone: 20:00 UTC is
  // the next day in Colombo.
  testenv::ZoneScope zone("America/New_York");
  // A room without dates gives an empty line, not a bare "Dates: ".
  RoomModel room;
  EXPECT_EQ(RoomStays::oooDatesLine(room), "");
  room.oooFrom = QDateTime(QDate(2024, 5, 1), QTime(20, 0), Qt::UTC);
  // 20:00 UTC plus 5 hours 30 minutes is 01:30 on 2 May in Colombo, while New York still has 1
  // May. With no end date the line stops after the start, and the space at its end is part of the
  // expected text.
  EXPECT_EQ(RoomStays::oooDatesLine(room), "Dates: 2024-05-02 ");
  room.oooTo = QDateTime(QDate(2024, 5, 4), QTime(2, 0), Qt::UTC);
  // 02:00 UTC is 07:30 on 4 May in Colombo but 22:00 on 3 May in New York, so using the machine's
  // zone would give the wrong end date.
  EXPECT_EQ(RoomStays::oooDatesLine(room), "Dates: 2024-05-02 to 2024-05-04");
}

// Each test gets its own back end and session from a new fixture, so a route replaced or a room
// deleted in one does not reach the others.
class RoomDetailTest : public testscope::ShellScreenTest {
 protected:
  // Runs before the test body, which may still swap the session or a route as long as it does so
  // before openRoom.
  RoomDetailTest() {
    serveDemo();
    installCustomerRoutes(backend, demo);
    installRoomRoutes(backend, demo);
    installBookingRoutes(backend, demo);
    session = owner();
    beforeView = [](ProviderContainer& c) { QCoro::waitFor(c.read(businessProvider).loadCachedBusiness()); };
  }
  static AuthState owner(std::optional<QJsonObject> permissions = std::nullopt) {
    return testscope::signedIn(testscope::demoUser(QStringLiteral("business_owner"), std::move(permissions)));
  }
  RoomDetailScreen* detail() const { return page<RoomDetailScreen>(); }
  // Waits only for the loading to end, not for a record, so the failure tests can use it too. An
  // ASSERT that fails in here leaves this helper but not the calling test.
  void openRoom(const QString& id, int width = 1440, bool dark = false) {
    open(QStringLiteral("/rooms/detail/") + id, QSize(width, 900), dark);
    ASSERT_TRUE(testui::waitUntil([&] { return detail() && detail()->shownBody() != QLatin1String("loading"); }));
  }
  // The bookings load apart from the room, hence a wait of their own. Callers that join two calls
  // with || wait for "list" first and try "empty" only after that has timed out.
  bool bookingsShow(const QString& state) {
    return testui::waitUntil([&] { return detail()->shownBookings() == state; });
  }
  QComboBox* housekeeping() const { return detail()->housekeepingField()->comboBox(); }
};

// Room 102 with its stays: the bookings asked for together with the room, the
// tabs' counts, the cards, "Dirty" chosen again; both widths and themes.
TEST_F(RoomDetailTest, TheRoomItsBookingsAndAHousekeepingChoiceOfTheSameValue) {
  openRoom(QString::fromLatin1(kRoom102));
  RoomDetailScreen* d = detail();
  EXPECT_EQ(d->title(), "Room 102");
  EXPECT_EQ(d->actionNames(), (QStringList{"Edit", "Delete"}));
  // Either state ends the load. "empty" speaks only of the tab on show, so the room may still have
  // bookings in another one, and the list is checked separately below.
  ASSERT_TRUE(bookingsShow(QStringLiteral("list")) || bookingsShow(QStringLiteral("empty")));
  // q refers into this list, so the list must be kept in a variable for as long as q is used.
  const auto asked = gets("/api/v1/bookings");
  ASSERT_FALSE(asked.empty());
  const RecordedRequest& q = asked.back();
  EXPECT_EQ(q.param("resourceId"), kRoom102);
  EXPECT_EQ(q.param("limit"), "100");
  EXPECT_EQ(q.param("sortBy"), "newest");
  EXPECT_EQ(q.param("page"), "1");
  ASSERT_FALSE(d->bookings().isEmpty());
  for (const BookingModel& b : d->bookings()) {
    // resourceIds is optional and is tested before it is read; a booking without it fails the
    // check instead of crashing the test.
    EXPECT_TRUE(b.resourceIds && b.resourceIds->contains(QString::fromLatin1(kRoom102))) << b.id.toStdString();
  }
  // The page opens on the current tab, so the cards match that tab's bookings, while the "Total"
  // label counts them all.
  const int current = int(d->bookingsOf(RoomDetailScreen::Tab::current).size());
  EXPECT_EQ(d->bookingCards().size(), current);
  EXPECT_TRUE(testui::showsLabel(d, QString::number(d->bookings().size()) + QStringLiteral(" Total")));
  EXPECT_EQ(housekeeping()->currentText(), "Dirty");
  EXPECT_EQ(housekeeping()->count(), 5);
  EXPECT_TRUE(d->showsTwoColumns());
  shot(QStringLiteral("room_detail_light"));

  QTest::mouseClick(d->tabButton(RoomDetailScreen::Tab::all), Qt::LeftButton);
  EXPECT_EQ(d->bookingCards().size(), d->bookings().size());

  // QComboBox emits activated even when the user picks the entry already set, unlike
  // currentIndexChanged. Choosing "Dirty" again must therefore still send its PATCH.
  emit housekeeping()->activated(1);  // "Dirty", as set already
  EXPECT_TRUE(testui::toastSays(QStringLiteral("Housekeeping status updated to Dirty")));
  const auto patches = backend.requestsTo("PATCH", std::string("/api/v1/rooms/") + kRoom102 + "/housekeeping-status");
  ASSERT_EQ(patches.size(), 1u);
  EXPECT_EQ(patches.front().body, R"({"housekeepingStatus":"dirty"})");

  // This opens a second page, so the checks below go through detail(); d was taken from the first
  // one.
  openRoom(QString::fromLatin1(kRoom102), 500, true);
  EXPECT_FALSE(detail()->showsTwoColumns());
  ASSERT_TRUE(bookingsShow(QStringLiteral("list")) || bookingsShow(QStringLiteral("empty")));
  shot(QStringLiteral("room_detail_narrow_dark"));
}

// Bookings that cannot be read never read as a free room: the error with
// "Retry" in place of the empty texts, then the list once one load succeeds.
TEST_F(RoomDetailTest, FailedBookingsShowRetryUntilOneLoadSucceeds) {
  // Only the list of bookings fails. The room's own route still answers, so the page itself loads
  // and the error stays within the bookings section.
  backend.onJson("GET", "/api/v1/bookings", 500, QJsonObject{{"message", "Bookings unavailable"}});
  openRoom(QString::fromLatin1(kRoom102));
  ASSERT_TRUE(bookingsShow(QStringLiteral("error")));
  EXPECT_TRUE(testui::showsLabel(detail(), QStringLiteral("Bookings unavailable")));
  // An empty text here would tell the desk that the room is free when in truth nothing is known.
  EXPECT_FALSE(testui::showsLabel(detail(), QStringLiteral("No active current bookings.")));
  // The tab carries no number, because a count of 0 would be as misleading as the empty text.
  EXPECT_EQ(detail()->tabButton(RoomDetailScreen::Tab::all)->text(), "All");
  ASSERT_NE(detail()->bookingsRetry(), nullptr);
  // The working route must be in place before the click, or the retry would meet the same failure.
  installBookingRoutes(backend, demo);
  QTest::mouseClick(detail()->bookingsRetry(), Qt::LeftButton);
  EXPECT_TRUE(bookingsShow(QStringLiteral("list")) || bookingsShow(QStringLiteral("empty")));
  EXPECT_FALSE(detail()->bookings().isEmpty());
}

// A room that cannot be read with none handed over: the fixed text with "Retry".
TEST_F(RoomDetailTest, AFailedRoomWithoutOneHandedOverOffersRetry) {
  backend.onJson("GET", "/api/v1/rooms/:id", 500, QJsonObject{{"message", "Server busy"}});
  openRoom(QString::fromLatin1(kRoom102));
  EXPECT_EQ(detail()->title(), "Room Details");
  // The page shows its own text here and not the "Server busy" from the reply, unlike the bookings
  // section, which repeats the back end's message.
  EXPECT_TRUE(testui::showsLabel(detail(), QStringLiteral("Room details could not be loaded.")));
  ASSERT_NE(detail()->states()->retryButton(), nullptr);
  installRoomRoutes(backend, demo);
  QTest::mouseClick(detail()->states()->retryButton(), Qt::LeftButton);
  // The title changes from the general "Room Details" to the room's name only once the room has
  // been read.
  EXPECT_TRUE(testui::waitUntil([&] { return detail()->title() == QLatin1String("Room 102"); }));
}

// The dialog's start values; an emptied reason is refused and sends nothing;
// blanks pass and are sent trimmed; the room comes back out of order, with its
// reason and dates, and is cleared again.
TEST_F(RoomDetailTest, MarkingOutOfOrderAndClearingIt) {
  openRoom(QString::fromLatin1(kRoom102));
  QTest::mouseClick(detail()->oooButton(), Qt::LeftButton);
  ASSERT_TRUE(testui::waitUntil([&] { return overlay<RoomOutOfOrderDialog>() != nullptr; }));
  RoomOutOfOrderDialog* dialog = overlay<RoomOutOfOrderDialog>();
  // The shop's (Sri Lanka) day, whatever the machine's zone.
  const QDate today = BackEndTime::now().toUTC().addSecs(19800).date();
  EXPECT_EQ(dialog->reasonField()->text(), "Under maintenance");
  // today is UTC plus 19,800 seconds, the 5 hours 30 minutes by which Sri Lanka is ahead. At 20:00
  // UTC the dialog thus already starts on the next day; the end is three days after the start.
  EXPECT_EQ(dialog->values().from.date(), today);
  EXPECT_EQ(dialog->values().to.date(), today.addDays(3));
  EXPECT_EQ(dialog->fromRow()->accessibleName(), QStringLiteral("From Date, ") + today.toString(Qt::ISODate));
  shot(QStringLiteral("room_detail_ooo_dialog_light"));

  // A start after the end moves the end with it.
  dialog->setFrom(QDateTime(today.addDays(10), QTime(0, 0)));
  // The end stood at today plus 3, before the new start at today plus 10, so it moved to the same
  // day. The period can thus not run backwards.
  EXPECT_EQ(dialog->values().to.date(), today.addDays(10));
  dialog->setFrom(QDateTime(today, QTime(0, 0)));

  // The field comes filled with "Under maintenance", so it is selected and deleted by key as a
  // user would do it.
  QTest::keyClick(dialog->reasonField()->input(), Qt::Key_A, Qt::ControlModifier);
  QTest::keyClick(dialog->reasonField()->input(), Qt::Key_Backspace);
  QTest::mouseClick(dialog->saveButton(), Qt::LeftButton);
  // The error appears in the field and the dialog stays open, which lets the test go on typing in
  // it.
  EXPECT_EQ(dialog->reasonField()->errorText(), std::optional<QString>(QStringLiteral("Reason is required")));
  EXPECT_TRUE(backend.requestsTo("POST", std::string("/api/v1/rooms/") + kRoom102 + "/set-ooo").empty());

  QTest::keyClicks(dialog->reasonField()->input(), QStringLiteral("   "));
  QTest::mouseClick(dialog->saveButton(), Qt::LeftButton);
  const std::string setOoo = std::string("/api/v1/rooms/") + kRoom102 + "/set-ooo";
  // The request leaves some time after the click, so it is waited for before its body is read.
  ASSERT_TRUE(testui::waitUntil([&] { return !backend.requestsTo("POST", setOoo).empty(); }));
  const QJsonObject sent = QJsonDocument::fromJson(backend.requestsTo("POST", setOoo).front().body.c_str()).object();
  EXPECT_EQ(sent.value("oooReason").toString(), "");
  EXPECT_TRUE(sent.value("oooFrom").toString().endsWith('Z'));

  // The demo keeps the status; the out-of-order room of the seed shows its box.
  openRoom(QString::fromLatin1(kRoom501));
  RoomDetailScreen* d = detail();
  // The five fixed entries plus "Out of Order", which is offered only because the room has that
  // status now.
  EXPECT_EQ(housekeeping()->count(), 6);
  EXPECT_EQ(housekeeping()->currentText(), "Out of Order");
  EXPECT_EQ(d->oooReasonLabel()->text(), "Reason: Water leak");
  EXPECT_TRUE(d->oooDatesLabel()->text().startsWith("Dates: "));
  // The two buttons exclude each other: a room out of order can only be cleared, and a room in use
  // can only be marked.
  EXPECT_TRUE(d->clearOooButton()->isVisible());
  EXPECT_FALSE(d->oooButton()->isVisible());
  shot(QStringLiteral("room_detail_ooo_light"));
  QTest::mouseClick(d->clearOooButton(), Qt::LeftButton);
  EXPECT_TRUE(testui::toastSays(QStringLiteral("Room Out of Order status cleared.")));
  // The same page refreshes in place, so d remains valid; the return of the mark button shows that
  // the room has been read again.
  EXPECT_TRUE(testui::waitUntil([&] { return d->oooButton()->isVisible(); }));
  // A cleared room comes back as "Dirty", not "Available", so it has to be cleaned before it
  // counts as free.
  EXPECT_EQ(housekeeping()->currentText(), "Dirty");
}

// Without "hotel_manage_rooms": no Edit or Delete, and the controls disabled.
TEST_F(RoomDetailTest, WithoutTheManageRightNothingChanges) {
  // Set before openRoom, so the page is built with the reduced rights. The right to view stays on,
  // or there might be no page to check.
  session = owner(QJsonObject{{"hotel_manage_rooms", false}, {"hotel_view_rooms", true}});
  openRoom(QString::fromLatin1(kRoom102));
  EXPECT_TRUE(detail()->actionNames().isEmpty());
  EXPECT_FALSE(detail()->housekeepingField()->isEnabled());
  EXPECT_FALSE(detail()->oooButton()->isEnabled());
}

// A cancelled delete sends nothing; a confirmed one closes the page.
TEST_F(RoomDetailTest, DeletingAsksFirst) {
  // The list is opened first and the room pushed on top, so the page has somewhere to return to
  // when it closes.
  open(QStringLiteral("/rooms"), QSize(1440, 900));
  push(QStringLiteral("/rooms/detail/") + kRoom102);
  ASSERT_TRUE(testui::waitUntil([&] { return detail() && detail()->shownBody() == QLatin1String("record"); }));
  const std::string path = std::string("/api/v1/rooms/") + kRoom102;
  // The page's method is called directly; it only opens the question, and nothing is sent until
  // the dialog is answered.
  detail()->deleteRoom();
  ASSERT_TRUE(testui::waitUntil([&] { return host->topContent() != nullptr; }));
  QTest::keyClick(host->topContent(), Qt::Key_Escape);
  // The check for requests comes after the dialog has gone, when the answer has been handled.
  ASSERT_TRUE(testui::waitUntil([&] { return host->topContent() == nullptr; }));
  EXPECT_TRUE(backend.requestsTo("DELETE", path).empty());
  detail()->deleteRoom();
  ASSERT_TRUE(testui::waitUntil([&] { return host->topContent() != nullptr; }));
  // The button is searched for inside the dialog only, as the page has a "Delete" action of its
  // own.
  QPushButton* confirm = nullptr;
  for (QPushButton* b : host->topContent()->findChildren<QPushButton*>()) {
    if (b->text() == QLatin1String("Delete")) confirm = b;
  }
  ASSERT_NE(confirm, nullptr);
  QTest::mouseClick(confirm, Qt::LeftButton);
  ASSERT_TRUE(testui::waitUntil([&] { return router->location() == QLatin1String("/rooms"); }));
  // The count covers both attempts: one request in all means that the confirmed delete was sent
  // once and the cancelled one not at all.
  EXPECT_EQ(backend.requestsTo("DELETE", path).size(), 1u);
}

}  // namespace
